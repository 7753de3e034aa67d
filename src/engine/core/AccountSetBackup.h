#pragma once

#include "engine/core/AccountSetCheck.h"
#include "engine/core/TemporaryFileClaim.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Tdm;
struct Settings;

// Backups and restores of the local account-set file, and the names they use. Plain file work
// without windows: the shell's commands ask for the names, show the progress and say the outcome.
namespace AccountSetBackup {

// The long steps, for the progress a window shows. Checking counts the time the engine has been
// given out of the time it may take.
enum class Step { Copying, Compressing, Inflating, Checking };
using Progress = std::function<void(Step step, qint64 done, qint64 total)>;

enum class Outcome {
    Done,
    SourceMissing,  // the file to back up or to restore from does not exist
    TooLarge,       // 2 GiB or more: a ".fbz" length field cannot describe it
    CopyExists,     // a file of the name the set was once copied to exists already
    FileBusy,       // the set cannot be had to itself: a transaction is open, or another program has it
    CheckFailed,    // the engine refused to open the set for a reason that says nothing of its pages
    NoRoom,         // the disk has no room for the backup or for what the backup holds
    CompressFailed, // the ".fbz" could not be written
    InflateFailed,  // a ".fbz" that does not inflate to exactly its length
    NotADatabase,   // what was restored does not open as a Firebird database
    Damaged,        // it opens, but the engine fails, ends or does not answer on what it reads
    Stopped,        // the program is ending
    ReplaceFailed,  // the account set could not be released or replaced
    KeepFailed,     // the file being replaced could not be kept beside it
};

// How the check of a file in a process of its own (AccountSetCheck) is waited for: the engine's
// time and what ends the wait early (asked every tenth of a second). What ends the wait also
// stops a backup's compression and a restore's copy after the block in hand.
struct CheckWait {
    std::chrono::milliseconds limit = AccountSetCheck::kAnswerLimit;
    std::function<bool()> stopped;
};

// The message of Outcome::TooLarge.
QString tooLargeText();

// ---- Names.

// The account set of the data module in the local mode: sAppPath + "data/" + sDBName + ".FDB".
QString accountSetFile(const Settings &settings);
// appPath + "Backup": where the dialogs start, and the exit backup's folder when "AutoDir" is blank.
QString defaultBackupFolder(const QString &appPath);
// The folder of the exit backup and of the cloud download: "AutoDir", or the default folder when
// it is blank. The default folder is created when missing, also when "AutoDir" names it; empty
// when "AutoDir" names another folder that does not exist.
QString exitBackupFolder(const Settings &settings);
// The menu backup's copy for the name chosen in the save dialog: ".FDB" is appended unless the
// file name contains ".fdb" in any case; a chosen ".fbz" ending (the dialog may add it) is dropped
// first, so "x.fbz" gives "x.FDB", never "x.fbz.FDB".
QString menuCopyName(const QString &chosen);
// The backup of a copy: the copy name with its last four characters replaced by ".fbz".
QString fbzName(const QString &copyName);
// The exit backup's copy: folder/yyyy-mm-dd hh_mm_ss.FDB.
QString exitCopyName(const QString &folder, const QDateTime &now);
// The cloud download: folder/DBK_<set>_Dbak<yyyymmddhhmmss>.fbz.
QString cloudDownloadName(const QString &folder, const QString &setName, const QDateTime &now);
// Whether a file is a ".fbz" (the extension compared without regard to case).
bool isFbz(const QString &path);

// ---- Whose a backup is. Several account sets share one backup folder and the exit backups are
// named by their time alone, so each backup the program writes gets a record beside it,
// "<backup>.set": the account set it is of, when it was made, and the backup's length and SHA-256,
// so that a record left beside some other file never vouches for it. The ".fbz" itself is
// unchanged. A name proves nothing (any file can be given a cloud download's name): a backup
// without a record that fits it is of unknown origin.

// The record of a backup file.
QString recordName(const QString &backupFile);
// Writes the record of a backup the program has just received whole (the cloud download): the
// set it is of and now. False when it could not be written.
bool writeRecordOf(const QString &backupFile, const QString &setName);

enum class Origin {
    ThisSet,  // known to be of the account set asked about
    OtherSet, // known to be of another account set
    Unknown,  // no record, or one that does not match the file: only what it holds can tell
};

struct BackupFile {
    QString path;
    Origin origin = Origin::Unknown;
    QString setName; // the set its record or name gives; empty when unknown
    QDateTime made;  // when the backup was made; the file's time when unknown
};

// Whose the backup is, for the account set setName. The record's SHA-256 is checked against
// the file only with checkContent (it reads the whole file); otherwise its length stands.
BackupFile identify(const QString &backupFile, const QString &setName, bool checkContent);

// The folders a damaged set's backups are looked for in: appPath + "Backup", and the exit
// backup's folder ("AutoDir" of SysSet.ini) when it exists, each once.
QStringList backupFolders(const QString &appPath);

// The backups that may be offered to restore the account set setName of the program folder
// appPath: the ".fbz" files of its backupFolders(). This set's own come first, then those of unknown origin, each group
// newest first; other sets' are left out. Only ".fbz" files count, since each is written whole or
// not at all (a copy left by a backup that was cut short is not).
QList<BackupFile> backupsOf(const QString &appPath, const QString &setName);

// ---- What the start-up learnt of a damaged set's backups: the ones found unusable, with why
// (never checked or offered again), and the one it put in place last. A restore beside the file
// the engine holds ends the process, and the program starts anew with this as an argument, so
// that the next round goes on from there: a restored backup met damaged again gives way to the
// next older one, and the file it replaced, a copy of it, is not kept once more.
struct RestoreHistory {
    QString setName;
    QMap<QString, QString> unusable; // backup file -> why
    QString restored;
};
// The history as text, within kMaxHistorySize: one of too many unusable backups is carried
// with the restored one alone.
QByteArray historyText(const RestoreHistory &history);
inline constexpr qsizetype kMaxHistorySize = 64 * 1024;
// The history the text holds, read as untrusted input: refused (nullopt) when it is longer than
// kMaxHistorySize, not what historyText() writes, names a set by a name no account set may have, or
// names a file other than a ".fbz" directly in one of the backupFolders() of appPath.
std::optional<RestoreHistory> historyFrom(const QByteArray &text, const QString &appPath);

// Removes what restores killed half-way (a kill, a power loss, the end of a program that its work
// did not wait for) left in the account sets' folder: only their temporary files
// ".restore-XXXXXX.tmp" that no running program claims, never anything else (no account set's
// file ends so). Run at the start; several programs, of several users, may share the folder.
void removeLeftovers(const QString &dataFolder);

// ---- Work. It may run on a thread of its own: dm's connection is closed and reopened on dm's
// thread, which must then be running its event loop.

// Backs up the account set source: with dm's connection closed and the engine proven to have
// released the file, checks the set in a process of its own, then compresses it, locked so that
// nothing attaches to it meanwhile, straight into fbzName (an existing file of that name is
// replaced only by a complete new one; a killed backup leaves none of it) with its record beside
// it (the set is the one source is the file of, data/<set>.FDB), and dm reconnects. So a backup
// needs room and rights only where it goes. A set the check finds damaged is not backed up: dm
// stays unconnected (reconnecting could end the program) and the outcome is Damaged; a check that
// fails for another reason (another program got the set first) is FileBusy or CheckFailed, and dm
// reconnects. An existing copyName (the name the command once copied the set to) stops the
// backup with CopyExists and is left alone. A file of 2 GiB or more is refused before anything is
// written. When wait.stopped says so, the backup stops after the block in hand with nothing of it
// left (Stopped). Whatever is written gets the permissions of source, no wider. *why, when given,
// says what failed in the system's words.
Outcome backup(Tdm &dm, const QString &source, const QString &copyName, const QString &fbzName,
               const Progress &progress = {}, QString *why = nullptr, const CheckWait &wait = {});

// A backup inflated (a ".fbz") or copied (any other file) into a temporary file beside the
// account set it is to replace, and checked there in a process of its own (AccountSetCheck), as
// the start-up checks the set: it must open as an account set and read as the program reads it.
// So a backup whose pages end or hang the engine costs only the helper, never the program.
// Nothing of the account set changes until commit() puts it in place, so the user can be asked
// first, having seen what it holds; dropped uncommitted it leaves nothing behind.
class PreparedRestore {
public:
    PreparedRestore() = default;
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore &) = delete;
    PreparedRestore &operator=(const PreparedRestore &) = delete;

    Outcome prepare(const QString &backupFile, const QString &target, const Progress &progress = {},
                    const CheckWait &wait = {});
    // The company the backup's account set names, once prepared.
    const QString &company() const { return m_company; }
    // Of a failed prepare: what failed, in the system's words (no room, the engine's error).
    const QString &errorText() const { return m_error; }
    // With dm's connection closed and the engine proven to have released the target, renames the
    // prepared file over it in one step; dm reconnects. With keptDamaged, the file being replaced
    // is kept first as target.damaged-<time> (a second name of the same file, no copy), or the
    // one kept already of the same file is named again; *keptDamaged then says where.
    Outcome commit(Tdm &dm, QString *keptDamaged = nullptr);
    // The same while this process's engine still has the damaged target open and cannot be
    // trusted to let it go (closing may never return): the target is kept under its second name,
    // which the engine goes on holding, and the prepared file takes the name. The program must
    // then end without closing its connection and start anew.
    Outcome commitBesideOpenFile(QString *keptDamaged);

private:
    Outcome putInPlace(QString *keptDamaged);
    void dropTemporaryFile();

    // The file the backup is inflated or copied into: claimed until it is put in place or
    // dropped, so that another program's start never takes it for a leftover.
    TemporaryFileClaim m_claim;
    QString m_temp;
    QString m_target;
    QString m_company;
    QString m_error;
};

// Restores the account set target from backupFile: prepare() then commit(). Any failure leaves
// target as it was.
Outcome restore(Tdm &dm, const QString &backupFile, const QString &target, const Progress &progress = {});

} // namespace AccountSetBackup

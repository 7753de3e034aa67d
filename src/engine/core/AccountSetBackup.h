#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class Tdm;
struct Settings;

// Backups and restores of the local account-set file, and the names they use. Plain file work
// without windows: the shell's commands ask for the names, show the progress and say the outcome.
namespace AccountSetBackup {

// The long steps, for the progress a window shows.
enum class Step { Copying, Compressing, Inflating };
using Progress = std::function<void(Step step, qint64 done, qint64 total)>;

enum class Outcome {
    Done,
    SourceMissing,  // the file to back up or to restore from does not exist
    TooLarge,       // 2 GiB or more: a ".fbz" length field cannot describe it
    CopyFailed,     // the copy name exists or cannot be written, or the engine still holds the file
    CompressFailed, // the ".fbz" could not be written
    InflateFailed,  // a ".fbz" that does not inflate to exactly its length, or no room for it
    NotADatabase,   // what was restored does not open as a Firebird database
    ReplaceFailed,  // the account set could not be released or replaced
    KeepFailed,     // the file being replaced could not be kept beside it
};

// The message of Outcome::TooLarge.
QString tooLargeText();

// ---- Names.

// The account set of the data module in the local mode: sAppPath + "data/" + sDBName + ".FDB".
QString accountSetFile(const Settings &settings);
// appPath + "Backup": where the dialogs start, and the exit backup's folder when "AutoDir" is blank.
QString defaultBackupFolder(const QString &appPath);
// The folder of the exit backup and of the cloud download: "AutoDir", or the default folder when
// it is blank (created when missing). Empty when "AutoDir" names no existing folder.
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
// unchanged. A cloud download says its set in its name.

// The record of a backup file.
QString recordName(const QString &backupFile);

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

// Removes what restores killed half-way left in the account sets' folder: only the temporary
// files a restore names, never anything else. Run at the start, before any restore.
void removeLeftoverRestores(const QString &dataFolder);

// ---- Work. It may run on a thread of its own: dm's connection is closed and reopened on dm's
// thread, which must then be running its event loop.

// Backs up the account set source: with dm's connection closed and the engine proven to have
// released the file, copies it to copyName (never over an existing file), reconnects, then
// compresses the copy into fbzName (an existing file of that name is replaced only by a complete
// new one), writes its record (the set is the one source is the file of, data/<set>.FDB) and
// deletes the copy. A file of 2 GiB or more is refused before anything is written.
Outcome backup(Tdm &dm, const QString &source, const QString &copyName, const QString &fbzName,
               const Progress &progress = {});

// A backup inflated (a ".fbz") or copied (any other file) into a temporary file beside the
// account set it is to replace, and checked there: it must open as a Firebird database and be an
// account set. Nothing of the account set changes until commit() puts it in place, so the user
// can be asked first, having seen what it holds; dropped uncommitted it leaves nothing behind.
class PreparedRestore {
public:
    PreparedRestore() = default;
    ~PreparedRestore();
    PreparedRestore(const PreparedRestore &) = delete;
    PreparedRestore &operator=(const PreparedRestore &) = delete;

    Outcome prepare(const QString &backupFile, const QString &target, const Progress &progress = {});
    // The company the backup's account set names, once prepared.
    const QString &company() const { return m_company; }
    // With dm's connection closed and the engine proven to have released the target, renames the
    // prepared file over it in one step; dm reconnects. With keptDamaged, the file being replaced
    // is kept first as target.damaged-<time> (a second name of the same file, no copy), or the
    // one kept already of the same file is named again; *keptDamaged then says where.
    Outcome commit(Tdm &dm, QString *keptDamaged = nullptr);

private:
    QString m_temp;
    QString m_target;
    QString m_company;
};

// Restores the account set target from backupFile: prepare() then commit(). Any failure leaves
// target as it was.
Outcome restore(Tdm &dm, const QString &backupFile, const QString &target, const Progress &progress = {});

} // namespace AccountSetBackup

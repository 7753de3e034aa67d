#pragma once

#include <QDateTime>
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
// The newest backup of the account set setName of the program folder appPath, or empty: the
// ".fbz" changed last in the exit backup's folder ("AutoDir" of SysSet.ini) and in appPath +
// "Backup". Only ".fbz" files count, since each is written whole or not at all (a copy left by a
// backup that was cut short is not); a cloud download of another account set is not one.
QString newestBackup(const QString &appPath, const QString &setName);

// ---- Work. It may run on a thread of its own: dm's connection is closed and reopened on dm's
// thread, which must then be running its event loop.

// Backs up the account set source: with dm's connection closed and the engine proven to have
// released the file, copies it to copyName (never over an existing file), reconnects, then
// compresses the copy into fbzName (an existing file of that name is replaced only by a complete
// new one) and deletes the copy. A file of 2 GiB or more is refused before anything is written.
Outcome backup(Tdm &dm, const QString &source, const QString &copyName, const QString &fbzName,
               const Progress &progress = {});

// Restores the account set target from backupFile: a ".fbz" is inflated, any other file copied,
// into a temporary file in target's folder; the result must open as a Firebird database; only
// then, with dm's connection closed and the engine proven to have released target, is it renamed
// over target in one step, and dm reconnects. Any failure leaves target as it was.
Outcome restore(Tdm &dm, const QString &backupFile, const QString &target, const Progress &progress = {});

} // namespace AccountSetBackup

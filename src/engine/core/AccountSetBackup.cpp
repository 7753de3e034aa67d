#include "engine/core/AccountSetBackup.h"

#include "engine/core/AccountSetRegistry.h"
#include "engine/core/DbConnection.h"
#include "engine/core/ExclusiveFileLock.h"
#include "engine/core/FbzStream.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <cstdio>
#include <unistd.h>

namespace AccountSetBackup {

namespace {

constexpr qint64 kBlock = 1024 * 1024;

// Runs fn on the data module's thread, waiting for it: its connection belongs there, while the
// file work may run on a thread of its own.
void onModuleThread(Tdm &dm, const std::function<void()> &fn)
{
    if (QThread::currentThread() == dm.thread())
        fn();
    else
        QMetaObject::invokeMethod(&dm, fn, Qt::BlockingQueuedConnection);
}

// Keeps the data module's connection closed for the life of the hold and reconnects after it.
// A failed reconnect is told through the data module's error hook: the work itself is done.
class ConnectionHold {
public:
    explicit ConnectionHold(Tdm &dm) : m_dm(dm)
    {
        onModuleThread(dm, [this] {
            try {
                m_dm.holdFile();
                m_held = true;
            } catch (const SqlError &) {
                // Not held (a transaction is open): the caller refuses the work through isHeld().
            }
        });
    }
    ~ConnectionHold()
    {
        if (!m_held)
            return;
        onModuleThread(m_dm, [this] {
            try {
                m_dm.releaseFile();
            } catch (const SqlError &e) {
                if (m_dm.onError)
                    m_dm.onError(e.message());
            }
        });
    }
    ConnectionHold(const ConnectionHold &) = delete;
    ConnectionHold &operator=(const ConnectionHold &) = delete;

    bool isHeld() const { return m_held; }

private:
    Tdm &m_dm;
    bool m_held = false;
};

// Copies in blocks, telling the progress after each.
bool copyStream(QFile &in, QFile &out, Step step, const Progress &progress)
{
    const qint64 total = in.size();
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 done = 0;
    while (done < total) {
        const qint64 read = in.read(buffer.data(), std::min(kBlock, total - done));
        if (read <= 0)
            return false;
        if (out.write(buffer.constData(), read) != read)
            return false;
        done += read;
        if (progress)
            progress(step, done, total);
    }
    return true;
}

// Copies source to a new file; an existing file of that name is left alone and fails the copy.
bool copyToNewFile(const QString &source, const QString &copyName, const Progress &progress)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile out(copyName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    if (!copyStream(in, out, Step::Copying, progress) || !out.flush()) {
        out.close();
        out.remove(); // ours: NewOnly created it
        return false;
    }
    return true;
}

bool syncToDisk(QFile &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

// Whether the file opens as a Firebird database through the embedded engine, which then lets it go.
bool opensAsDatabase(const QString &path)
{
    const QString name = QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    DbParams params;
    params.database = path;
    bool opens = false;
    try {
        QSqlDatabase db = DbConnection::open(name, params);
        opens = Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS")).toInt() > 0;
    } catch (const std::exception &) {
        opens = false;
    }
    DbConnection::close(name);
    return opens && ExclusiveFileLock(path).isLocked();
}

// The length a ".fbz" declares, or -1.
qint64 declaredLength(QFile &file)
{
    char header[Fbz::kHeaderSize];
    if (file.read(header, Fbz::kHeaderSize) != Fbz::kHeaderSize || !file.seek(0))
        return -1;
    return qFromLittleEndian<qint32>(header);
}

} // namespace

QString tooLargeText()
{
    return QStringLiteral("账套文件已达到 2 GB，备份文件无法记录这样的长度，不能备份。");
}

QString accountSetFile(const Settings &settings)
{
    return settings.sAppPath + QLatin1String(AccountSetRegistry::kDataFolder) + settings.sDBName +
           QLatin1String(AccountSetRegistry::kExtension);
}

QString defaultBackupFolder(const QString &appPath)
{
    return appPath + QStringLiteral("Backup");
}

QString exitBackupFolder(const Settings &settings)
{
    const QString autoDir = settings.AutoDir.trimmed();
    if (autoDir.isEmpty()) {
        const QString folder = defaultBackupFolder(settings.sAppPath);
        QDir().mkpath(folder);
        return folder;
    }
    return QFileInfo(autoDir).isDir() ? autoDir : QString();
}

QString menuCopyName(const QString &chosen)
{
    QString name = chosen;
    if (name.endsWith(QLatin1String(".fbz"), Qt::CaseInsensitive))
        name.chop(4);
    // Only the file's own name counts: a folder called "x.fdb" says nothing about the file.
    if (!QFileInfo(name).fileName().contains(QLatin1String(".fdb"), Qt::CaseInsensitive))
        name += QLatin1String(AccountSetRegistry::kExtension);
    return name;
}

QString fbzName(const QString &copyName)
{
    return copyName.left(copyName.size() - 4) + QStringLiteral(".fbz");
}

QString exitCopyName(const QString &folder, const QDateTime &now)
{
    return QDir(folder).filePath(now.toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) +
                                 QLatin1String(AccountSetRegistry::kExtension));
}

QString cloudDownloadName(const QString &folder, const QString &setName, const QDateTime &now)
{
    return QDir(folder).filePath(QStringLiteral("DBK_") + setName + QStringLiteral("_Dbak") +
                                 now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".fbz"));
}

bool isFbz(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("fbz");
}

QString newestBackup(const QString &appPath, const QString &setName)
{
    Settings settings;
    SettingsFile::read(IniFile(SettingsFile::path(appPath)), appPath, settings);
    QStringList folders{defaultBackupFolder(appPath)};
    const QString autoDir = settings.AutoDir.trimmed();
    if (!autoDir.isEmpty() && QFileInfo(autoDir).isDir())
        folders << autoDir;
    const QString cloudPrefix = QStringLiteral("DBK_");
    const QString ownCloudPrefix = cloudPrefix + setName + QStringLiteral("_Dbak");
    QFileInfo newest;
    for (const QString &folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Time);
        for (const QFileInfo &file : files) {
            if (!isFbz(file.fileName()))
                continue;
            if (file.fileName().startsWith(cloudPrefix, Qt::CaseInsensitive) &&
                !file.fileName().startsWith(ownCloudPrefix, Qt::CaseInsensitive))
                continue;
            if (!newest.exists() || file.lastModified() > newest.lastModified())
                newest = file;
            break; // the folder's list is newest first
        }
    }
    return newest.exists() ? newest.absoluteFilePath() : QString();
}

Outcome backup(Tdm &dm, const QString &source, const QString &copyName, const QString &fbzFile,
               const Progress &progress)
{
    const QFileInfo info(source);
    if (!info.isFile())
        return Outcome::SourceMissing;
    if (info.size() > Fbz::kMaxLength)
        return Outcome::TooLarge;
    {
        // Closed only while the file is copied.
        ConnectionHold hold(dm);
        if (!hold.isHeld())
            return Outcome::CopyFailed;
        ExclusiveFileLock released(source);
        if (!released.isLocked() || !copyToNewFile(source, copyName, progress))
            return Outcome::CopyFailed;
    }
    struct RemoveCopy {
        QString path;
        ~RemoveCopy() { QFile::remove(path); }
    } removeCopy{copyName};

    QFile in(copyName);
    if (!in.open(QIODevice::ReadOnly))
        return Outcome::CompressFailed;
    if (in.size() > Fbz::kMaxLength) // grown since it was measured
        return Outcome::TooLarge;
    QSaveFile out(fbzFile);
    if (!out.open(QIODevice::WriteOnly))
        return Outcome::CompressFailed;
    const bool compressed = CompressStream(in, out, [&](qint64 done, qint64 total) {
        if (progress)
            progress(Step::Compressing, done, total);
    });
    if (!compressed) {
        out.cancelWriting();
        return Outcome::CompressFailed;
    }
    return out.commit() ? Outcome::Done : Outcome::CompressFailed;
}

Outcome restore(Tdm &dm, const QString &backupFile, const QString &target, const Progress &progress)
{
    if (!QFileInfo(backupFile).isFile())
        return Outcome::SourceMissing;
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        return Outcome::SourceMissing;
    const QString folder = QFileInfo(target).absolutePath();

    // Beside the target, so that the final rename stays on one file system and is atomic.
    QTemporaryFile temp(
        QDir(folder).filePath(QStringLiteral(".restore-XXXXXX") + QLatin1String(AccountSetRegistry::kExtension)));
    if (!temp.open())
        return Outcome::ReplaceFailed;
    if (isFbz(backupFile)) {
        // No room for what the backup says it holds: refused before the disk fills up.
        const qint64 room = QStorageInfo(folder).bytesAvailable();
        if (room >= 0 && declaredLength(in) > room)
            return Outcome::InflateFailed;
        const bool inflated = DecompressStream(in, temp, [&](qint64 done, qint64 total) {
            if (progress)
                progress(Step::Inflating, done, total);
        });
        if (!inflated)
            return Outcome::InflateFailed;
    } else if (!copyStream(in, temp, Step::Copying, progress)) {
        return Outcome::ReplaceFailed;
    }
    if (!syncToDisk(temp))
        return Outcome::ReplaceFailed;
    temp.close();
    if (!opensAsDatabase(temp.fileName()))
        return Outcome::NotADatabase;
    if (QFileInfo::exists(target))
        QFile::setPermissions(temp.fileName(), QFileInfo(target).permissions());

    ConnectionHold hold(dm);
    if (!hold.isHeld())
        return Outcome::ReplaceFailed;
    ExclusiveFileLock released(target);
    if (QFileInfo::exists(target) && !released.isLocked())
        return Outcome::ReplaceFailed;
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return Outcome::ReplaceFailed;
    temp.setAutoRemove(false);
    return Outcome::Done;
}

} // namespace AccountSetBackup

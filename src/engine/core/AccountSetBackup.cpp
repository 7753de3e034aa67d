#include "engine/core/AccountSetBackup.h"

#include "engine/core/AccountSetRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/DbConnection.h"
#include "engine/core/ExclusiveFileLock.h"
#include "engine/core/FbzStream.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/core/WholeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sys/stat.h>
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

// The company of the account set in the file, read through the embedded engine, which then lets
// the file go. False when it does not open as a Firebird database or is not an account set.
bool readCompany(const QString &path, QString *company)
{
    const QString name = QStringLiteral("restore-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    DbParams params;
    params.database = path;
    bool opens = false;
    try {
        QSqlDatabase db = DbConnection::open(name, params);
        opens = Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS")).toInt() > 0;
        if (opens)
            *company =
                Sql::scalar(db, QStringLiteral("SELECT FIRST 1 COMPANYNAME FROM ZLCOMPANY")).toString().trimmed();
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

// Writes what it is given to the device under it, keeping the SHA-256 of every byte written.
class HashingWriter : public QIODevice {
public:
    explicit HashingWriter(QIODevice &target) : m_target(target), m_hash(QCryptographicHash::Sha256)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QByteArray result() const { return m_hash.result(); }
    qint64 written() const { return m_written; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 written = m_target.write(data, size);
        if (written > 0) {
            m_hash.addData(QByteArrayView(data, written));
            m_written += written;
        }
        return written;
    }

private:
    QIODevice &m_target;
    QCryptographicHash m_hash;
    qint64 m_written = 0;
};

// The SHA-256 of a whole file, or empty when it cannot be read.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QByteArray();
    return hash.result();
}

const QString kMadeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
// A record is a few names and numbers: anything longer is not one of ours.
constexpr qint64 kMaxRecordSize = 4096;

struct Record {
    QString setName;
    QDateTime made;
    qint64 length = -1;
    QByteArray sha256; // hex
};

bool writeRecord(const QString &backupFile, const QString &setName, const QDateTime &made, qint64 length,
                 const QByteArray &sha256)
{
    const QJsonObject record{{QStringLiteral("accountSet"), setName},
                             {QStringLiteral("made"), made.toString(kMadeFormat)},
                             {QStringLiteral("length"), QString::number(length)},
                             {QStringLiteral("sha256"), QString::fromLatin1(sha256.toHex())}};
    return writeWholeFile(recordName(backupFile), QJsonDocument(record).toJson());
}

// The record beside a backup, when there is one that reads whole.
std::optional<Record> readRecord(const QString &backupFile)
{
    QFile file(recordName(backupFile));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRecordSize)
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.read(kMaxRecordSize));
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    Record record;
    record.setName = object.value(QStringLiteral("accountSet")).toString();
    record.made = QDateTime::fromString(object.value(QStringLiteral("made")).toString(), kMadeFormat);
    bool numeric = false;
    record.length = object.value(QStringLiteral("length")).toString().toLongLong(&numeric);
    record.sha256 = object.value(QStringLiteral("sha256")).toString().toLatin1();
    if (record.setName.isEmpty() || !record.made.isValid() || !numeric || record.sha256.size() != 64)
        return std::nullopt;
    return record;
}

// The set and time a cloud download's name gives: DBK_<set>_Dbak<yyyyMMddhhmmss>.fbz.
bool readCloudName(const QString &fileName, QString *setName, QDateTime *made)
{
    static const QRegularExpression name(QStringLiteral("^DBK_(.+)_Dbak(\\d{14})\\.fbz$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        return false;
    *setName = match.captured(1);
    *made = QDateTime::fromString(match.captured(2), QStringLiteral("yyyyMMddhhmmss"));
    return true;
}

// Whether two paths name one file (the same inode).
bool sameFile(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Whether two files hold the same bytes.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        const QByteArray block = first.read(kBlock);
        if (block.isEmpty() || second.read(block.size()) != block)
            return false;
    }
    return true;
}

// Keeps the file at target under a name beside it: a kept file that is the same file, or holds
// the same bytes, serves again, so each start on one damaged file does not keep it once more.
// A second name costs no room; where the file system has none, a copy is made.
QString keepBeside(const QString &target)
{
    const QFileInfo info(target);
    const QString prefix = info.fileName() + QStringLiteral(".damaged-");
    const QFileInfoList kept = info.dir().entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &file : kept)
        if (sameFile(file.filePath(), target) || (file.size() == info.size() && sameBytes(file.filePath(), target)))
            return file.filePath();
    const QString name = target + QStringLiteral(".damaged-") + Clock::now().toString(QStringLiteral("yyyyMMddhhmmss"));
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0)
        return name;
    return QFile::copy(target, name) ? name : QString();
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

QString recordName(const QString &backupFile)
{
    return backupFile + QStringLiteral(".set");
}

BackupFile identify(const QString &backupFile, const QString &setName, bool checkContent)
{
    const QFileInfo info(backupFile);
    BackupFile backup{info.absoluteFilePath(), Origin::Unknown, QString(), info.lastModified()};
    QString named;
    QDateTime made;
    if (readCloudName(info.fileName(), &named, &made)) {
        backup.setName = named;
        if (made.isValid())
            backup.made = made;
    } else if (const std::optional<Record> record = readRecord(backupFile);
               record && record->length == info.size() &&
               (!checkContent || fileHash(backupFile).toHex() == record->sha256)) {
        backup.setName = record->setName;
        backup.made = record->made;
    }
    if (!backup.setName.isEmpty())
        backup.origin = backup.setName == setName ? Origin::ThisSet : Origin::OtherSet;
    return backup;
}

QStringList backupFolders(const QString &appPath)
{
    Settings settings;
    SettingsFile::read(IniFile(SettingsFile::path(appPath)), appPath, settings);
    QStringList folders{QFileInfo(defaultBackupFolder(appPath)).absoluteFilePath()};
    const QString autoDir = settings.AutoDir.trimmed();
    if (!autoDir.isEmpty() && QFileInfo(autoDir).isDir() && !folders.contains(QFileInfo(autoDir).absoluteFilePath()))
        folders << QFileInfo(autoDir).absoluteFilePath();
    return folders;
}

QList<BackupFile> backupsOf(const QString &appPath, const QString &setName)
{
    QList<BackupFile> own;
    QList<BackupFile> unknown;
    for (const QString &folder : backupFolders(appPath)) {
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files, QDir::Time)) {
            if (!isFbz(file.fileName()))
                continue;
            const BackupFile backup = identify(file.absoluteFilePath(), setName, false);
            if (backup.origin == Origin::ThisSet)
                own << backup;
            else if (backup.origin == Origin::Unknown)
                unknown << backup;
        }
    }
    const auto newestFirst = [](const BackupFile &a, const BackupFile &b) {
        return QFileInfo(a.path).lastModified() > QFileInfo(b.path).lastModified();
    };
    std::stable_sort(own.begin(), own.end(), newestFirst);
    std::stable_sort(unknown.begin(), unknown.end(), newestFirst);
    return own + unknown;
}

void removeLeftoverRestores(const QString &dataFolder)
{
    // The name PreparedRestore gives its temporary file, and nothing else.
    static const QRegularExpression leftover(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}\\.FDB$"));
    const QDir folder(dataFolder);
    for (const QString &name : folder.entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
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
    WholeFileWriter out(fbzFile);
    if (!out.open())
        return Outcome::CompressFailed;
    HashingWriter hashed(out.device());
    const bool compressed = CompressStream(in, hashed, [&](qint64 done, qint64 total) {
        if (progress)
            progress(Step::Compressing, done, total);
    });
    // The record first: a backup whose record could not be written would be of unknown origin.
    // Should the backup itself then fail, the record no longer matches its file and vouches for
    // nothing; it is removed all the same.
    const QString setName = QFileInfo(source).completeBaseName();
    if (!compressed || !writeRecord(fbzFile, setName, Clock::now(), hashed.written(), hashed.result())) {
        out.cancel();
        return Outcome::CompressFailed;
    }
    if (!out.commit()) {
        QFile::remove(recordName(fbzFile));
        return Outcome::CompressFailed;
    }
    return Outcome::Done;
}

PreparedRestore::~PreparedRestore()
{
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
}

Outcome PreparedRestore::prepare(const QString &backupFile, const QString &target, const Progress &progress)
{
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
    m_company.clear();
    m_target = target;
    if (!QFileInfo(backupFile).isFile())
        return Outcome::SourceMissing;
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        return Outcome::SourceMissing;
    const QString folder = QFileInfo(target).absolutePath();

    // Beside the target, so that the final rename stays on one file system and is atomic. The
    // name is one removeLeftoverRestores() knows: a restore killed half-way leaves it behind.
    QTemporaryFile temp(
        QDir(folder).filePath(QStringLiteral(".restore-XXXXXX") + QLatin1String(AccountSetRegistry::kExtension)));
    if (!temp.open())
        return Outcome::ReplaceFailed;
    m_temp = temp.fileName();
    temp.setAutoRemove(false);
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
    if (!readCompany(m_temp, &m_company))
        return Outcome::NotADatabase;
    if (QFileInfo::exists(target))
        QFile::setPermissions(m_temp, QFileInfo(target).permissions());
    return Outcome::Done;
}

Outcome PreparedRestore::commit(Tdm &dm, QString *keptDamaged)
{
    if (m_temp.isEmpty() || !QFileInfo::exists(m_temp))
        return Outcome::ReplaceFailed;
    ConnectionHold hold(dm);
    if (!hold.isHeld())
        return Outcome::ReplaceFailed;
    ExclusiveFileLock released(m_target);
    if (QFileInfo::exists(m_target) && !released.isLocked())
        return Outcome::ReplaceFailed;
    if (keptDamaged && QFileInfo::exists(m_target)) {
        *keptDamaged = keepBeside(m_target);
        if (keptDamaged->isEmpty())
            return Outcome::KeepFailed;
    }
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
        return Outcome::ReplaceFailed;
    m_temp.clear();
    return Outcome::Done;
}

Outcome restore(Tdm &dm, const QString &backupFile, const QString &target, const Progress &progress)
{
    PreparedRestore prepared;
    const Outcome outcome = prepared.prepare(backupFile, target, progress);
    return outcome == Outcome::Done ? prepared.commit(dm) : outcome;
}

} // namespace AccountSetBackup

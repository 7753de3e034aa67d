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
#include "engine/core/TemporaryFileClaim.h"
#include "engine/core/UnitDm.h"
#include "engine/core/WholeFileWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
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
            if (m_leaveClosed) {
                m_dm.leaveFileClosed();
                return;
            }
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
    // The file turned out damaged: the module is not connected to it again.
    void leaveClosed() { m_leaveClosed = true; }

private:
    Tdm &m_dm;
    bool m_held = false;
    bool m_leaveClosed = false;
};

// The permissions a file made from the account set gets: those of the set's file, without
// execution, so that no backup can be read by more users than the set itself.
QFileDevice::Permissions permissionsOf(const QString &setFile)
{
    return QFileInfo(setFile).permissions() &
           ~(QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther);
}

// Whether a write failed for want of room: a full disk, a quota, or a file larger than allowed.
bool outOfRoom(const QFileDevice &file)
{
    if (file.error() == QFileDevice::NoError)
        return true; // a write the disk took only in part sets no error
    const QString text = file.errorString();
    for (int code : {ENOSPC, EDQUOT, EFBIG})
        if (text == qt_error_string(code))
            return true;
    return false;
}

QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1);
}

// Whether the folder has room for the bytes; *why says how much is missing when it has not.
bool roomFor(const QString &folder, qint64 bytes, QString *why)
{
    const qint64 room = QStorageInfo(folder).bytesAvailable();
    if (room < 0 || bytes <= room)
        return true;
    *why = QStringLiteral("磁盘空间不足：需要 %1 MB，%2 所在的磁盘只剩 %3 MB。")
               .arg(megabytes(bytes), QDir::toNativeSeparators(folder), megabytes(room));
    return false;
}

// Copies in blocks, telling the progress after each; false when a read or write fails or when
// stopped says so.
bool copyStream(QFile &in, QFile &out, Step step, const Progress &progress, const std::function<bool()> &stopped)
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
        if (done < total && stopped && stopped())
            return false;
    }
    return true;
}

// The restore's temporary file beside the account set it is to replace. Its name ends in no
// account set's extension, so that no set could ever be taken for one, and removeLeftovers() knows it.
const QString kRestorePrefix = QStringLiteral(".restore-");
const QString kRestoreExtension = QStringLiteral(".tmp");

// Creates the restore's temporary file beside target, claimed for as long as this program holds
// it, so that another program's start never removes it; temp is left open on it. Null when it
// cannot be made.
std::unique_ptr<QTemporaryFile> claimedTemporaryFile(const QString &target, TemporaryFileClaim &claim)
{
    const QString name =
        QDir(QFileInfo(target).absolutePath()).filePath(kRestorePrefix + QStringLiteral("XXXXXX") + kRestoreExtension);
    // Another program's sweep may remove a file between its making and its claim: it is made anew.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto temp = std::make_unique<QTemporaryFile>(name);
        if (!temp->open())
            return nullptr;
        temp->setAutoRemove(false);
        if (claim.claim(temp->fileName(), temp->handle()))
            return temp;
        if (QFileInfo::exists(temp->fileName()))
            QFile::remove(temp->fileName());
    }
    return nullptr;
}

bool syncToDisk(QFile &file)
{
    return file.flush() && ::fsync(file.handle()) == 0;
}

// The company of the account set in the file, read through this process's embedded engine: only
// where no helper process can check it. False when it does not open as a Firebird database or is
// not an account set.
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
    return opens;
}

// Opens the file as the start-up opens an account set, in a process of its own (AccountSetCheck):
// Done with the company it names; Damaged when the engine fails on what it reads, ends or does not
// answer within the wait's limit; FileBusy when another program has the file, before the check or
// once it let it go; NotADatabase when the engine refuses it for another reason; Stopped. With
// held, the file stays locked from the end of the check on (*held), so that nothing attaches to it
// meanwhile. Where the helper cannot run, the file is opened here, as it was before there was one.
Outcome checkFile(const QString &path, const CheckWait &wait, const Progress &progress, QString *company, QString *why,
                  std::unique_ptr<ExclusiveFileLock> *held = nullptr)
{
    const qint64 total = wait.limit.count();
    if (progress)
        progress(Step::Checking, 0, total);
    AccountSetCheck check(path);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto poll = [&] {
        if (progress)
            progress(Step::Checking, std::min(elapsed.elapsed(), total), total);
        return wait.stopped && wait.stopped();
    };
    switch (check.wait(wait.limit, poll)) {
    case AccountSetCheck::Wait::Stopped:
        return Outcome::Stopped;
    case AccountSetCheck::Wait::Unanswered:
        *why = QStringLiteral("数据库引擎打开它 %1 秒仍没有应答。")
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(wait.limit).count());
        return Outcome::Damaged;
    case AccountSetCheck::Wait::Ended:
        break;
    }
    const QString busy = QStringLiteral("账套文件正被其他程序使用。");
    const auto keepLocked = [&] {
        auto lock = std::make_unique<ExclusiveFileLock>(path);
        if (!lock->isLocked()) {
            *why = busy;
            return Outcome::FileBusy;
        }
        if (held)
            *held = std::move(lock);
        return Outcome::Done;
    };
    switch (check.state()) {
    case AccountSetCheck::State::Opened:
        *company = check.company();
        return keepLocked();
    case AccountSetCheck::State::Failed:
        switch (check.failure().kind()) {
        case SqlError::Kind::HeldElsewhere:
            *why = busy;
            return Outcome::FileBusy;
        case SqlError::Kind::Damaged:
            *why = check.failure().message();
            return Outcome::Damaged;
        default:
            *why = check.failure().message();
            return Outcome::NotADatabase;
        }
    case AccountSetCheck::State::Crashed:
        *why = check.failure().message();
        return Outcome::Damaged;
    default:
        if (!readCompany(path, company))
            return Outcome::NotADatabase;
        return keepLocked();
    }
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

// The record gets the permissions the backup has.
bool writeRecord(const QString &backupFile, const QString &setName, const QDateTime &made, qint64 length,
                 const QByteArray &sha256, QFileDevice::Permissions permissions)
{
    const QJsonObject record{{QStringLiteral("accountSet"), setName},
                             {QStringLiteral("made"), made.toString(kMadeFormat)},
                             {QStringLiteral("length"), QString::number(length)},
                             {QStringLiteral("sha256"), QString::fromLatin1(sha256.toHex())}};
    WholeFileWriter file(recordName(backupFile));
    return file.open() && file.setPermissions(permissions) && file.write(QJsonDocument(record).toJson()) &&
           file.commit();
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
    const QString folder = defaultBackupFolder(settings.sAppPath);
    // A new program folder's settings name its own backup folder, which nothing has made yet.
    if (autoDir.isEmpty() || QDir::cleanPath(QFileInfo(autoDir).absoluteFilePath()) ==
                                 QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) {
        QDir().mkpath(folder);
        return autoDir.isEmpty() ? folder : autoDir;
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

bool writeRecordOf(const QString &backupFile, const QString &setName)
{
    const QByteArray hash = fileHash(backupFile);
    return !hash.isEmpty() && writeRecord(backupFile, setName, Clock::now(), QFileInfo(backupFile).size(), hash,
                                          QFileInfo(backupFile).permissions());
}

BackupFile identify(const QString &backupFile, const QString &setName, bool checkContent)
{
    const QFileInfo info(backupFile);
    BackupFile backup{info.absoluteFilePath(), Origin::Unknown, QString(), info.lastModified()};
    if (const std::optional<Record> record = readRecord(backupFile);
        record && record->length == info.size() && (!checkContent || fileHash(backupFile).toHex() == record->sha256)) {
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

namespace {

const QString kHistorySet = QStringLiteral("accountSet");
const QString kHistoryRestored = QStringLiteral("restored");
const QString kHistoryUnusable = QStringLiteral("unusable");
const QString kHistoryPath = QStringLiteral("path");
const QString kHistoryWhy = QStringLiteral("why");
// A reason is a few words of the program's own.
constexpr qsizetype kMaxReasonLength = 200;

} // namespace

QByteArray historyText(const RestoreHistory &history)
{
    QJsonObject object{{kHistorySet, history.setName}, {kHistoryRestored, history.restored}};
    const QByteArray withoutUnusable = QJsonDocument(object).toJson(QJsonDocument::Compact);
    QJsonArray unusable;
    for (auto it = history.unusable.cbegin(); it != history.unusable.cend(); ++it)
        unusable.append(QJsonObject{{kHistoryPath, it.key()}, {kHistoryWhy, it.value().left(kMaxReasonLength)}});
    object.insert(kHistoryUnusable, unusable);
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return text.size() <= kMaxHistorySize ? text : withoutUnusable;
}

std::optional<RestoreHistory> historyFrom(const QByteArray &text, const QString &appPath)
{
    if (text.size() > kMaxHistorySize)
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(text);
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.object();
    QStringList folders;
    for (const QString &folder : backupFolders(appPath))
        folders << QDir::cleanPath(folder);
    // Only the backups the start-up lists could have been found: a ".fbz" directly in one of
    // the set's backup folders, named as the listing names it.
    const auto isListable = [&folders](const QJsonValue &value) {
        const QString path = value.toString();
        return value.isString() && QFileInfo(path).isAbsolute() && QDir::cleanPath(path) == path && isFbz(path) &&
               folders.contains(QFileInfo(path).absolutePath());
    };
    RestoreHistory history;
    history.setName = object.value(kHistorySet).toString();
    if (!AccountSetRegistry::isSafeName(history.setName))
        return std::nullopt;
    const QJsonValue restored = object.value(kHistoryRestored);
    if (!restored.isString() || (!restored.toString().isEmpty() && !isListable(restored)))
        return std::nullopt;
    history.restored = restored.toString();
    const QJsonValue unusable = object.value(kHistoryUnusable);
    if (!unusable.isUndefined() && !unusable.isArray())
        return std::nullopt;
    for (const QJsonValue &entry : unusable.toArray()) {
        const QJsonValue why = entry.toObject().value(kHistoryWhy);
        if (!isListable(entry.toObject().value(kHistoryPath)) || !why.isString() || why.toString().isEmpty() ||
            why.toString().size() > kMaxReasonLength)
            return std::nullopt;
        history.unusable.insert(entry.toObject().value(kHistoryPath).toString(), why.toString());
    }
    return history;
}

void removeLeftovers(const QString &dataFolder)
{
    // The names claimedTemporaryFile() gives, and nothing else; a file still claimed is another
    // running program's.
    static const QRegularExpression leftover(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}\\.tmp$"));
    const QDir folder(dataFolder);
    for (const QString &name : folder.entryList({kRestorePrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        if (leftover.match(name).hasMatch())
            TemporaryFileClaim::removeUnclaimed(folder.filePath(name));
}

Outcome backup(Tdm &dm, const QString &source, const QString &copyName, const QString &fbzFile,
               const Progress &progress, QString *why, const CheckWait &wait)
{
    QString reason;
    const auto failed = [&](Outcome outcome) {
        if (why)
            *why = reason;
        return outcome;
    };
    const auto stopped = [&wait] { return wait.stopped && wait.stopped(); };
    const QFileInfo info(source);
    if (!info.isFile())
        return Outcome::SourceMissing;
    if (info.size() > Fbz::kMaxLength)
        return Outcome::TooLarge;
    if (QFileInfo::exists(copyName))
        return Outcome::CopyExists;
    if (stopped())
        return Outcome::Stopped;

    // Closed while the set is checked and compressed.
    ConnectionHold hold(dm);
    if (!hold.isHeld())
        return Outcome::FileBusy;
    if (!ExclusiveFileLock(source).isLocked()) {
        reason = QStringLiteral("账套文件正被其他程序使用。");
        return failed(Outcome::FileBusy);
    }
    // A file damaged while it was open could end this process as the module attaches to it again:
    // the set is opened first where that costs nothing, and stays locked from then on.
    std::unique_ptr<ExclusiveFileLock> held;
    QString company;
    switch (const Outcome checked = checkFile(source, wait, progress, &company, &reason, &held)) {
    case Outcome::Done:
        break;
    case Outcome::Stopped:
        return Outcome::Stopped;
    case Outcome::Damaged:
        hold.leaveClosed();
        return failed(Outcome::Damaged);
    case Outcome::NotADatabase:
        // Nothing of the set's pages: the engine could not get at the file.
        return failed(Outcome::CheckFailed);
    default:
        return failed(checked);
    }

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("不能读取文件：%1（%2）").arg(QDir::toNativeSeparators(source), in.errorString());
        return failed(Outcome::CheckFailed);
    }
    if (in.size() > Fbz::kMaxLength) // grown since it was measured
        return Outcome::TooLarge;
    WholeFileWriter out(fbzFile);
    const QFileDevice::Permissions permissions = permissionsOf(source);
    if (!out.open() || !out.setPermissions(permissions)) {
        reason = out.errorText();
        return failed(Outcome::CompressFailed);
    }
    HashingWriter hashed(out.device());
    const bool compressed = CompressStream(
        in, hashed,
        [&](qint64 done, qint64 total) {
            if (progress)
                progress(Step::Compressing, done, total);
        },
        stopped);
    if (!compressed && stopped()) {
        out.cancel();
        return Outcome::Stopped;
    }
    if (!compressed) {
        // A write that failed says so; otherwise the set could not be read.
        reason = !out.errorText().isEmpty()
                     ? out.errorText()
                     : QStringLiteral("不能读取文件：%1（%2）").arg(QDir::toNativeSeparators(source), in.errorString());
        out.cancel();
        return failed(Outcome::CompressFailed);
    }
    // The record first: a backup whose record could not be written would be of unknown origin.
    // Should the backup itself then fail, the record no longer matches its file and vouches for
    // nothing; it is removed all the same.
    const QString setName = QFileInfo(source).completeBaseName();
    if (!writeRecord(fbzFile, setName, Clock::now(), hashed.written(), hashed.result(), permissions)) {
        reason = QStringLiteral("不能保存文件：%1").arg(QDir::toNativeSeparators(recordName(fbzFile)));
        out.cancel();
        return failed(Outcome::CompressFailed);
    }
    if (!out.commit()) {
        reason = out.errorText();
        QFile::remove(recordName(fbzFile));
        return failed(Outcome::CompressFailed);
    }
    return Outcome::Done;
}

PreparedRestore::~PreparedRestore()
{
    dropTemporaryFile();
}

Outcome PreparedRestore::prepare(const QString &backupFile, const QString &target, const Progress &progress,
                                 const CheckWait &wait)
{
    dropTemporaryFile();
    m_company.clear();
    m_error.clear();
    m_target = target;
    if (!QFileInfo(backupFile).isFile())
        return Outcome::SourceMissing;
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        return Outcome::SourceMissing;
    const QString folder = QFileInfo(target).absolutePath();

    // Beside the target, so that the final rename stays on one file system and is atomic.
    const std::unique_ptr<QTemporaryFile> temp = claimedTemporaryFile(target, m_claim);
    if (!temp) {
        m_error = QStringLiteral("不能创建文件：%1").arg(QDir::toNativeSeparators(folder));
        return Outcome::ReplaceFailed;
    }
    m_temp = temp->fileName();
    if (isFbz(backupFile)) {
        // No room for what the backup says it holds: refused before the disk fills up.
        const qint64 declared = declaredLength(in);
        if (declared > 0 && !roomFor(folder, declared, &m_error))
            return Outcome::NoRoom;
        const bool inflated = DecompressStream(in, *temp, [&](qint64 done, qint64 total) {
            if (progress)
                progress(Step::Inflating, done, total);
        });
        if (!inflated) {
            // The backup is sound as far as it was read: only the room ran out.
            if (temp->error() != QFileDevice::NoError && outOfRoom(*temp)) {
                m_error = QStringLiteral("磁盘空间不足，不能解压到：%1").arg(QDir::toNativeSeparators(folder));
                return Outcome::NoRoom;
            }
            return Outcome::InflateFailed;
        }
    } else if (!copyStream(in, *temp, Step::Copying, progress, wait.stopped)) {
        if (wait.stopped && wait.stopped())
            return Outcome::Stopped;
        if (temp->error() != QFileDevice::NoError && outOfRoom(*temp)) {
            m_error = QStringLiteral("磁盘空间不足，不能复制到：%1").arg(QDir::toNativeSeparators(folder));
            return Outcome::NoRoom;
        }
        return Outcome::ReplaceFailed;
    }
    if (!syncToDisk(*temp))
        return Outcome::ReplaceFailed;
    temp->close();
    const Outcome checked = checkFile(m_temp, wait, progress, &m_company, &m_error);
    // What the check read must still be what would be put in place: a file removed or replaced
    // under the restore says nothing of the backup.
    if (checked != Outcome::Stopped && !m_claim.names(m_temp)) {
        m_error = QStringLiteral("恢复用的临时文件已被删除或替换：%1").arg(QDir::toNativeSeparators(m_temp));
        return Outcome::ReplaceFailed;
    }
    if (checked != Outcome::Done)
        return checked;
    if (QFileInfo::exists(target))
        QFile::setPermissions(m_temp, permissionsOf(target));
    return Outcome::Done;
}

void PreparedRestore::dropTemporaryFile()
{
    // Removed while still claimed, so that no sweep takes a new file of the same name for it.
    if (!m_temp.isEmpty() && m_claim.names(m_temp))
        QFile::remove(m_temp);
    m_temp.clear();
    m_claim.release();
}

Outcome PreparedRestore::commit(Tdm &dm, QString *keptDamaged)
{
    if (m_temp.isEmpty() || !m_claim.names(m_temp))
        return Outcome::ReplaceFailed;
    ConnectionHold hold(dm);
    if (!hold.isHeld())
        return Outcome::ReplaceFailed;
    ExclusiveFileLock released(m_target);
    if (QFileInfo::exists(m_target) && !released.isLocked())
        return Outcome::ReplaceFailed;
    return putInPlace(keptDamaged);
}

Outcome PreparedRestore::commitBesideOpenFile(QString *keptDamaged)
{
    if (m_temp.isEmpty() || !m_claim.names(m_temp))
        return Outcome::ReplaceFailed;
    return putInPlace(keptDamaged);
}

Outcome PreparedRestore::putInPlace(QString *keptDamaged)
{
    if (keptDamaged && QFileInfo::exists(m_target)) {
        *keptDamaged = keepBeside(m_target);
        if (keptDamaged->isEmpty())
            return Outcome::KeepFailed;
    }
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0)
        return Outcome::ReplaceFailed;
    // The account set now: no longer a temporary file to claim.
    m_temp.clear();
    m_claim.release();
    return Outcome::Done;
}

Outcome restore(Tdm &dm, const QString &backupFile, const QString &target, const Progress &progress)
{
    PreparedRestore prepared;
    const Outcome outcome = prepared.prepare(backupFile, target, progress);
    return outcome == Outcome::Done ? prepared.commit(dm) : outcome;
}

} // namespace AccountSetBackup

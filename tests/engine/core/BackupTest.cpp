#include "engine/core/AccountSetBackup.h"
#include "engine/core/DbConnection.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/FbzStream.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "support/DamagedAccountSet.h"
#include "support/DmTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using AccountSetBackup::Outcome;
using AccountSetBackup::Step;

// Text that compresses well, then bytes that hardly do; each longer than one block of the stream.
QByteArray sampleBytes()
{
    QByteArray bytes;
    while (bytes.size() < 400 * 1024)
        bytes += QByteArrayLiteral("SXCH2024-000017,一号库,12.5000;");
    quint32 x = 2463534242u;
    for (int i = 0; i < 300 * 1024 + 7; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += char(x);
    }
    return bytes;
}

QByteArray compressed(const QByteArray &plain)
{
    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_TRUE(CompressStream(in, out));
    return out.data();
}

struct Inflated {
    bool ok = false;
    QByteArray bytes;
};

Inflated inflated(const QByteArray &fbz)
{
    QBuffer in;
    in.setData(fbz);
    in.open(QIODevice::ReadOnly);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Inflated result;
    result.ok = DecompressStream(in, out);
    result.bytes = out.data();
    return result;
}

QByteArray withLength(QByteArray fbz, qint32 length)
{
    qToLittleEndian<qint32>(length, fbz.data());
    return fbz;
}

TEST(FbzStream, TheFileIsALittleEndianLengthAndOneLevel9ZlibStream)
{
    const QByteArray plain = sampleBytes();
    const QByteArray fbz = compressed(plain);
    const qint32 n = qint32(plain.size());
    const char header[] = {char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char((n >> 24) & 0xFF)};
    EXPECT_EQ(fbz.left(4), QByteArray(header, 4));
    // The rest is exactly what zlib's one-shot compression at level 9 makes of the whole file
    // (Qt puts a big-endian length before it instead).
    EXPECT_EQ(fbz.mid(4), qCompress(plain, 9).mid(4));
    EXPECT_EQ(fbz.mid(4, 2), QByteArray("\x78\xDA", 2)); // RFC 1950 header of the highest levels

    const Inflated back = inflated(fbz);
    EXPECT_TRUE(back.ok);
    EXPECT_EQ(back.bytes, plain);
}

TEST(FbzStream, DamagedFilesAreRefusedWithoutWritingPastTheLength)
{
    const QByteArray plain = sampleBytes();
    const QByteArray good = compressed(plain);
    QByteArray damaged = good;
    damaged[good.size() / 2] = char(damaged[good.size() / 2] ^ 0x5A);
    const struct {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"empty file", QByteArray()},
        {"length only", good.left(4)},
        {"truncated stream", good.left(good.size() - 9)},
        {"damaged stream", damaged},
        {"not a zlib stream", good.left(4) + QByteArray(1000, 'z')},
        {"negative length", withLength(good, -5)},
        {"zero length", withLength(good, 0)},
        {"length one short", withLength(good, qint32(plain.size() - 1))},
        {"length one long", withLength(good, qint32(plain.size() + 1))},
        {"length beyond any inflation of the stream", withLength(good.left(200), 0x7FFFFFFF)},
        {"bytes after the stream", good + "x"},
    };
    for (const auto &c : cases) {
        const Inflated result = inflated(c.file);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_LE(result.bytes.size(), plain.size()) << c.what;
    }
}

TEST(FbzStream, AFileTheLengthCannotDescribeIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    QFile big(dir.filePath(QStringLiteral("Big.FDB")));
    ASSERT_TRUE(big.open(QIODevice::ReadWrite));
    ASSERT_TRUE(big.resize(Fbz::kMaxLength + 1)); // sparse: costs no disk
    big.seek(0);
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    for (QIODevice *source : {static_cast<QIODevice *>(&big), static_cast<QIODevice *>(&empty)}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_FALSE(CompressStream(*source, out));
        EXPECT_TRUE(out.data().isEmpty());
    }
}

TEST(BackupNames, MenuExitAndCloudNames)
{
    const struct {
        const char *chosen;
        const char *copy;
        const char *fbz;
    } menu[] = {
        {"/b/month1", "/b/month1.FDB", "/b/month1.fbz"},
        {"/b/month1.fdb", "/b/month1.fdb", "/b/month1.fbz"},
        {"/b/Month1.FDB", "/b/Month1.FDB", "/b/Month1.fbz"},
        {"/b/month1.fbz", "/b/month1.FDB", "/b/month1.fbz"}, // the suffix the save dialog adds
        {"/b/month1.FBZ", "/b/month1.FDB", "/b/month1.fbz"},
        {"/old.fdb/month1", "/old.fdb/month1.FDB", "/old.fdb/month1.fbz"}, // a folder's name does not count
    };
    for (const auto &c : menu) {
        const QString copy = AccountSetBackup::menuCopyName(QString::fromUtf8(c.chosen));
        EXPECT_EQ(copy, QString::fromUtf8(c.copy)) << c.chosen;
        EXPECT_EQ(AccountSetBackup::fbzName(copy), QString::fromUtf8(c.fbz)) << c.chosen;
    }

    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
    for (const QString &folder : {QStringLiteral("/f"), QStringLiteral("/f/")}) {
        const QString copy = AccountSetBackup::exitCopyName(folder, now);
        EXPECT_EQ(copy, QStringLiteral("/f/2024-03-05 07_08_09.FDB"));
        EXPECT_EQ(AccountSetBackup::fbzName(copy), QStringLiteral("/f/2024-03-05 07_08_09.fbz"));
        EXPECT_EQ(AccountSetBackup::cloudDownloadName(folder, QStringLiteral("门店"), now),
                  QStringLiteral("/f/DBK_门店_Dbak20240305070809.fbz"));
    }
}

TEST(BackupNames, TheNewestBackupIsTheLastWholeBackupOfTheAccountSet)
{
    const QDateTime day(QDate(2024, 3, 5), QTime(7, 0));
    const struct {
        const char *what;
        QList<std::pair<const char *, int>> files; // path under the program folder, minutes after day
        const char *newest;                        // empty: none
    } cases[] = {
        {"no backup", {{"Backup/notes.txt", 9}}, ""},
        {"the later of two", {{"Backup/a.fbz", 1}, {"Backup/b.FBZ", 2}}, "Backup/b.FBZ"},
        {"a plain copy may be one cut short", {{"Backup/a.fbz", 1}, {"Backup/b.FDB", 2}}, "Backup/a.fbz"},
        {"another set's download",
         {{"Backup/a.fbz", 1}, {"Backup/DBK_Other_Dbak20240305070500.fbz", 5}},
         "Backup/a.fbz"},
        {"its own download",
         {{"Backup/a.fbz", 1}, {"Backup/DBK_Test_Dbak20240305070500.fbz", 5}},
         "Backup/DBK_Test_Dbak20240305070500.fbz"},
        {"the exit folder",
         {{"Backup/a.fbz", 1}, {"exits/2024-03-05 07_03_00.fbz", 3}},
         "exits/2024-03-05 07_03_00.fbz"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString appPath = dir.path() + QLatin1Char('/');
        QDir().mkpath(appPath + QStringLiteral("Backup"));
        QDir().mkpath(appPath + QStringLiteral("exits"));
        IniFile(SettingsFile::path(appPath))
            .writeString(QLatin1String(SettingsFile::kSysSet), QStringLiteral("AutoDir"),
                         appPath + QStringLiteral("exits"));
        for (const auto &[name, minutes] : c.files) {
            QFile file(appPath + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.what;
            // Written out first: a write at the close would make it changed now.
            ASSERT_TRUE(file.write("x") == 1 && file.flush()) << c.what;
            ASSERT_TRUE(file.setFileTime(day.addSecs(minutes * 60), QFileDevice::FileModificationTime)) << c.what;
        }
        const QString expected = *c.newest ? appPath + QString::fromUtf8(c.newest) : QString();
        EXPECT_EQ(AccountSetBackup::newestBackup(appPath, QStringLiteral("Test")), expected) << c.what;
    }
}

TEST(BackupNames, TheExitFolderIsAutoDirOrTheProgramsBackupFolder)
{
    QTemporaryDir dir;
    Settings s;
    s.sAppPath = dir.path() + QLatin1Char('/');
    s.AutoDir = QStringLiteral("  ");
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), dir.filePath(QStringLiteral("Backup")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Backup"))).isDir()); // created when missing
    s.AutoDir = dir.path();
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), dir.path());
    s.AutoDir = dir.filePath(QStringLiteral("gone"));
    EXPECT_EQ(AccountSetBackup::exitBackupFolder(s), QString());
    EXPECT_FALSE(QFileInfo::exists(s.AutoDir));
}

// ---- Backups and restores of a real account set opened by the embedded engine.

class AccountSetBackupTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Only the data module stays attached, as in the program.
        DbConnection::close(connectionName());
        backupDir = folder() + QStringLiteral("/Backup");
        ASSERT_TRUE(QDir().mkpath(backupDir));
    }

    QStringList warehouses()
    {
        QStringList names;
        const DataSet rows = dm().query(QStringLiteral("SELECT CKNAME FROM ZLCKINFO ORDER BY CKNAME"));
        for (int r = 0; r < rows.rowCount(); ++r)
            names << rows.value(r, 0).toString();
        return names;
    }
    void addWarehouse(const QString &name)
    {
        dm().exec(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME) VALUES (?)"), {name});
    }

    QString path(const QString &name) const { return backupDir + QLatin1Char('/') + name; }

    // A ".fbz" of the account set as it stands.
    QString backUp(const QString &name)
    {
        const QString copy = path(name + QStringLiteral(".FDB"));
        EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::Done);
        return AccountSetBackup::fbzName(copy);
    }

    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Leftovers of a restore in the account sets' folder.
    QStringList temporaryFiles() const
    {
        return QDir(folder() + QStringLiteral("/data"))
            .entryList({QStringLiteral(".restore*")}, QDir::Files | QDir::Hidden);
    }

    QString backupDir;
};

TEST_F(AccountSetBackupTest, ARestoredBackupHoldsTheBackedUpRows)
{
    addWarehouse(QStringLiteral("一号库"));
    addWarehouse(QStringLiteral("二号库"));
    const QStringList backedUp = warehouses();
    const qint64 fileSize = QFileInfo(dbFile()).size();

    const QString copy = path(QStringLiteral("month1.FDB"));
    QList<Step> steps;
    ASSERT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy),
                                       [&](Step step, qint64, qint64) {
                                           if (steps.isEmpty() || steps.last() != step)
                                               steps << step;
                                       }),
              Outcome::Done);
    EXPECT_EQ(steps, (QList<Step>{Step::Copying, Step::Compressing}));
    EXPECT_EQ(QDir(backupDir).entryList(QDir::Files), QStringList{QStringLiteral("month1.fbz")}); // the copy is gone
    const QByteArray fbz = read(path(QStringLiteral("month1.fbz")));
    EXPECT_EQ(qFromLittleEndian<qint32>(fbz.constData()), fileSize);
    EXPECT_EQ(fbz.mid(4, 2), QByteArray("\x78\xDA", 2));
    EXPECT_TRUE(dm().isConnected());

    dm().exec(QStringLiteral("DELETE FROM ZLCKINFO WHERE CKNAME = ?"), {QStringLiteral("一号库")});
    addWarehouse(QStringLiteral("三号库"));
    ASSERT_NE(warehouses(), backedUp);
    EXPECT_EQ(AccountSetBackup::restore(dm(), path(QStringLiteral("month1.fbz")), dbFile()), Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp); // through the reconnected data module
    EXPECT_TRUE(temporaryFiles().isEmpty());

    // A plain copy restores too: the ".FDB" a copy of the set once was.
    const QString plainCopy = path(QStringLiteral("plain.FDB"));
    dm().holdFile();
    ASSERT_TRUE(QFile::copy(dbFile(), plainCopy));
    dm().releaseFile();
    addWarehouse(QStringLiteral("四号库"));
    EXPECT_EQ(AccountSetBackup::restore(dm(), plainCopy, dbFile()), Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp);
}

TEST_F(AccountSetBackupTest, ADamagedAccountSetIsFoundAtOpenAndItsNewestBackupRestoresIt)
{
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const QString backup = backUp(QStringLiteral("month1"));
    const int company = dm().scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                                   "WHERE RDB$RELATION_NAME = 'ZLCOMPANY'"))
                            .toInt();
    m_module.reset();
    QString error;
    ASSERT_TRUE(damageFirstRecord(dbFile(), company, &error)) << error.toStdString();

    // Opened as at start-up: the file opens, the settings' first read meets the damage.
    createModuleOnly();
    QStringList damage;
    dm().onDamaged = [&](const QString &message) { damage << message; };
    EXPECT_FALSE(dm().DataModuleCreate());
    EXPECT_TRUE(dm().isDamaged());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(damage.size(), 1);
    EXPECT_TRUE(damage[0].contains(QStringLiteral("consistency check"))) << damage[0].toStdString();

    EXPECT_EQ(AccountSetBackup::newestBackup(globals().sAppPath, globals().sDBName), backup);
    EXPECT_EQ(AccountSetBackup::restore(dm(), backup, dbFile()), Outcome::Done);
    EXPECT_TRUE(dm().DataModuleCreate());
    EXPECT_FALSE(dm().isDamaged());
    EXPECT_EQ(warehouses(), backedUp);

    // A failure that is no damage is told as before.
    m_module.reset();
    ASSERT_TRUE(QFile::remove(dbFile()));
    createModuleOnly();
    dm().onDamaged = [&](const QString &message) { damage << message; };
    EXPECT_FALSE(dm().DataModuleCreate());
    EXPECT_FALSE(dm().isDamaged());
    EXPECT_EQ(errors, QStringList{QStringLiteral("账套文件不存在，不能启动应用程序！")});
    EXPECT_EQ(damage.size(), 1);
}

TEST_F(AccountSetBackupTest, RunsOnAThreadOfItsOwnWhileTheConnectionIsReleasedOnItsOwnThread)
{
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const QString copy = path(QStringLiteral("worker.FDB"));
    // The GUI thread runs its event loop meanwhile, as a window does.
    const auto onWorker = [](const std::function<Outcome()> &work) {
        Outcome outcome = Outcome::CopyFailed;
        QEventLoop loop;
        std::thread worker([&] {
            outcome = work();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
        return outcome;
    };
    std::atomic<bool> heldWhileCopying{false};
    EXPECT_EQ(onWorker([&] {
                  return AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy),
                                                  [&](Step step, qint64, qint64) {
                                                      if (step == Step::Copying)
                                                          heldWhileCopying = dm().isFileHeld();
                                                  });
              }),
              Outcome::Done);
    EXPECT_TRUE(heldWhileCopying.load());
    EXPECT_FALSE(dm().isFileHeld());
    EXPECT_TRUE(QSqlDatabase::database(QLatin1String(Tdm::kConnectionName), false).isOpen());

    addWarehouse(QStringLiteral("二号库"));
    EXPECT_EQ(onWorker([&] { return AccountSetBackup::restore(dm(), path(QStringLiteral("worker.fbz")), dbFile()); }),
              Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp); // through the data module reconnected on its own thread
}

TEST_F(AccountSetBackupTest, ABadBackupLeavesTheAccountSetAsItWas)
{
    const QByteArray good = read(backUp(QStringLiteral("good")));
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    QByteArray damaged = good;
    damaged[good.size() / 3] = char(damaged[good.size() / 3] ^ 0x5A);
    const qint32 length = qFromLittleEndian<qint32>(good.constData());
    const QByteArray notADatabase = compressed(QByteArray(70000, 'x'));
    const struct {
        const char *name;
        QByteArray bytes;
        Outcome outcome;
    } cases[] = {
        {"damaged.fbz", damaged, Outcome::InflateFailed},
        {"truncated.fbz", good.left(good.size() / 2), Outcome::InflateFailed},
        {"negative.fbz", withLength(good, -1), Outcome::InflateFailed},
        {"longer.fbz", withLength(good, length + 1), Outcome::InflateFailed},
        {"shorter.fbz", withLength(good, length - 1), Outcome::InflateFailed},
        {"text.fbz", notADatabase, Outcome::NotADatabase},
        {"text.FDB", QByteArray(70000, 'x'), Outcome::NotADatabase},
    };
    for (const auto &c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        write(file, c.bytes);
        EXPECT_EQ(AccountSetBackup::restore(dm(), file, dbFile()), c.outcome) << c.name;
        EXPECT_EQ(warehouses(), live) << c.name; // still opens, unchanged
        EXPECT_TRUE(temporaryFiles().isEmpty()) << c.name;
    }
    EXPECT_EQ(AccountSetBackup::restore(dm(), path(QStringLiteral("missing.fbz")), dbFile()), Outcome::SourceMissing);
}

TEST_F(AccountSetBackupTest, AnExistingCopyNameStopsTheBackupAndIsLeftAlone)
{
    const QString copy = path(QStringLiteral("month1.FDB"));
    write(copy, "someone else's file");
    EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::CopyFailed);
    EXPECT_EQ(read(copy), QByteArray("someone else's file"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("month1.fbz"))));
    EXPECT_TRUE(dm().isConnected());
    EXPECT_NO_THROW(warehouses());
}

TEST_F(AccountSetBackupTest, NothingIsCopiedOrReplacedWhileTheFileIsStillInUse)
{
    const QString fbz = backUp(QStringLiteral("good"));
    addWarehouse(QStringLiteral("备份之后"));
    const QStringList live = warehouses();
    const QString copy = path(QStringLiteral("again.FDB"));

    // A second attachment: closing the data module's connection does not free the file.
    DbParams params;
    params.database = dbFile();
    DbConnection::open(QStringLiteral("second"), params);
    EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::CopyFailed);
    EXPECT_EQ(AccountSetBackup::restore(dm(), fbz, dbFile()), Outcome::ReplaceFailed);
    DbConnection::close(QStringLiteral("second"));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(warehouses(), live);
    EXPECT_TRUE(temporaryFiles().isEmpty());

    // An open transaction keeps its connection: nothing is released under it.
    {
        DbTransaction transaction(dm().database());
        EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy)), Outcome::CopyFailed);
        EXPECT_EQ(AccountSetBackup::restore(dm(), fbz, dbFile()), Outcome::ReplaceFailed);
        EXPECT_TRUE(dm().isConnected());
        EXPECT_TRUE(transaction.isActive());
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(warehouses(), live);
}

TEST_F(AccountSetBackupTest, StatementsDuringTheCopyFailCleanlyAndNeverReopenTheFile)
{
    const QString held = QString::fromUtf8(Tdm::kFileHeldText);
    QString fromTimer;
    QTimer::singleShot(0, [&] {
        try {
            dm().query(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO"));
            fromTimer = QStringLiteral("ran");
        } catch (const SqlError &e) {
            fromTimer = e.message();
        }
    });
    bool checked = false;
    const QString copy = path(QStringLiteral("month1.FDB"));
    const Outcome outcome =
        AccountSetBackup::backup(dm(), dbFile(), copy, AccountSetBackup::fbzName(copy), [&](Step step, qint64, qint64) {
            if (step != Step::Copying || checked)
                return;
            checked = true;
            EXPECT_TRUE(dm().isFileHeld());
            try {
                dm().query(QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO"));
                ADD_FAILURE() << "a statement ran during the copy";
            } catch (const SqlError &e) {
                EXPECT_EQ(e.message(), held);
            }
            for (int tick = 0; tick <= Tdm::kIdleTicks; ++tick) // the idle rule's ticks
                dm().conOfflineTimerTimer();
            QCoreApplication::processEvents(); // the timer's statement
            EXPECT_FALSE(dm().isConnected());
            // Nothing else gets at the file either while it is copied.
            DbParams params;
            params.database = dbFile();
            EXPECT_THROW(DbConnection::open(QStringLiteral("intruder"), params), SqlError);
            DbConnection::close(QStringLiteral("intruder"));
        });
    EXPECT_EQ(outcome, Outcome::Done);
    EXPECT_TRUE(checked);
    EXPECT_EQ(fromTimer, held);
    EXPECT_FALSE(dm().isFileHeld());
    EXPECT_NO_THROW(warehouses());
}

TEST_F(AccountSetBackupTest, AnAccountSetOf2GiBIsRefusedBeforeAnythingIsWritten)
{
    const QString big = folder() + QStringLiteral("/data/Big.FDB");
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(Fbz::kMaxLength + 1)); // sparse
    }
    const QString copy = path(QStringLiteral("big.FDB"));
    EXPECT_EQ(AccountSetBackup::backup(dm(), big, copy, AccountSetBackup::fbzName(copy)), Outcome::TooLarge);
    EXPECT_TRUE(QDir(backupDir).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dm().isConnected()); // never released
}

} // namespace

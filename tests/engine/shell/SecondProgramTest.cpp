#include "ProgramProcess.h"
#include "engine/core/AccountSetBackup.h"
#include "engine/core/DbConnection.h"
#include "engine/core/SqlStatement.h"
#include "support/DmTest.h"
#include "support/TestChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using AccountSetBackup::Outcome;
using AccountSetBackup::Step;

constexpr char kChildFolder[] = "VELMO_SECOND_PROGRAM_FOLDER";

// The files of an account-set folder, hidden ones among them.
QStringList filesOf(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

// The program folder of the data module's account set with the program in it, as a shop computer
// has it, where a second login starts the program while the first works: each login has a home
// and a runtime folder of its own, so each program holds its own single-instance guard, and the
// start of the second sweeps the account sets' folder.
class SecondProgram : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Only the data module stays attached, as in the program.
        DbConnection::close(connectionName());
        backupDir = folder() + QStringLiteral("/Backup");
        ASSERT_TRUE(QDir().mkpath(backupDir));
        ASSERT_TRUE(QFile::copy(registryDbPath(), registry()));
        QFile::setPermissions(registry(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The program folder is the executable's: a second name of the program costs no copy.
        const QString program = folder() + QStringLiteral("/VelmoERP");
        ASSERT_TRUE(::link(VELMO_PROGRAM, QFile::encodeName(program).constData()) == 0 ||
                    QFile::copy(QStringLiteral(VELMO_PROGRAM), program));
    }

    QString registry() const { return folder() + QStringLiteral("/data/MUTILDB.FDB"); }
    QString dataDir() const { return folder() + QStringLiteral("/data"); }

    // Starts the program as the other login, waits until its start is through (its account-set
    // window has the registry open) and lets it end as at a logout.
    void startAndEndSecondProgram()
    {
        QProcess process;
        ASSERT_TRUE(startToTheAccountSetWindow(process, folder() + QStringLiteral("/VelmoERP"), login.path()))
            << "the second program never reached its account-set window";
        ASSERT_TRUE(endBySignal(process, SIGTERM));
        EXPECT_EQ(process.exitCode(), 0);
        ++starts;
    }

    QTemporaryDir login; // the second login's home and runtime folder
    QString backupDir;
    int starts = 0;
};

// The second program starts while each step of a backup, then of a restore, is under way: both
// go on to their end, and the restore puts back what the backup took.
TEST_F(SecondProgram, StartedDuringEachStepOfABackupAndARestoreLeavesThemWhole)
{
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const QStringList dataBefore = filesOf(dataDir());
    QSet<Step> startedDuring;
    QHash<Step, int> reports;
    // Once into each step: a check at its first look at the running helper (the report after the
    // one before the helper starts; on a quick machine the helper may be through within the
    // first 100 ms, while the time it reports is still 0), a compression or an inflation with its
    // first block done.
    const auto startOnceDuring = [&](Step step, qint64 done, qint64) {
        const bool under = step == Step::Checking ? ++reports[step] >= 2 : done > 0;
        if (!under || startedDuring.contains(step))
            return;
        startedDuring.insert(step);
        startAndEndSecondProgram();
    };
    const QString copy = backupDir + QStringLiteral("/month1.FDB");
    const QString fbz = AccountSetBackup::fbzName(copy);
    QString why;
    ASSERT_EQ(AccountSetBackup::backup(dm(), dbFile(), copy, fbz, startOnceDuring, &why), Outcome::Done)
        << why.toStdString();
    EXPECT_EQ(startedDuring, (QSet<Step>{Step::Checking, Step::Compressing}));
    EXPECT_TRUE(dm().isConnected());
    EXPECT_EQ(filesOf(dataDir()), dataBefore); // nothing of the backup beside the set

    addWarehouse(QStringLiteral("二号库"));
    startedDuring.clear();
    reports.clear();
    AccountSetBackup::PreparedRestore prepared;
    ASSERT_EQ(prepared.prepare(fbz, dbFile(), startOnceDuring), Outcome::Done) << prepared.errorText().toStdString();
    EXPECT_EQ(startedDuring, (QSet<Step>{Step::Inflating, Step::Checking}));
    ASSERT_EQ(prepared.commit(dm()), Outcome::Done);
    EXPECT_EQ(warehouses(), backedUp);
    EXPECT_EQ(filesOf(dataDir()), dataBefore);
    EXPECT_EQ(starts, 4);
}

// Run only by the test below, as its child: a restore prepared in the folder it is given, held
// until the child is killed.
TEST(SecondProgramChild, DISABLED_HoldsAPreparedRestore)
{
    const QString folder = qEnvironmentVariable(kChildFolder);
    ASSERT_FALSE(folder.isEmpty());
    AccountSetBackup::PreparedRestore prepared;
    ASSERT_EQ(prepared.prepare(folder + QStringLiteral("/Backup/plain.FDB"), folder + QStringLiteral("/data/Test.FDB")),
              Outcome::Done);
    std::printf("prepared\n");
    std::fflush(stdout);
    for (;;)
        QThread::msleep(50);
}

// What a restore killed half-way left goes at the next start, and only that: not while the
// program that made it still runs, and never an account set named as the temporary files are.
TEST_F(SecondProgram, OnlyWhatAKilledRestoreLeftGoesAtTheNextStart)
{
    // Sets named before such names were refused.
    const QStringList oddSets{QStringLiteral(".backup-2024Q4.FDB"), QStringLiteral(".restore-abc123.FDB"),
                              QStringLiteral(".restore-abc123.tmp.FDB")};
    for (const QString &name : oddSets)
        ASSERT_TRUE(QFile::copy(templateDbPath(), dataDir() + QLatin1Char('/') + name));
    dm().holdFile();
    ASSERT_TRUE(QFile::copy(dbFile(), backupDir + QStringLiteral("/plain.FDB")));
    dm().releaseFile();
    const QStringList dataBefore = filesOf(dataDir());

    QStringList whileRunning;
    const ChildEnd child =
        runTestChild(QStringLiteral("SecondProgramChild.DISABLED_HoldsAPreparedRestore"),
                     {{QLatin1String(kChildFolder), folder()}}, {}, [&](const QString &output, qint64 processId) {
                         if (!output.contains(QLatin1String("prepared\n")))
                             return false;
                         startAndEndSecondProgram();
                         whileRunning = filesOf(dataDir());
                         ::kill(pid_t(processId), SIGKILL);
                         return true;
                     });
    ASSERT_TRUE(child.crashed) << child.output.toStdString();
    // The running restore's file stayed; killed, it is a leftover.
    ASSERT_EQ(whileRunning.size(), dataBefore.size() + 1) << whileRunning.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(filesOf(dataDir()), whileRunning);
    startAndEndSecondProgram();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(filesOf(dataDir()), dataBefore);
    for (const QString &name : oddSets) {
        DbParams params;
        params.database = dataDir() + QLatin1Char('/') + name;
        EXPECT_NO_THROW(DbConnection::open(QStringLiteral("odd"), params)) << name.toStdString();
        DbConnection::close(QStringLiteral("odd"));
    }
    EXPECT_NO_THROW(warehouses());
}

// ---- A backup needs room and rights only where it goes. Run in a child with a user and mount
// namespace of its own, where it may mount: the account sets' folder on a small file system of
// its own, nearly full, then read-only with only the set's file writable (an administrator's
// install), while the backup goes to a folder on another disk.

::testing::AssertionResult mounted(const char *source, const QString &target, const char *type, unsigned long flags,
                                   const QString &data)
{
    if (::mount(source, QFile::encodeName(target).constData(), type, flags,
                data.isEmpty() ? nullptr : data.toLatin1().constData()) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "mount " << target.toStdString() << ": " << std::strerror(errno);
}

class BackupRoomChild : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Only the data module stays attached, as in the program.
        DbConnection::close(connectionName());
    }
};

TEST_F(BackupRoomChild, DISABLED_BacksUpOntoAnotherDisk)
{
    const QString data = folder() + QStringLiteral("/data");
    const QString kept = folder() + QStringLiteral("/kept");
    const QString backups = folder() + QStringLiteral("/Backup");
    ASSERT_TRUE(QDir().mkpath(kept));
    ASSERT_TRUE(QDir().mkpath(backups));
    addWarehouse(QStringLiteral("一号库"));
    const QStringList backedUp = warehouses();
    const qint64 setSize = QFileInfo(dbFile()).size();

    // Less room beside the set than the set's size.
    dm().holdFile();
    ASSERT_TRUE(QFile::rename(dbFile(), kept + QStringLiteral("/Test.FDB")));
    ASSERT_TRUE(mounted("tmpfs", data, "tmpfs", 0, QStringLiteral("size=%1").arg(setSize + setSize / 2)));
    ASSERT_TRUE(QFile::copy(kept + QStringLiteral("/Test.FDB"), dbFile()));
    {
        QFile filler(data + QStringLiteral("/.filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(64 * 1024, 'f');
        while (QStorageInfo(data).bytesAvailable() > setSize / 4 && filler.write(block) == block.size())
            filler.flush();
    }
    ASSERT_LT(QStorageInfo(data).bytesAvailable(), setSize);
    dm().releaseFile();
    QString why;
    const QString first = backups + QStringLiteral("/room.FDB");
    EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), first, AccountSetBackup::fbzName(first), {}, &why),
              Outcome::Done)
        << why.toStdString();

    // The folder read-only, the set's file alone writable.
    dm().holdFile();
    ASSERT_TRUE(QFile::copy(dbFile(), kept + QStringLiteral("/Writable.FDB")));
    ASSERT_TRUE(mounted(QFile::encodeName(data).constData(), data, nullptr, MS_BIND, QString()));
    ASSERT_TRUE(mounted(nullptr, data, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, QString()));
    ASSERT_TRUE(mounted(QFile::encodeName(kept + QStringLiteral("/Writable.FDB")).constData(), dbFile(), nullptr,
                        MS_BIND, QString()));
    dm().releaseFile();
    EXPECT_FALSE(QFile(data + QStringLiteral("/probe")).open(QIODevice::WriteOnly));
    addWarehouse(QStringLiteral("二号库"));
    const QString second = backups + QStringLiteral("/rights.FDB");
    EXPECT_EQ(AccountSetBackup::backup(dm(), dbFile(), second, AccountSetBackup::fbzName(second), {}, &why),
              Outcome::Done)
        << why.toStdString();

    // Each backup holds the set as it was when it was made.
    for (const auto &[backup, expected] :
         {std::pair{first, backedUp}, std::pair{second, backedUp + QStringList{QStringLiteral("二号库")}}}) {
        const QString restored = kept + QLatin1Char('/') + QFileInfo(backup).fileName();
        AccountSetBackup::PreparedRestore prepared;
        ASSERT_EQ(prepared.prepare(AccountSetBackup::fbzName(backup), restored), Outcome::Done);
        ASSERT_EQ(prepared.commitBesideOpenFile(nullptr), Outcome::Done);
        DbParams params;
        params.database = restored;
        {
            const QSqlDatabase db = DbConnection::open(QStringLiteral("restored"), params);
            QStringList names;
            const DataSet rows = Sql::fetch(db, QStringLiteral("SELECT CKNAME FROM ZLCKINFO ORDER BY CKNAME"));
            for (int r = 0; r < rows.rowCount(); ++r)
                names << rows.value(r, 0).toString();
            QStringList sorted = expected;
            sorted.sort();
            EXPECT_EQ(names, sorted);
        }
        DbConnection::close(QStringLiteral("restored"));
    }
    m_module.reset();
    ::umount2(QFile::encodeName(dbFile()).constData(), MNT_DETACH);
    ::umount2(QFile::encodeName(data).constData(), MNT_DETACH);
    ::umount2(QFile::encodeName(data).constData(), MNT_DETACH);
}

bool namespacesAvailable()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    return !unshare.isEmpty() && QProcess::execute(unshare, {QStringLiteral("-rm"), QStringLiteral("true")}) == 0;
}

TEST(BackupRoom, ABackupNeedsRoomAndRightsOnlyWhereItGoes)
{
    if (!namespacesAvailable())
        GTEST_SKIP() << "no user and mount namespaces here to put the account sets' folder on a disk of its own";
    const ChildEnd child = runTestChild(
        QStringLiteral("BackupRoomChild.DISABLED_BacksUpOntoAnotherDisk"), {}, {}, {},
        {QStandardPaths::findExecutable(QStringLiteral("unshare")), QStringLiteral("-rm"), QStringLiteral("--")});
    EXPECT_TRUE(child.ended);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains(QLatin1String("[  PASSED  ] 1 test"))) << child.output.toStdString();
}

} // namespace

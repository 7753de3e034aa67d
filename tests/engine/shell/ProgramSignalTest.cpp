#include "ProgramProcess.h"
#include "engine/core/DbConnection.h"
#include "engine/core/SqlStatement.h"
#include "support/TemplateDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The program, started from a program folder of its own on the local account sets, is asked to
// end the way a desktop logout, a closed terminal or Ctrl+C asks it. Its start has removed what
// a restore killed half-way left, and no account set.
class ProgramSignal : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignal, EndsTheProgramThroughItsNormalExitWithTheAccountSetsIntact)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString program = dir.filePath(QStringLiteral("VelmoERP"));
    const QString registry = dir.filePath(QStringLiteral("data/MUTILDB.FDB"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMO_PROGRAM), program));
    ASSERT_TRUE(QFile::copy(registryDbPath(), registry));
    ASSERT_TRUE(QFile::copy(templateDbPath(), dir.filePath(QStringLiteral("data/Template.FDB"))));
    QFile::setPermissions(registry, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // What a restore killed half-way leaves: the start removes it. A set's file, whatever its
    // name, stays.
    const QStringList leftovers{dir.filePath(QStringLiteral("data/.restore-a1B2c3.tmp"))};
    const QStringList sets{dir.filePath(QStringLiteral("data/.backup-a1B2c3.FDB")),
                           dir.filePath(QStringLiteral("data/.restore-a1B2c3.FDB"))};
    for (const QString &file : leftovers + sets) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    QProcess process;
    ASSERT_TRUE(startToTheAccountSetWindow(process, program, dir.path()))
        << "the program never opened its account-set registry";
    ASSERT_TRUE(endBySignal(process, GetParam())) << "the program went on running after the signal";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    for (const QString &leftover : leftovers)
        EXPECT_FALSE(QFileInfo::exists(leftover)) << leftover.toStdString();
    for (const QString &set : sets)
        EXPECT_TRUE(QFileInfo::exists(set)) << set.toStdString();

    // The registry was closed properly and opens as before.
    DbParams params;
    params.database = registry;
    {
        const QSqlDatabase db = DbConnection::open(QStringLiteral("after-signal"), params);
        EXPECT_NO_THROW(Sql::fetch(db, QStringLiteral("SELECT COUNT(*) FROM MUTILDBTABLE")));
    }
    DbConnection::close(QStringLiteral("after-signal"));
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == SIGTERM  ? std::string("SIGTERM")
                                    : info.param == SIGINT ? std::string("SIGINT")
                                                           : std::string("SIGHUP");
                         });

} // namespace

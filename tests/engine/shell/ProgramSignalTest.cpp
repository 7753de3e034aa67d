#include "engine/core/DbConnection.h"
#include "engine/core/SqlStatement.h"
#include "support/TemplateDb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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
    // A screen large enough that no small-screen notice stands before the account-set window.
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    {
        QFile file(screens);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": 1920, "height": 1080}]})");
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path()); // its single-instance lock
    // A sanitizer build reports the system libraries' leftovers at exit; they are not ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));

    // The account-set window is up once the program has the registry open.
    QElapsedTimer waited;
    waited.start();
    while (!attachedElsewhere(registry) && process.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(attachedElsewhere(registry)) << "the program never opened its account-set registry";

    ::kill(pid_t(process.processId()), GetParam());
    const bool ended = process.waitForFinished(30000);
    if (!ended)
        process.kill();
    ASSERT_TRUE(ended) << "the program went on running after the signal";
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

#include "engine/core/EmbeddedEngine.h"
#include "engine/core/DbConnection.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "support/TemplateDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

// Each run of the program keeps the embedded engine's shared state (its lock tables and trace
// configuration, whose mutexes a killed process leaves held) in a folder of its own.

namespace {

// Points the runtime folder, where the lock folders lie, at a temporary folder for the test and
// puts the environment back afterwards. A death test's run of its own, which runs the test again
// from the start, finds the folder in the environment and uses the same one.
class RuntimeFolder {
public:
    RuntimeFolder()
        : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_lock(qgetenv("FIREBIRD_LOCK")),
          m_hadLock(qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
    {
        if (qEnvironmentVariableIsSet(kShared)) {
            m_path = qEnvironmentVariable(kShared);
        } else {
            m_dir.emplace();
            m_path = m_dir->path();
            qputenv(kShared, QFile::encodeName(m_path));
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_path));
    }
    ~RuntimeFolder()
    {
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        if (m_hadLock)
            qputenv("FIREBIRD_LOCK", m_lock);
        else
            qunsetenv("FIREBIRD_LOCK");
        if (m_dir)
            qunsetenv(kShared);
    }
    QString path() const { return m_path; }

private:
    static constexpr const char *kShared = "VELMO_TEST_RUNTIME_DIR";
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
    QByteArray m_runtime;
    QByteArray m_lock;
    bool m_hadLock;
};

QStringList lockFolders()
{
    return QDir(EmbeddedEngine::lockFoldersRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(EmbeddedEngine, ARunKeepsTheEnginesStateInItsOwnFolderAndTheNextRunRemovesItOnceItHasEnded)
{
    const RuntimeFolder runtime;
    const QString file = QDir(runtime.path()).filePath(QStringLiteral("Run.FDB"));
    if (!QFile::exists(file)) {
        ASSERT_TRUE(QFile::copy(templateDbPath(), file));
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A run of its own (a fresh process, whose engine has not read its lock folder yet) that
    // attaches to an account set, reads it and ends.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!EmbeddedEngine::useOwnLockFolder())
                std::exit(2);
            DbParams params;
            params.database = file;
            const QSqlDatabase db = DbConnection::open(QStringLiteral("run"), params);
            const bool read = SqlStatement(db, QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE")).exec().next();
            DbConnection::close(QStringLiteral("run"));
            std::exit(read ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    // Its folder is named by its process id and holds what the engine shared through it.
    const QStringList afterRun = lockFolders();
    ASSERT_EQ(afterRun.size(), 1);
    const QDir ended(QDir(EmbeddedEngine::lockFoldersRoot()).filePath(afterRun.first()));
    EXPECT_FALSE(ended.entryList(QDir::Files).isEmpty());

    // The folder of a process that still runs stays; so does a folder not named by a process.
    QProcess running;
    running.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    const QString live = QString::number(running.processId());
    QDir(EmbeddedEngine::lockFoldersRoot()).mkpath(live);
    QDir(EmbeddedEngine::lockFoldersRoot()).mkpath(QStringLiteral("notes"));
    // An ended run's folder whose process id came round again, to this process.
    const QString own = QString::number(QCoreApplication::applicationPid());
    const QString ownFolder = QDir(EmbeddedEngine::lockFoldersRoot()).filePath(own);
    QDir().mkpath(ownFolder);
    {
        QFile stale(QDir(ownFolder).filePath(QStringLiteral("fb12_trace")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }

    ASSERT_TRUE(EmbeddedEngine::useOwnLockFolder());
    running.kill();
    running.waitForFinished();
    QStringList expected{live, QStringLiteral("notes"), own};
    expected.sort();
    EXPECT_EQ(lockFolders(), expected);
    EXPECT_TRUE(QDir(ownFolder).isEmpty());
    EXPECT_EQ(qgetenv("FIREBIRD_LOCK"), QFile::encodeName(ownFolder));
    EXPECT_EQ(QFile::permissions(ownFolder) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}

TEST(EmbeddedEngine, ALinkInPlaceOfTheFoldersRootIsNotFollowed)
{
    const RuntimeFolder runtime;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), EmbeddedEngine::lockFoldersRoot()));
    qunsetenv("FIREBIRD_LOCK");

    QString error;
    EXPECT_FALSE(EmbeddedEngine::useOwnLockFolder(&error));
    EXPECT_TRUE(error.contains(EmbeddedEngine::lockFoldersRoot())) << error.toStdString();
    EXPECT_FALSE(qEnvironmentVariableIsSet("FIREBIRD_LOCK"));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(EmbeddedEngine, AnAccountSetAnotherRunStillHasOpensOnceThatRunLetsItGo)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Held.FDB"));
    ASSERT_TRUE(QFile::copy(templateDbPath(), file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    ASSERT_FALSE(isql.isEmpty());

    // Another run, with a lock folder of its own, has the file for a moment more, as a program
    // that is ending or restarting may.
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), dir.filePath(QStringLiteral("other")));
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("(echo 'SELECT 7 FROM RDB$DATABASE;'; "
                                                      "sleep 1) | \"$0\" -q -user SYSDBA \"$1\""),
                                       isql, file});
    QByteArray said;
    while (!said.contains('7') && other.waitForReadyRead(30000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains('7')) << "the other run did not open the file";

    DbParams params;
    params.database = file;
    try {
        const QSqlDatabase db = DbConnection::open(QStringLiteral("held"), params);
        EXPECT_TRUE(db.isOpen());
    } catch (const SqlError &e) {
        ADD_FAILURE() << e.what();
    }
    DbConnection::close(QStringLiteral("held"));
    other.waitForFinished();
}

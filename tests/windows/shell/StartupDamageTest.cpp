#include "engine/core/AccountSetBackup.h"
#include "engine/core/Clock.h"
#include "engine/core/DbConnection.h"
#include "engine/core/ExclusiveFileLock.h"
#include "engine/core/Settings.h"
#include "engine/core/TerminationSignals.h"
#include "support/DamagedAccountSet.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/shell/BackupCommands.h"
#include "windows/shell/ProgramStart.h"
#include "windows/widgets/Unit_Login.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The system tables a damage form damages, by relation id (read while the file is sound).
struct SystemTables {
    int characterSets = 0;
    int fields = 0;
    int relations = 0;
};

// The garbage of a torn write after a page's header, which the engine then trusts.
bool garbageAfterHeader(const QString &file, int page, QString *error)
{
    return page >= 0 && overwritePage(file, page, 16, '\xA5', error);
}

// The start-up on a local account set "Test" with a backup, damaged as the test says; the operator
// is admin, whose first password is empty.
class StartUpOnDamage : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        DbConnection::close(connectionName()); // only the data module stays attached, as in the program
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)); });
        addWarehouse(QStringLiteral("一号库"));
        backedUp = warehouses();
        const QString backupDir = folder() + QStringLiteral("/Backup");
        ASSERT_TRUE(QDir().mkpath(backupDir));
        ASSERT_EQ(AccountSetBackup::backup(dm(), dbFile(), backupDir + QStringLiteral("/month1.FDB"),
                                           backupDir + QStringLiteral("/month1.fbz")),
                  AccountSetBackup::Outcome::Done);
        addWarehouse(QStringLiteral("二号库"));
        const auto id = [this](const char *table) {
            return dm()
                .scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                        {QLatin1String(table)})
                .toInt();
        };
        tables = {id("RDB$CHARACTER_SETS"), id("RDB$FIELDS"), id("RDB$RELATIONS")};
        m_module.reset();
    }

    bool startUp(const std::function<bool()> &ended, std::chrono::milliseconds limit)
    {
        createModuleOnly();
        globals().sUserCode = QStringLiteral("admin");
        return ProgramStart::openAccountSet(dm(), ended, limit);
    }
    // Whether no process has the file open in the engine any more.
    bool released() { return ExclusiveFileLock(dbFile()).isLocked(); }

    // The garbage page that keeps the engine's attach busy for good: the index root page of the
    // relations' table.
    void damageSoTheEngineDoesNotAnswer()
    {
        QString error;
        ASSERT_TRUE(garbageAfterHeader(dbFile(), indexRootPage(dbFile(), tables.relations, &error), &error))
            << error.toStdString();
    }

    static void logInAsAdmin(QDialog &dialog)
    {
        auto &login = dynamic_cast<TfrmLogin &>(dialog);
        login.cbbName->setCurrentText(QStringLiteral("admin"));
        login.edtPassWord->clear();
        login.btnLogin->click();
    }
    // What the start-up showed, apart from the login window.
    static std::vector<std::string> messages(const ScriptedResponder &responder)
    {
        std::vector<std::string> texts;
        for (const ShownDialog &shown : responder.shown())
            if (shown.className != QLatin1String("TfrmLogin"))
                texts.push_back(shown.text.toStdString());
        return texts;
    }
    // The question that offers the set's backup.
    static bool isOffer(const std::string &text)
    {
        const QString question = QString::fromStdString(text);
        return question.startsWith(QStringLiteral("账套文件已损坏，无法打开")) &&
               question.contains(QStringLiteral("month1.fbz"));
    }

    QStringList backedUp;
    SystemTables tables;
};

// A damage form the engine meets while it opens the set, told in its own words (English) before.
struct Damage {
    const char *name;
    std::function<bool(const QString &file, const SystemTables &tables, QString *error)> apply;
};

void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.name;
}

// "CHARACTER SET UTF8 is not defined" at the attach.
const Damage kCharacterSetsPageZeroed{"TheCharacterSetsPageZeroed",
                                      [](const QString &file, const SystemTables &t, QString *error) {
                                          const int page = firstDataPage(file, t.characterSets, error);
                                          return page >= 0 && zeroPage(file, page, error);
                                      }};
// "Implementation of text subtype ... not located" at the settings' first read.
const Damage kIndexRootPageGarbage{"AnIndexRootPageOverwrittenWithGarbage",
                                   [](const QString &file, const SystemTables &t, QString *error) {
                                       return garbageAfterHeader(file, indexRootPage(file, t.fields, error), error);
                                   }};
// The engine's attach follows the garbage of the relations' name index and is ended by SIGSEGV or
// SIGABRT: only a process of its own survives it.
const Damage kPageThatEndsTheEngine{
    "APageThatEndsTheEngineWhileItAttaches", [](const QString &file, const SystemTables &t, QString *error) {
        return garbageAfterHeader(file, firstIndexPage(file, t.relations, 0, error), error);
    }};

const auto damageName = [](const auto &info) { return std::string(info.param.name); };

class DamageOfTheSystemTables : public StartUpOnDamage, public ::testing::WithParamInterface<Damage> {};

INSTANTIATE_TEST_SUITE_P(Damages, DamageOfTheSystemTables,
                         ::testing::Values(kCharacterSetsPageZeroed, kIndexRootPageGarbage, kPageThatEndsTheEngine),
                         damageName);

TEST_P(DamageOfTheSystemTables, IsOfferedTheSetsBackupAtTheStartUp)
{
    QString error;
    ASSERT_TRUE(GetParam().apply(dbFile(), tables, &error)) << error.toStdString();
    ScriptedResponder responder;
    responder.answerNo();
    EXPECT_FALSE(startUp([] { return false; }, ProgramStart::kOpeningLimit));
    const std::vector<std::string> shown = messages(responder);
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_TRUE(isOffer(shown[0])) << shown[0];
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(released());
}

// Where no helper opens the set first, the data module's own attach and first reads tell the
// same damage (of the forms that leave this process running).
class DamageMetByTheDataModule : public DamageOfTheSystemTables {};

INSTANTIATE_TEST_SUITE_P(Damages, DamageMetByTheDataModule,
                         ::testing::Values(kCharacterSetsPageZeroed, kIndexRootPageGarbage), damageName);

TEST_P(DamageMetByTheDataModule, IsDamage)
{
    QString error;
    ASSERT_TRUE(GetParam().apply(dbFile(), tables, &error)) << error.toStdString();
    createModuleOnly();
    QStringList damage;
    dm().onDamaged = [&](const QString &message) { damage << message; };
    EXPECT_FALSE(dm().DataModuleCreate());
    EXPECT_TRUE(dm().isDamaged());
    EXPECT_EQ(damage.size(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// The engine never answers on the file: the start-up ends its helper at the limit, says the set
// may be damaged and where its backups are, and offers the backup; the file is released, so the
// backup restores in this process (whose engine never read the file).
TEST_F(StartUpOnDamage, AnAccountSetTheEngineDoesNotAnswerOnIsOfferedItsBackupAtTheLimit)
{
    damageSoTheEngineDoesNotAnswer();
    {
        ScriptedResponder responder;
        responder.answerYes().answerNo();
        EXPECT_FALSE(startUp([] { return false; }, 5s));
        const std::vector<std::string> shown = messages(responder);
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0], QStringLiteral("账套文件可能已损坏：数据库引擎打开它 5 秒仍没有应答。\n\n账套的备份在：%1")
                                .arg(QDir::toNativeSeparators(folder() + QStringLiteral("/Backup")))
                                .toStdString());
        EXPECT_TRUE(isOffer(shown[1])) << shown[1];
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(released());
    }
    ScriptedResponder responder;
    responder.answerYes().answerYes();
    QWidget noWindowYet;
    EXPECT_TRUE(BackupCommands(&noWindowYet).restoreDamaged());
    EXPECT_EQ(warehouses(), backedUp);
}

// While the engine has not answered, the opening window says what is being opened, and the user's
// quit or a termination signal ends the start-up at once, with the file released.
TEST_F(StartUpOnDamage, TheOpeningCanBeLeftWhileTheEngineDoesNotAnswer)
{
    damageSoTheEngineDoesNotAnswer();
    const struct {
        const char *how;
        bool quit; // else the termination
    } cases[] = {{"quit", true}, {"terminated", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        bool terminated = false;
        QString shownText;
        // Runs once the opening's own event loop runs.
        QTimer::singleShot(0, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() != QLatin1String("frmOpening") || !window->isVisible())
                    continue;
                shownText = window->findChild<QLabel *>()->text();
                if (c.quit)
                    window->findChild<QPushButton *>(QStringLiteral("btnQuit"))->click();
            }
            terminated = !c.quit;
        });
        ScriptedResponder responder; // nothing is asked or told
        // The limit only bounds a test whose way out fails.
        EXPECT_FALSE(startUp([&] { return terminated; }, 60s));
        EXPECT_EQ(shownText, QStringLiteral("正在打开账套“Test”，请稍候..."));
        EXPECT_TRUE(responder.shown().empty());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(dm().isDamaged());
        EXPECT_TRUE(released());
        m_module.reset();
    }
}

// ---- A termination signal while the engine does not answer, in a process of its own: the test
// program again, running the child below, which starts as the program does (the signals blocked
// before any thread exists, then taken by TerminationSignals).

constexpr char kChildFolder[] = "VELMO_OPENING_CHILD_FOLDER";

// Run only by the test below, as its child, on the account set "Test" of the folder it names.
TEST(OpeningChild, DISABLED_StartsOnAnAccountSetTheEngineDoesNotAnswerOn)
{
    TerminationSignals::blockEarly();
    const QString folder = qEnvironmentVariable(kChildFolder);
    ASSERT_FALSE(folder.isEmpty());
    TerminationSignals termination;
    // As the program does.
    QObject::connect(&termination, &TerminationSignals::terminationRequested, qApp, [] { QCoreApplication::exit(0); });
    globals() = Settings{};
    globals().sAppPath = folder + QLatin1Char('/');
    globals().sDBName = QStringLiteral("Test");
    Tdm module;
    QStringList told;
    module.onError = [&](const QString &message) { told << message; };
    EXPECT_FALSE(ProgramStart::openAccountSet(
        module, [&] { return termination.received(); }, 10min));
    EXPECT_TRUE(termination.received());
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

class TerminationWhileOpening : public TemplateDbTest {};

TEST_F(TerminationWhileOpening, EndsTheStartUpAndReleasesTheFile)
{
    const int relations =
        scalar(QStringLiteral("SELECT RDB$RELATION_ID FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'RDB$RELATIONS'"))
            .toInt();
    DbConnection::close(connectionName());
    QString error;
    ASSERT_TRUE(garbageAfterHeader(dbFile(), indexRootPage(dbFile(), relations, &error), &error))
        << error.toStdString();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildFolder), folder());
    // A sanitizer build reports the system libraries' leftovers at exit; they are not ours.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=OpeningChild.DISABLED_StartsOnAnAccountSetTheEngineDoesNotAnswerOn")});
    ASSERT_TRUE(child.waitForStarted(30000));
    const auto endChild = qScopeGuard([&] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(-1);
        }
    });

    // The helper's engine has the file once it is inside the attach that never ends.
    QElapsedTimer waited;
    waited.start();
    while (!attachedElsewhere(dbFile()) && child.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_TRUE(attachedElsewhere(dbFile())) << "the start-up never opened the account set";

    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(60000)) << "the start-up went on after the signal";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(attachedElsewhere(dbFile()));
}

} // namespace

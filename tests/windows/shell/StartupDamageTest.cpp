#include "engine/core/AccountSetBackup.h"
#include "engine/core/Clock.h"
#include "engine/core/DbConnection.h"
#include "engine/core/ExclusiveFileLock.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/TerminationSignals.h"
#include "support/DamagedAccountSet.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "support/TestChild.h"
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
#include <cstdio>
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
    int operators = 0; // ZLUSERINFO, read first by the login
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
        tables = {id("RDB$CHARACTER_SETS"), id("RDB$FIELDS"), id("RDB$RELATIONS"), id("ZLUSERINFO")};
        m_module.reset();
    }

    ProgramStart::Opening startUp(const std::function<bool()> &ended, std::chrono::milliseconds limit)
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
    EXPECT_EQ(startUp([] { return false; }, ProgramStart::kOpeningLimit), ProgramStart::Opening::Ended);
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
        EXPECT_EQ(startUp([] { return false; }, 5s), ProgramStart::Opening::Ended);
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
    BackupCommands::DamagedSet limited;
    limited.checkLimit = 5s;
    EXPECT_TRUE(BackupCommands(&noWindowYet).restoreDamaged(limited));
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
        EXPECT_EQ(startUp([&] { return terminated; }, 60s), ProgramStart::Opening::Ended);
        EXPECT_EQ(shownText, QStringLiteral("正在打开账套“Test”，请稍候..."));
        EXPECT_TRUE(responder.shown().empty());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(dm().isDamaged());
        EXPECT_TRUE(released());
        m_module.reset();
    }
}

// A backup is opened in a process of its own before it is offered, as the set is: the newest one
// whose pages end or hang the engine costs only that process and gives way to the older sound one.
TEST_F(StartUpOnDamage, ABackupThatEndsOrHangsTheEngineGivesWayToTheOlderSoundOne)
{
    const QString month1 = folder() + QStringLiteral("/Backup/month1.fbz");
    {
        QFile file(month1);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    const QString sound = folder() + QStringLiteral("/sound.FDB");
    ASSERT_TRUE(QFile::copy(dbFile(), sound));
    const struct {
        const char *what;
        std::function<int(const QString &file, QString *error)> page;
    } cases[] = {
        {"ends", [&](const QString &file, QString *error) { return firstIndexPage(file, tables.relations, 0, error); }},
        {"hangs", [&](const QString &file, QString *error) { return indexRootPage(file, tables.relations, error); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString copy = folder() + QStringLiteral("/then/Test.FDB");
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(sound, copy));
        QString error;
        ASSERT_TRUE(garbageAfterHeader(copy, c.page(copy, &error), &error)) << error.toStdString();
        const QString newest = folder() + QStringLiteral("/Backup/newest.fbz");
        ASSERT_TRUE(backUpAsIs(copy, newest, QStringLiteral("Test"), &error)) << error.toStdString();
        QFile::remove(dbFile());
        ASSERT_TRUE(QFile::copy(sound, dbFile()));
        ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();

        ScriptedResponder responder;
        responder.answerNo();
        EXPECT_EQ(startUp([] { return false; }, 5s), ProgramStart::Opening::Ended);
        const std::vector<std::string> shown = messages(responder);
        ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
        EXPECT_TRUE(isOffer(shown[0])) << shown[0];
        EXPECT_TRUE(QString::fromStdString(shown[0]).endsWith(QStringLiteral("\n\n以下较新的备份无法恢复：\n") +
                                                              QDir::toNativeSeparators(newest) +
                                                              QStringLiteral("：备份中的账套已损坏")))
            << shown[0];
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QDir(folder() + QStringLiteral("/data"))
                        .entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden)
                        .isEmpty());
        m_module.reset();
        QFile::remove(newest);
        QFile::remove(AccountSetBackup::recordName(newest));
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
    startAsTheProgram(termination, folder);
    Tdm module;
    QStringList told;
    module.onError = [&](const QString &message) { told << message; };
    EXPECT_EQ(ProgramStart::openAccountSet(
                  module, [&] { return termination.received(); }, 10min),
              ProgramStart::Opening::Ended);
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

// ---- The start-up as the program runs it, in a process of its own: damage first met at the login
// where the engine then never returns from closing the connection, and a newest backup on which
// the engine never answers. The child below reports on its standard output; the parent checks
// that it ended, and ended in time, with the file released.

constexpr char kChildMode[] = "VELMO_STARTUP_CHILD_MODE";
constexpr char kChildPage[] = "VELMO_STARTUP_CHILD_PAGE";

// Run only by the tests below, as their child, on the account set "Test" of the folder it names,
// with the arguments the program would be started anew with. Modes: "no" and "yes" answer the
// offer after damage met at the login; "signal at restart" agrees, and a termination signal
// arrives while the restart is told; "close" declines and then closes the connection (which never
// returns) until a termination signal ends the process; "backup" waits on the check of a backup
// until the signal.
TEST(StartUpChild, DISABLED_StartsAsTheProgramDoes)
{
    TerminationSignals::blockEarly();
    const QString folder = qEnvironmentVariable(kChildFolder);
    const QString mode = qEnvironmentVariable(kChildMode);
    const int page = qEnvironmentVariableIntValue(kChildPage);
    ASSERT_FALSE(folder.isEmpty());
    TerminationSignals termination;
    startAsTheProgram(termination, folder);
    globals().sUserCode = QStringLiteral("admin");
    const QString file = folder + QStringLiteral("/data/Test.FDB");
    Tdm module;
    module.onError = [](const QString &message) { std::printf("error %s\n", message.toUtf8().constData()); };
    ScriptedResponder responder;
    // The page goes bad on the disk once the set has opened, before the login reads it.
    responder.answerBy([&](QDialog &dialog) {
        QString error;
        if (!garbageAfterHeader(file, page, &error))
            std::printf("error %s\n", error.toUtf8().constData());
        auto &login = dynamic_cast<TfrmLogin &>(dialog);
        login.cbbName->setCurrentText(QStringLiteral("admin"));
        login.edtPassWord->clear();
        login.btnLogin->click();
    });
    if (mode == QLatin1String("yes")) {
        responder.answerYes().answerYes();
    } else if (mode == QLatin1String("signal at restart")) {
        responder.answerYes().answerBy([&](QDialog &told) {
            ::kill(::getpid(), SIGTERM);
            while (!termination.received())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            told.accept();
        });
    } else {
        responder.answerNo();
    }
    AccountSetBackup::RestoreHistory history =
        ProgramStart::restoreHistoryOf(QCoreApplication::arguments(), folder + QLatin1Char('/'));
    const ProgramStart::Opening opening = ProgramStart::openAccountSet(
        module, [&] { return termination.received(); }, 10min, &history);
    for (const ShownDialog &shown : responder.shown())
        std::printf("shown %s\n",
                    QString(shown.text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    std::printf("opening %d\n", int(opening));
    if (opening == ProgramStart::Opening::Restart)
        for (const QString &argument : ProgramStart::restartArguments(history))
            std::printf("restart %s\n", argument.toUtf8().constData());
    std::fflush(stdout);
    if (mode == QLatin1String("close")) {
        std::printf("closing\n");
        std::fflush(stdout);
        module.DataModuleDestroy();
        std::printf("closed\n");
    }
    if (opening == ProgramStart::Opening::EndedOnDamage || opening == ProgramStart::Opening::Restart)
        ProgramStart::endWithoutClosing(nullptr, false); // never started anew from a test
}

class StartUpInAProcessOfItsOwn : public StartUpOnDamage {
protected:
    // Starts the child in the mode with the arguments; it ends by itself, or once signalled when
    // signalWhen says so, and must end within the time. Its output, or a failure.
    QString runChild(const char *mode, int page, const std::function<bool(const QString &output)> &signalWhen = {},
                     const QStringList &arguments = {})
    {
        const ChildEnd run = runTestChild(QStringLiteral("StartUpChild.DISABLED_StartsAsTheProgramDoes"),
                                          {{QLatin1String(kChildFolder), folder()},
                                           {QLatin1String(kChildMode), QLatin1String(mode)},
                                           {QLatin1String(kChildPage), QString::number(page)}},
                                          arguments, [&signalWhen](const QString &output, qint64 processId) {
                                              if (!signalWhen || !signalWhen(output))
                                                  return false;
                                              ::kill(pid_t(processId), SIGTERM);
                                              return true;
                                          });
        if (!run.ended)
            return QStringLiteral("still running: ") + run.output;
        if (run.exitCode != 0)
            return QStringLiteral("ended with %1: ").arg(run.exitCode) + run.output;
        return run.output;
    }
    // A page the engine, once it has met it at the login, never returns from closing on: the
    // operators' pointer page with garbage after its header.
    int operatorsPointerPage()
    {
        QString error;
        const int page = firstPointerPage(dbFile(), tables.operators, &error);
        EXPECT_GE(page, 0) << error.toStdString();
        return page;
    }
};

// The check before the attach met nothing (the page went bad after it); the login's statements
// meet the damage. This process's engine has read it (after which it attaches to nothing more),
// so the start-up never closes that connection: declined, the program ends at once; agreed, the
// backup takes the set's name beside the file the engine still holds, and the program is to
// start anew.
TEST_F(StartUpInAProcessOfItsOwn, DamageFirstMetAtTheLoginEndsTheProgramWhateverTheAnswer)
{
    const QString sound = folder() + QStringLiteral("/sound.FDB");
    ASSERT_TRUE(QFile::copy(dbFile(), sound));
    const int page = operatorsPointerPage();
    const struct {
        const char *mode;
        ProgramStart::Opening opening;
    } cases[] = {{"no", ProgramStart::Opening::EndedOnDamage}, {"yes", ProgramStart::Opening::Restart}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        QFile::remove(dbFile());
        ASSERT_TRUE(QFile::copy(sound, dbFile()));
        const QString output = runChild(c.mode, page);
        EXPECT_TRUE(output.contains(QStringLiteral("opening %1\n").arg(int(c.opening)))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("shown 账套文件已损坏，无法打开。是否从这个账套的备份恢复？")))
            << output.toStdString();
        EXPECT_FALSE(attachedElsewhere(dbFile()));
        const QStringList kept =
            QDir(folder() + QStringLiteral("/data")).entryList({QStringLiteral("Test.FDB.damaged-*")}, QDir::Files);
        EXPECT_EQ(kept.size(), c.opening == ProgramStart::Opening::Restart ? 1 : 0);
        if (c.opening == ProgramStart::Opening::Restart) {
            // The backup took the name beside the damaged file, which is kept under its second name.
            EXPECT_TRUE(output.contains(
                QStringLiteral("shown 数据恢复成功。损坏的账套文件保留为：%1  本软件将重新启动。\n")
                    .arg(QDir::toNativeSeparators(folder() + QStringLiteral("/data/") + kept.value(0)))))
                << output.toStdString();
            DbParams params;
            params.database = dbFile();
            {
                const QSqlDatabase db = DbConnection::open(QStringLiteral("restored"), params);
                EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), backedUp.size());
            }
            DbConnection::close(QStringLiteral("restored"));
        }
        for (const QString &name : kept)
            QFile::remove(folder() + QStringLiteral("/data/") + name);
    }
}

// The program started anew after a restore goes on from what the start-up learnt: the restored
// backup, met damaged again, gives way to the next older one, and the file it replaced (a copy of
// a backup that is still there) is not kept once more.
TEST_F(StartUpInAProcessOfItsOwn, TheProgramStartedAnewGoesOnFromTheBackupItRestored)
{
    const QString newer = folder() + QStringLiteral("/Backup/month1.fbz");
    const QString older = folder() + QStringLiteral("/Backup/month0.fbz");
    ASSERT_TRUE(QFile::copy(newer, older));
    ASSERT_TRUE(QFile::copy(AccountSetBackup::recordName(newer), AccountSetBackup::recordName(older)));
    {
        QFile file(older);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    const int page = operatorsPointerPage();
    const QDir data(folder() + QStringLiteral("/data"));
    const auto kept = [&] { return data.entryList({QStringLiteral("Test.FDB.damaged-*")}, QDir::Files); };
    const auto offered = [](const QString &output, const QString &backup) {
        return output.contains(QStringLiteral("shown 账套文件已损坏，无法打开。是否从这个账套的备份恢复？")) &&
               output.contains(QStringLiteral("文件：") + QDir::toNativeSeparators(backup));
    };
    const auto restartArguments = [](const QString &output) {
        QStringList arguments;
        for (const QString &line : output.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("restart ")))
                arguments << line.mid(8);
        return arguments;
    };

    const QString first = runChild("yes", page);
    EXPECT_TRUE(first.contains(QStringLiteral("opening %1\n").arg(int(ProgramStart::Opening::Restart))))
        << first.toStdString();
    EXPECT_TRUE(offered(first, newer)) << first.toStdString();
    ASSERT_EQ(kept().size(), 1);
    const QStringList arguments = restartArguments(first);
    ASSERT_EQ(arguments.size(), 1) << first.toStdString();

    const QString second = runChild("yes", page, {}, arguments);
    EXPECT_TRUE(second.contains(QStringLiteral("opening %1\n").arg(int(ProgramStart::Opening::Restart))))
        << second.toStdString();
    EXPECT_TRUE(offered(second, older)) << second.toStdString();
    EXPECT_TRUE(second.contains(QDir::toNativeSeparators(newer) + QStringLiteral("：恢复后仍无法打开")))
        << second.toStdString();
    EXPECT_EQ(kept().size(), 1);
    EXPECT_FALSE(attachedElsewhere(dbFile()));
}

// A termination signal (a logout) while the restart is told ends the program, which is not started
// anew; the restored set is in place for the next start.
TEST_F(StartUpInAProcessOfItsOwn, ATerminationSignalWhileTheRestartIsToldEndsTheProgram)
{
    const QString output = runChild("signal at restart", operatorsPointerPage());
    EXPECT_TRUE(output.contains(QStringLiteral("shown 数据恢复成功。"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("opening %1\n").arg(int(ProgramStart::Opening::EndedOnDamage))))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("restart "))) << output.toStdString();
    DbParams params;
    params.database = dbFile();
    {
        const QSqlDatabase db = DbConnection::open(QStringLiteral("restored"), params);
        EXPECT_EQ(Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM ZLCKINFO")).toInt(), backedUp.size());
    }
    DbConnection::close(QStringLiteral("restored"));
}

// A connection whose close never returns: a termination signal still ends the program, within
// the time the signals give the normal exit.
TEST_F(StartUpInAProcessOfItsOwn, ATerminationSignalEndsTheProgramWhileItClosesOnDamage)
{
    const QString output = runChild("close", operatorsPointerPage(),
                                    [](const QString &out) { return out.contains(QLatin1String("closing\n")); });
    EXPECT_TRUE(output.contains(QLatin1String("closing\n"))) << output.toStdString();
    // Ended at the limit, which is no clean end.
    EXPECT_TRUE(output.startsWith(QStringLiteral("ended with %1: ").arg(TerminationSignals::kCutShortStatus)))
        << output.toStdString();
    EXPECT_FALSE(attachedElsewhere(dbFile()));
}

// The newest backup hangs the engine that checks it: the signal ends the start-up at once, with
// the check's process and its temporary file gone.
TEST_F(StartUpInAProcessOfItsOwn, ATerminationSignalEndsTheStartUpWhileABackupIsChecked)
{
    QString error;
    const QString copy = folder() + QStringLiteral("/then/Test.FDB");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    ASSERT_TRUE(QFile::copy(dbFile(), copy));
    ASSERT_TRUE(garbageAfterHeader(copy, indexRootPage(copy, tables.relations, &error), &error)) << error.toStdString();
    ASSERT_TRUE(backUpAsIs(copy, folder() + QStringLiteral("/Backup/newest.fbz"), QStringLiteral("Test"), &error))
        << error.toStdString();
    ASSERT_TRUE(zeroPage(dbFile(), 0, &error)) << error.toStdString();
    const QDir data(folder() + QStringLiteral("/data"));
    const auto checking = [&](const QString &) {
        for (const QString &name : data.entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden))
            if (attachedElsewhere(data.filePath(name)))
                return true;
        return false;
    };
    const QString output = runChild("backup", -1, checking);
    EXPECT_TRUE(output.contains(QStringLiteral("opening %1\n").arg(int(ProgramStart::Opening::Ended))))
        << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("shown"))) << output.toStdString();
    EXPECT_TRUE(data.entryList({QStringLiteral(".restore-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

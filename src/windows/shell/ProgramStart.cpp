#include "windows/shell/ProgramStart.h"

#include "engine/core/AccountSetBackup.h"
#include "engine/core/AccountSetCheck.h"
#include "engine/core/AccountSetRegistry.h"
#include "engine/core/EmbeddedEngine.h"
#include "engine/core/LineCounts.h"
#include "engine/core/Settings.h"
#include "engine/core/Startup.h"
#include "engine/core/TerminationSignals.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/MovementTotals.h"
#include "windows/shell/BackupCommands.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/BackgroundWork.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/StartupWindows.h"
#include "windows/widgets/Unit_Login.h"
#include "windows/widgets/Unit_NetConfig.h"
#include "windows/widgets/Unit_Process.h"
#include "windows/widgets/Unit_SelectDB.h"
#include "windows/widgets/Unit_YunConfig.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kHistoryOption = QStringLiteral("--restore-history=");

} // namespace

namespace ProgramStart {

namespace {

WorkOutcome computeMovementTotals(QWidget &window)
{
    return RunInBackground(
        window,
        [](Tdm &worker) {
            LineCounts(worker.database()).ensure();
            MovementTotals(worker.database()).ensure();
        },
        QStringLiteral("正在汇总已审核单据的进出数量，请稍候..."));
}

// Opens the local account set in a process of its own (AccountSetCheck) under a window that says
// so and lets the user quit; the window's event loop runs meanwhile, so it paints and the
// termination signals are taken. Returns whether the data module may attach; throws the check's
// failure, or damage when the engine has not answered within the limit. The helper is ended on
// every way out, so the file is free again for the restore of a backup.
bool checkBeforeAttach(const QString &file, const std::function<bool()> &ended, std::chrono::milliseconds limit)
{
    AccountSetCheck check(file);
    if (check.state() == AccountSetCheck::State::Running) {
        QWidget window(nullptr, Qt::Dialog);
        window.setObjectName(QStringLiteral("frmOpening"));
        window.setWindowTitle(QString::fromUtf8(Startup::kAppTitle));
        auto *text = new QLabel(QStringLiteral("正在打开账套“%1”，请稍候...").arg(globals().sDBName), &window);
        auto *quit = new QPushButton(QStringLiteral("退出"), &window);
        quit->setObjectName(QStringLiteral("btnQuit"));
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(quit);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(text);
        layout->addLayout(buttons);

        QEventLoop loop;
        bool quitClicked = false;
        bool unanswered = false;
        QObject::connect(&check, &AccountSetCheck::finished, &loop, &QEventLoop::quit);
        QObject::connect(quit, &QPushButton::clicked, &loop, [&] {
            quitClicked = true;
            loop.quit();
        });
        QTimer limitTimer;
        limitTimer.setSingleShot(true);
        QObject::connect(&limitTimer, &QTimer::timeout, &loop, [&] {
            unanswered = true;
            loop.quit();
        });
        // The termination signals end every event loop, but one that arrives before this loop runs
        // is seen only here.
        QTimer endedTimer;
        QObject::connect(&endedTimer, &QTimer::timeout, &loop, [&] {
            if (ended())
                loop.quit();
        });
        limitTimer.start(limit);
        endedTimer.start(100);
        window.show();
        if (!ended())
            loop.exec();
        window.hide();
        if (check.state() == AccountSetCheck::State::Running) {
            check.stop();
            if (!unanswered || quitClicked || ended())
                return false;
            const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
            ShowError(QStringLiteral("账套文件可能已损坏：数据库引擎打开它 %1 秒仍没有应答。\n\n账套的备份在：%2")
                          .arg(seconds)
                          .arg(AccountSetBackup::backupFolders(globals().sAppPath).join(QStringLiteral("，"))),
                      kErrorTitle);
            throw SqlError(QStringLiteral("数据库引擎打开账套文件 %1 秒仍没有应答。").arg(seconds),
                           SqlError::Kind::Damaged);
        }
    }
    switch (check.state()) {
    case AccountSetCheck::State::Failed:
    case AccountSetCheck::State::Crashed:
        throw check.failure();
    default:
        return true;
    }
}

} // namespace

void ensureMovementTotals(QWidget &window)
{
    const WorkOutcome totals = computeMovementTotals(window);
    if (totals.failed())
        ShowError(totals.failure, kErrorTitle);
}

Opening openAccountSet(Tdm &dataModule, const std::function<bool()> &ended, std::chrono::milliseconds openingLimit,
                       AccountSetBackup::RestoreHistory *history)
{
    // A damaged local account set is not shown as the engine's error: the offer of its backup says
    // it. A server's is shown as it stands; its backups are the server's.
    const bool local = globals().DBType == 326;
    BackupCommands::DamagedSet damaged;
    damaged.checkLimit = openingLimit;
    // The set chosen may be another than the one the program restarted for.
    if (history && history->setName == globals().sDBName)
        damaged.history = *history;
    // What the start-up does once the set turned out damaged: the restore of a backup, after
    // which the steps run again, or its end.
    const auto afterDamage = [&](bool engineMetDamage) -> std::optional<Opening> {
        if (engineMetDamage)
            dataModule.setEngineMetDamage();
        const Opening end = dataModule.engineMetDamage() ? Opening::EndedOnDamage : Opening::Ended;
        if (!local || ended())
            return end;
        damaged.engineMetDamage = dataModule.engineMetDamage();
        QWidget noWindowYet;
        if (!BackupCommands(&noWindowYet).restoreDamaged(damaged))
            return end;
        if (!damaged.engineMetDamage)
            return std::nullopt;
        if (history)
            *history = damaged.history;
        // A termination signal while the restart is told ends the program; the restored set is
        // in place for its next start.
        return ended() ? end : Opening::Restart;
    };
    if (local) {
        dataModule.onDamaged = [](const QString &) {};
        dataModule.onBeforeAttach = [&ended, openingLimit](const QString &file) {
            return checkBeforeAttach(file, ended, openingLimit);
        };
    }
    // The hook refers to this call's arguments.
    struct Unhook {
        Tdm &module;
        ~Unhook() { module.onBeforeAttach = nullptr; }
    } unhook{dataModule};
    for (;;) {
        if (!dataModule.DataModuleCreate()) {
            if (!dataModule.isDamaged())
                return Opening::Ended;
            if (const std::optional<Opening> end = afterDamage(false))
                return *end;
            continue;
        }
        if (ended())
            return Opening::Ended;
        TfrmLogin login;
        if (local)
            login.leaveOnDamage();
        ModalSeam::exec(login);
        if (login.damaged()) {
            if (const std::optional<Opening> end = afterDamage(true))
                return *end;
            continue;
        }
        if (!login.CanLogin() || ended())
            return Opening::Ended;
        QWidget noWindowYet;
        const WorkOutcome totals = computeMovementTotals(noWindowYet);
        if (local && totals.damaged) {
            if (const std::optional<Opening> end = afterDamage(true))
                return *end;
            continue;
        }
        if (totals.failed())
            ShowError(totals.failure, kErrorTitle);
        return ended() ? Opening::Ended : Opening::Opened;
    }
}

QStringList restartArguments(const AccountSetBackup::RestoreHistory &history)
{
    return {kHistoryOption + QString::fromUtf8(AccountSetBackup::historyText(history))};
}

AccountSetBackup::RestoreHistory restoreHistoryOf(const QStringList &arguments, const QString &appPath)
{
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(kHistoryOption))
            continue;
        return AccountSetBackup::historyFrom(argument.mid(kHistoryOption.size()).toUtf8(), appPath)
            .value_or(AccountSetBackup::RestoreHistory{});
    }
    return {};
}

void endWithoutClosing(SingleInstanceGuard *guard, bool restart, const QStringList &arguments)
{
    if (restart) {
        if (guard)
            guard->release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
    }
    std::fflush(nullptr);
    ::_exit(0);
}

// A step that ends the program returns from here, so the later steps never run.
int run(QApplication &app)
{
    Startup::installTranslations(app);
    // A desktop logout or shutdown ends the program as if the user had left it: every event loop
    // returns, and each step below ends the start-up or the run through its normal path.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    // Before the first message box, whose text must already be in the program's Chinese face.
    Startup::initApplication(app);
    SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        ShowInfo(QString::fromUtf8(Startup::kSecondInstanceText), kInfoTitle);
        return 0;
    }
    // Before the first attachment. Should the folder not be made, the engine's default serves.
    EmbeddedEngine::useOwnLockFolder();
    // What a backup or restore killed half-way left; this is the one program of the folder.
    AccountSetBackup::removeLeftovers(Startup::appPath() + QLatin1String(AccountSetRegistry::kDataFolder));

    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && Startup::screenTooSmall(screen->size()))
        ShowInfo(QString::fromUtf8(Startup::kSmallScreenText), kInfoTitle);

    Settings &g = globals();
    g.sAppPath = Startup::appPath();
    {
        const IniFile settingsFile(SettingsFile::path(g.sAppPath));
        g.DBType = SettingsFile::readDBType(settingsFile);
        // A settings file that is not read gives every setting its default; the program starts
        // on those, and says so once here rather than at every later read.
        if (const QString problem = settingsFile.readError(); !problem.isEmpty())
            ShowError(problem, kErrorTitle);
    }

    {
        TfrmSelectDB selectDB;
        if (!selectDB.Execute() || termination.received())
            return 0;
    }

    Tdm dataModule;
    dataModule.onError = [](const QString &message) { ShowError(message, kErrorTitle); };
    dataModule.onConnectFailed = [](int dbType) {
        if (dbType == 929) {
            TfrmNetConfig config;
            ModalSeam::exec(config);
        } else {
            TfrmYunConfig config;
            ModalSeam::exec(config);
        }
    };
    dataModule.onLoadStep = WaitWindowSteps();
    // What the start-up learnt of the set's backups before this process restarted it.
    AccountSetBackup::RestoreHistory history = restoreHistoryOf(app.arguments(), g.sAppPath);
    switch (openAccountSet(
        dataModule, [&termination] { return termination.received(); }, kOpeningLimit, &history)) {
    case Opening::Opened:
        break;
    case Opening::Ended:
        TerminationSignals::endWithin(TerminationSignals::kEndingLimit);
        return 0;
    case Opening::EndedOnDamage:
        endWithoutClosing(&guard, false);
    case Opening::Restart:
        endWithoutClosing(&guard, true, restartArguments(history));
    }

    registerShellWindows();
    int result = 0;
    bool restart = false;
    {
        TfrmMain mainWindow;
        mainWindow.openHomePage();
        // Without a window manager "maximised" means nothing; start at the screen's size.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            mainWindow.resize(screen->availableGeometry().size());
        mainWindow.showMaximized();
        // A signal taken before the main loop starts would be lost to it.
        if (!termination.received())
            result = app.exec();
        restart = mainWindow.restartRequested();
    }
    // Closing the connection waits on the engine, which a file damaged during the session can
    // keep busy for good.
    TerminationSignals::endWithin(TerminationSignals::kEndingLimit);
    dataModule.DataModuleDestroy();
    if (restart) {
        // The new instance must not meet this one's guard.
        guard.release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return TerminationSignals::exitStatus(result);
}

} // namespace ProgramStart

#include "core/Common.h"
#include "core/ModalSeam.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/UnitDm.h"
#include "core/Unit_Login.h"
#include "core/Unit_NetConfig.h"
#include "core/Unit_SelectDB.h"
#include "core/Unit_YunConfig.h"
#include "shell/ShellWindows.h"
#include "shell/UnitMain.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

// The start-up steps in their fixed order. A step that ends the program returns from here, so
// the later steps never run.
int run(QApplication &app)
{
    SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        ShowInfo(QString::fromUtf8(Startup::kSecondInstanceText), kInfoTitle);
        return 0;
    }

    Startup::initApplication(app);
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && Startup::screenTooSmall(screen->size()))
        ShowInfo(QString::fromUtf8(Startup::kSmallScreenText), kInfoTitle);

    Settings &g = globals();
    g.sAppPath = Startup::appPath();
    g.DBType = SettingsFile::readDBType(IniFile(SettingsFile::path(g.sAppPath)));

    {
        TfrmSelectDB selectDB;
        if (!selectDB.Execute())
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
    if (!dataModule.DataModuleCreate())
        return 0;

    {
        TfrmLogin login;
        ModalSeam::exec(login);
        if (!login.CanLogin())
            return 0;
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
        result = app.exec();
        restart = mainWindow.restartRequested();
    }
    dataModule.DataModuleDestroy();
    if (restart) {
        // The new instance must not meet this one's guard.
        guard.release();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    }
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return run(app);
}

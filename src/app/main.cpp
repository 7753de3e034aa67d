#include "StartupStandIns.h"

#include "core/Common.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/UnitDm.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

// The start-up steps in their fixed order. Each step that can end the program returns false,
// and the program then ends without running the later steps.
int run(QApplication &app)
{
    SingleInstanceGuard guard;
    if (!guard.tryAcquire()) {
        ShowInfo(QLatin1String(Startup::kSecondInstanceText), kInfoTitle);
        return 0;
    }

    Startup::initApplication(app);
    if (const QScreen *screen = QGuiApplication::primaryScreen(); screen && Startup::screenTooSmall(screen->size()))
        ShowInfo(QLatin1String(Startup::kSmallScreenText), kInfoTitle);

    Settings &g = globals();
    g.sAppPath = Startup::appPath();
    g.DBType = SettingsFile::readDBType(IniFile(SettingsFile::path(g.sAppPath)));

    QString error;
    g.sDBName = StartupStandIns::chooseLocalAccountSet(g.sAppPath, &error);
    if (g.sDBName.isEmpty()) {
        ShowError(error, kErrorTitle);
        return 0;
    }

    Tdm dataModule;
    dataModule.onError = [](const QString &message) { ShowError(message, kErrorTitle); };
    if (!dataModule.DataModuleCreate())
        return 0;

    StartupStandIns::loginAsAdmin();

    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("%1 %2.%3 - 【%4】")
                                  .arg(QLatin1String(Startup::kAppTitle))
                                  .arg(VELMO_VERSION_MAJOR)
                                  .arg(VELMO_VERSION_MINOR)
                                  .arg(g.CompanyName));
    mainWindow.resize(1024, 768);
    mainWindow.show();
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    return run(app);
}

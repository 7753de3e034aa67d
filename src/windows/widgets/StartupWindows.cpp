#include "windows/widgets/StartupWindows.h"

#include "engine/core/ChineseFont.h"
#include "engine/core/Startup.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace Startup {

void initApplication(QApplication &app)
{
    // The families the windows name, some of them missing on Linux, and the desktop's own.
    ChineseFont::install({app.font().family(), QStringLiteral("Tahoma"), QStringLiteral("Courier New"),
                          QStringLiteral("宋体"), QStringLiteral("华文隶书")});
    app.setApplicationName(QLatin1String(kAppTitle));
    app.setApplicationDisplayName(QLatin1String(kAppTitle));
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipText, Qt::red);
    QToolTip::setPalette(tips);
    captureLocale();
}

} // namespace Startup

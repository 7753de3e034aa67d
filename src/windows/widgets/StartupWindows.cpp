#include "windows/widgets/StartupWindows.h"

#include "engine/core/Startup.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace Startup {

void initApplication(QApplication &app)
{
    app.setApplicationName(QLatin1String(kAppTitle));
    app.setApplicationDisplayName(QLatin1String(kAppTitle));
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipText, Qt::red);
    QToolTip::setPalette(tips);
    captureLocale();
}

} // namespace Startup

#pragma once

class QApplication;

namespace Startup {

// Title, tool-tip look and the locale captured at start (later changes are not followed).
void initApplication(QApplication &app);

} // namespace Startup

#pragma once

class QApplication;

namespace Startup {

// Title, tool-tip look, Chinese in the program's face (ChineseFont::install) and the locale captured
// at start (later changes are not followed). Runs before any window is shown.
void initApplication(QApplication &app);

} // namespace Startup

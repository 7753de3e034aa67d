#pragma once

class QApplication;

namespace ProgramStart {

// The program from the first window to the last: the single-instance guard, the account-set
// window, the data module, the login and the main window, in that fixed order. Returns the
// process's exit code. The benchmark of start-up runs the same path.
int run(QApplication &app);

} // namespace ProgramStart

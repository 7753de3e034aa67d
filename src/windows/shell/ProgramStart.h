#pragma once

class QApplication;
class QWidget;

namespace ProgramStart {

// The program from the first window to the last: the single-instance guard, the account-set
// window, the data module, the login and the main window, in that fixed order. Returns the
// process's exit code. The benchmark of start-up runs the same path.
int run(QApplication &app);

// Gives an account set made before the movement totals its totals, off the GUI thread under the
// wait window over the window (after the login, and after a restore). A failure is shown; the
// reports that read the totals try again.
void ensureMovementTotals(QWidget &window);

} // namespace ProgramStart

#pragma once

#include <functional>

class QApplication;
class QWidget;
class Tdm;

namespace ProgramStart {

// The program from the first window to the last: the single-instance guard, the account-set
// window, the data module, the login and the main window, in that fixed order. Returns the
// process's exit code. The benchmark of start-up runs the same path.
int run(QApplication &app);

// Connects the data module to the chosen account set, logs the operator in and gives the account
// set its movement totals (ensureMovementTotals). Damage of a local account set met on the way (at
// the attach, at the settings' first read, at the login, by the totals) offers its newest backup,
// once; after a restore the steps run again. False when the program must end: refused, declined,
// failed or ended() meanwhile.
bool openAccountSet(Tdm &dataModule, const std::function<bool()> &ended);

// Gives an account set made before the movement totals its totals, off the GUI thread under the
// wait window over the window (after the login, and after a restore). A failure is shown; the
// reports that read the totals try again.
void ensureMovementTotals(QWidget &window);

} // namespace ProgramStart

#pragma once

#include <chrono>
#include <functional>

class QApplication;
class QWidget;
class Tdm;

namespace ProgramStart {

// The program from the first window to the last: the single-instance guard, the account-set
// window, the data module, the login and the main window, in that fixed order. Returns the
// process's exit code. The benchmark of start-up runs the same path.
int run(QApplication &app);

// How long the engine may take to open a local account set (attach and first reads, in the
// helper process of AccountSetCheck) before the start-up takes the set for damaged. Ample for a
// sound set on a slow disk, which opens in well under a second.
inline constexpr std::chrono::milliseconds kOpeningLimit{45000};

// Connects the data module to the chosen account set, logs the operator in and gives the account
// set its movement totals (ensureMovementTotals). A local account set is first opened in a process
// of its own (AccountSetCheck) while a window says so and offers to quit: one the engine hangs on
// for openingLimit, or that ends the engine, counts as damaged. Damage of a local account set met
// on the way (there, at the attach, at the settings' first read, at the login, by the totals)
// offers its newest backup, once; after a restore the steps run again. False when the program
// must end: refused, declined, failed, quit or ended() meanwhile.
bool openAccountSet(Tdm &dataModule, const std::function<bool()> &ended,
                    std::chrono::milliseconds openingLimit = kOpeningLimit);

// Gives an account set made before the movement totals its totals, off the GUI thread under the
// wait window over the window (after the login, and after a restore). A failure is shown; the
// reports that read the totals try again.
void ensureMovementTotals(QWidget &window);

} // namespace ProgramStart

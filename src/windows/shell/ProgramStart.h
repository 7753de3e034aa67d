#pragma once

#include "engine/core/AccountSetBackup.h"
#include "engine/core/AccountSetCheck.h"

#include <QStringList>

#include <chrono>
#include <functional>

class QApplication;
class SingleInstanceGuard;
class QWidget;
class Tdm;

namespace ProgramStart {

// The program from the first window to the last: the single-instance guard, the account-set
// window, the data module, the login and the main window, in that fixed order. Returns the
// process's exit code. The benchmark of start-up runs the same path.
int run(QApplication &app);

// How long the engine may take to open a local account set (attach and first reads, in the
// helper process of AccountSetCheck) before the start-up takes the set for damaged.
inline constexpr std::chrono::milliseconds kOpeningLimit = AccountSetCheck::kAnswerLimit;

// How the opening of the account set ended.
enum class Opening {
    Opened, // logged in: the main window opens
    Ended,  // refused, declined, failed, quit or ended() meanwhile: the program ends
    // This process's engine met damage in the file, and closing its connection may never return:
    // the program ends without closing it (as a kill would, which leaves a set that opens).
    EndedOnDamage,
    // The same, after a backup was put in place beside the damaged file: the program starts anew.
    Restart,
};

// Connects the data module to the chosen account set, logs the operator in and gives the account
// set its movement totals (ensureMovementTotals). A local account set is first opened in a process
// of its own (AccountSetCheck) while a window says so and offers to quit: one the engine hangs on
// for openingLimit, or that ends the engine, counts as damaged. Damage of a local account set met
// on the way (there, at the attach, at the settings' first read, at the login, by the totals)
// offers its newest backup that checks sound (BackupCommands::restoreDamaged); after a restore
// the steps run again, and a restored backup that turns out damaged too gives way to the next
// older one. history, when given, is what an earlier process learnt (restoreHistoryOf), used
// when it is of this set; on Restart it is what the program started anew goes on from.
Opening openAccountSet(Tdm &dataModule, const std::function<bool()> &ended,
                       std::chrono::milliseconds openingLimit = kOpeningLimit,
                       AccountSetBackup::RestoreHistory *history = nullptr);

// The arguments of the program started anew on Opening::Restart, which carry the history.
QStringList restartArguments(const AccountSetBackup::RestoreHistory &history);
// The history the program was started with (arguments as QCoreApplication gives them); empty
// when there is none or it is refused (AccountSetBackup::historyFrom).
AccountSetBackup::RestoreHistory restoreHistoryOf(const QStringList &arguments, const QString &appPath);

// Ends the process at once, without closing the data module's connection (Opening::EndedOnDamage
// and Restart): its engine met damage in the file and may never return from the close, nor from
// the ends of its threads at a normal exit. With restart the program is started anew first with
// the arguments, the guard (when given) released for it.
[[noreturn]] void endWithoutClosing(SingleInstanceGuard *guard, bool restart, const QStringList &arguments = {});

// Gives an account set made before the movement totals its totals, off the GUI thread under the
// wait window over the window (after the login, and after a restore). A failure is shown; the
// reports that read the totals try again.
void ensureMovementTotals(QWidget &window);

} // namespace ProgramStart

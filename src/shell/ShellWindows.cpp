/*
 * Registers three shell dialogs with the main window under their class names, each run modally
 * through ModalSeam; choosing ExitProgram in the lock window closes the main window, when one
 * exists, without asking.
 */
#include "shell/ShellWindows.h"

#include "core/ModalSeam.h"
#include "core/Unit_LockSys.h"
#include "core/Unit_ModPWD.h"
#include "core/Unit_ModWenTi.h"
#include "shell/UnitMain.h"

namespace {

template <typename Dialog>
void showModal()
{
    Dialog dialog;
    ModalSeam::exec(dialog);
}

} // namespace

void registerShellWindows()
{
    TfrmMain::registerModalDialog(QStringLiteral("TfrmModPWD"), &showModal<TfrmModPWD>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmModWenTi"), &showModal<TfrmModWenTi>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmLockSys"), [] {
        TfrmLockSys lock(frmMain());
        if (ModalSeam::exec(lock) == TfrmLockSys::ExitProgram && frmMain())
            frmMain()->closeWithoutAsking();
    });
}

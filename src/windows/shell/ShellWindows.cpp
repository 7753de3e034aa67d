/*
 * Fills the main window's three static registries with every window and dialog it can open: a
 * factory per list window, a runner per modal dialog, and the single lookup-list editor, each list
 * window and dialog keyed by its class name. TfrmMain::buildMenu reads these registries only while
 * the main window is built, enabling a menu item only when its windowClass has an entry. So this
 * must run before TfrmMain is constructed, as ProgramStart::run does just before building the main
 * window. Registering a name twice keeps only the later entry, because QHash::insert replaces the
 * value.
 */
#include "windows/shell/ShellWindows.h"

#include "windows/documents/production/Unit_BOM.h"
#include "windows/documents/production/Unit_LRCH.h"
#include "windows/documents/production/Unit_LRTH.h"
#include "windows/documents/production/Unit_SCRK.h"
#include "windows/documents/production/Unit_SPZZ.h"
#include "windows/documents/production/Unit_SpCX.h"
#include "windows/documents/purchase/Unit_CKJH.h"
#include "windows/documents/purchase/Unit_CKJHD.h"
#include "windows/documents/purchase/Unit_CKTH.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/documents/sales/Unit_SXCHD.h"
#include "windows/documents/sales/Unit_SXTH.h"
#include "windows/documents/warehouse/Unit_CKDB.h"
#include "windows/documents/warehouse/Unit_KCPD.h"
#include "windows/documents/warehouse/Unit_SPCK.h"
#include "windows/documents/warehouse/Unit_SPRK.h"
#include "windows/masterdata/Unit_CustomPrice.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_ZlCkInfo.h"
#include "windows/masterdata/Unit_ZlCustom.h"
#include "windows/masterdata/Unit_ZlEmployee.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/money/Unit_BankDetail.h"
#include "windows/money/Unit_JHFK.h"
#include "windows/money/Unit_SXSK.h"
#include "windows/money/Unit_SZMoney.h"
#include "windows/money/Unit_YfMoney.h"
#include "windows/money/Unit_YsMoney.h"
#include "windows/money/Unit_ZlBank.h"
#include "windows/money/Unit_initGetMoney.h"
#include "windows/money/Unit_initPayMoney.h"
#include "windows/reports/BalanceReportForms.h"
#include "windows/reports/InOutDetailForm.h"
#include "windows/reports/LineDetailReportForm.h"
#include "windows/reports/ProfitReportForms.h"
#include "windows/reports/SaleReportForms.h"
#include "windows/reports/StatisticsReportForms.h"
#include "windows/reports/Unit_InOutSum.h"
#include "windows/reports/Unit_ShowStockWarning.h"
#include "windows/reports/Unit_ViewStock.h"
#include "windows/shell/UnitMain.h"
#include "windows/shell/Unit_UserManager.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_About.h"
#include "windows/widgets/Unit_InitSys.h"
#include "windows/widgets/Unit_LockSys.h"
#include "windows/widgets/Unit_ModPWD.h"
#include "windows/widgets/Unit_ModWenTi.h"
#include "windows/widgets/Unit_SQL.h"
#include "windows/widgets/Unit_Service.h"
#include "windows/widgets/Unit_StartTip.h"
#include "windows/widgets/Unit_SysSet.h"

namespace {

// Runs a dialog that needs no parent and no follow-up. It is built on the stack, run through
// ModalSeam::exec, and destroyed on return. Its result is ignored, so a dialog whose answer
// matters gets its own lambda below.
template<typename Dialog>
void showModal()
{
    Dialog dialog;
    // The return value of exec is dropped here; TfrmLockSys below shows the form a runner takes
    // when the answer is used.
    ModalSeam::exec(dialog);
}

} // namespace

// Each key must equal the windowClass of its menu item, character for character. A key that
// differs leaves the item disabled, and runItem finds no runner for it.
// TfrmMain::forgetRegisteredWindows empties all three registries again.
void registerShellWindows()
{
    // TfrmMain::firstPaintChecks also looks up "TfrmShowStockWarning" by name, so renaming this
    // key silently stops the start-up stock warning as well as its menu item.
    TfrmMain::registerModalDialog(QStringLiteral("TfrmShowStockWarning"), &showModal<TfrmShowStockWarning>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmModPWD"), &showModal<TfrmModPWD>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmModWenTi"), &showModal<TfrmModWenTi>);
    // A list window factory returns a new widget without a parent. TfrmMain::ShowMPIForm calls it
    // only while the item's window variable is empty. It then reparents the widget into a tab, and
    // it deletes the widget with deleteLater once its close is accepted. So each window variable
    // holds at most one open instance.
    TfrmMain::registerListWindow(QStringLiteral("TfrmCustomPrice"), [] { return new TfrmCustomPrice; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmZlCkInfo"), [] { return new TfrmZlCkInfo; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmZlCustom"), [] { return new TfrmZlCustom; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmZlSp"), [] { return new TfrmZlSp; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmZlEmployee"), [] { return new TfrmZlEmployee; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmUserManager"), [] { return new TfrmUserManager; });
    // The factories are plain lambdas without captures. Each call builds a fresh window, so
    // nothing of a closed window's state carries over to the next one opened.
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXCH"), [] { return new TfrmSXCH; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXCHD"), [] { return new TfrmSXCHD; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXTH"), [] { return new TfrmSXTH; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKJH"), [] { return new TfrmCKJH; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKTH"), [] { return new TfrmCKTH; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKJHD"), [] { return new TfrmCKJHD; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKDB"), [] { return new TfrmCKDB; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmKCPD"), [] { return new TfrmKCPD; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPRK"), [] { return new TfrmSPRK; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPCK"), [] { return new TfrmSPCK; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmBOM"), [] { return new TfrmBOM; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmLRCH"), [] { return new TfrmLRCH; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmLRTH"), [] { return new TfrmLRTH; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSCRK"), [] { return new TfrmSCRK; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPZZ"), [] { return new TfrmSPZZ; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSpCX"), [] { return new TfrmSpCX; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmZlBank"), [] { return new TfrmZlBank; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmInitGetMoney"), [] { return new TfrmInitGetMoney; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmInitPayMoney"), [] { return new TfrmInitPayMoney; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmYsMoney"), [] { return new TfrmYsMoney; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmYfMoney"), [] { return new TfrmYfMoney; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSZMoney"), [] { return new TfrmSZMoney; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmBankDetail"), [] { return new TfrmBankDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXSK"), [] { return new TfrmSXSK; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmJHFK"), [] { return new TfrmJHFK; });
    // These classes are registered under their own names just like the windows above; whether they
    // share a window variable with another item depends only on the item's variable field, not on
    // anything here.
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXCHDetail"), [] { return new TfrmSXCHDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXTHDetail"), [] { return new TfrmSXTHDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKJHDetail"), [] { return new TfrmCKJHDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKTHDetail"), [] { return new TfrmCKTHDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmBOMDetail"), [] { return new TfrmBOMDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPCXDetail"), [] { return new TfrmSPCXDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPZZDetail"), [] { return new TfrmSPZZDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPRKDetail"), [] { return new TfrmSPRKDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSPCKDetail"), [] { return new TfrmSPCKDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmKCPDDetail"), [] { return new TfrmKCPDDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKDBDetail"), [] { return new TfrmCKDBDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmLRCHDetail"), [] { return new TfrmLRCHDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmLRTHDetail"), [] { return new TfrmLRTHDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSCRKDetail"), [] { return new TfrmSCRKDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKJHDDetail"), [] { return new TfrmCKJHDDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXCHDDetail"), [] { return new TfrmSXCHDDetail; });
    // A factory may throw while it builds the window. ShowMPIForm then adds no tab and leaves the
    // variable empty, so the next menu click tries again.
    TfrmMain::registerListWindow(QStringLiteral("TfrmInOutDetail"), [] { return new TfrmInOutDetail; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmInOutDetailByUnit"), [] { return new TfrmInOutDetailByUnit; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmInOutDetailByDept"), [] { return new TfrmInOutDetailByDept; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmInOutSum"), [] { return new TfrmInOutSum; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmViewStock"), [] { return new TfrmViewStock; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmBillLRSum"), [] { return new TfrmBillLRSum; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSpLR"), [] { return new TfrmSpLR; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmDaySale"), [] { return new TfrmDaySale; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmMonthSale"), [] { return new TfrmMonthSale; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmYearSale"), [] { return new TfrmYearSale; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmDaySaleBill"), [] { return new TfrmDaySaleBill; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmMonthSaleBill"), [] { return new TfrmMonthSaleBill; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmYearSaleBill"), [] { return new TfrmYearSaleBill; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmKhSum"), [] { return new TfrmKhSum; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmEmpSum"), [] { return new TfrmEmpSum; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmYsGetCount"), [] { return new TfrmYsGetCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmYfGetCount"), [] { return new TfrmYfGetCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKCount"), [] { return new TfrmCKCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmXSCount"), [] { return new TfrmXSCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmLRCount"), [] { return new TfrmLRCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmOtherCount"), [] { return new TfrmOtherCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSCCount"), [] { return new TfrmSCCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmCKJHDCount"), [] { return new TfrmCKJHDCount; });
    TfrmMain::registerListWindow(QStringLiteral("TfrmSXCHDCount"), [] { return new TfrmSXCHDCount; });
    // There is only one lookup editor slot, and each registration replaces it. runItem calls it
    // with the item's lookupType, and buildMenu enables every LookupList item only while this slot
    // is set. The TfrmGroup lives for the call alone; ShowME gets the type.
    TfrmMain::registerLookupListEditor([](int type) {
        TfrmGroup g;
        g.ShowME(type);
    });
    // runItem sends the TfrmLockSys item through mmLockClick, which looks up this same runner. The
    // lock dialog gets frmMain() as its parent, which may be null. Only an ExitProgram answer with
    // a main window present closes it, and closeWithoutAsking skips the TfrmClose question so the
    // program does not ask a second time.
    TfrmMain::registerModalDialog(QStringLiteral("TfrmLockSys"), [] {
        TfrmLockSys lock(frmMain());
        if (ModalSeam::exec(lock) == TfrmLockSys::ExitProgram && frmMain())
            frmMain()->closeWithoutAsking();
    });
    // The inner block destroys the settings dialog before the repaint is requested. update()
    // schedules a paint, and TfrmMain::paintEvent then queues firstPaintChecks while iShowWarning
    // or HelpTip is 1.
    TfrmMain::registerModalDialog(QStringLiteral("TfrmSysSet"), [] {
        {
            TfrmSysSet dialog;
            ModalSeam::exec(dialog);
        }
        // A saved "iShowWarning" of 1 shows the warning list at the main window's next repaint.
        if (frmMain())
            frmMain()->update();
    });
    // TfrmService is also run outside the menu: a click released on status-bar panel 2 looks it up
    // by this key in TfrmMain::eventFilter.
    TfrmMain::registerModalDialog(QStringLiteral("TfrmInitSys"), &showModal<TfrmInitSys>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmSQL"), &showModal<TfrmSQL>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmAbout"), &showModal<TfrmAbout>);
    TfrmMain::registerModalDialog(QStringLiteral("TfrmService"), &showModal<TfrmService>);
    // The tip gets the "mmHelp" menu action when a main window exists, and nullptr otherwise.
    // firstPaintChecks runs this runner once after start-up while HelpTip is 1, just as the menu
    // item does.
    TfrmMain::registerModalDialog(QStringLiteral("TfrmStartTip"), [] {
        TfrmStartTip tip(frmMain() ? frmMain()->menuItem(QStringLiteral("mmHelp")) : nullptr);
        ModalSeam::exec(tip);
    });
}

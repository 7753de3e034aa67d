/*
 * Builds the home page: a banner strip, a tab bar of eight sections and a stacked page for each
 * section. Each page holds a centred panel of buttons, and three of the pages also hold a report
 * list on the right. Every button, popup item and list node is driven by tables: runStep looks up
 * a control name in kSteps and then either follows it to another control, pops up one of the menus
 * built from kPopups, or clicks a main-menu item found through the m_menuItem lookup, showing a
 * refusal when that item is missing or disabled. Resizes, hover colours and clicks on the lists
 * and the manual link all reach watch() through one EventWatcher installed on those controls.
 */
#include "windows/shell/Unit_UI.h"

#include "engine/core/Settings.h"
#include "windows/widgets/CommonDialogs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// runStep picks kRefusalB when a step's refusal is 'B' and kRefusalA for any other value.
const QString kRefusalA = QStringLiteral("没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。");
const QString kRefusalB = QStringLiteral("没有该功能的操作功能，请在系统管理-操作员选项分配操作权限。");
const QString kErrorTitle = QStringLiteral("错误提示");

// Section button i goes to grid row i / 4, column i % 4: the seven base-data buttons fill one row
// of four and a second row of three.
constexpr int kSectionColumns = 4;
constexpr int kBigButtonWidth = 110;
constexpr int kBigButtonHeight = 90;
constexpr int kBigIconSize = 40;
constexpr int kTreeWidth = 220;
constexpr int kBannerHeight = 64;
const QColor kNavStripColour(250, 250, 250); // colour value 16448250
const QColor kBannerColour(0x2F, 0x6E, 0xB5);
// Only the large section buttons change caption colour, red while the pointer is over them and
// black otherwise.
const QColor kHoverCaption(255, 0, 0);
const QColor kPlainCaption(0, 0, 0);

// What a button or popup item does, by control name. Exactly one of item, asControl, popup.
struct StepDef {
    const char *control;
    const char *item;      // main-menu item to click
    // refusal is read only when item is set; entries that redirect or pop up a menu carry 0.
    char refusal;          // 'A' or 'B'
    const char *asControl; // runs that control's step
    const char *popup;     // pops up that menu at the cursor
};

// The lookup is linear and stops at the first match, so each control name appears once. Every
// asControl target is itself an item entry, so a redirection ends after one hop: SpeedButton26
// goes to SpeedButton4, which clicks mmViewStock with refusal A.
const StepDef kSteps[] = {
    // Quick start: each repeats a section button or popup item.
    {"SpeedButton21", nullptr, 0, "btnSp", nullptr},
    {"SpeedButton22", nullptr, 0, "btnCustom", nullptr},
    {"SpeedButton23", nullptr, 0, "btnEmp", nullptr},
    {"SpeedButton24", nullptr, 0, "btnCKInfo", nullptr},
    {"SpeedButton25", nullptr, 0, "btnBank", nullptr},
    {"SpeedButton28", nullptr, 0, "SpeedButton1", nullptr},
    {"SpeedButton29", nullptr, 0, "btnShd", nullptr},
    {"SpeedButton26", nullptr, 0, "SpeedButton4", nullptr},
    {"SpeedButton27", nullptr, 0, "SpeedButton7", nullptr},
    {"SpeedButton30", nullptr, 0, "btnXSDetail", nullptr},
    {"SpeedButton31", nullptr, 0, "mmYsSum", nullptr},
    {"SpeedButton32", nullptr, 0, "N13", nullptr},
    // Base data.
    {"btnSp", "mmSpInfo", 'A', nullptr, nullptr},
    {"btnCustom", "mmCustom", 'A', nullptr, nullptr},
    {"btnEmp", "mmEmp", 'A', nullptr, nullptr},
    {"btnCKInfo", "mmCkInfo", 'B', nullptr, nullptr},
    {"btnBank", "mmZlBank", 'B', nullptr, nullptr},
    {"btnPrice", "mmCustomPrice", 'B', nullptr, nullptr},
    {"btnType", nullptr, 0, nullptr, "mmType"},
    // Sales.
    {"btnSXCHD", "mmSXCHD", 'B', nullptr, nullptr},
    {"btnShd", "mmSXCH", 'A', nullptr, nullptr},
    {"btnXT", "mmSXTH", 'A', nullptr, nullptr},
    {"btnStock", "mmViewStock", 'A', nullptr, nullptr},
    {"btnReport", nullptr, 0, nullptr, "mmReport"},
    {"SpeedButton3", "mmSXTHDetail", 'A', nullptr, nullptr},
    {"btnXSDetail", "mmSXCHDetail", 'A', nullptr, nullptr},
    {"btnSXCHDDetail", "mmSXCHDDetail", 'B', nullptr, nullptr},
    // Purchase.
    {"btnCKJHD", "mmCKJHD", 'B', nullptr, nullptr},
    {"SpeedButton1", "mmCKJH", 'A', nullptr, nullptr},
    {"SpeedButton2", "mmCKTH", 'A', nullptr, nullptr},
    {"SpeedButton4", "mmViewStock", 'A', nullptr, nullptr},
    {"SpeedButton5", nullptr, 0, nullptr, "mmJHReport"},
    {"SpeedButton6", "mmCKTHDetail", 'A', nullptr, nullptr},
    {"SpeedButton7", "mmCKJHDetail", 'A', nullptr, nullptr},
    {"btnCKJHDDetail", "mmCKJHDDetail", 'B', nullptr, nullptr},
    // Warehouse.
    {"SpeedButton8", "mmSPRK", 'A', nullptr, nullptr},
    {"SpeedButton9", "mmSPCK", 'A', nullptr, nullptr},
    {"SpeedButton13", "mmCKPD", 'A', nullptr, nullptr},
    {"SpeedButton14", "mmCKDB", 'A', nullptr, nullptr},
    {"SpeedButton15", nullptr, 0, nullptr, "mmCKReport"},
    {"SpeedButton17", nullptr, 0, "SpeedButton4", nullptr},
    // Production.
    {"SpeedButton16", "mmBOM", 'A', nullptr, nullptr},
    {"SpeedButton10", "mmLRCH", 'A', nullptr, nullptr},
    {"SpeedButton11", "mmLRTH", 'A', nullptr, nullptr},
    {"SpeedButton12", "mmSCRK", 'A', nullptr, nullptr},
    {"SpeedButton18", "mmZZ", 'A', nullptr, nullptr},
    {"SpeedButton20", "mmCX", 'A', nullptr, nullptr},
    {"SpeedButton19", nullptr, 0, nullptr, "mmSC"},
    // Money.
    {"btnSXSK", "mmSXSK", 'B', nullptr, nullptr},
    {"btnJHFK", "mmJHFK", 'B', nullptr, nullptr},
    {"btnYS", "mmYsMoney", 'B', nullptr, nullptr},
    {"btnYF", "mmYfMoney", 'B', nullptr, nullptr},
    {"btnBankDetail", "mmBankDetail", 'B', nullptr, nullptr},
    {"btnSZ", "mmSZMoney", 'B', nullptr, nullptr},
    {"btnInitPay", "mmInitPayMoney", 'B', nullptr, nullptr},
    {"btnInitGet", "mmInitGetMoney", 'B', nullptr, nullptr},
    // System.
    {"btnSet", "mmSysSet", 'A', nullptr, nullptr},
    {"btnOper", "mmOperMan", 'A', nullptr, nullptr},
    {"btnPwd", "mmModPas", 'A', nullptr, nullptr},
    {"btnClean", "mmClean", 'A', nullptr, nullptr},
    {"btnRe", "mmRest", 'A', nullptr, nullptr},
    {"btnBackup", "mmBackup", 'A', nullptr, nullptr},
    // Popup mmReport.
    {"mmYsSum", "mmYs", 'A', nullptr, nullptr},
    {"N12", "mmXSCount", 'A', nullptr, nullptr},
    {"mmSXCHDCount", "mmSXCHDCount", 'B', nullptr, nullptr},
    {"mmSpLR", "mmSpLR", 'A', nullptr, nullptr},
    {"mmBillLR", "mmBillLR", 'A', nullptr, nullptr},
    {"mmDaySale", "mmDaySaleReport", 'A', nullptr, nullptr},
    {"mmMonthSale", "mmMonthSaleReport", 'A', nullptr, nullptr},
    {"mmYearSale", "mmYearSaleReport", 'A', nullptr, nullptr},
    {"mmCusSum", "mmkhsum", 'A', nullptr, nullptr},
    {"mmEmpSum", "mmEmpSum", 'A', nullptr, nullptr},
    // Popup mmType.
    {"N1", "mmColor", 'A', nullptr, nullptr},
    {"N2", "mmPinPai", 'A', nullptr, nullptr},
    {"N4", "mmDW", 'A', nullptr, nullptr},
    {"N5", "mmSpKG", 'A', nullptr, nullptr},
    {"N7", "mmMoneyType", 'A', nullptr, nullptr},
    {"N8", "mmShType", 'A', nullptr, nullptr},
    {"N9", "mmOutType", 'A', nullptr, nullptr},
    {"N11", "mmInType", 'A', nullptr, nullptr},
    // Popup mmJHReport.
    {"N13", "mmYf", 'A', nullptr, nullptr},
    {"N14", "mmCKCount", 'A', nullptr, nullptr},
    {"N32", "mmCKJHDCount", 'B', nullptr, nullptr},
    // Popup mmCKReport.
    {"N16", "mmJXCDetail", 'A', nullptr, nullptr},
    {"N17", "mmJXCSUM", 'A', nullptr, nullptr},
    {"N19", "mmInOutDetailByDept", 'A', nullptr, nullptr},
    {"N18", "mmInOutDetailByUnit", 'A', nullptr, nullptr},
    {"N21", "mmSPCKDetail", 'A', nullptr, nullptr},
    {"N22", "mmSPRKDetail", 'A', nullptr, nullptr},
    {"N26", "mmKCPDDetail", 'A', nullptr, nullptr},
    {"N27", "mmCKDBDetail", 'A', nullptr, nullptr},
    {"N29", "mmOtherCount", 'A', nullptr, nullptr},
    // Popup mmSC.
    {"BOM1", "mmBOMDetail", 'A', nullptr, nullptr},
    {"N15", "mmLRCHDetail", 'A', nullptr, nullptr},
    {"N23", "mmLRTHDetail", 'A', nullptr, nullptr},
    {"N24", "mmSCRKDetail", 'A', nullptr, nullptr},
    {"N25", "mmZZDetail", 'A', nullptr, nullptr},
    {"N30", "mmCXDetail", 'A', nullptr, nullptr},
    {"N31", "mmLRCount", 'A', nullptr, nullptr},
    {"N33", "mmSCCount", 'A', nullptr, nullptr},
};

// An unknown name yields nullptr, and runStep then does nothing.
const StepDef *findStep(const QString &control)
{
    for (const StepDef &step : kSteps)
        if (control == QLatin1String(step.control))
            return &step;
    return nullptr;
}

// A caption-less entry is a separator.
struct PopupItemDef {
    const char *name;
    const char *caption;
};

struct PopupDef {
    const char *name;
    const PopupItemDef *items;
    int count;
};

// Every named item here needs an entry in kSteps; otherwise choosing it does nothing.
const PopupItemDef kReportItems[] = {
    {"mmYsSum", "客户应收款统计"},
    {"N12", "销售送货退货统计"},
    {"mmSXCHDCount", "客户订货单统计"},
    {nullptr, nullptr},
    {"mmSpLR", "销售送货商品利润明细"},
    {"mmBillLR", "整张销售送货单利润统计"},
    {nullptr, nullptr},
    {"mmDaySale", "每日商品销售送货统计"},
    {"mmMonthSale", "每月商品销售送货统计"},
    {"mmYearSale", "年终商品销售送货统计"},
    {nullptr, nullptr},
    {"mmCusSum", "按客户统计销售送货"},
    {"mmEmpSum", "按经手人统计销售送货"},
};
const PopupItemDef kTypeItems[] = {
    {"N1", "商品颜色设置"}, {"N2", "品牌名称设置"}, {"N4", "计量单位设置"}, {"N5", "规格型号设置"},
    {"N7", "结算方式设置"}, {"N8", "送货方式设置"}, {"N9", "出库类型设置"}, {"N11", "入库类型设置"},
};
const PopupItemDef kJHReportItems[] = {
    {"N13", "供应商应付款统计"},
    {"N14", "采购进货退货统计"},
    {"N32", "采购订货单统计"},
};
const PopupItemDef kCKReportItems[] = {
    {"N16", "商品出入明细表"},
    {"N17", "商品进出存汇总表"},
    {"N19", "部门出入明细表"},
    {"N18", "往来单位出入明细表"},
    {nullptr, nullptr},
    {"N21", "其它出库单明细表"},
    {"N22", "其它入库单明细表"},
    {"N26", "仓库盘点明细表"},
    {"N27", "仓库调货明细表"},
    {nullptr, nullptr},
    {"N29", "其它出库入库统计表"},
};
const PopupItemDef kSCItems[] = {
    {"BOM1", "BOM物料单明细表"},   {"N15", "领料出库单明细表"}, {"N23", "领料退回单明细表"},
    {"N24", "生产入库单明细表"},   {"N25", "产品组装单明细表"}, {"N30", "产品拆卸单明细表"},
    {"N31", "领料出库退回统计表"}, {"N33", "生产入库统计表"},
};

// Each menu becomes a direct child of the window under this name, which is the name runStep
// searches for when a step has a popup.
const PopupDef kPopups[] = {
    {"mmReport", kReportItems, int(std::size(kReportItems))},
    {"mmType", kTypeItems, int(std::size(kTypeItems))},
    {"mmJHReport", kJHReportItems, int(std::size(kJHReportItems))},
    {"mmCKReport", kCKReportItems, int(std::size(kCKReportItems))},
    {"mmSC", kSCItems, int(std::size(kSCItems))},
};

struct ButtonDef {
    const char *name;
    const char *caption;
    QStyle::StandardPixmap icon;
};

struct SectionDef {
    const char *page;
    const char *panel;
    const ButtonDef *buttons;
    int count;
};

// The buttons use icons from the current style, so no picture files are needed.
constexpr auto kBill = QStyle::SP_FileIcon;
constexpr auto kDetail = QStyle::SP_FileDialogDetailedView;
constexpr auto kQuery = QStyle::SP_FileDialogInfoView;
constexpr auto kStock = QStyle::SP_FileDialogContentsView;
constexpr auto kBase = QStyle::SP_DirIcon;

// The order of the buttons in each array is their order in the grid.
const ButtonDef kBaseButtons[] = {
    {"btnSp", "商品管理", kBase},     {"btnCustom", "客户供应商", kBase}, {"btnEmp", "职员资料", kBase},
    {"btnCKInfo", "仓库设置", kBase}, {"btnBank", "结算帐户", kBase},     {"btnPrice", "销售价格设置", kBase},
    {"btnType", "类型设置", kQuery},
};
const ButtonDef kSXCHButtons[] = {
    {"btnSXCHD", "客户订单", kBill},        {"btnShd", "销售送货单", kBill},
    {"btnXT", "销售退货单", kBill},         {"btnStock", "查看库存", kStock},
    {"btnReport", "查询统计", kQuery},      {"SpeedButton3", "销退明细表", kDetail},
    {"btnXSDetail", "销售明细表", kDetail}, {"btnSXCHDDetail", "订单明细表", kDetail},
};
const ButtonDef kCKJHButtons[] = {
    {"btnCKJHD", "采购订单", kBill},         {"SpeedButton1", "采购进货单", kBill},
    {"SpeedButton2", "采购退货单", kBill},   {"SpeedButton4", "查看库存", kStock},
    {"SpeedButton5", "查询统计", kQuery},    {"SpeedButton6", "退货明细表", kDetail},
    {"SpeedButton7", "进货明细表", kDetail}, {"btnCKJHDDetail", "采购订单明细", kDetail},
};
const ButtonDef kCKButtons[] = {
    {"SpeedButton8", "其它入库单", kBill},  {"SpeedButton9", "其它出库单", kBill},
    {"SpeedButton13", "仓库盘点单", kBill}, {"SpeedButton14", "仓库调货单", kBill},
    {"SpeedButton15", "查询统计", kQuery},  {"SpeedButton17", "查看库存", kStock},
};
const ButtonDef kSCButtons[] = {
    {"SpeedButton16", "BOM物料单", kBill},  {"SpeedButton10", "领料出库单", kBill},
    {"SpeedButton11", "领料退回单", kBill}, {"SpeedButton12", "生产入库单", kBill},
    {"SpeedButton18", "产品组装单", kBill}, {"SpeedButton20", "产品拆卸单", kBill},
    {"SpeedButton19", "查询统计", kQuery},
};
const ButtonDef kCWButtons[] = {
    {"btnSXSK", "销售收款单", kBill},    {"btnJHFK", "采购付款单", kBill},       {"btnYS", "预收款单", kBill},
    {"btnYF", "预付款单", kBill},        {"btnBankDetail", "帐户明细", kDetail}, {"btnSZ", "日常收支", kBill},
    {"btnInitPay", "期初应付款", kBill}, {"btnInitGet", "期初应收款", kBill},
};
const ButtonDef kSysButtons[] = {
    {"btnSet", "系统设置", QStyle::SP_ComputerIcon},      {"btnOper", "操作员", QStyle::SP_DirHomeIcon},
    {"btnPwd", "修改密码", QStyle::SP_DialogApplyButton}, {"btnClean", "清除数据", QStyle::SP_TrashIcon},
    {"btnRe", "恢复数据", QStyle::SP_DialogOpenButton},   {"btnBackup", "备份数据", QStyle::SP_DialogSaveButton},
};

// The seven sections after the quick start, in tab order.
const SectionDef kSections[] = {
    {"tbBase", "pnlBase", kBaseButtons, int(std::size(kBaseButtons))},
    {"tbXS", "pnlSXCH", kSXCHButtons, int(std::size(kSXCHButtons))},
    {"tbJH", "pnlCKJH", kCKJHButtons, int(std::size(kCKJHButtons))},
    {"tbCK", "pnlCK", kCKButtons, int(std::size(kCKButtons))},
    {"tbSC", "pnlSC", kSCButtons, int(std::size(kSCButtons))},
    {"btCW", "pnlCW", kCWButtons, int(std::size(kCWButtons))},
    {"btnSys", "pnlSys", kSysButtons, int(std::size(kSysButtons))},
};

// Tab i shows stacked page i. buildPages adds the quick-start page first and then the pages in
// kSections order, so these captions, that order and kSections must stay aligned.
const char *const kNavCaptions[] = {"快速入门", "基础信息", "销售管理", "采购管理",
                                    "仓库管理", "生产管理", "财务管理", "系统管理"};
// Index 2 is 销售管理 in kNavCaptions.
constexpr int kDefaultSection = 2;

struct HelpStepDef {
    const char *heading;
    const ButtonDef *buttons;
    int count;
};
const ButtonDef kHelpStep1[] = {
    {"SpeedButton21", "1.录商品资料", kBase},   {"SpeedButton22", "2.录客户供应商资料", kBase},
    {"SpeedButton23", "3.录职员资料", kBase},   {"SpeedButton24", "4.仓库设置", kBase},
    {"SpeedButton25", "5.结算帐户设置", kBase},
};
const ButtonDef kHelpStep2[] = {
    {"SpeedButton28", "录采购单", kBill},
    {"SpeedButton29", "录销售单", kBill},
};
const ButtonDef kHelpStep3[] = {
    {"SpeedButton26", "查库存数据", kStock},  {"SpeedButton27", "查采购明细", kDetail},
    {"SpeedButton30", "查销售明细", kDetail}, {"SpeedButton31", "应收款查询", kQuery},
    {"SpeedButton32", "应付款查询", kQuery},
};
// Each step becomes a bold heading followed by a row of its small buttons.
const HelpStepDef kHelpSteps[] = {
    {"第1步：建立基础资料", kHelpStep1, int(std::size(kHelpStep1))},
    {"第2步：开出入库单据", kHelpStep2, int(std::size(kHelpStep2))},
    {"第3步：查询统计数据", kHelpStep3, int(std::size(kHelpStep3))},
};

// Report lists: node captions and the menu item of each node (refusal A for all).
const char *const kSXCHNodes[] = {"销售送货明细报表", "销售退货明细报表",   "销售送货退货统计表",   "客户应收款统计表",
                                  "商品利润明细报表", "整张送货单利润表",   "每日商品销售统计",     "每月商品销售统计",
                                  "年终商品销售统计", "按客户统计销售报表", "按经手人统计销售报表", "客户订单明细报表",
                                  "客户订货统计报表"};
// Node i of the sales list clicks item i. The three null entries at nodes 6 to 8 are never used
// here, because tvSXCHClick handles those nodes before it indexes this table. The static_assert
// keeps the two arrays the same length.
const char *const kSXCHItems[] = {"mmSXCHDetail", "mmSXTHDetail",  "mmXSCount",   "mmYs",  "mmSpLR",
                                  "mmBillLR",     nullptr,         nullptr,       nullptr, "mmkhsum",
                                  "mmEmpSum",     "mmSXCHDDetail", "mmSXCHDCount"};
static_assert(std::size(kSXCHNodes) == std::size(kSXCHItems));

const char *const kCKJHNodes[] = {"采购进货明细报表",     "采购退货明细报表", "采购进货退货统计报表",
                                  "供应商应付款统计报表", "采购订单明细报表", "采购订单统计报表"};
const char *const kCKJHItems[] = {"mmCKJHDetail", "mmCKTHDetail", "mmCKCount", "mmYf", "mmCKJHDDetail", "mmCKJHDCount"};
static_assert(std::size(kCKJHNodes) == std::size(kCKJHItems));

const char *const kCKNodes[] = {"其它入库单明细表",   "其它出库单明细表",   "领用出库单明细表", "领用退回单明细表",
                                "生产入库单明细表",   "库存盘点单明细表",   "仓库调货单明细表", "其它出库入库统计表",
                                "领用出库退回统计表", "生产入库统计表",     "库存出入库明细表", "库存进出存汇总表",
                                "部门出入库明细表",   "往来单位出入明细表", "查看商品库存表"};
const char *const kCKItems[] = {"mmSPRKDetail",        "mmSPCKDetail",        "mmLRCHDetail", "mmLRTHDetail",
                                "mmSCRKDetail",        "mmKCPDDetail",        "mmCKDBDetail", "mmOtherCount",
                                "mmLRCount",           "mmSCCount",           "mmJXCDetail",  "mmJXCSUM",
                                "mmInOutDetailByDept", "mmInOutDetailByUnit", "mmViewStock"};
static_assert(std::size(kCKNodes) == std::size(kCKItems));

// Sales-statistics nodes 6, 7, 8: their submenu and its whole-document and by-goods commands.
struct SaleStatDef {
    const char *submenu;
    const char *byBill;
    const char *byGoods;
};
// Node 6 maps to kSaleStats[0], 7 to [1] and 8 to [2]: node 7, the monthly statistics, uses
// mmMonthSaleReport. These names go to m_menuItem and not to kSteps, so N12, N30 and N32 here do
// not refer to the popup items of the same names.
constexpr int kFirstSaleStatNode = 6;
const SaleStatDef kSaleStats[] = {
    {"mmDaySaleReport", "N12", "N30"},
    {"mmMonthSaleReport", "N32", "N34"},
    {"mmYearSaleReport", "N35", "N37"},
};

// Returns -1 when nothing is selected; otherwise the top-level index, since every node is
// top-level.
int selectedNode(const QTreeWidget *tree)
{
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    return selected.isEmpty() ? -1 : tree->indexOfTopLevelItem(selected.first());
}

void setCaptionColour(QWidget *button, const QColor &colour)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

// Only the large section buttons carry this property, so watch ignores Enter and Leave on anything
// else it watches.
constexpr const char *kHoverProperty = "hoverCaption";

// Passes the events of the controls it is installed on to a callback. Kept apart from the
// window's own event filter, which sees every event of the application.
class EventWatcher : public QObject {
public:
    EventWatcher(std::function<bool(QObject *, QEvent *)> callback, QObject *parent)
        : QObject(parent), m_callback(std::move(callback))
    {
    }

protected:
    // The callback's answer decides whether the event is stopped; watch always answers false.
    bool eventFilter(QObject *watched, QEvent *event) override { return m_callback(watched, event); }

private:
    std::function<bool(QObject *, QEvent *)> m_callback;
};

} // namespace

// The watcher is created before any builder runs, because each builder installs it on the controls
// it creates.
TfrmUI::TfrmUI(MenuItemLookup menuItem, std::function<void()> openManual, QWidget *parent)
    : TfrmBase(parent), m_menuItem(std::move(menuItem)), m_openManual(std::move(openManual))
{
    setObjectName(QStringLiteral("frmUI"));
    setWindowTitle(QStringLiteral("软件首页"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    m_watcher = new EventWatcher([this](QObject *watched, QEvent *event) { return watch(watched, event); }, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    buildBanner();
    buildNavigation();
    buildPopups();
    buildPages();
    layout->addWidget(Panel14);
    layout->addWidget(Panel5);
    layout->addWidget(UIPage, 1);

    // The section of the settings, else the sales section.
    int section = kDefaultSection;
    // A configured section outside 0 to 7, such as -1 or 8, falls back to the sales section.
    const int configured = globals().iDefaultUI;
    if (configured >= 0 && configured < int(std::size(kNavCaptions)))
        section = configured;
    // Both indexes are set before the signal is connected, so the start section is shown without
    // going through navPageChange.
    navPage->setCurrentIndex(section);
    UIPage->setCurrentIndex(section);
    connect(navPage, &QTabBar::currentChanged, this, &TfrmUI::navPageChange);

    // Places the panels and lists once at the sizes they have now; later resizes arrive through
    // watch and resizeEvent.
    Panel5Resize();
    layoutTrees();
}

TfrmUI::~TfrmUI()
{
    // No control event may reach watch() while the window is half destroyed.
    delete m_watcher;
}

// The banner only fills a fixed 64-pixel strip with kBannerColour.
void TfrmUI::buildBanner()
{
    // No picture files ship with the program: the banner is a plain strip.
    Panel14 = new QWidget(this);
    Panel14->setObjectName(QStringLiteral("Panel14"));
    Panel14->setFixedHeight(kBannerHeight);
    Panel14->setAutoFillBackground(true);
    QPalette palette = Panel14->palette();
    palette.setColor(QPalette::Window, kBannerColour);
    Panel14->setPalette(palette);
}

void TfrmUI::buildNavigation()
{
    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAutoFillBackground(true);
    QPalette palette = Panel5->palette();
    palette.setColor(QPalette::Window, kNavStripColour);
    Panel5->setPalette(palette);

    // The tab bar is not in a layout; Panel5Resize moves it, and Panel5 is set 6 pixels taller
    // than the bar so the bar sits at its bottom edge.
    navPage = new QTabBar(Panel5);
    navPage->setObjectName(QStringLiteral("navPage"));
    navPage->setDrawBase(false);
    navPage->setExpanding(false);
    for (const char *caption : kNavCaptions)
        navPage->addTab(QString::fromUtf8(caption));
    navPage->resize(navPage->sizeHint());
    Panel5->setFixedHeight(navPage->height() + 6);
    // A resize of Panel5 reaches watch, which centres the tab bar again.
    Panel5->installEventFilter(m_watcher);
}

// Every button's click runs runStep with the button's object name. Large buttons get a fixed 110
// by 90 size with the caption under a 40-pixel icon, and they are marked and watched for hover
// colouring; small buttons put the caption beside the icon and are not watched.
QToolButton *TfrmUI::makeButton(const char *name, const char *caption, QWidget *panel, bool bigPicture)
{
    auto *button = new QToolButton(panel);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(QString::fromUtf8(caption));
    button->setAutoRaise(true);
    // The name is captured by value, so the step is looked up by name each time the button is
    // clicked.
    connect(button, &QToolButton::clicked, this, [this, control = button->objectName()] { runStep(control); });
    if (bigPicture) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kBigIconSize, kBigIconSize));
        button->setFixedSize(kBigButtonWidth, kBigButtonHeight);
        button->setProperty(kHoverProperty, true);
        setCaptionColour(button, kPlainCaption);
        button->installEventFilter(m_watcher);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// Stacks the three help steps with 12 pixels after each and ends with the manual link. Label5 has
// no click signal, so its left-button release is caught by watch.
QWidget *TfrmUI::buildHelpPanel(QWidget *page)
{
    auto *panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("pnlHelp"));
    auto *column = new QVBoxLayout(panel);
    for (const HelpStepDef &step : kHelpSteps) {
        auto *heading = new QLabel(QString::fromUtf8(step.heading), panel);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        auto *row = new QHBoxLayout;
        for (int i = 0; i < step.count; ++i) {
            QToolButton *button = makeButton(step.buttons[i].name, step.buttons[i].caption, panel, false);
            button->setIcon(style()->standardIcon(step.buttons[i].icon));
            row->addWidget(button);
        }
        row->addStretch(1);
        column->addLayout(row);
        column->addSpacing(12);
    }
    auto *label5 = new QLabel(QStringLiteral("点这里看详细操作教程"), panel);
    // The pointer is kept so watch can recognise the link among the watched objects.
    Label5 = label5;
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setCursor(Qt::PointingHandCursor);
    QFont underlined = label5->font();
    underlined.setUnderline(true);
    label5->setFont(underlined);
    QPalette link = label5->palette();
    link.setColor(QPalette::WindowText, Qt::blue);
    label5->setPalette(link);
    label5->installEventFilter(m_watcher);
    column->addWidget(label5);
    panel->adjustSize();
    // The panel's size is fixed to its size hint so that Panel5Resize can centre it by its own
    // width.
    panel->setFixedSize(panel->sizeHint());
    return panel;
}

QWidget *TfrmUI::buildSectionPanel(const char *panelName, const char *sectionName, QWidget *page)
{
    const SectionDef *section = nullptr;
    for (const SectionDef &s : kSections)
        if (qstrcmp(s.panel, panelName) == 0)
            section = &s;
    // Q_ASSERT checks, in debug builds only, that the panel name and the page name belong to the
    // same section.
    Q_ASSERT(section && qstrcmp(section->page, sectionName) == 0);

    auto *panel = new QWidget(page);
    panel->setObjectName(QString::fromUtf8(panelName));
    auto *grid = new QGridLayout(panel);
    grid->setSpacing(16);
    for (int i = 0; i < section->count; ++i) {
        const ButtonDef &def = section->buttons[i];
        QToolButton *button = makeButton(def.name, def.caption, panel, true);
        button->setIcon(style()->standardIcon(def.icon));
        // Sales has 8 buttons: button 5 goes to row 1, column 1.
        grid->addWidget(button, i / kSectionColumns, i % kSectionColumns);
    }
    panel->adjustSize();
    panel->setFixedSize(panel->sizeHint());
    return panel;
}

// Builds a flat, read-only, single-selection list with one row per caption, each kTreeRowHeight
// tall.
QTreeWidget *TfrmUI::buildTree(const char *treeName, const char *const *nodes, int count, QWidget *page)
{
    auto *tree = new QTreeWidget(page);
    tree->setObjectName(QString::fromUtf8(treeName));
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(0);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setFrameShape(QFrame::NoFrame);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (int i = 0; i < count; ++i) {
        auto *item = new QTreeWidgetItem(tree, QStringList{QString::fromUtf8(nodes[i])});
        item->setIcon(0, icon);
        item->setSizeHint(0, QSize(0, kTreeRowHeight));
    }
    // An item view receives its mouse events on its viewport, so the viewport is what must be
    // watched to see clicks.
    tree->viewport()->installEventFilter(m_watcher);
    return tree;
}

// Pages are added in kNavCaptions order. On the three pages with a list, the panel is created
// after the list, so the panel is drawn above it where the two overlap.
void TfrmUI::buildPages()
{
    UIPage = new QStackedWidget(this);
    UIPage->setObjectName(QStringLiteral("UIPage"));
    // A resize of UIPage reaches watch, which re-centres the panels and lays out the lists.
    UIPage->installEventFilter(m_watcher);

    auto addPage = [this](const char *name) {
        auto *page = new QWidget(UIPage);
        page->setObjectName(QString::fromUtf8(name));
        UIPage->addWidget(page);
        return page;
    };

    buildHelpPanel(addPage("TabSheet1"));
    buildSectionPanel("pnlBase", "tbBase", addPage("tbBase"));
    QWidget *tbXS = addPage("tbXS");
    tvSXCH = buildTree("tvSXCH", kSXCHNodes, int(std::size(kSXCHNodes)), tbXS);
    buildSectionPanel("pnlSXCH", "tbXS", tbXS);
    QWidget *tbJH = addPage("tbJH");
    tvCKJH = buildTree("tvCKJH", kCKJHNodes, int(std::size(kCKJHNodes)), tbJH);
    buildSectionPanel("pnlCKJH", "tbJH", tbJH);
    QWidget *tbCK = addPage("tbCK");
    tvCK = buildTree("tvCK", kCKNodes, int(std::size(kCKNodes)), tbCK);
    buildSectionPanel("pnlCK", "tbCK", tbCK);
    buildSectionPanel("pnlSC", "tbSC", addPage("tbSC"));
    buildSectionPanel("pnlCW", "btCW", addPage("btCW"));
    buildSectionPanel("pnlSys", "btnSys", addPage("btnSys"));
}

// Each popup item is named after its control, so choosing it runs runStep just like a button.
// SalePop is built apart from the tables: its two actions go straight to SaleBillClick and
// SaleSpClick.
void TfrmUI::buildPopups()
{
    for (const PopupDef &def : kPopups) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromUtf8(def.name));
        for (int i = 0; i < def.count; ++i) {
            const PopupItemDef &item = def.items[i];
            if (!item.name) {
                menu->addSeparator();
                continue;
            }
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromUtf8(item.name));
            connect(action, &QAction::triggered, this, [this, control = action->objectName()] { runStep(control); });
        }
    }

    SalePop = new QMenu(this);
    SalePop->setObjectName(QStringLiteral("SalePop"));
    QAction *saleBill = SalePop->addAction(QStringLiteral("按整单统计"));
    saleBill->setObjectName(QStringLiteral("SaleBill"));
    connect(saleBill, &QAction::triggered, this, &TfrmUI::SaleBillClick);
    QAction *saleSp = SalePop->addAction(QStringLiteral("按商品统计"));
    saleSp->setObjectName(QStringLiteral("SaleSp"));
    connect(saleSp, &QAction::triggered, this, &TfrmUI::SaleSpClick);
}

// An unknown name does nothing. Otherwise the step either runs another control's step, pops up a
// menu, or clicks a main-menu item with its refusal text.
void TfrmUI::runStep(const QString &controlName)
{
    const StepDef *step = findStep(controlName);
    if (!step)
        return;
    if (step->asControl)
        runStep(QString::fromUtf8(step->asControl));
    else if (step->popup)
        popupAtCursor(findChild<QMenu *>(QString::fromUtf8(step->popup), Qt::FindDirectChildrenOnly));
    else
        clickItem(QString::fromUtf8(step->item), step->refusal == 'B' ? kRefusalB : kRefusalA);
}

// A missing lookup, an unknown item and a disabled item all end in the same refusal error.
void TfrmUI::clickItem(const QString &itemName, const QString &refusal)
{
    QAction *action = m_menuItem ? m_menuItem(itemName) : nullptr;
    if (!action || !action->isEnabled()) {
        ShowError(refusal, kErrorTitle);
        return;
    }
    // A submenu has no command of its own: offer its items, as the menu would.
    if (QMenu *submenu = QMenu::menuInAction(action))
        popupAtCursor(submenu);
    else
        action->trigger();
}

// popup returns at once and does not wait for a choice.
void TfrmUI::popupAtCursor(QMenu *menu)
{
    if (menu)
        menu->popup(QCursor::pos());
}

// Tab and page indexes match one to one.
void TfrmUI::navPageChange(int index)
{
    UIPage->setCurrentIndex(index);
}

void TfrmUI::Panel5Resize()
{
    // Centres the tab bar, shifted left by kCentreShift, and sets it on Panel5's bottom edge: with
    // Panel5 1000 wide and the bar 600, x is 200 minus kCentreShift.
    navPage->move(Panel5->width() / 2 - navPage->width() / 2 - kCentreShift, Panel5->height() - navPage->height());
    static const char *const panels[] = {"pnlBase", "pnlSXCH", "pnlCKJH", "pnlCK",
                                         "pnlSC",   "pnlCW",   "pnlSys",  "pnlHelp"};
    for (const char *name : panels) {
        // findChild searches recursively because the panels sit on pages inside UIPage; a name
        // that is not found is skipped.
        if (auto *panel = UIPage->findChild<QWidget *>(QString::fromUtf8(name)))
            panel->move(UIPage->width() / 2 - panel->width() / 2 - kCentreShift, kPanelTop);
    }
}

void TfrmUI::layoutTrees()
{
    // The lists show only when the whole window is at least kTreesMinFormWidth wide. Their
    // geometry is set even while they are hidden.
    const bool wide = width() >= kTreesMinFormWidth;
    for (QTreeWidget *tree : {tvSXCH, tvCKJH, tvCK}) {
        // Each list takes a kTreeWidth-wide column at the right of its page and fills UIPage's
        // height.
        tree->setGeometry(UIPage->width() - kTreeWidth, 0, kTreeWidth, UIPage->height());
        tree->setVisible(wide);
    }
}

void TfrmUI::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, and then the lists are placed for the new width.
    TfrmBase::resizeEvent(event);
    layoutTrees();
}

void TfrmUI::tvSXCHClick()
{
    // selectedNode returns -1 when nothing is selected, and the click is then ignored.
    const int node = selectedNode(tvSXCH);
    if (node < 0)
        return;
    const int stat = node - kFirstSaleStatNode;
    // For nodes 6 to 8 the two-way popup opens only while the node's submenu item is enabled;
    // every other node clicks its own item, so node 0 clicks mmSXCHDetail.
    if (stat >= 0 && stat < int(std::size(kSaleStats))) {
        QAction *submenu = m_menuItem ? m_menuItem(QString::fromUtf8(kSaleStats[stat].submenu)) : nullptr;
        if (submenu && submenu->isEnabled())
            popupAtCursor(SalePop);
        else
            ShowError(kRefusalA, kErrorTitle);
        return;
    }
    clickItem(QString::fromUtf8(kSXCHItems[node]), kRefusalA);
}

void TfrmUI::tvCKJHClick()
{
    const int node = selectedNode(tvCKJH);
    if (node >= 0)
        clickItem(QString::fromUtf8(kCKJHItems[node]), kRefusalA);
}

void TfrmUI::tvCKClick()
{
    const int node = selectedNode(tvCK);
    if (node >= 0)
        clickItem(QString::fromUtf8(kCKItems[node]), kRefusalA);
}

// The popup only opens while the node's submenu is enabled, so its commands run without a
// further rights test.
void TfrmUI::SaleBillClick()
{
    // The statistic is worked out again from the list's current selection when the command is
    // chosen; a selection outside nodes 6 to 8 does nothing.
    const int stat = selectedNode(tvSXCH) - kFirstSaleStatNode;
    if (stat < 0 || stat >= int(std::size(kSaleStats)) || !m_menuItem)
        return;
    // The command is triggered directly, with no refusal when the item is missing.
    if (QAction *action = m_menuItem(QString::fromUtf8(kSaleStats[stat].byBill)))
        action->trigger();
}

void TfrmUI::SaleSpClick()
{
    const int stat = selectedNode(tvSXCH) - kFirstSaleStatNode;
    if (stat < 0 || stat >= int(std::size(kSaleStats)) || !m_menuItem)
        return;
    if (QAction *action = m_menuItem(QString::fromUtf8(kSaleStats[stat].byGoods)))
        action->trigger();
}

void TfrmUI::Label5Click()
{
    // Nothing happens when no manual opener was given.
    if (m_openManual)
        m_openManual();
}

// Always returns false, so each watched control still handles its own events. A resize of Panel5
// only re-centres; a resize of UIPage also lays out the lists. Enter and Leave recolour the marked
// buttons, and a left-button release on the link or on a list's viewport runs that control's click
// handler.
bool TfrmUI::watch(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == Panel5 || watched == UIPage) {
            Panel5Resize();
            if (watched == UIPage)
                layoutTrees();
        }
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        if (watched->property(kHoverProperty).toBool())
            setCaptionColour(static_cast<QWidget *>(watched),
                             event->type() == QEvent::Enter ? kHoverCaption : kPlainCaption);
        break;
    case QEvent::MouseButtonRelease:
        // Only the left button counts, so a right-click on a list node does not run its report.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (watched == Label5)
                Label5Click();
            else if (tvSXCH && watched == tvSXCH->viewport())
                tvSXCHClick();
            else if (tvCKJH && watched == tvCKJH->viewport())
                tvCKJHClick();
            else if (tvCK && watched == tvCK->viewport())
                tvCKClick();
        }
        break;
    default:
        break;
    }
    return false;
}

void TfrmUI::closeEvent(QCloseEvent *event)
{
    // Every close request is ignored, so the home page stays open.
    event->ignore();
}

// reject does nothing, so any call through TfrmBase, such as an Escape press, leaves the home page
// open.
void TfrmUI::reject() {}

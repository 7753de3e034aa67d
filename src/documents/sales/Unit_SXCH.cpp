/*
 * Builds the sales delivery list on the trade list base. The constructor fixes the bill kind and
 * the factory for the entry window, sets up the master and detail columns, and adds two
 * settled-state radio buttons and two list commands. SearchRecord turns the base's search
 * arguments into a filter, adds the settled state of whichever radio button is checked, sets the
 * number formats and loads the list. Both list commands go through updateHeaderText, which writes
 * one header column of the current delivery through BillStore and reloads the list at that bill.
 * frmSXCH points at this window from construction until it is closed or destroyed.
 */
#include "documents/sales/Unit_SXCH.h"

#include "core/Common.h"
#include "widgets/DataGrid.h"
#include "core/Settings.h"
#include "core/SqlError.h"
#include "core/UnitDm.h"
#include "documents/BillApproval.h"
#include "documents/BillKind.h"
#include "documents/BillPrint.h"
#include "documents/BillStore.h"
#include "documents/sales/Unit_SXCHBill.h"
#include "widgets/CommonDialogs.h"
#include "widgets/DmGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");

const QString kNoDeliveries = QStringLiteral("没有销售送货单据。");

} // namespace

// The factory lambda returns a new TfrmSXCHBill for the owner widget it is given, held by a
// unique_ptr so the entry window is freed with it.
TfrmSXCH::TfrmSXCH(QWidget *parent)
    : TfrmTradeList(BillKind::salesDelivery(), QStringLiteral("mmSXCH"),
                    Texts{QStringLiteral("请选择一张销售送货单后点查看。"), QStringLiteral("btSXCH")},
                    [](QWidget *owner) { return std::make_unique<TfrmSXCHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXCH"));
    setWindowTitle(QStringLiteral("销售送货单管理"));
    // The global is set here and cleared only by this window's own destructor or accepted close,
    // and only while it still points at this window.
    frmSXCH = this;

    // Columns marked with sum show their column total in the grid footer.
    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("客户编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("DBILLCODE"), QStringLiteral("订单号"), 150},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 80, sum},
        {QStringLiteral("YSMONEY"), QStringLiteral("应收金额"), 80, sum},
        {QStringLiteral("GETEDMONEY"), QStringLiteral("已收金额"), 80, sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("FPCODE"), QStringLiteral("发票编码"), 100},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MONEYTYPE"), QStringLiteral("结算方式"), 80},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式"), 80},
        {QStringLiteral("WLMONEY"), QStringLiteral("运输费用"), 80, sum},
        {QStringLiteral("BILLTYPE"), QStringLiteral("单据类型"), 60},
        {QStringLiteral("ISOVER"), QStringLiteral("结算状态"), 60},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CARNO"), QStringLiteral("送货车号"), 80},
        {QStringLiteral("CKNAME"), QStringLiteral("发货仓库"), 100},
        {QStringLiteral("NOGET"), QStringLiteral("未收金额"), 80, sum},
    });
    // NOGET is registered as a calculated field filled by Tdm::CalcFields, so the grid can show it
    // per row and total it in the footer like the stored money columns.
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("SH"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("JK"), QStringLiteral("折扣"), 60},
        {QStringLiteral("JKPRICE"), QStringLiteral("折后价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });
    // Column 0 is the SH column; it stays in the detail grid's columns but is not shown.
    DBGridDetail->setColumnVisible(0, false);

    // Each button is parented to gbOption and appended to its layout after the buttons already
    // there, and a click on either one goes to btnShedClick.
    auto radio = [this](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, gbOption);
        r->setObjectName(QLatin1String(name));
        gbOption->layout()->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TfrmSXCH::btnShedClick);
        return r;
    };
    btnOvered = radio("btnOvered", QStringLiteral("已结算单据"));
    btnNoOver = radio("btnNoOver", QStringLiteral("未结算单据"));

    // addListCommand returns the new action; its handler is connected separately below.
    N12 = addListCommand("N12", QStringLiteral("更新发票号码"));
    g1 = addListCommand("g1", QStringLiteral("更新送货车号"));
    connect(N12, &QAction::triggered, this, &TfrmSXCH::N12Click);
    connect(g1, &QAction::triggered, this, &TfrmSXCH::g1Click);
}

TfrmSXCH::~TfrmSXCH()
{
    // Another list may have taken the global since, so it is cleared only when it still names this
    // window.
    if (frmSXCH == this)
        frmSXCH = nullptr;
}

void TfrmSXCH::closeEvent(QCloseEvent *event)
{
    // The base may refuse the close. The global is released only when the event ends up accepted,
    // so a list that stays open stays reachable.
    TfrmTradeList::closeEvent(event);
    if (event->isAccepted() && frmSXCH == this)
        frmSXCH = nullptr;
}

void TfrmSXCH::SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                            const QString &AFieldValue, bool ALike, TBillState ABs)
{
    // An empty optional from SearchFilter ends the search with nothing loaded.
    std::optional<ListFilter> filter = SearchFilter(ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs);
    if (!filter)
        return;
    // With neither radio button checked, settled stays as SearchFilter left it.
    if (btnOvered->isChecked())
        filter->settled = true;
    else if (btnNoOver->isChecked())
        filter->settled = false;
    DataSetModel *model = DBGridMain->model();
    // The display formats are set on every search, before LoadList: the money columns, including
    // the calculated NOGET, use MoneySet, and BILLQTY uses CountSet.
    for (const char *field : {"BILLMONEY", "GETEDMONEY", "YHMONEY", "YSMONEY", "WLMONEY", "NOGET"})
        model->setDisplayFormat(QLatin1String(field), globals().MoneySet);
    model->setDisplayFormat(QStringLiteral("BILLQTY"), globals().CountSet, DataSetModel::Decimals::KeptBeyondPattern);
    LoadList(*filter);
}

// The invoice number command: updateHeaderText on FPCODE with the invoice captions.
void TfrmSXCH::N12Click()
{
    updateHeaderText(QStringLiteral("FPCODE"), QStringLiteral("请输入发票号码"), QStringLiteral("的发票号码"),
                     QStringLiteral("更新发票号码成功。"));
}

// The car number command: the same flow as the invoice number, on CARNO.
void TfrmSXCH::g1Click()
{
    updateHeaderText(QStringLiteral("CARNO"), QStringLiteral("请输入送货车号"), QStringLiteral("的送货车号"),
                     QStringLiteral("更新送货车号成功。"));
}

// The caller supplies the column to write, the dialog caption, the text that follows the bill code
// in the prompt, and the success message. Success and failure both end with reloadAt(code), so the
// grid row shows what the database now holds.
void TfrmSXCH::updateHeaderText(const QString &column, const QString &caption, const QString &what,
                                const QString &done)
{
    // A negative current row means the list has no row to act on.
    if (currentDataRow() < 0) {
        ShowInfo(kNoDeliveries, kInfoTitle);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("请选择单据。"), kInfoTitle);
        return;
    }
    // The dialog starts from the column's current value. Answering without editing therefore
    // writes the same value back.
    QString value = currentValue(column).toString();
    // A cancelled dialog keeps the number as it is and is reported like an answer; only the
    // write is left out, so that a number another client wrote meanwhile is not overwritten.
    if (!InputQuery(this, caption, QStringLiteral("请输入单据编号：") + code + what, value)) {
        ShowInfo(done, kInfoTitle);
        return;
    }
    try {
        // A BillStore is built for each write, from the data module and this list's bill kind.
        BillStore(*dm(), kind()).setHeaderText(code, column, value);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        // The reload also runs after a failed write, so the grid is not left showing a value that
        // was never stored.
        reloadAt(code);
        return;
    }
    reloadAt(code);
    ShowInfo(done, kInfoTitle);
}


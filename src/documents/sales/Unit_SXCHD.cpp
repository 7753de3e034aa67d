/*
 * Builds the customer order list on the trade list base. The constructor sets the columns, a
 * calculated delivery-state column and a row colour hook, adds two progress radio buttons wired to
 * RefreshRecord and puts a colour legend beside the paging controls. SearchRecord adds the
 * fullyDelivered condition of the checked progress button before loading the list. ConfirRecord
 * and CancelRecord both go through changeApproval, which checks the current order's state, runs
 * BillApproval and reloads the list at that order whether the change succeeded or failed. frmSXCHD
 * follows this window as the other list globals do.
 */
#include "documents/sales/Unit_SXCHD.h"

#include "core/DbDecimal.h"
#include "core/Settings.h"
#include "core/SqlError.h"
#include "core/UnitDm.h"
#include "documents/BillApproval.h"
#include "documents/BillError.h"
#include "documents/BillKind.h"
#include "documents/sales/Unit_SXCHDBill.h"
#include "widgets/CommonDialogs.h"
#include "widgets/DataGrid.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");

// Makes a legend swatch with white text on the given background colour, which is passed as a CSS
// colour name or code.
QLabel *legend(QWidget *parent, const QString &text, const QString &background)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: %1; padding: 2px 6px; }").arg(background));
    return l;
}

} // namespace

TfrmSXCHD::TfrmSXCHD(QWidget *parent)
    : TfrmTradeList(BillKind::customerOrder(), QStringLiteral("mmSXCHD"),
                    Texts{QStringLiteral("请选择一张订单后点查看。"), QStringLiteral("btSXCHD")},
                    [](QWidget *owner) { return std::make_unique<TfrmSXCHDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXCHD"));
    setWindowTitle(QStringLiteral("客户订货单管理"));
    frmSXCHD = this;

    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("ODATE"), QStringLiteral("交货日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("客户编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
        {QStringLiteral("BILLDHQTY"), QStringLiteral("已交货数量"), 80, sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("YSMONEY"), QStringLiteral("应收金额"), 80, sum},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MONEYTYPE"), QStringLiteral("结算方式"), 80},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式"), 80},
        {QStringLiteral("WLMONEY"), QStringLiteral("物流费用"), 80, sum},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CARNO"), QStringLiteral("送货车号"), 80},
        {QStringLiteral("CKNAME"), QStringLiteral("发货仓库"), 100},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 80, sum},
        {QStringLiteral("DHSTATE"), QStringLiteral("到货状态"), 70},
    });
    // DHSTATE is filled per row by Tdm::fdSXCHDCalcFields.
    DBGridMain->model()->addCalcField(QStringLiteral("DHSTATE"), &Tdm::fdSXCHDCalcFields);
    // The hook is the static DBGridMainGetCellParams, which takes the row set and a row index.
    DBGridMain->model()->setRowColorHook(&TfrmSXCHD::DBGridMainGetCellParams);

    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("单位"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("JK"), QStringLiteral("折扣"), 60},
        {QStringLiteral("JKPRICE"), QStringLiteral("折后价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPDHQTY"), QStringLiteral("出货数量"), 70, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });

    // The progress filters start the list again at the current month, every approval state.
    auto radio = [this](const char *name, const QString &caption) {
        auto *r = new QRadioButton(caption, gbOption);
        r->setObjectName(QLatin1String(name));
        gbOption->layout()->addWidget(r);
        connect(r, &QRadioButton::clicked, this, &TfrmSXCHD::RefreshRecord);
        return r;
    };
    btnOver = radio("btnOver", QStringLiteral("已完成订单"));
    btnNoOver = radio("btnNoOver", QStringLiteral("未完成订单"));

    // The done swatch takes kCompleteColor, so the legend matches the green of complete rows.
    lbDone = legend(pnlPage, QStringLiteral("已完成"), kCompleteColor.name());
    lbOpen = legend(pnlPage, QStringLiteral("未完成"), QStringLiteral("#3A6EA5"));
    lbUnapproved = legend(pnlPage, QStringLiteral("未审核"), QStringLiteral("red"));
    for (QLabel *l : {lbDone, lbOpen, lbUnapproved})
        pnlPage->layout()->addWidget(l);
}

TfrmSXCHD::~TfrmSXCHD()
{
    if (frmSXCHD == this)
        frmSXCHD = nullptr;
}

void TfrmSXCHD::closeEvent(QCloseEvent *event)
{
    TfrmTradeList::closeEvent(event);
    if (event->isAccepted() && frmSXCHD == this)
        frmSXCHD = nullptr;
}

// Example: with 10 ordered, 10 or 12 delivered turns the row green, while 8 delivered falls
// through to the base colour. A quantity that fails to convert is ignored in the same way.
QColor TfrmSXCHD::DBGridMainGetCellParams(const DataSet &rows, int row)
{
    const QVariant ordered = rows.value(row, QStringLiteral("BILLQTY"));
    const QVariant delivered = rows.value(row, QStringLiteral("BILLDHQTY"));
    // Rows missing either quantity keep the base colours, as their state column stays empty.
    if (!ordered.isNull() && !delivered.isNull()) {
        try {
            if (DbDecimal::fromDb(delivered) >= DbDecimal::fromDb(ordered))
                return kCompleteColor;
        } catch (const std::exception &) {
        }
    }
    return TfrmTradeList::DBGridMainGetCellParams(rows, row);
}

void TfrmSXCHD::SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                             const QString &AFieldValue, bool ALike, TBillState ABs)
{
    // As in the delivery list, an empty filter loads nothing. With neither progress button
    // checked, fullyDelivered stays as SearchFilter left it.
    std::optional<ListFilter> filter = SearchFilter(ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs);
    if (!filter)
        return;
    if (btnOver->isChecked())
        filter->fullyDelivered = true;
    else if (btnNoOver->isChecked())
        filter->fullyDelivered = false;
    DataSetModel *model = DBGridMain->model();
    // Money columns take MoneySet and both quantity columns take CountSet, set before each load.
    for (const char *field : {"BILLMONEY", "YHMONEY", "YSMONEY", "WLMONEY"})
        model->setDisplayFormat(QLatin1String(field), globals().MoneySet);
    for (const char *field : {"BILLQTY", "BILLDHQTY"})
        model->setDisplayFormat(QLatin1String(field), globals().CountSet, DataSetModel::Decimals::KeptBeyondPattern);
    LoadList(*filter);
}

// Approve and un-approve share one flow and differ only in the flag passed.
void TfrmSXCHD::ConfirRecord()
{
    changeApproval(true);
}

void TfrmSXCHD::CancelRecord()
{
    changeApproval(false);
}

void TfrmSXCHD::changeApproval(bool approve)
{
    // With no current row nothing is attempted, not even a reload.
    if (currentDataRow() < 0) {
        ShowInfo(QStringLiteral("当前没有订单据。"), kInfoTitle);
        return;
    }
    // A request that matches the shown state stops with a warning; for example, approving an order
    // already shown as approved does nothing.
    if (currentIsApproved() == approve) {
        ShowWarning(approve ? QStringLiteral("单据已经处于审核状态，不需执行此操作。")
                            : QStringLiteral("单据已经处于未审核状态，不需执行此操作。"),
                    kWarningTitle);
        return;
    }
    const QString code = currentBillCode();
    try {
        // Acts only on an order still in the state shown; an order a delivery names keeps its
        // approval, and one under an approved delivery is not approved (checked in the same
        // transaction).
        BillApproval approval(*dm(), kind());
        if (approve)
            approval.approve(code, globals().sUserName, true);
        else
            approval.unapprove(code, globals().sUserName);
    } catch (const BillError &e) {
        if (e.isRefusal())
            ShowWarning(e.message(), kWarningTitle);
        else
            ShowError(e.message(), kErrorTitle);
        reloadAt(code);
        return;
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        reloadAt(code);
        return;
    }
    reloadAt(code);
    ShowInfo(approve ? QStringLiteral("审核成功") : QStringLiteral("去审成功。"), kInfoTitle);
}

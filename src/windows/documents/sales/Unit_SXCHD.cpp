#include "windows/documents/sales/Unit_SXCHD.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/sales/Unit_SXCHDBill.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"

#include <QCloseEvent>

// Builds the customer order list on the order list base, points the global frmSXCHD at it and lays
// out its columns, registering DHSTATE through Tdm::fdSXCHDCalcFields. The destructor and
// closeEvent clear frmSXCHD only while it still points at this window, so the pointer names the
// open order list or is null.
TfrmSXCHD::TfrmSXCHD(QWidget *parent)
    : TfrmOrderList(
          BillKind::customerOrder(), QStringLiteral("mmSXCHD"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张订单后点查看。"), .printType = QStringLiteral("btSXCHD")},
          [](QWidget *owner) { return std::make_unique<TfrmSXCHDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXCHD"));
    setWindowTitle(QStringLiteral("客户订货单管理"));
    frmSXCHD = this;

    setHeaderColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"ODATE"},
        {"BILLMAN"},
        ColumnRun::Partner,
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLDHQTY"},
        {"BILLNOTE"},
        {"YSMONEY"},
        ColumnRun::Stamps,
        {"SHMAN"},
        ColumnRun::TradeTerms,
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("发货仓库")},
        {"YHMONEY"},
        {"DHSTATE"},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("DHSTATE"), &Tdm::fdSXCHDCalcFields);

    // The Goods run takes the captions 单位 and 品牌, and SPDHQTY is shown as 出货数量 after the priced
    // run.
    setLineColumns(BillColumns::line({
        {"SH"},
        {ColumnRun::GoodsBarcodeLast, {{"SPDW", QStringLiteral("单位")}, {"SPPINPAI", QStringLiteral("品牌")}}},
        ColumnRun::PricedWithDiscount,
        {"SPDHQTY", QStringLiteral("出货数量")},
        {"SPNOTE"},
    }));
}

TfrmSXCHD::~TfrmSXCHD()
{
    // This nulls the pointer within the destructor instead of waiting for the QObject base, and a
    // newer list's pointer is left as it is.
    if (frmSXCHD == this)
        frmSXCHD = nullptr;
}

void TfrmSXCHD::closeEvent(QCloseEvent *event)
{
    // Only a close the base accepted drops this window as the open list; a refused close keeps it.
    TfrmTradeList::closeEvent(event);
    if (event->isAccepted() && frmSXCHD == this)
        frmSXCHD = nullptr;
}

/*
 * Builds the sales delivery list on the settled trade list base and keeps the global frmSXCH
 * pointing at it while it is open. The constructor lays out the header and line columns and
 * registers NOGET through Tdm::CalcFields. The destructor and closeEvent clear frmSXCH, each only
 * while it still points at this window, so a list opened later keeps its pointer.
 */
#include "windows/documents/sales/Unit_SXCH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "windows/documents/sales/Unit_SXCHBill.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QAction>
#include <QCloseEvent>

TfrmSXCH::TfrmSXCH(QWidget *parent)
    : TfrmSettledTradeList(
          BillKind::salesDelivery(), QStringLiteral("mmSXCH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张销售送货单后点查看。"),
                .printType = QStringLiteral("btSXCH")},
          [](QWidget *owner) { return std::make_unique<TfrmSXCHBill>(owner); },
          SettledTexts{QStringLiteral("没有销售送货单据。"), QStringLiteral("g1")}, parent)
{
    setObjectName(QStringLiteral("frmSXCH"));
    setWindowTitle(QStringLiteral("销售送货单管理"));
    frmSXCH = this;

    setHeaderColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"BILLMAN"},
        ColumnRun::Partner,
        {"DBILLCODE"},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"YHMONEY"},
        {"YSMONEY"},
        {"GETEDMONEY"},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"FPCODE", QStringLiteral("发票编码")},
        {"SHMAN"},
        {ColumnRun::TradeTerms, {{"WLMONEY", QStringLiteral("运输费用")}}},
        {"BILLTYPE"},
        {"ISOVER"},
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("发货仓库")},
        {"NOGET"},
    }));
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    setLineColumns(BillColumns::line({
        {"SH", QStringLiteral("SH")},
        ColumnRun::GoodsBarcodeLast,
        ColumnRun::PricedWithDiscount,
        {"SPNOTE"},
    }));
    // Hides the first column of the line grid; SH is the first entry passed to setLineColumns just
    // above.
    DBGridDetail->setColumnVisible(0, false);
}

TfrmSXCH::~TfrmSXCH()
{
    // This nulls frmSXCH within the destructor, before the QObject base would null the QPointer,
    // and the check leaves a newer list's pointer alone.
    if (frmSXCH == this)
        frmSXCH = nullptr;
}

void TfrmSXCH::closeEvent(QCloseEvent *event)
{
    TfrmTradeList::closeEvent(event);
    // The base decides the close first. Only an accepted close stops this window being the open
    // list, so a refused close keeps frmSXCH set.
    if (event->isAccepted() && frmSXCH == this)
        frmSXCH = nullptr;
}

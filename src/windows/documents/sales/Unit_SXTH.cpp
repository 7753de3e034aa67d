#include "windows/documents/sales/Unit_SXTH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/sales/Unit_SXTHBill.h"
#include "windows/widgets/DataGrid.h"

#include <QCloseEvent>

// Builds the sales return list on the trade list base, points the global frmSXTH at it and lays
// out its columns. The header comes from the base's returnColumns with the default partner run and
// 收货仓库. The lines list single goods columns, then the priced run and SPNOTE. The destructor and
// closeEvent clear frmSXTH only while it still points at this window.
TfrmSXTH::TfrmSXTH(QWidget *parent)
    : TfrmTradeList(
          BillKind::salesReturn(), QStringLiteral("mmSXTH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张退货单后点查看。"), .printType = QStringLiteral("btSXTH")},
          [](QWidget *owner) { return std::make_unique<TfrmSXTHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXTH"));
    setWindowTitle(QStringLiteral("销售退货单管理"));
    frmSXTH = this;

    setHeaderColumns(returnColumns(ColumnRun::Partner, QStringLiteral("收货仓库")));
    // NOGET is filled through Tdm::CalcFields, the same callback the purchase receipt and return
    // lists register.
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    setLineColumns(BillColumns::line({
        {"SH"},
        {"SPCODE"},
        {"SPNAME"},
        {"SPKG"},
        {"SPSN"},
        {"SPDW"},
        {"SPPINPAI"},
        {"SPCOLOR"},
        ColumnRun::Priced,
        {"SPNOTE"},
    }));
}

TfrmSXTH::~TfrmSXTH()
{
    if (frmSXTH == this)
        frmSXTH = nullptr;
}

void TfrmSXTH::closeEvent(QCloseEvent *event)
{
    TfrmTradeList::closeEvent(event);
    // Only an accepted close clears the pointer, and only if no newer list has taken it.
    if (event->isAccepted() && frmSXTH == this)
        frmSXTH = nullptr;
}

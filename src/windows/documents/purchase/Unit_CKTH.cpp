#include "windows/documents/purchase/Unit_CKTH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/widgets/DataGrid.h"

// Builds the purchase return list on the trade list base with the purchase return kind, supplier
// texts, copyCommand turned off and a factory making TfrmCKTHBill entry windows. It then lays out
// its columns and registers NOGET through Tdm::CalcFields.
TfrmCKTH::TfrmCKTH(QWidget *parent)
    : TfrmTradeList(
          BillKind::purchaseReturn(), QStringLiteral("mmCKTH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张退货单后点查看。"),
                .printType = QStringLiteral("btCKTH"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码"),
                .copyCommand = false},
          [](QWidget *owner) { return std::make_unique<TfrmCKTHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKTH"));
    setWindowTitle(QStringLiteral("采购退货管理"));

    // The header comes from the base's returnColumns, given the supplier captions for the partner
    // run and 退货仓库 for the warehouse column. The lines use Priced, without the discount run of the
    // receipt list.
    setHeaderColumns(returnColumns(
        {ColumnRun::Partner, {{"CUSCODE", QStringLiteral("供应商编码")}, {"CUSNAME", QStringLiteral("供应商")}}},
        QStringLiteral("退货仓库")));
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    setLineColumns(BillColumns::line({
        {"SH"},
        ColumnRun::GoodsBrandLast,
        ColumnRun::Priced,
        {"SPNOTE", QStringLiteral("备注")},
    }));
}

/*
 * Builds the purchase receipt list on the settled trade list base with the purchase receipt kind,
 * supplier texts for the party fields, a factory making TfrmCKJHBill entry windows and its settled
 * texts, then lays out its columns. The header runs from bill code through the partner run,
 * amounts, stamps and trade terms to the receiving warehouse and NOGET. The lines give goods with
 * discounted prices.
 */
#include "windows/documents/purchase/Unit_CKJH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKJHBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKJH::TfrmCKJH(QWidget *parent)
    : TfrmSettledTradeList(
          BillKind::purchaseReceipt(), QStringLiteral("mmCKJH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一单后点查看。"),
                .printType = QStringLiteral("btCKJH"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码")},
          [](QWidget *owner) { return std::make_unique<TfrmCKJHBill>(owner); },
          SettledTexts{QStringLiteral("没有采购进货单据。"), QStringLiteral("N13")}, parent)
{
    setObjectName(QStringLiteral("frmCKJH"));
    setWindowTitle(QStringLiteral("采购进货管理"));

    // Entries with a second string name their column in purchase terms (应付金额, 已付金额, 收货仓库), and the
    // Partner and TradeTerms runs take overrides for the supplier code, supplier name and freight
    // columns.
    setHeaderColumns(BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"BILLMAN"},
        {ColumnRun::Partner, {{"CUSCODE", QStringLiteral("供应商编码")}, {"CUSNAME", QStringLiteral("供应商")}}},
        {"DBILLCODE"},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"YHMONEY"},
        {"YSMONEY", QStringLiteral("应付金额")},
        {"GETEDMONEY", QStringLiteral("已付金额")},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"FPCODE"},
        {"SHMAN"},
        {ColumnRun::TradeTerms, {{"WLMONEY", QStringLiteral("物流运费")}}},
        {"ISOVER"},
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", QStringLiteral("收货仓库")},
        {"NOGET"},
    }));
    // NOGET gets its values from Tdm::CalcFields, registered on the main grid's model after the
    // header columns that include it.
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    setLineColumns(BillColumns::line({
        {"SH"},
        ColumnRun::Goods,
        ColumnRun::PricedWithDiscount,
        {"SPNOTE"},
    }));
}

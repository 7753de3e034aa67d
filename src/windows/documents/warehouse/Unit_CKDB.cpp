/*
 * Builds the warehouse transfer list on the trade list base with the transfer kind, its own texts
 * and a factory making TfrmCKDBBill entry windows, then lays out the header and line columns. The
 * header shows the outgoing and incoming warehouses and registers no calculated field.
 */
#include "windows/documents/warehouse/Unit_CKDB.h"

#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/warehouse/Unit_CKDBBill.h"
#include "windows/widgets/DataGrid.h"

// The texts turn off copyCommand and flaggedCaptions and give six search fields, each a field name
// with its caption, with the two warehouses first.
TfrmCKDB::TfrmCKDB(QWidget *parent)
    : TfrmTradeList(
          BillKind::warehouseTransfer(), QStringLiteral("mmCKDB"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                .printType = QStringLiteral("btCKDB"),
                .copyCommand = false,
                .searchFields = {{QStringLiteral("INCK"), QStringLiteral("调入仓库")},
                                 {QStringLiteral("OUTCK"), QStringLiteral("调出仓库")},
                                 {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
                                 {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
                                 {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
                                 {QStringLiteral("BillNote"), QStringLiteral("摘要说明")}},
                .flaggedCaptions = false},
          [](QWidget *owner) { return std::make_unique<TfrmCKDBBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKDB"));
    setWindowTitle(QStringLiteral("仓库调货管理"));

    // There is no Partner or TradeTerms run here; OUTCK and INCK name the two warehouses instead.
    setHeaderColumns(BillColumns::header({
        {"BILLCODE", QStringLiteral("单据编码")},
        {"DDATE"},
        {"BILLMAN"},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"SHMAN"},
        {"MYBILLCODE"},
        {"OUTCK"},
        {"INCK"},
        {"BILLMONEY"},
        {"BILLQTY"},
    }));
    setLineColumns(BillColumns::line({
        {"SH"},
        {ColumnRun::GoodsBrandLast, {{"SPPINPAI", QStringLiteral("品牌")}}},
        ColumnRun::Priced,
        {"SPNOTE"},
    }));
}

/*
 * Sets up the stock-take list: the trade list of the stock-take kind under menu name "mmCKPD",
 * with print type "btKCPD", five search fields and no copy command. Its bill window is a
 * TfrmKCPDBill, made by the factory lambda whenever the list needs one; the constructor then names
 * the window and lays out the header and line columns.
 */
#include "windows/documents/warehouse/Unit_KCPD.h"

#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/widgets/DataGrid.h"

TfrmKCPD::TfrmKCPD(QWidget *parent)
    : TfrmTradeList(
          BillKind::stockTake(), QStringLiteral("mmCKPD"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                .printType = QStringLiteral("btKCPD"),
                .copyCommand = false,
                .searchFields = {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
                                 {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
                                 {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
                                 {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
                                 {QStringLiteral("BillNote"), QStringLiteral("摘要说明")}},
                .flaggedCaptions = false},
          [](QWidget *owner) { return std::make_unique<TfrmKCPDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmKCPD"));
    setWindowTitle(QStringLiteral("仓库盘点管理"));

    // Entries naming only a field take what BillColumns gives that field; a ColumnRun entry puts
    // in a run of columns that BillColumns defines.
    setHeaderColumns(BillColumns::header({
        {"BILLCODE", QStringLiteral("单据编码")},
        {"DDATE"},
        {"BILLMAN"},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"SHMAN"},
        {"MYBILLCODE"},
        {"CKNAME", QStringLiteral("盘点仓库")},
    }));
    // The difference column SPQTY gets its own caption "损溢数量", width 80 and no footer value.
    setLineColumns(BillColumns::line({
        {"SH"},
        ColumnRun::GoodsBrandLast,
        {"SPSYSQTY"},
        {"SPPDQTY"},
        {"SPQTY", QStringLiteral("损溢数量"), 80, FooterValueType::None},
        {"SPNOTE"},
    }));
}

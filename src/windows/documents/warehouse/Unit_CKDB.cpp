#include "windows/documents/warehouse/Unit_CKDB.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/warehouse/Unit_CKDBBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKDB::TfrmCKDB(QWidget *parent)
    : TfrmTradeList(
          BillKind::warehouseTransfer(), QStringLiteral("mmCKDB"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                .printType = QStringLiteral("btCKDB"),
                .copyCommand = false,
                .moneyFields = {QStringLiteral("BILLMONEY")},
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

    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编码"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("OUTCK"), QStringLiteral("调出仓库"), 100},
        {QStringLiteral("INCK"), QStringLiteral("调入仓库"), 100},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
    });
    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌"), 80},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });
}

#include "windows/documents/warehouse/Unit_KCPD.h"

#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/warehouse/Unit_KCPDBill.h"
#include "windows/widgets/DataGrid.h"

TfrmKCPD::TfrmKCPD(QWidget *parent)
    : TfrmTradeList(
          BillKind::stockTake(), QStringLiteral("mmCKPD"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                .printType = QStringLiteral("btKCPD"),
                .copyCommand = false,
                .countFields = {},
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
        {QStringLiteral("CKNAME"), QStringLiteral("盘点仓库"), 100},
    });
    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPSYSQTY"), QStringLiteral("系统库存"), 80},
        {QStringLiteral("SPPDQTY"), QStringLiteral("本次实际库存"), 90},
        {QStringLiteral("SPQTY"), QStringLiteral("损溢数量"), 80},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });
    for (const char *field : {"SPSYSQTY", "SPPDQTY", "SPQTY"})
        DBGridDetail->model()->setDisplayFormat(QLatin1String(field), globals().CountSet,
                                                DataSetModel::Decimals::KeptBeyondPattern);
}

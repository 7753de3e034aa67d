#include "windows/documents/purchase/Unit_CKJHD.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKJHDBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKJHD::TfrmCKJHD(QWidget *parent)
    : TfrmOrderList(
          BillKind::purchaseOrder(), QStringLiteral("mmCKJHD"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张订单后点查看。"),
                .printType = QStringLiteral("btCKJHD"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码"),
                .orderSearch = false,
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("YHMONEY"), QStringLiteral("YSMONEY"),
                                QStringLiteral("WLMONEY")},
                .countFields = {QStringLiteral("BILLQTY"), QStringLiteral("BILLDHQTY")}},
          [](QWidget *owner) { return std::make_unique<TfrmCKJHDBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKJHD"));
    setWindowTitle(QStringLiteral("采购订货单管理"));

    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("ODATE"), QStringLiteral("交货日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("供应商编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("供应商"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
        {QStringLiteral("BILLDHQTY"), QStringLiteral("已到货数量"), 80, sum},
        {QStringLiteral("YSMONEY"), QStringLiteral("应付金额"), 80, sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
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
        {QStringLiteral("CKNAME"), QStringLiteral("收货仓库"), 100},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 80, sum},
        {QStringLiteral("DHSTATE"), QStringLiteral("到货状态"), 70},
    });
    DBGridMain->model()->addCalcField(QStringLiteral("DHSTATE"), &Tdm::fdCKJHDCalcFields);

    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("单位"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("JK"), QStringLiteral("折扣"), 60},
        {QStringLiteral("JKPRICE"), QStringLiteral("折后价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPDHQTY"), QStringLiteral("收货数量"), 70, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });
}

#include "windows/documents/purchase/Unit_CKTH.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "windows/documents/purchase/Unit_CKTHBill.h"
#include "windows/widgets/DataGrid.h"

TfrmCKTH::TfrmCKTH(QWidget *parent)
    : TfrmTradeList(
          BillKind::purchaseReturn(), QStringLiteral("mmCKTH"),
          Texts{.viewNeedsBill = QStringLiteral("请选择一张退货单后点查看。"),
                .printType = QStringLiteral("btCKTH"),
                .partyName = QStringLiteral("供应商名称"),
                .partyCode = QStringLiteral("供应商编码"),
                .copyCommand = false,
                .moneyFields = {QStringLiteral("BILLMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("WLMONEY"),
                                QStringLiteral("NOGET")}},
          [](QWidget *owner) { return std::make_unique<TfrmCKTHBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmCKTH"));
    setWindowTitle(QStringLiteral("采购退货管理"));

    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("供应商编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("供应商"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("DBILLCODE"), QStringLiteral("订单号"), 150},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("FPCODE"), QStringLiteral("发票号码"), 100},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MONEYTYPE"), QStringLiteral("结算方式"), 80},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式"), 80},
        {QStringLiteral("WLMONEY"), QStringLiteral("物流费用"), 80, sum},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CARNO"), QStringLiteral("送货车号"), 80},
        {QStringLiteral("CKNAME"), QStringLiteral("退货仓库"), 100},
        {QStringLiteral("GETEDMONEY"), QStringLiteral("已退金额"), 80, sum},
        {QStringLiteral("NOGET"), QStringLiteral("未退金额"), 80, sum},
    });
    DBGridMain->model()->addCalcField(QStringLiteral("NOGET"), &Tdm::CalcFields);

    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注"), 150},
    });
}

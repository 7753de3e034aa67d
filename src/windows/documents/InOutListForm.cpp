#include "windows/documents/InOutListForm.h"

#include "engine/documents/BillKind.h"
#include "windows/widgets/DataGrid.h"

namespace {

QList<std::pair<QString, QString>> searchFields(const QString &typeCaption)
{
    return {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
            {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
            {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
            {QStringLiteral("CUSCODE"), QStringLiteral("单位编码")},
            {QStringLiteral("CUSNAME"), QStringLiteral("单位名称")},
            {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话")},
            {QStringLiteral("CUSADDR"), QStringLiteral("联系地址")},
            {QStringLiteral("CUSMAN"), QStringLiteral("联系人")},
            {QStringLiteral("INOUTTYPE"), typeCaption},
            {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
            {QStringLiteral("BillNote"), QStringLiteral("摘要说明")}};
}

} // namespace

TfrmInOutList::TfrmInOutList(const BillKind &kind, const QString &printType, Captions captions, FormFactory createForm,
                             QWidget *parent)
    : TfrmTradeList(kind, kind.moduleKey,
                    Texts{.viewNeedsBill = QStringLiteral("请选择一张单后点查看。"),
                          .printType = printType,
                          .copyCommand = false,
                          .moneyFields = {QStringLiteral("BILLMONEY")},
                          .searchFields = searchFields(captions.type)},
                    std::move(createForm), parent)
{
    const auto sum = FooterValueType::Sum;
    DBGridMain->setColumns({
        {QStringLiteral("BILLCODE"), captions.billCode, 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("对方单位编码"), 90},
        {QStringLiteral("CUSNAME"), QStringLiteral("单位名称"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("INOUTTYPE"), captions.type, 80},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CKNAME"), captions.warehouse, 100},
    });
    DBGridDetail->setColumns({
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
    });
}

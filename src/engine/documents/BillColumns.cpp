#include "engine/documents/BillColumns.h"

#include <algorithm>
#include <stdexcept>

namespace {

QList<GridColumn> picked(const QList<GridColumn> &catalogue, std::initializer_list<ColumnPick> picks)
{
    QList<GridColumn> columns;
    for (const ColumnPick &pick : picks) {
        const QString name = QLatin1String(pick.name);
        const auto found = std::find_if(catalogue.cbegin(), catalogue.cend(),
                                        [&](const GridColumn &column) { return column.fieldName == name; });
        if (found == catalogue.cend())
            throw std::logic_error("no catalogued column " + name.toStdString());
        GridColumn column = *found;
        if (!pick.caption.isEmpty())
            column.title = pick.caption;
        if (pick.width > 0)
            column.width = pick.width;
        if (pick.footer)
            column.footer = *pick.footer;
        columns << column;
    }
    return columns;
}

} // namespace

namespace BillColumns {

const QList<GridColumn> &headerCatalogue()
{
    static const QList<GridColumn> columns = {
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 80},
        {QStringLiteral("BILLMAN"), QStringLiteral("经手人"), 70},
        {QStringLiteral("CUSCODE"), QStringLiteral("客户编码"), 80},
        {QStringLiteral("CUSNAME"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址"), 150},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人"), 70},
        {QStringLiteral("DBILLCODE"), QStringLiteral("订单号"), 150},
        {QStringLiteral("BILLMONEY"), QStringLiteral("单据金额"), 80, FooterValueType::Sum},
        {QStringLiteral("BILLQTY"), QStringLiteral("单据数量"), 80, FooterValueType::Sum},
        {QStringLiteral("YHMONEY"), QStringLiteral("优惠金额"), 80, FooterValueType::Sum},
        {QStringLiteral("YSMONEY"), QStringLiteral("应收金额"), 80, FooterValueType::Sum},
        {QStringLiteral("GETEDMONEY"), QStringLiteral("已收金额"), 80, FooterValueType::Sum},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("ISSH"), QStringLiteral("审核状态"), 60},
        {QStringLiteral("ISPRINT"), QStringLiteral("打印状态"), 60},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员"), 70},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间"), 130},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间"), 130},
        {QStringLiteral("FPCODE"), QStringLiteral("发票编码"), 100},
        {QStringLiteral("SHMAN"), QStringLiteral("审核人"), 70},
        {QStringLiteral("MONEYTYPE"), QStringLiteral("结算方式"), 80},
        {QStringLiteral("SHTYPE"), QStringLiteral("送货方式"), 80},
        {QStringLiteral("WLMONEY"), QStringLiteral("运输费用"), 80, FooterValueType::Sum},
        {QStringLiteral("BILLTYPE"), QStringLiteral("单据类型"), 60},
        {QStringLiteral("ISOVER"), QStringLiteral("结算状态"), 60},
        {QStringLiteral("MYBILLCODE"), QStringLiteral("自定义单号"), 100},
        {QStringLiteral("CARNO"), QStringLiteral("送货车号"), 80},
        {QStringLiteral("CKNAME"), QStringLiteral("发货仓库"), 100},
        {QStringLiteral("NOGET"), QStringLiteral("未收金额"), 80, FooterValueType::Sum},
        {QStringLiteral("SPCODE"), QStringLiteral("产品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("产品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPQTY"), QStringLiteral("产品数量"), 70},
        {QStringLiteral("SPPRICE"), QStringLiteral("成本单价"), 80},
        {QStringLiteral("SPMONEY"), QStringLiteral("成本金额"), 80},
        {QStringLiteral("SPNOTE"), QStringLiteral("产品备注"), 150},
        {QStringLiteral("INOUTTYPE"), QStringLiteral("出入库类型"), 80},
        {QStringLiteral("LRMAN"), QStringLiteral("领料人"), 70},
        {QStringLiteral("BILLSTATE"), QStringLiteral("使用状态"), 60},
        {QStringLiteral("ODATE"), QStringLiteral("交货日期"), 80},
        {QStringLiteral("BILLDHQTY"), QStringLiteral("已到货数量"), 80, FooterValueType::Sum},
        {QStringLiteral("DHSTATE"), QStringLiteral("到货状态"), 70},
        {QStringLiteral("OUTCK"), QStringLiteral("调出仓库"), 100},
        {QStringLiteral("INCK"), QStringLiteral("调入仓库"), 100},
    };
    return columns;
}

const QList<GridColumn> &lineCatalogue()
{
    static const QList<GridColumn> columns = {
        {QStringLiteral("SH"), QStringLiteral("序号"), 40},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码"), 80},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号"), 100},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位"), 60},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称"), 80},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色"), 60},
        {QStringLiteral("SPSN"), QStringLiteral("条形码"), 100},
        {QStringLiteral("SPQTY"), QStringLiteral("数量"), 70, FooterValueType::Sum},
        {QStringLiteral("SPPRICE"), QStringLiteral("单价"), 70},
        {QStringLiteral("JK"), QStringLiteral("折扣"), 60},
        {QStringLiteral("JKPRICE"), QStringLiteral("折后价"), 70},
        {QStringLiteral("SPMONEY"), QStringLiteral("金额"), 80, FooterValueType::Sum},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明"), 150},
        {QStringLiteral("CKNAME"), QStringLiteral("仓库"), 90},
        {QStringLiteral("SPDHQTY"), QStringLiteral("收货数量"), 70, FooterValueType::Sum},
        {QStringLiteral("SPSYSQTY"), QStringLiteral("系统库存"), 80},
        {QStringLiteral("SPPDQTY"), QStringLiteral("本次实际库存"), 90},
    };
    return columns;
}

QList<GridColumn> header(std::initializer_list<ColumnPick> picks)
{
    return picked(headerCatalogue(), picks);
}

QList<GridColumn> line(std::initializer_list<ColumnPick> picks)
{
    return picked(lineCatalogue(), picks);
}

} // namespace BillColumns

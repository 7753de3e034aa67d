#include "engine/documents/LineColumn.h"

namespace LineColumns {

namespace {

LineColumn text(const char *name, const char *caption, bool required = false)
{
    return LineColumn{QString::fromLatin1(name), LineValue::Text, QString::fromUtf8(caption), required};
}

LineColumn number(const char *name, LineValue value, const char *caption, bool required)
{
    return LineColumn{QString::fromLatin1(name), value, QString::fromUtf8(caption), required};
}

} // namespace

QList<LineColumn> goods()
{
    return {number("SH", LineValue::LineNumber, "序号", false),
            text("SPCODE", "商品编码"),
            text("SPNAME", "商品名称", true),
            text("SPKG", "规格型号"),
            text("SPDW", "单位"),
            text("SPSN", "条形码"),
            text("SPPINPAI", "品牌"),
            text("SPCOLOR", "颜色")};
}

QList<LineColumn> withDiscount()
{
    QList<LineColumn> columns = goods();
    columns << number("SPQTY", LineValue::Quantity, "数量", true) << number("SPPRICE", LineValue::Price, "单价", true)
            << number("JK", LineValue::Plain, "折扣", true) << number("JKPRICE", LineValue::Price, "折后价", true)
            << number("SPMONEY", LineValue::Money, "金额", true) << text("SPNOTE", "备注")
            << number("SPINPRICE", LineValue::Plain, "成本价", false);
    return columns;
}

QList<LineColumn> order(const QString &deliveredCaption)
{
    QList<LineColumn> columns = withDiscount();
    columns.insert(13, LineColumn{QStringLiteral("SPDHQTY"), LineValue::Quantity, deliveredCaption, false, false});
    return columns;
}

QList<LineColumn> plain()
{
    QList<LineColumn> columns = goods();
    columns << number("SPQTY", LineValue::Quantity, "数量", true) << number("SPPRICE", LineValue::Price, "单价", true)
            << number("SPMONEY", LineValue::Money, "金额", true) << text("SPNOTE", "备注");
    return columns;
}

QList<LineColumn> materials()
{
    QList<LineColumn> columns = plain();
    columns[1].caption = QStringLiteral("物料编码");
    columns[2].caption = QStringLiteral("物料名称");
    columns[8].caption = QStringLiteral("所需数量");
    return columns;
}

QList<LineColumn> assembly(const QString &quantityCaption, const QString &warehouseCaption)
{
    QList<LineColumn> columns = materials();
    columns[8].caption = quantityCaption;
    columns.insert(11, LineColumn{QStringLiteral("CKNAME"), LineValue::Text, warehouseCaption, true});
    return columns;
}

QList<LineColumn> stockTake()
{
    QList<LineColumn> columns = goods();
    columns << number("SPSYSQTY", LineValue::Quantity, "系统库存", false)
            << number("SPPDQTY", LineValue::Quantity, "实际库存", true)
            << number("SPQTY", LineValue::Quantity, "损溢数量", false) << text("SPNOTE", "备注");
    return columns;
}

QList<LineColumn> untyped(int count)
{
    QList<LineColumn> columns = goods().mid(0, count);
    for (int col = int(columns.size()); col < count; ++col)
        columns << LineColumn{QStringLiteral("COL%1").arg(col), LineValue::Text, QString(), false, false};
    return columns;
}

} // namespace LineColumns

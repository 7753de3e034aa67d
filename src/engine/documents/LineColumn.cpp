#include "engine/documents/LineColumn.h"

#include "engine/documents/BillColumns.h"

namespace LineColumns {

namespace {

// A line column as the catalogue describes it: its caption unless the grid names it otherwise, and
// its value kind from the catalogue's format; a column the catalogue formats plainly holds `plain`
// (a text, the line number, a number shown as held).
LineColumn fromColumn(const BillColumn &column, bool required, LineValue plain = LineValue::Text)
{
    LineValue value = plain;
    switch (column.format) {
    case ColumnFormat::Count:
        value = LineValue::Quantity;
        break;
    case ColumnFormat::Price:
        value = LineValue::Price;
        break;
    case ColumnFormat::Money:
        value = LineValue::Money;
        break;
    case ColumnFormat::Plain:
        break;
    }
    return LineColumn{column.name, value, column.caption, required};
}

LineColumn described(const ColumnPick &pick, bool required, LineValue plain = LineValue::Text)
{
    return fromColumn(BillColumns::line({pick}).first(), required, plain);
}

// The quantity, the price and the amount a line needs, with the discount where the kind has one;
// the discount is a number shown as held.
QList<LineColumn> priced(ColumnRun run)
{
    QList<LineColumn> columns;
    for (const BillColumn &column : BillColumns::line({run}))
        columns << fromColumn(column, true, LineValue::Plain);
    return columns;
}

} // namespace

QList<LineColumn> goods()
{
    QList<LineColumn> columns{described({"SH"}, false, LineValue::LineNumber)};
    const QList<BillColumn> texts = BillColumns::line(
        {{ColumnRun::Goods, {{"SPDW", QStringLiteral("单位")}, {"SPPINPAI", QStringLiteral("品牌")}}}});
    for (const BillColumn &text : texts)
        columns << fromColumn(text, text.name == QLatin1String("SPNAME"));
    return columns;
}

QList<LineColumn> withDiscount()
{
    QList<LineColumn> columns = goods() + priced(ColumnRun::PricedWithDiscount);
    columns << described({"SPNOTE", QStringLiteral("备注")}, false)
            << described({"SPINPRICE"}, false, LineValue::Plain);
    return columns;
}

QList<LineColumn> order(const QString &deliveredCaption)
{
    QList<LineColumn> columns = withDiscount();
    LineColumn delivered = described({"SPDHQTY", deliveredCaption}, false);
    delivered.stored = false;
    columns.insert(13, delivered);
    return columns;
}

QList<LineColumn> plain()
{
    QList<LineColumn> columns = goods() + priced(ColumnRun::Priced);
    columns << described({"SPNOTE", QStringLiteral("备注")}, false);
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
    columns.insert(11, described({"CKNAME", warehouseCaption}, true));
    return columns;
}

QList<LineColumn> stockTake()
{
    QList<LineColumn> columns = goods();
    columns << described({"SPSYSQTY"}, false) << described({"SPPDQTY", QStringLiteral("实际库存")}, true)
            << described({"SPQTY", QStringLiteral("损溢数量")}, false)
            << described({"SPNOTE", QStringLiteral("备注")}, false);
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

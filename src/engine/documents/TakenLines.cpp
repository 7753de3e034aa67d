/*
 * Builds the header and lines a delivery or return takes from picked documents, reading each
 * source row by its field names. Texts are trimmed and numbers come through DbDecimal::fromDb;
 * goodsLine fills the goods texts that every line kind shares, and each taker adds its own
 * quantities, prices and note.
 */
#include "engine/documents/TakenLines.h"

#include "engine/core/DbDecimal.h"

namespace TakenLines {

namespace {

QString text(const DataSet &rows, int row, const char *column)
{
    return rows.value(row, QLatin1String(column)).toString().trimmed();
}

Decimal number(const DataSet &rows, int row, const char *column)
{
    return DbDecimal::fromDb(rows.value(row, QLatin1String(column)));
}

// The goods texts of a picked line.
BillRow goodsLine(const DataSet &rows, int row)
{
    // SPNOTE is absent from this list; each taker sets the note itself.
    BillRow line;
    for (const char *column : {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR"})
        line.setText(QLatin1String(column), text(rows, row, column));
    return line;
}

} // namespace

BillRow orderHeader(const DataSet &order)
{
    BillRow header;
    // Only the first row is read; an empty set gives an empty header.
    if (order.isEmpty())
        return header;
    for (const char *column :
         {"CUSCODE", "CUSNAME", "CKNAME", "CUSADDR", "CUSPHONE", "CUSMAN", "SHTYPE", "MONEYTYPE", "CARNO", "BILLNOTE"})
        header.setText(QLatin1String(column), text(order, 0, column));
    // The order taken is named on the document made from it.
    header.setText(QStringLiteral("DBILLCODE"), text(order, 0, "BILLCODE"));
    header.setDecimal(QStringLiteral("WLMONEY"), number(order, 0, "WLMONEY"));
    header.setDecimal(QStringLiteral("YHMONEY"), number(order, 0, "YHMONEY"));
    return header;
}

QList<BillRow> openOrderLines(const DataSet &lines)
{
    QList<BillRow> taken;
    for (int row = 0; row < lines.rowCount(); ++row) {
        BillRow line = goodsLine(lines, row);
        // Ordered less delivered: 10 ordered with 4 delivered gives 6.
        line.setDecimal(QStringLiteral("SPQTY"), number(lines, row, "SPQTY") - number(lines, row, "SPDHQTY"));
        for (const char *column : {"SPPRICE", "JK", "JKPRICE", "SPMONEY", "SPINPRICE"})
            line.setDecimal(QLatin1String(column), number(lines, row, column));
        line.setText(QStringLiteral("SPNOTE"), text(lines, row, "SPNOTE"));
        taken << line;
    }
    return taken;
}

QList<BillRow> copiedLines(const DataSet &lines, const QString &sourceType, const BillPrecision &precision)
{
    // Only "JH", after trimming and in any case, carries a line discount; every other source type
    // takes the receipt without one.
    const bool withDiscount = sourceType.trimmed().compare(QLatin1String("JH"), Qt::CaseInsensitive) == 0;
    const auto priceOf = [&](int row, const char *field) { return number(lines, row, field).rounded(precision.price); };
    QList<BillRow> taken;
    for (int row = 0; row < lines.rowCount(); ++row) {
        BillRow line = goodsLine(lines, row);
        const Decimal price = priceOf(row, "SPPRICE");
        line.setDecimal(QStringLiteral("SPQTY"), number(lines, row, "SPQTY"));
        line.setDecimal(QStringLiteral("SPPRICE"), price);
        // Without a discount the discount is 1 and the discounted price equals the rounded unit
        // price.
        line.setDecimal(QStringLiteral("JK"), withDiscount ? number(lines, row, "JK") : Decimal::fromInt(1));
        line.setDecimal(QStringLiteral("JKPRICE"), withDiscount ? priceOf(row, "JKPRICE") : price);
        line.setDecimal(QStringLiteral("SPMONEY"), number(lines, row, "SPMONEY"));
        line.setText(QStringLiteral("SPNOTE"), text(lines, row, "SPNOTE"));
        // The hidden unit cost keeps every stored decimal, as a filled line's does: rounding it
        // would change the line's cost amount and the profit reported on it.
        line.setDecimal(QStringLiteral("SPINPRICE"), number(lines, row, withDiscount ? "SPINPRICE" : "SPPRICE"));
        taken << line;
    }
    return taken;
}

QList<BillRow> returnedLines(const DataSet &deliveryLines)
{
    QList<BillRow> taken;
    for (int row = 0; row < deliveryLines.rowCount(); ++row) {
        BillRow line = goodsLine(deliveryLines, row);
        line.setDecimal(QStringLiteral("SPQTY"), number(deliveryLines, row, "SPQTY"));
        // The return's unit price is the delivery's discounted price, JKPRICE, not its SPPRICE.
        line.setDecimal(QStringLiteral("SPPRICE"), number(deliveryLines, row, "JKPRICE"));
        line.setDecimal(QStringLiteral("SPMONEY"), number(deliveryLines, row, "SPMONEY"));
        line.setText(QStringLiteral("SPNOTE"), text(deliveryLines, row, "SPNOTE"));
        taken << line;
    }
    return taken;
}

QList<BillRow> materialLines(const DataSet &materials)
{
    QList<BillRow> taken;
    for (int row = 0; row < materials.rowCount(); ++row) {
        BillRow line = goodsLine(materials, row);
        line.setDecimal(QStringLiteral("SPQTY"), number(materials, row, "SPQTY"));
        // No rounding: the material's stored price and amount are taken unchanged.
        line.setDecimal(QStringLiteral("SPPRICE"), number(materials, row, "SPPRICE"));
        line.setDecimal(QStringLiteral("SPMONEY"), number(materials, row, "SPMONEY"));
        line.setText(QStringLiteral("SPNOTE"), text(materials, row, "SPNOTE"));
        taken << line;
    }
    return taken;
}

} // namespace TakenLines

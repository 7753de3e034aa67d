/*
 * Builds the barcode-label list and turns it into print rows. One field table pairs each list
 * column with its print-template spelling and the goods-picker column it is copied from, so
 * emptyList, addGoods and printRows share a single column order. The entry with no picker column
 * is the label count, which addGoods fills with 1. printRows depends on the list rows having that
 * same order, because it copies each row unchanged, once per label.
 */
#include "engine/masterdata/BarcodeLabels.h"

#include "engine/core/DbDecimal.h"

namespace {

// The list's field names, and the column of the picker's rows each one is copied from.
struct LabelField {
    const char *list;
    const char *print;
    const char *goods;
};

// Order matters: addGoods builds each row's values by walking this array, so they line up with the
// columns names() produced from it.
constexpr LabelField kFields[] = {
    {"SpCode", "SpCode", "SPCODE"},    {"SpName", "SpName", "SPNAME"},
    {"Spkg", "SpKg", "SPKG"},          {"SpPinPai", "SpPinPai", "SPPINPAI"},
    {"SpColor", "SpColor", "SPCOLOR"}, {"SpDW", "SpDW", "SPDW"},
    {"SpSn", "SpSN", "SPSN"},          {"SpOutPrice", "SpOutPrice", "SPOUTPRICE"},
    {"SpNote", "SpNote", "SPNOTE"},    {"SpPrintQty", "SpPrintQty", nullptr},
};

QStringList names(bool print)
{
    QStringList result;
    for (const LabelField &f : kFields)
        result << QLatin1String(print ? f.print : f.list);
    return result;
}

QString text(const DataSet &rows, int row, const char *column)
{
    // A picker set that lacks the column yields an empty string rather than a lookup failure, so
    // with no SPSN column addGoods skips every row.
    return rows.hasColumn(QLatin1String(column)) ? rows.value(row, QLatin1String(column)).toString() : QString();
}

} // namespace

namespace BarcodeLabels {

DataSet emptyList()
{
    return DataSet(names(false));
}

int addGoods(DataSet &list, const DataSet &chosen)
{
    int added = 0;
    for (int row = 0; row < chosen.rowCount(); ++row) {
        if (text(chosen, row, "SPSN").trimmed().isEmpty())
            continue;
        QVariantList values;
        for (const LabelField &f : kFields) {
            // A null goods column marks the count field, which starts at 1. SPOUTPRICE becomes a
            // Decimal, and every other field is copied as text.
            if (!f.goods)
                values << 1;
            else if (QLatin1String(f.goods) == QLatin1String("SPOUTPRICE"))
                values << QVariant::fromValue(DbDecimal::fromDb(chosen.value(row, QLatin1String(f.goods))));
            else
                values << text(chosen, row, f.goods);
        }
        list.appendRow(values);
        ++added;
    }
    return added;
}

DataSet printRows(const DataSet &list)
{
    DataSet rows(names(true));
    // The count column is found by its list spelling, since the print rows keep the list's field
    // order under the print names.
    const int count = list.columnIndex(QStringLiteral("SpPrintQty"));
    for (int row = 0; row < list.rowCount(); ++row) {
        // A count of 0, a negative count or a value that does not convert leaves the inner loop
        // empty, so the row gets no label; a count of 3 gives three identical rows.
        const int copies = list.value(row, count).toInt();
        for (int copy = 0; copy < copies; ++copy)
            rows.appendRow(list.row(row));
    }
    return rows;
}

} // namespace BarcodeLabels

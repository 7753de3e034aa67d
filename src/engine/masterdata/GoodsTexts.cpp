/*
 * Maps the seven goods texts to and from their table columns. columns() fixes one order, fromRow
 * reads a row by those names, and values() and textValues() return the members in the same order,
 * so a column list and its values always line up.
 */
#include "engine/masterdata/GoodsTexts.h"

#include "engine/core/DataSet.h"

const QStringList &GoodsTexts::columns()
{
    static const QStringList names{QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                                   QStringLiteral("SPDW"),   QStringLiteral("SPSN"),   QStringLiteral("SPPINPAI"),
                                   QStringLiteral("SPCOLOR")};
    return names;
}

const QStringList &GoodsTexts::textColumns()
{
    // This is built once from columns() without SPCODE, so the two lists cannot drift apart.
    static const QStringList names = columns().mid(1);
    return names;
}

GoodsTexts GoodsTexts::fromRow(const DataSet &rows, int row)
{
    const QStringList &names = columns();
    const auto text = [&](qsizetype i) { return rows.value(row, names[i]).toString(); };
    return GoodsTexts{text(0), text(1), text(2), text(3), text(4), text(5), text(6)};
}

QStringList GoodsTexts::values() const
{
    return {code, name, size, unit, barcode, brand, colour};
}

QVariantList GoodsTexts::textValues() const
{
    return {name, size, unit, barcode, brand, colour};
}

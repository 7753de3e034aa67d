#pragma once

#include <QList>
#include <QString>

// How a column of the line grid shows and takes its value.
enum class LineValue {
    LineNumber, // SH, a whole number
    Text,       // kept trimmed
    Quantity,   // shown with at least the "CountSet" decimals: 2.5 units never show as 3
    Price,      // at least the "PriceSet" decimals
    Money,      // at least the "MoneySet" decimals
    // An amount shown rounded to the "MoneySet" decimals but held, and offered for editing,
    // exactly (a settled document's open amount).
    RoundedMoney,
    Plain, // a number shown exactly as held (the discount, the hidden unit cost)
};

// One column of a kind's line grid: the line column it shows (a column of the lines table when
// stored), how it shows, its name in messages, whether a line must have it filled before the
// document is saved, and whether it is written to the lines table.
struct LineColumn {
    QString name;
    LineValue value = LineValue::Text;
    QString caption = QString();
    bool required = false;
    bool stored = true;

    bool isNumber() const { return value != LineValue::Text && value != LineValue::LineNumber; }
};

// Grid positions of the trade grids (deliveries, receipts): the line number, the seven goods
// texts, then the kind's own columns.
namespace TradeCol {
inline constexpr int SH = 0;
inline constexpr int SPCODE = 1;
inline constexpr int SPNAME = 2;
inline constexpr int SPKG = 3;
inline constexpr int SPDW = 4;
inline constexpr int SPSN = 5;
inline constexpr int SPPINPAI = 6;
inline constexpr int SPCOLOR = 7;
inline constexpr int SPQTY = 8;
inline constexpr int SPPRICE = 9;
inline constexpr int JK = 10;
inline constexpr int JKPRICE = 11;
inline constexpr int SPMONEY = 12;
inline constexpr int SPNOTE = 13;
inline constexpr int SPINPRICE = 14; // unit cost, hidden
inline constexpr int Count = 15;
} // namespace TradeCol

namespace LineColumns {
// The line number and the seven goods texts every grid starts with.
QList<LineColumn> goods();
// Quantity, price, discount, discounted price, amount, note and the hidden unit cost.
QList<LineColumn> withDiscount();
// Quantity, price, amount and note.
QList<LineColumn> plain();
// The materials of a bill of materials: the plain columns, the quantity one product needs.
QList<LineColumn> materials();
// The materials of an assembly or a disassembly: the plain columns under the quantity's
// caption, with the warehouse of each line (under its caption) before the note.
QList<LineColumn> assembly(const QString &quantityCaption, const QString &warehouseCaption);
// A stock-take's: the system quantity, the counted quantity, their difference (the quantity the
// approval posts) and the note.
QList<LineColumn> stockTake();
// An order's: as withDiscount, with the delivered quantity (shown, never saved) before the note,
// under its caption ("出货数量", "收货数量").
QList<LineColumn> order(const QString &deliveredCaption);
// The goods columns followed by text columns up to `count` columns, for a grid that no kind
// describes.
QList<LineColumn> untyped(int count);
} // namespace LineColumns

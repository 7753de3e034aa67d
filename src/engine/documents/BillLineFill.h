#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Notice.h"
#include "engine/documents/Bill.h"
#include "engine/documents/LinePricing.h"

#include <QString>

#include <optional>

class BillLines;
class Tdm;

// What a fill did, for the form to tell the user.
struct LineFillResult {
    enum Outcome {
        Filled,         // every chosen goods item is on a line
        Nothing,        // nothing was chosen or scanned
        GridFull,       // the lines before it were filled, then no slot was left
        Duplicate,      // an order or a stock-take refused goods already on another line (text: its code)
        UnknownBarcode, // no active goods carries the barcode
        Failed,         // a database failure or an unreadable price (text: why); lines before it stay
    };
    Outcome outcome = Nothing;
    QString text = QString();

    // What the operator is told of it; nothing when every chosen goods item is on a line.
    std::optional<Notice> notice() const;
};

// Turns chosen goods into lines of the document being entered, from the goods picker or from a
// scanned barcode: the goods texts, then the starting quantity, price, discount, note and cost
// the document kind (its fill type) asks for. The lines price themselves. The form shows what
// the fill reports and lets the user choose among several goods of one barcode.
class BillLineFill {
public:
    BillLineFill(Tdm &dm, BillLines &lines);

    // Fills the goods picker's chosen rows (every ZLSPINFO column + SPQTY, SPPRICE, CKNAME), in
    // order: one row into currentRow (row 1 without one), several into the free slots from the
    // top. cusCode is the document's partner (empty when none was picked).
    LineFillResult fromPicker(const QString &billType, const DataSet &chosen, const QString &cusCode, int currentRow);
    // The active goods carrying the trimmed barcode, with the stock of `warehouse`, as the goods
    // picker lists them.
    DataSet goodsOfBarcode(const QString &barcode, const QString &warehouse) const;
    // A scanned goods item (row `row` of goodsOfBarcode's or the picker's rows): a goods item
    // already on the document gets 1 more (on a stock-take, 1 more counted), another takes the
    // first free slot (on a stock-take, with its count left blank).
    LineFillResult scanned(const QString &billType, const DataSet &goods, int row, const QString &cusCode);

    // The values a fill of the layout gives a line; prices are rounded to the "PriceSet" decimals.
    static BillRow lineOf(LineLayout layout, const PickedGoods &goods, Decimal price);

private:
    // Orders hold each goods item once (the current row may take the goods it already holds):
    // the first goods of the choice found on another line, or empty.
    QString duplicateOf(const DataSet &chosen, int currentRow) const;

    Tdm &m_dm;
    BillLines &m_lines;
};

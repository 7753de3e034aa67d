#pragma once

#include "documents/LinePricing.h"

#include <QString>

class BillGrid;
class DataSet;
class QWidget;
class Tdm;

// Turns chosen goods into lines of a document grid, from the goods picker or from a scanned
// barcode: the goods texts in columns 1 to 7, then the starting quantity, price, discount, note
// and cost the document kind (its fill type) asks for. The forms recompute amounts afterwards.
class BillLineFill {
public:
    BillLineFill(Tdm &dm, BillGrid &grid);

    // Fills the goods picker's chosen rows (every ZLSPINFO column + SPQTY, SPPRICE, CKNAME), in
    // order: one row into the grid's current row (row 1 without one), several into the blank rows
    // from the top. cusCode is the document's partner (empty when none was picked).
    void fromPicker(const QString &billType, const DataSet &chosen, const QString &cusCode);
    // Looks the trimmed barcode up among the active goods with the stock of `warehouse`; when
    // several goods carry it the goods picker (parented to pickerParent) lets the user choose.
    // A goods item already on the document gets 1 more; another fills the first blank row.
    void byBarcode(const QString &barcode, const QString &billType, const QString &warehouse,
                   const QString &cusCode, QWidget *pickerParent);

    // Writes the goods texts and the kind's columns into a row.
    static void writeLine(BillGrid &grid, int row, LineLayout layout, const PickedGoods &goods, Decimal price);

private:
    // Orders hold each goods item once (the current row may take the goods it already holds):
    // warns about the first goods of the choice found on another line and returns true.
    bool refusesDuplicate(const DataSet &chosen) const;
    // The row holding the goods (trimmed codes compared), 0 when none does.
    int rowOfGoods(const QString &spCode) const;

    Tdm &m_dm;
    BillGrid &m_grid;
};

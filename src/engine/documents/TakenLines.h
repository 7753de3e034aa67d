#pragma once

#include "engine/core/DataSet.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillCalculator.h"

#include <QList>
#include <QString>

// What a delivery takes from documents the user picked (the order picker's and the copy
// picker's rows, read by their field names): header values and lines, as plain values the entry
// form puts into its header and lines. Numbers keep every stored decimal, except the prices of
// copied lines.
namespace TakenLines {

// The header a delivery takes from the chosen order: customer code and name, warehouse,
// contacts, methods, car number, transport cost, bill discount, note and the order's number in
// DBILLCODE. The handler and the date stay the delivery's own.
BillRow orderHeader(const DataSet &order);

// The chosen order lines, each with the quantity still open: ordered less delivered (0 or less
// for a line delivered in full or beyond), its price, discount, discounted price, amount, note
// and unit cost.
QList<BillRow> openOrderLines(const DataSet &lines);

// Lines copied from a purchase receipt ("JH"), an other receipt ("RK") or a production receipt
// ("SC"): the receipts without a line discount give discount 1 and their unit price as the
// discounted price and as the cost. The unit and discounted prices are taken at the price
// decimals, as the taker shows and stores them, whatever the source holds; the cost stays exact.
QList<BillRow> copiedLines(const DataSet &lines, const QString &sourceType,
                           const BillPrecision &precision = BillPrecision::fromSettings());

// Lines a sales return takes from a sales delivery: each at the delivery's discounted price,
// with its quantity, amount and note; repeated goods stay repeated.
QList<BillRow> returnedLines(const DataSet &deliveryLines);

// The materials of a bill of materials, at the quantity one product needs: a material issue
// takes them as they stand, not multiplied by anything.
QList<BillRow> materialLines(const DataSet &materials);

} // namespace TakenLines

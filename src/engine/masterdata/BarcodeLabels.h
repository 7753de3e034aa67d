#pragma once

#include "engine/core/DataSet.h"

// The barcode-label list and the rows a label template prints: one list row per goods item the
// operator added (with how many labels it gets), one print row per label.
namespace BarcodeLabels {

// The ten fields of the list, in order: SpCode, SpName, Spkg, SpPinPai, SpColor, SpDW, SpSn,
// SpOutPrice (Decimal), SpNote, SpPrintQty (int).
DataSet emptyList();

// Appends every chosen goods row (the goods picker's columns) that has a barcode, with the
// count 1; rows whose SPSN is blank are left out. The same item may be added again. Returns
// how many rows were appended.
int addGoods(DataSet &list, const DataSet &chosen);

// One row per label, in list order: each list row repeated SpPrintQty times (none for a count
// of 0 or less), every copy carrying the row's ten fields as they stand, count included.
DataSet printRows(const DataSet &list);

} // namespace BarcodeLabels

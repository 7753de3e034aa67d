#pragma once

#include "engine/core/DataSet.h"

class Tdm;

// The stock rows of active goods outside their limits, which the stock-warning list shows.
namespace StockWarning {

// The rows the last IfShowStockWarning found (the list window shows them).
DataSet &fdShowWarning();
// Reads the stock rows of active goods below their lower or above their upper limit (a limit of 0
// is none), by goods code and warehouse; true when there are any. Throws SqlError.
bool IfShowStockWarning(Tdm &dm);

} // namespace StockWarning

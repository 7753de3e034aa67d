#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/ListFilter.h"

class Tdm;

// Whose balances: the customers' receivables or the suppliers' payables.
enum class BalanceSide { Receivable, Payable };

namespace BalanceReports {

// What each partner's documents of the days amount to and how much of it is open, per partner
// code and name as the documents name them: the approved deliveries (receipts), the opening
// balances not fully settled, and the approved returns negated. CUSCODE, CUSNAME, BILLMONEY,
// YHMONEY, YSMONEY, GETEDMONEY, NOGETMONEY, ordered by name and code. The conditions are on the
// summed rows (a).
DataSet balances(Tdm &dm, BalanceSide side, const DatePeriod &days, const SqlWhere &rows);

} // namespace BalanceReports

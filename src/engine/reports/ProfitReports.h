#pragma once

#include "engine/core/ListFilter.h"

#include <memory>

// The gross profit of approved sales deliveries, measured against the cost each line carries
// (SPINMONEY, stored when the delivery was saved; a missing cost counts 0). Returns do not count.
namespace ProfitReports {

// One row per approved delivery with lines over the days, in date and number order: BILLCODE,
// DDATE, CUSCODE, CUSNAME, BILLMAN, BILLMONEY, YHMONEY, YSMONEY, SPINMONEY (the lines' cost) and
// MYMONEY (the amount due after the discount less that cost). Conditions on the header (a).
std::shared_ptr<const KeyedPageSource> perDocument(const DatePeriod &days, const SqlWhere &header);

// One row per line of an approved delivery over the days whose goods are in the goods table, in
// date, number and line order: the line, its cost price as MYPRICE, and MYMONEY (its amount less
// its cost), with the document's CUSCODE, CUSNAME and BILLMAN. Conditions on the header (a) and
// on the lines and their goods (b, c).
std::shared_ptr<const KeyedPageSource> perLine(const DatePeriod &days, const SqlWhere &header, const SqlWhere &lines);

} // namespace ProfitReports

#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/ListFilter.h"
#include "engine/reports/BillLinePages.h"

#include <optional>

class Tdm;

// How the sales reports cut time: per day (DDATE a date), per month ("yyyy-mm") or per year
// ("yyyy").
enum class SalePeriod { Day, Month, Year };

// The statements of the sales reports. Only sales deliveries count; returns are neither listed nor
// subtracted. The rows are computed whole and ordered by their group columns.
namespace SalesReports {

// The sales deliveries over the days in the approval state (nothing: every one), under conditions
// on the header (a); headers alone until a lines table is set.
BillLineQuery deliveries(const DatePeriod &days, std::optional<bool> approved, const SqlWhere &header);

// The deliveries' lines over the days summed per period and goods as the lines name them (a
// goods item renamed between two documents has two rows): DDATE, SPCODE, SPNAME, SPKG, SPDW,
// SPPINPAI, SPCOLOR, SPSN, SPQTY, SPMONEY. A line whose goods are gone from the goods table is
// left out. Conditions on the header (a) and on the lines and their goods (b, c).
DataSet byGoods(Tdm &dm, SalePeriod period, const DatePeriod &days, const SqlWhere &header, const SqlWhere &lines);

// The deliveries themselves summed per period: DDATE, BILLMONEY, YHMONEY, YSMONEY, GETEDMONEY. A
// document counts once, with or without lines.
DataSet byDocument(Tdm &dm, SalePeriod period, const DatePeriod &days, const SqlWhere &header);

// The deliveries themselves in the approval state (nothing: every one) summed per customer as the
// documents name it (a customer renamed between two deliveries has two rows): CUSCODE, CUSNAME,
// BILLMONEY, BILLQTY, YHMONEY, YSMONEY, GETEDMONEY.
DataSet byCustomer(Tdm &dm, const DatePeriod &days, std::optional<bool> approved, const SqlWhere &header);

// The same per handler: BILLMAN, BILLMONEY, BILLQTY, YHMONEY, YSMONEY, GETEDMONEY.
DataSet byHandler(Tdm &dm, const DatePeriod &days, std::optional<bool> approved, const SqlWhere &header);

} // namespace SalesReports

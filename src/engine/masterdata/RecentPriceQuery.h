#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Notice.h"

#include <QDate>
#include <QString>

#include <exception>

class Tdm;

// Which documents the recent-price picker looks at: the trade documents (BUSBILL with its lines
// BUSBILL_2) or the orders (DBILL with DBILL_2).
enum class RecentPriceSource { TradeBills, OrderBills };

// The condition of the recent-price picker: one document kind (BILLTYPE), one goods item and one
// partner. Every value reaches the statement as a bound parameter.
struct RecentPriceWhere {
    RecentPriceSource source = RecentPriceSource::TradeBills;
    QString billType;
    QString spCode;
    QString cusCode;
};

// The prices at which one goods item went to or came from one partner in a date range.
namespace RecentPriceQuery {

// BILLCODE, DDATE, BILLMAN and SPPRICE (a Decimal) of every line of the goods item in documents
// of the kind and partner dated from `from` to `to` (both included), by date, number and line.
DataSet run(Tdm &dm, const RecentPriceWhere &where, const QDate &from, const QDate &to);
// What the operator is told when the prices could not be looked up.
Notice failed(const std::exception &e);

} // namespace RecentPriceQuery

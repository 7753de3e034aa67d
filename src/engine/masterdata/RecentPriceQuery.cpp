/*
 * Looks up the price lines of one goods item sold to or bought from one partner, for one document
 * kind, within a date range. It reads either the trade tables or the order tables, and turns each
 * price into a Decimal before returning the rows.
 */
#include "engine/masterdata/RecentPriceQuery.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"

namespace RecentPriceQuery {

DataSet run(Tdm &dm, const RecentPriceWhere &where, const QDate &from, const QDate &to)
{
    // The header and line table names come only from these two fixed literals. That keeps the
    // spliced part of the statement closed, while every caller value stays a bound parameter.
    const bool orders = where.source == RecentPriceSource::OrderBills;
    const QString header = orders ? QStringLiteral("DBILL") : QStringLiteral("BUSBILL");
    const QString lines = orders ? QStringLiteral("DBILL_2") : QStringLiteral("BUSBILL_2");
    DataSet rows = dm.query(QStringLiteral("SELECT a.BILLCODE, a.DDATE, a.BILLMAN, b.SPPRICE FROM ") + header +
                                QStringLiteral(" a, ") + lines +
                                QStringLiteral(" b WHERE a.BILLTYPE = ? AND a.BILLCODE = b.BILLCODE AND b.SPCODE = ? "
                                               "AND a.CUSCODE = ? AND a.DDATE BETWEEN ? AND ? "
                                               "ORDER BY a.DDATE, a.BILLCODE, b.SH"),
                            {where.billType, where.spCode, where.cusCode, from, to});
    // SPPRICE is rewritten in place through DbDecimal::fromDb, so callers always read a Decimal in
    // that column whatever value type the query returned.
    for (int row = 0; row < rows.rowCount(); ++row)
        rows.setValue(row, QStringLiteral("SPPRICE"),
                      QVariant::fromValue(DbDecimal::fromDb(rows.value(row, QStringLiteral("SPPRICE")))));
    return rows;
}

Notice failed(const std::exception &e)
{
    return Notice::info(QStringLiteral("查询近期价格失败：") + errorText(e));
}

} // namespace RecentPriceQuery

/*
 * Builds paged queries of approved sales deliveries with the cost of their lines and the margin
 * over that cost, either one row per document or one row per line. Both start from
 * SalesReports::deliveries.
 */
#include "engine/reports/ProfitReports.h"

#include "engine/documents/BillKind.h"
#include "engine/reports/SalesReports.h"

namespace ProfitReports {

std::shared_ptr<const KeyedPageSource> perDocument(const DatePeriod &days, const SqlWhere &header)
{
    const QString lines = BillKind::salesDelivery().linesTable;
    // The outer COALESCE covers a document with no lines, where SUM gives NULL; the inner one
    // covers a line with no cost. A delivery due 100 with line costs 30 and NULL gives SPINMONEY
    // 30 and MYMONEY 70.
    const QString cost = QStringLiteral("COALESCE((SELECT SUM(COALESCE(b.SPINMONEY, 0)) FROM %1 b "
                                        "WHERE b.BILLCODE = a.BILLCODE), 0)")
                             .arg(lines);
    BillLineQuery q = SalesReports::deliveries(days, true, header);
    q.selectList = QStringLiteral("a.BILLCODE, a.DDATE, a.CUSCODE, a.CUSNAME, a.BILLMAN, a.BILLMONEY, a.YHMONEY, "
                                  "a.YSMONEY, %1 AS SPINMONEY, COALESCE(a.YSMONEY, 0) - %1 AS MYMONEY")
                       .arg(cost);
    // A delivery without lines has no cost to measure.
    q.header.add(QStringLiteral("EXISTS (SELECT 1 FROM %1 b WHERE b.BILLCODE = a.BILLCODE)").arg(lines));
    return q.pages();
}

std::shared_ptr<const KeyedPageSource> perLine(const DatePeriod &days, const SqlWhere &header, const SqlWhere &lines)
{
    // Approved deliveries only (true); setting linesTable below turns the header query into one
    // row per line, joined to its goods.
    BillLineQuery q = SalesReports::deliveries(days, true, header);
    q.linesTable = BillKind::salesDelivery().linesTable;
    q.lineJoins = BillLineQuery::kGoodsJoin;
    q.lines = lines;
    q.selectList = QStringLiteral(
        "a.DDATE, a.BILLCODE, b.SH, b.SPCODE, b.SPNAME, b.SPKG, b.SPDW, b.SPPINPAI, b.SPCOLOR, b.SPSN, b.SPQTY, "
        "b.SPPRICE, b.JK, b.JKPRICE, b.SPMONEY, b.SPINPRICE AS MYPRICE, b.SPINMONEY, "
        "COALESCE(b.SPMONEY, 0) - COALESCE(b.SPINMONEY, 0) AS MYMONEY, a.CUSCODE, a.CUSNAME, a.BILLMAN");
    return q.pages();
}

} // namespace ProfitReports

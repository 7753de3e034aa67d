/*
 * Builds the receivable or payable balance report as one statement sent to the data module: three
 * per-partner subqueries are stacked with UNION ALL and summed again per partner, so negated
 * returns offset the trade amounts. For example, deliveries of 100 and a return of 30 give
 * BILLMONEY 70.
 */
#include "engine/reports/BalanceReports.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"

namespace BalanceReports {

DataSet balances(Tdm &dm, BalanceSide side, const DatePeriod &days, const SqlWhere &rows)
{
    const bool receivable = side == BalanceSide::Receivable;
    const BillKind &trade = receivable ? BillKind::salesDelivery() : BillKind::purchaseReceipt();
    const BillKind &returns = receivable ? BillKind::salesReturn() : BillKind::purchaseReturn();
    // The opening balances are picked by this plain type code, not by a BillKind.
    const int openingType = receivable ? 1 : 2;
    // The trade documents, the open opening balances, then the returns negated; each summed per
    // partner, then all three together.
    const QString sql = QStringLiteral(
        "SELECT a.CUSCODE, a.CUSNAME, SUM(a.BILLMONEY) AS BILLMONEY, SUM(a.YHMONEY) AS YHMONEY, "
        "SUM(a.YSMONEY) AS YSMONEY, SUM(a.GETEDMONEY) AS GETEDMONEY, SUM(a.NOGETMONEY) AS NOGETMONEY FROM ("
        "SELECT CUSCODE, CUSNAME, SUM(BILLMONEY) AS BILLMONEY, SUM(YHMONEY) AS YHMONEY, SUM(YSMONEY) AS YSMONEY, "
        "SUM(GETEDMONEY) AS GETEDMONEY, SUM(YSMONEY - GETEDMONEY) AS NOGETMONEY FROM BUSBILL "
        "WHERE ISSH = TRUE AND BILLTYPE = ? AND DDATE BETWEEN ? AND ? GROUP BY CUSCODE, CUSNAME "
        "UNION ALL SELECT CUSCODE, CUSNAME, SUM(BILLMONEY), SUM(0), SUM(BILLMONEY), SUM(GETEDMONEY), "
        "SUM(BILLMONEY - GETEDMONEY) FROM INITMONEY "
        "WHERE BILLMONEY <> GETEDMONEY AND BILLTYPE = ? AND DDATE BETWEEN ? AND ? GROUP BY CUSCODE, CUSNAME "
        "UNION ALL SELECT CUSCODE, CUSNAME, 0 - SUM(BILLMONEY), 0 - SUM(YHMONEY), 0 - SUM(YSMONEY), "
        "0 - SUM(GETEDMONEY), 0 - SUM(YSMONEY - GETEDMONEY) FROM BUSBILL "
        "WHERE ISSH = TRUE AND BILLTYPE = ? AND DDATE BETWEEN ? AND ? GROUP BY CUSCODE, CUSNAME) a");
    // The order follows the placeholders: type, first day, last day for each of the three
    // subqueries in turn.
    QVariantList params{trade.billType, days.begin,       days.end,   openingType, days.begin,
                        days.end,       returns.billType, days.begin, days.end};
    // The row conditions' values go last because their clause is appended after all three
    // subqueries.
    params << rows.params();
    // The clause sits before GROUP BY, so it filters the unioned rows before the final per-partner
    // sums.
    return dm.query(
        sql + rows.clause() + QStringLiteral(" GROUP BY a.CUSCODE, a.CUSNAME ORDER BY a.CUSNAME, a.CUSCODE"), params);
}

} // namespace BalanceReports

/*
 * Moves an order's delivered quantities when a document made from it is approved or un-approved,
 * and tells whether any document names an order. post locks the approved order header, sums the
 * document's lines per goods code, adds or takes back each sum on the order line holding that
 * goods (SPDHQTY), then moves the header's BILLDHQTY by the total of the sums that found a line.
 * isNamedByBill is a plain existence query on a trade kind's header table by DBILLCODE. post must
 * run inside a transaction the caller already opened.
 */
#include "documents/OrderProgress.h"

#include "core/DbTransaction.h"
#include "core/SqlStatement.h"
#include "documents/BillError.h"

#include <QHash>
#include <QStringList>

namespace OrderProgress {

void post(const QSqlDatabase &db, const BillKind &kind, const QString &orderCode, const QList<StockLine> &lines,
          int sign, const QString &failureText)
{
    // The lock and the updates below must commit or roll back with the caller's approval, so a
    // transaction has to be open already.
    DbTransaction::require(db, "OrderProgress");
    const QString code = orderCode.trimmed();
    // A blank order code, a kind without an order table, or no lines leaves nothing to move.
    if (code.isEmpty() || kind.orderTable.isEmpty() || lines.isEmpty())
        return;
    const QString orderTable = Sql::identifier(kind.orderTable);
    const QString orderLines = Sql::identifier(kind.orderLinesTable);

    // Locked, so the order cannot be un-approved or deleted while its progress moves.
    const DataSet order = Sql::fetch(
        db, QStringLiteral("SELECT BILLCODE FROM %1 WHERE BILLCODE = ? AND BILLTYPE = ? AND ISSH = TRUE WITH LOCK")
                .arg(orderTable),
        {code, kind.orderType});
    // No approved order of that code and type means no progress to record; this is not an error.
    if (order.isEmpty())
        return;

    // goods keeps the codes in first-seen order and quantities sums repeats: lines A 2, B 1, A 3
    // give goods [A, B] with A = 5 and B = 1.
    QStringList goods;
    QHash<QString, Decimal> quantities;
    for (const StockLine &line : lines) {
        if (!quantities.contains(line.spCode))
            goods << line.spCode;
        quantities[line.spCode] += line.qty;
    }

    SqlStatement update(
        db, QStringLiteral("UPDATE %1 SET SPDHQTY = COALESCE(SPDHQTY, 0) + ? WHERE BILLCODE = ? AND SPCODE = ?")
                .arg(orderLines));
    Decimal total;
    bool any = false;
    for (const QString &spCode : goods) {
        // Any sign of zero or more adds; only a negative sign takes back.
        const Decimal qty = sign >= 0 ? quantities.value(spCode) : -quantities.value(spCode);
        const int changed = update.exec({QVariant::fromValue(qty), code, spCode}).affectedRows();
        // One goods on several order lines would move every matching line by the full sum, so it
        // is refused; the throw leaves the rollback to the caller.
        if (changed > 1)
            throw BillError(failureText);
        // Goods not on the order change no row and stay out of the header total: A 5 found and B 1
        // not found add 5 to BILLDHQTY.
        if (changed == 1) {
            total += qty;
            any = true;
        }
    }
    // The header is touched only when at least one order line moved.
    if (any)
        Sql::change(db,
                     QStringLiteral("UPDATE %1 SET BILLDHQTY = COALESCE(BILLDHQTY, 0) + ? WHERE BILLCODE = ? AND "
                                    "BILLTYPE = ?")
                         .arg(orderTable),
                     {QVariant::fromValue(total), code, kind.orderType});
}

bool isNamedByBill(const QSqlDatabase &db, const BillKind &tradeKind, const QString &orderCode)
{
    // FIRST 1 stops at the first match, since only existence matters.
    QString sql = QStringLiteral("SELECT FIRST 1 BILLCODE FROM %1 WHERE DBILLCODE = ?")
                      .arg(Sql::identifier(tradeKind.headerTable));
    QVariantList values{orderCode.trimmed()};
    // An empty billType adds no type filter, so every row of the header table counts.
    if (!tradeKind.billType.isEmpty()) {
        sql += QStringLiteral(" AND BILLTYPE = ?");
        values << tradeKind.billType;
    }
    return !Sql::fetch(db, sql, values).isEmpty();
}

} // namespace OrderProgress

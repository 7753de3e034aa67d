/*
 * Moves an order's delivered quantities when a document made from it is approved or un-approved,
 * and tells whether documents made from orders name a given order. post runs inside the caller's
 * transaction. It locks the order header, checks that the order is approved and belongs to the
 * same trimmed partner, and sums the document's quantities per goods code. It then updates each
 * goods' order line and finally the header total by what the matched lines received. isNamed
 * builds one FIRST 1 query on the made-into table, optionally limited to approved documents whose
 * partner matches the order's.
 */
#include "engine/documents/OrderProgress.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillError.h"

#include <QHash>
#include <QStringList>

namespace OrderProgress {

void post(const QSqlDatabase &db, const BillKind &kind, const QString &orderCode, const QString &partnerCode,
          const QList<StockLine> &lines, int sign, const QString &failureText)
{
    // Throws without an open transaction; the WITH LOCK below holds only until that transaction
    // ends.
    DbTransaction::require(db, "OrderProgress");
    const QString code = orderCode.trimmed();
    if (code.isEmpty() || kind.orderTable.isEmpty() || lines.isEmpty())
        return;
    const QString orderTable = Sql::identifier(kind.orderTable);
    const QString orderLines = Sql::identifier(kind.orderLinesTable);

    // Locked whatever its state, so the order cannot be approved, un-approved or deleted while
    // its progress moves or is judged.
    const DataSet order = Sql::fetch(
        db,
        QStringLiteral("SELECT ISSH, CUSCODE FROM %1 WHERE BILLCODE = ? AND BILLTYPE = ? WITH LOCK").arg(orderTable),
        {code, kind.orderType});
    if (order.isEmpty() || !order.value(0, QStringLiteral("ISSH")).toBool() ||
        order.value(0, QStringLiteral("CUSCODE")).toString().trimmed() != partnerCode.trimmed())
        return;

    // goods keeps each code once, in first-seen order, while quantities sums duplicates: lines A 3
    // and A 2 give a single update of A by 5.
    QStringList goods;
    QHash<QString, Decimal> quantities;
    for (const StockLine &line : lines) {
        if (!quantities.contains(line.goods.code))
            goods << line.goods.code;
        quantities[line.goods.code] += line.qty;
    }

    SqlStatement update(
        db, QStringLiteral("UPDATE %1 SET SPDHQTY = COALESCE(SPDHQTY, 0) + ? WHERE BILLCODE = ? AND SPCODE = ?")
                .arg(orderLines));
    Decimal total;
    bool any = false;
    for (const QString &spCode : goods) {
        // A sign of 0 counts as adding.
        const Decimal qty = sign >= 0 ? quantities.value(spCode) : -quantities.value(spCode);
        const int changed = update.exec({QVariant::fromValue(qty), code, spCode}).affectedRows();
        // More than one row means the order holds this goods on several lines; throwing leaves the
        // earlier line updates to the caller's transaction.
        if (changed > 1)
            throw BillError(failureText);
        // Zero rows means the order lacks the goods, so it stays out of the total: order with A,
        // document with A 5 and B 2 moves BILLDHQTY by 5.
        if (changed == 1) {
            total += qty;
            any = true;
        }
    }
    if (any)
        Sql::change(db,
                    QStringLiteral("UPDATE %1 SET BILLDHQTY = COALESCE(BILLDHQTY, 0) + ? WHERE BILLCODE = ? AND "
                                   "BILLTYPE = ?")
                        .arg(orderTable),
                    {QVariant::fromValue(total), code, kind.orderType});
}

bool isNamed(const QSqlDatabase &db, const BillKind &orderKind, const QString &orderCode, Naming naming)
{
    const QString code = orderCode.trimmed();
    QString sql = QStringLiteral("SELECT FIRST 1 d.BILLCODE FROM %1 d WHERE d.DBILLCODE = ?")
                      .arg(Sql::identifier(orderKind.madeIntoTable));
    QVariantList values{code};
    // With no made-into type the table is searched without a BILLTYPE filter.
    if (!orderKind.madeIntoType.isEmpty()) {
        sql += QStringLiteral(" AND d.BILLTYPE = ?");
        values << orderKind.madeIntoType;
    }
    if (naming == Naming::ApprovedOfItsPartner) {
        // The partners compared as post compares them: trimmed, a missing code as blank.
        sql += QStringLiteral(" AND d.ISSH = TRUE AND COALESCE(TRIM(d.CUSCODE), '') = "
                              "(SELECT COALESCE(TRIM(o.CUSCODE), '') FROM %1 o WHERE o.BILLCODE = ?")
                   .arg(Sql::identifier(orderKind.headerTable));
        values << code;
        if (!orderKind.billType.isEmpty()) {
            sql += QStringLiteral(" AND o.BILLTYPE = ?");
            values << orderKind.billType;
        }
        sql += QLatin1Char(')');
    }
    return !Sql::fetch(db, sql, values).isEmpty();
}

} // namespace OrderProgress

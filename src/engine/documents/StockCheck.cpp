/*
 * Answers whether a quantity is more than the first stock row found for the goods in the warehouse
 * holds.
 */
#include "engine/documents/StockCheck.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"

bool CheckStock(const QSqlDatabase &db, const QString &spCode, const QString &ckName, Decimal qty)
{
    const QVariant stock =
        Sql::scalar(db, QStringLiteral("SELECT FIRST 1 SPQTY FROM STOCKINFO WHERE SPCODE = ? AND CKNAME = ?"),
                    {spCode.trimmed(), ckName.trimmed()});
    // Strictly greater: asking for exactly the stock on hand returns false.
    return qty > DbDecimal::fromDb(stock);
}

#include "engine/documents/BillNumbering.h"

#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillSql.h"

namespace BillNumbering {

QString GetBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header)
{
    const QString t = table.trimmed(), c = column.trimmed(), h = header.trimmed();
    if (t.isEmpty() || c.isEmpty() || h.isEmpty())
        return QString();
    const QString prefix = h + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    // Only numbers of the program's own form count: prefix, "-", five digits.
    const QString highest =
        Sql::scalar(
            db,
            QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 STARTING WITH ? AND %1 SIMILAR TO ? ESCAPE '\\'")
                .arg(Sql::identifier(c), Sql::identifier(t)),
            {prefix, Sql::similarLiteral(prefix + QStringLiteral("-")) + QStringLiteral("[0-9]{5}")})
            .toString()
            .trimmed();
    int serial = 1;
    if (!highest.isEmpty())
        serial = highest.mid(prefix.size() + 1, 5).toInt() + 1;
    return prefix + QStringLiteral("-") + QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
}

QString SaveWithNewBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header,
                            const QString &failedText, const std::function<void(const QString &)> &save,
                            std::chrono::milliseconds patience)
{
    // The number and the document in one snapshot: under Firebird's snapshot isolation a number
    // that another client committed after this transaction began is not seen by the reading of
    // the highest, but its key still refuses the insert (at once, or when the other commits
    // after a wait). Such a refusal is a conflict: the run rolls back and draws again in a new
    // snapshot that sees it. The header's own key decides alone, so every writer of documents
    // (an import, the SQL tool) is taken into account and a deleted last number is drawn again.
    const QString headerTable = QLatin1Char('"') + table.trimmed().toUpper() + QLatin1Char('"');
    QString code;
    BillSql::transact(
        db, failedText,
        [&] {
            code = GetBillCode(db, table, column, header);
            try {
                save(code);
            } catch (const SqlError &e) {
                // The header's key names its table; a line's key is the document's own fault.
                if (e.kind() == SqlError::Kind::UniqueKey && e.message().contains(headerTable, Qt::CaseInsensitive))
                    throw SqlError(e.message(), SqlError::Kind::Conflict);
                throw;
            }
        },
        patience);
    return code;
}

} // namespace BillNumbering

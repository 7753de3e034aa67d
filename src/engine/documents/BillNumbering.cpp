#include "engine/documents/BillNumbering.h"

#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"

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
                            const std::function<void(const QString &)> &save)
{
    for (int attempt = 1;; ++attempt) {
        const QString code = GetBillCode(db, table, column, header);
        try {
            save(code);
            return code;
        } catch (const SqlError &e) {
            // Another client stored this number (or is storing it right now).
            const bool collision = e.kind() == SqlError::Kind::UniqueKey || e.kind() == SqlError::Kind::Conflict;
            if (attempt >= kAttempts || !collision)
                throw;
        }
    }
}

} // namespace BillNumbering

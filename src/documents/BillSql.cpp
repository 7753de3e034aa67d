/*
 * Runs SQL for the document store: each statement is prepared on the given connection, values are
 * bound by position, and it is executed through DbConnection. run is the base that changed and
 * fetch build on. identifier guards names put into SQL text. changeExpected turns a row count
 * other than one, or a database error that reports a concurrent change, into a refusal BillError;
 * every other SqlError passes through unchanged.
 */
#include "documents/BillSql.h"

#include "core/DbConnection.h"
#include "core/DbDecimal.h"
#include "documents/BillError.h"

#include <QRegularExpression>
#include <QStringList>

namespace BillSql {

const QString &identifier(const QString &name)
{
    // A letter or underscore, then letters, digits, underscores or $: "BUSBILL_2" passes, "BUSBILL
    // 2" or "a.b" throws. The same reference comes back, so the call can be used inline.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw BillError(QStringLiteral("无效的名称：") + name);
    return name;
}

QVariant bindable(const QVariant &value)
{
    // Only Decimal is converted; every other type is bound as it is.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return DbDecimal::toDb(value.value<Decimal>());
    return value;
}

void execPrepared(QSqlQuery &query, const QVariantList &values)
{
    // Position i matches the i-th ? in the statement text, so the list order must follow the
    // marks.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, bindable(values[i]));
    DbConnection::exec(query);
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = DbConnection::prepare(db, sql);
    execPrepared(query, values);
    return query;
}

int changed(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return run(db, sql, values).numRowsAffected();
}

DataSet fetch(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query = run(db, sql, values);
    DataSet rows;
    rows.load(query);
    return rows;
}

QString marks(int n)
{
    // Example: n = 3 gives "?, ?, ?"; zero or a negative n gives an empty string.
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

bool isConcurrentChange(const QString &message)
{
    // A case-insensitive substring match on the error text; any single marker is enough.
    static const char *const markers[] = {"335544345", "335544336", "335544878", "lock conflict", "deadlock",
                                          "update conflicts with concurrent update", "concurrent transaction"};
    for (const char *marker : markers)
        if (message.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

void changeExpected(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &refusal)
{
    int rows = 0;
    try {
        rows = changed(db, sql, values);
    } catch (const SqlError &e) {
        // Only a concurrency error becomes a refusal; other SQL errors are rethrown as they came.
        if (isConcurrentChange(e.message()))
            throw BillError(refusal, BillError::Kind::Refusal);
        throw;
    }
    // Zero rows (state already changed or row gone) and more than one both refuse.
    if (rows != 1)
        throw BillError(refusal, BillError::Kind::Refusal);
}

} // namespace BillSql

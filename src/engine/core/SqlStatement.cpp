/*
 * Wraps one prepared query per statement and throws SqlError on every failure, a failed fetch
 * included. The Sql helpers each build a statement, execute it and read the result: all rows, the
 * first value or the changed-row count. defineOnce runs definitions inside DbTransaction::run and
 * tolerates a concurrent creator. readByKeys chooses between filtered reads and one full read by
 * the number of keys.
 */
#include "engine/core/SqlStatement.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

SqlStatement::SqlStatement(const QSqlDatabase &db, const QString &sql) : m_query(db)
{
    // Set before prepare; rows are then read only by next() in order.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw SqlError(m_query.lastError());
}

SqlStatement &SqlStatement::exec(const QVariantList &values)
{
    // Values bind by position, each first passed through bindable.
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, Sql::bindable(values[i]));
    if (!m_query.exec())
        throw SqlError(m_query.lastError());
    return *this;
}

bool SqlStatement::next()
{
    if (m_query.next())
        return true;
    // The driver ends the rows on a failed fetch too (a lock conflict met by a WITH LOCK read,
    // a lost connection); only its error tells the two apart.
    if (m_query.lastError().type() != QSqlError::NoError)
        throw SqlError(m_query.lastError());
    return false;
}

int SqlStatement::columnCount() const
{
    return m_query.record().count();
}

DataSet SqlStatement::fetchAll()
{
    // Column names come from the executed statement's record, and only rows not yet read by next()
    // are collected.
    const QSqlRecord record = m_query.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    DataSet rows(names);
    const int columns = int(names.size());
    while (next()) {
        QVariantList values;
        values.reserve(columns);
        for (int i = 0; i < columns; ++i)
            values << m_query.value(i);
        rows.appendRow(values);
    }
    return rows;
}

namespace Sql {

DataSet fetch(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    SqlStatement statement(db, sql);
    statement.exec(values);
    return statement.fetchAll();
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    SqlStatement statement(db, sql);
    statement.exec(values);
    // Only the first row is read; with no rows the result is a null QVariant.
    return statement.next() ? statement.value(0) : QVariant();
}

int change(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    SqlStatement statement(db, sql);
    return statement.exec(values).affectedRows();
}

void defineOnce(const QSqlDatabase &db, const QStringList &definitions, const std::function<bool()> &made)
{
    // Checked again after a failure: if made() now holds, another client created the definitions
    // first and the error is dropped.
    if (made())
        return;
    try {
        DbTransaction::run(db, [&] {
            for (const QString &definition : definitions)
                SqlStatement(db, definition).exec();
        });
    } catch (const SqlError &) {
        if (!made())
            throw;
    }
}

QString identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!plain.match(name).hasMatch())
        throw SqlError(QStringLiteral("无效的名称：") + name);
    return name;
}

QString similarLiteral(const QString &text)
{
    // Each of these characters gets a backslash before it, so 5%_a becomes 5\%\_a.
    static const QString special = QStringLiteral("[]()|^-+*%_?{}\\");
    QString out;
    for (const QChar ch : text) {
        if (special.contains(ch))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

QString marks(int n)
{
    QString out;
    // marks(3) gives "?, ?, ?"; zero or a negative n gives an empty string.
    for (int i = 0; i < n; ++i)
        out += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return out;
}

QVariant bindable(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return DbDecimal::toDb(value.value<Decimal>());
    // The driver sends a null QString as NULL; a text the program holds is text, even an empty
    // one. Only a null variant (no value at all) stays NULL.
    if (value.metaType() == QMetaType::fromType<QString>() && !value.isNull() && value.toString().isNull())
        return QStringLiteral("");
    return value;
}

void readByKeys(const QSqlDatabase &db, const QString &select, const QString &keyColumn, const QVariantList &keys,
                const std::function<void(const SqlStatement &)> &row)
{
    // 500 keys make one filtered read with 500 marks, 501 read the whole table unfiltered, and an
    // empty list runs no statement and calls row never.
    constexpr qsizetype keysPerRead = 500;
    if (keys.size() > keysPerRead) {
        SqlStatement statement(db, select);
        statement.exec();
        while (statement.next())
            row(statement);
        return;
    }
    for (qsizetype from = 0; from < keys.size(); from += keysPerRead) {
        const QVariantList part = keys.mid(from, keysPerRead);
        SqlStatement statement(db, select + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" IN (") +
                                       marks(int(part.size())) + QLatin1Char(')'));
        statement.exec(part);
        while (statement.next())
            row(statement);
    }
}

} // namespace Sql

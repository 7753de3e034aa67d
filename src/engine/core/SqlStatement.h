#pragma once

#include "engine/core/DataSet.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

// One statement on a connection: prepare, bind, execute, fetch, affected rows. It runs on the
// connection it is given, so the caller's transaction covers it. Values are always bound
// (Decimal through DbDecimal); every failure, a failed fetch included, throws SqlError. A fetch
// that ends in an error is an error, never the end of the rows.
//
// NULL and empty text: the driver would send a null QString (QString(), a text taken from an
// empty box or a missing cell) as NULL, yet a text the system writes empty is stored as ''. So a
// QString value binds as text, an empty one as ''. Only a null variant binds as NULL: QVariant(),
// a typed null such as QVariant(QMetaType::fromType<QString>()), or a NULL read from the
// database and bound again. A caller that means SQL NULL passes one of those, never QString().
class SqlStatement {
public:
    SqlStatement(const QSqlDatabase &db, const QString &sql); // prepares; throws SqlError

    // Binds the values to positions 0.. and executes. May be called again with other values.
    SqlStatement &exec(const QVariantList &values = {});
    int affectedRows() const { return m_query.numRowsAffected(); }

    // Moves to the next row; false after the last one.
    bool next();
    QVariant value(int column) const { return m_query.value(column); }
    int columnCount() const;
    // Every remaining row, with the statement's column names.
    DataSet fetchAll();

private:
    QSqlQuery m_query;
};

// The statement API's shorthands and the one identifier check.
namespace Sql {

// Prepares, executes and fetches every row.
DataSet fetch(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// First column of the first row, or null without rows.
QVariant scalar(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Rows changed by one statement.
int change(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// Names put into statements come from the program's own constants; this refuses anything that
// is not a plain identifier all the same (throws SqlError).
QString identifier(const QString &name);
// The text as a literal inside a SIMILAR TO pattern whose escape character is the backslash.
QString similarLiteral(const QString &text);
// "?, ?, ?" for n values.
QString marks(int n);
// Reads the rows of a table for the keys given, keysPerRead at a time, or the whole table when
// there are more (a long list of values costs the database more than a narrow table read
// whole: the caller passes over the rows it did not ask for); each row is handed over.
void readByKeys(const QSqlDatabase &db, const QString &select, const QString &keyColumn, const QVariantList &keys,
                const std::function<void(const SqlStatement &)> &row);

// The value as the driver takes it: a Decimal becomes its database form, a null QString an
// empty one (see SqlStatement).
QVariant bindable(const QVariant &value);

// Runs definitions (tables, indexes, triggers) in one transaction of their own, unless made() says
// the account set has them. Definitions take effect when committed: when another client made the
// same ones at the same moment, they fail and made() then finds them made; otherwise the failure
// is thrown (SqlError).
void defineOnce(const QSqlDatabase &db, const QStringList &definitions, const std::function<bool()> &made);

} // namespace Sql

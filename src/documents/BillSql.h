#pragma once

#include "core/DataSet.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Statement helpers of the document store, the stock posting and the approvals. They run on
// the connection they are given, so the caller's transaction covers them. Values are bound,
// Decimals through DbDecimal; names come from the program's own constants and are checked.
namespace BillSql {

// The name when it is a plain identifier; throws BillError otherwise.
const QString &identifier(const QString &name);

// The value as the driver takes it: a Decimal becomes its database form.
QVariant bindable(const QVariant &value);

// Binds the values to positions 0.. of a prepared statement and executes it; throws SqlError.
void execPrepared(QSqlQuery &query, const QVariantList &values);

// Prepares, binds, executes; returns the executed statement.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Rows changed by one statement.
int changed(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// Every row of a query.
DataSet fetch(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// "?, ?, ?" for n values.
QString marks(int n);

// The database refused because another transaction holds or changed the row.
bool isConcurrentChange(const QString &message);

// Changes or deletes a document's header on the condition of the state the action expects; the
// first statement of an approval, un-approval, edit or deletion. Exactly one row must answer: no
// row, or another transaction that holds or has changed the row, throws a refusal with the text,
// so a stale window or a second client never acts on a document twice.
void changeExpected(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &refusal);

} // namespace BillSql

#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>

// The documents' transactions and guarded header change, on the statement API of core.
namespace BillSql {

// Changes or deletes a document's header on the condition of the state the action expects; the
// first statement of an approval, un-approval, edit or deletion, inside its transaction. Exactly
// one row must answer: no row throws a refusal with the text, so a stale window or a second
// client never acts on a document twice. Another transaction's hold on the row is a conflict
// (SqlError of that kind): the transaction's run() tries again and then finds the true state.
void changeExpected(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &refusal);

// Runs a document action in a transaction that rolls back and retries when another client's
// work conflicts with it (DbTransaction::run). A conflict that outlasts the retries becomes a
// refusal: failedText followed by the request to try again. Patience as DbTransaction::run's.
void transact(const QSqlDatabase &db, const QString &failedText, const std::function<void()> &work,
              std::chrono::milliseconds patience = std::chrono::milliseconds::zero());

} // namespace BillSql

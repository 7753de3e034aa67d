/*
 * Runs document actions in transactions and guards their header changes: a header change that does
 * not touch exactly one row becomes a refusal, and a conflict that DbTransaction::run gives up on
 * becomes a refusal carrying failedText.
 */
#include "engine/documents/BillSql.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillError.h"

namespace BillSql {

void changeExpected(const QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &refusal)
{
    if (Sql::change(db, sql, values) != 1)
        throw BillError(refusal, BillError::Kind::Refusal);
}

void transact(const QSqlDatabase &db, const QString &failedText, const std::function<void()> &work,
              std::chrono::milliseconds patience)
{
    try {
        DbTransaction::run(db, work, patience);
    } catch (const BillError &) {
        throw;
    } catch (const SqlError &e) {
        if (e.kind() == SqlError::Kind::Conflict)
            throw BillError(failedText + e.message(), BillError::Kind::Refusal);
        throw;
    }
}

} // namespace BillSql

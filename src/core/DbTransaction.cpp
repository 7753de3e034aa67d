/*
 * Counts open transaction guards per connection name in a process-wide hash that isOpenOn reads.
 * Each guard adds one when its transaction starts and removes one when it commits or rolls back. A
 * connection's entry is dropped when its count reaches zero.
 */
#include "core/DbTransaction.h"

#include "core/SqlError.h"

#include <QHash>
#include <QSqlError>

namespace {
QHash<QString, int> &openCounts()
{
    static QHash<QString, int> counts;
    return counts;
}
} // namespace

bool DbTransaction::isOpenOn(const QString &connectionName)
{
    return openCounts().value(connectionName) > 0;
}

DbTransaction::DbTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    // Throws before counting, so a failed start leaves no count behind.
    if (!m_db.transaction())
        throw SqlError(m_db.lastError());
    m_active = true;
    ++openCounts()[m_db.connectionName()];
}

DbTransaction::~DbTransaction()
{
    rollback();
}

void DbTransaction::commit()
{
    if (!m_active)
        throw SqlError(QStringLiteral("事务已结束"));
    if (!m_db.commit())
        throw SqlError(m_db.lastError());
    finish();
}

void DbTransaction::rollback()
{
    if (m_active) {
        m_db.rollback();
        finish();
    }
}

void DbTransaction::finish()
{
    m_active = false;
    if (--openCounts()[m_db.connectionName()] <= 0)
        openCounts().remove(m_db.connectionName());
}

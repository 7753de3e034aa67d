#include "core/DbTransaction.h"

#include "core/SqlError.h"

#include <QSqlError>

DbTransaction::DbTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    if (!m_db.transaction())
        throw SqlError(m_db.lastError());
    m_active = true;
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
    m_active = false;
}

void DbTransaction::rollback()
{
    if (m_active) {
        m_db.rollback();
        m_active = false;
    }
}

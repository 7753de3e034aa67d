#include "engine/core/DbTransaction.h"

#include "engine/core/SqlError.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>

#include <stdexcept>

namespace {

struct OpenState {
    int depth = 0;
    bool doomed = false; // an inner guard ended without committing
};

// A connection is used only by the thread that opened it, so each thread keeps its own account.
QHash<QString, OpenState> &openStates()
{
    thread_local QHash<QString, OpenState> states;
    return states;
}

} // namespace

bool DbTransaction::isOpenOn(const QString &connectionName)
{
    return openStates().value(connectionName).depth > 0;
}

void DbTransaction::require(const QSqlDatabase &db, const char *who)
{
    if (!isOpenOn(db.connectionName()))
        throw std::logic_error(std::string(who) + " must run inside a transaction");
}

DbTransaction::DbTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    OpenState &state = openStates()[m_db.connectionName()];
    if (state.depth > 0) {
        m_joined = true;
    } else {
        if (!m_db.transaction()) {
            openStates().remove(m_db.connectionName());
            throw SqlError(m_db.lastError());
        }
        state.doomed = false;
    }
    ++state.depth;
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
    if (m_joined) {
        finish();
        return;
    }
    if (openStates().value(m_db.connectionName()).doomed) {
        rollback();
        throw SqlError(QStringLiteral("事务中的一步操作已失败，全部操作已撤销。"));
    }
    if (!m_db.commit()) {
        const SqlError error(m_db.lastError());
        rollback();
        throw error;
    }
    finish();
}

void DbTransaction::rollback()
{
    if (!m_active)
        return;
    if (m_joined)
        openStates()[m_db.connectionName()].doomed = true;
    else
        m_db.rollback();
    finish();
}

void DbTransaction::finish()
{
    m_active = false;
    QHash<QString, OpenState> &states = openStates();
    auto it = states.find(m_db.connectionName());
    if (it != states.end() && --it->depth <= 0)
        states.erase(it);
}

QString DbTransaction::conflictRefusal()
{
    return QStringLiteral("其他用户正在处理相同的数据，请稍后再试一次。");
}

void DbTransaction::run(const QSqlDatabase &db, const std::function<void()> &work, std::chrono::milliseconds patience)
{
    if (isOpenOn(db.connectionName())) {
        DbTransaction joined(db);
        work();
        joined.commit();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    for (int attempt = 1;; ++attempt) {
        try {
            DbTransaction transaction(db);
            work();
            transaction.commit();
            return;
        } catch (const SqlError &e) {
            if (e.kind() != SqlError::Kind::Conflict)
                throw;
            if (attempt >= kConflictAttempts && timer.elapsed() >= patience.count())
                throw SqlError(conflictRefusal(), SqlError::Kind::Conflict);
        }
        // The other client's transaction is short: give it time to end, at random so that two
        // clients that met once do not meet again. A patient run meets many clients that want the
        // same row (a day's next number) and waits for each holder inside its statement anyway:
        // its pause stays short so that it is back among them as soon as one that just won.
        const int step = patience.count() > 0 ? 1 : attempt;
        QThread::msleep(10 * step + QRandomGenerator::global()->bounded(10 * step));
    }
}

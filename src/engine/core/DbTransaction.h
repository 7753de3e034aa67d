#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>

// Starts a transaction on a connection and rolls it back unless commit() was called, so an
// exception anywhere in a save or approval leaves the database as it was.
//
// Guards nest: a guard made while another one is open on the same connection joins it. The
// joined guard's commit() leaves the work to the outer guard; a joined guard that ends without
// commit() dooms the whole transaction, whose outer commit() then refuses.
class DbTransaction {
public:
    explicit DbTransaction(QSqlDatabase db); // throws SqlError
    ~DbTransaction();

    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit(); // throws SqlError
    void rollback();
    bool isActive() const { return m_active; }
    bool isJoined() const { return m_joined; }

    // Whether a transaction guard is open on the connection; such a connection must not be
    // taken offline or silently reconnected.
    static bool isOpenOn(const QString &connectionName);
    // Refuses (std::logic_error) work that must run inside the caller's transaction when none is
    // open on db: the posting engines call it first.
    static void require(const QSqlDatabase &db, const char *who);

    // Clients meet on a shared server. Runs work in a transaction on db and commits it; when
    // another client's lock or update conflicts with it, everything is rolled back and work runs
    // again from the start, up to kConflictAttempts times in all, after a short random pause that
    // grows; with patience, runs go on past that until patience has passed since the first began.
    // Then SqlError(conflictRefusal(), Conflict) is thrown. Inside a transaction already open on
    // db, work simply joins it and the outermost run() retries.
    static constexpr int kConflictAttempts = 6;
    static void run(const QSqlDatabase &db, const std::function<void()> &work,
                    std::chrono::milliseconds patience = std::chrono::milliseconds::zero());
    static QString conflictRefusal();

private:
    void finish();

    QSqlDatabase m_db;
    bool m_active = false;
    bool m_joined = false;
};

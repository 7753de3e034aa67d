#pragma once

#include <QSqlDatabase>

// Starts a transaction on a connection and rolls it back unless commit() was called, so an
// exception anywhere in a save or approval leaves the database as it was.
class DbTransaction {
public:
    explicit DbTransaction(QSqlDatabase db); // throws SqlError
    ~DbTransaction();

    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit(); // throws SqlError
    void rollback();
    bool isActive() const { return m_active; }

    // Whether a transaction guard is open on the named connection; such a connection must not
    // be taken offline or silently reconnected.
    static bool isOpenOn(const QString &connectionName);

private:
    void finish();

    QSqlDatabase m_db;
    bool m_active = false;
};

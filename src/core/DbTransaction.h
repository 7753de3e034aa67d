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

private:
    QSqlDatabase m_db;
    bool m_active = false;
};

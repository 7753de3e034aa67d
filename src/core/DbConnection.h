#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Where and as whom a Firebird connection logs in. An empty host opens the file in-process
// through the embedded engine.
struct DbParams {
    QString database;
    QString host;
    int port = 0;
    QString user = QStringLiteral("SYSDBA");
    QString password;
};

// Opens and closes the program's Firebird connections. Every connection talks UNICODE_FSS, so
// Chinese text travels unchanged.
namespace DbConnection {

inline constexpr const char *kCharacterSet = "UNICODE_FSS";

// Opens (or reopens) the named connection. Throws SqlError with the driver's message.
QSqlDatabase open(const QString &connectionName, const DbParams &params);

// Closes the named connection and forgets it; harmless when it does not exist.
void close(const QString &connectionName);

// Prepares a statement on db; throws SqlError when the statement is invalid.
QSqlQuery prepare(const QSqlDatabase &db, const QString &sql);

// Executes a prepared statement; throws SqlError on failure.
void exec(QSqlQuery &query);

} // namespace DbConnection

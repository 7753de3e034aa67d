#pragma once

#include <QSqlDatabase>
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

} // namespace DbConnection

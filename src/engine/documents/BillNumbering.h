#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Document numbers: header + today "yyyymmdd" + "-" + a five-digit serial, one more than the
// highest number of that form, on the connection given (the caller's or a client's own).
namespace BillNumbering {

// The next number; empty when an argument is blank. Table and column are the program's own names.
QString GetBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header);

// Draws a number and runs save(number) (which opens and commits its own transaction). When
// another client took the number meanwhile, draws the next one and tries again, at most
// kAttempts times. Returns the number saved under.
inline constexpr int kAttempts = 5;
QString SaveWithNewBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header,
                            const std::function<void(const QString &billCode)> &save);

} // namespace BillNumbering

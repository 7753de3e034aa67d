#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>

// Document numbers: header + today "yyyymmdd" + "-" + a five-digit serial, one more than the
// highest number of that form, on the connection given (the caller's or a client's own).
namespace BillNumbering {

// The next number; empty when an argument is blank. Table and column are the program's own names.
QString GetBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header);

// How long a save that names no patience goes on meeting other clients before it is refused:
// kPatience, or what a test sets from the speed of the machine it runs on (the same queue of
// clients takes longer to get through on a slower one). Zero restores kPatience.
inline constexpr std::chrono::milliseconds kPatience{30000};
std::chrono::milliseconds savePatience();
void setSavePatienceForTesting(std::chrono::milliseconds patience);

// Saves a new document under the next number: in one transaction draws the number and runs
// save(number), which writes the document's header first. A number that another client stored
// meanwhile (the header's key refuses it) is passed for the next one, and save runs again in the
// same transaction; a key of another table that refuses the number (a row that a deleted
// document of that number left) starts it all again in a new transaction, which sees that row,
// and passes the number for the next when it is refused there too; another conflict starts it
// all again in a new transaction after a short random pause. All go on until patience has
// passed; then the refusal is failedText followed by the request to try again. Returns the
// number saved under.
QString SaveWithNewBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header,
                            const QString &failedText, const std::function<void(const QString &billCode)> &save,
                            std::chrono::milliseconds patience = savePatience());

} // namespace BillNumbering

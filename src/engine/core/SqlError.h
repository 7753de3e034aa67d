#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A failed database action: the message is what the user sees after the action's own text.
// kind() says what sort of failure it was, so that callers can react to the failures they
// expect (a conflict with another client, a duplicate key, a lost connection) and pass on the rest.
class SqlError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        LostConnection, // the connection to the database went away
        Conflict,       // another transaction holds or has changed the row (lock or update conflict, deadlock)
        UniqueKey,      // a primary or unique key already holds the value
        Damaged,        // the engine cannot read the file as a database: not one, cut short, or its pages or
                        // records inconsistent
        HeldElsewhere,  // another process's embedded engine has the local file (or is still closing it)
    };

    explicit SqlError(const QString &message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
    {
    }
    explicit SqlError(const QSqlError &error) : SqlError(describe(error), classify(error)) {}

    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }

    static QString describe(const QSqlError &error);
    // The one classifier of database errors: Firebird's SQLCODE (the driver's native code) and
    // the engine's message texts.
    static Kind classify(const QSqlError &error);
    static Kind classify(const QString &message, const QString &nativeCode = QString());
    // The same for a failure met while an account set is opened (the attach and the start-up's
    // first reads of the program's own tables), where more of the engine's failures can only
    // mean that its system tables cannot be read.
    static Kind classifyAtOpen(const QSqlError &error);
    static Kind classifyAtOpen(const QString &message, const QString &nativeCode = QString());

private:
    QString m_message;
    Kind m_kind;
};

// The text to show for a failure: a database error's own message, else what() of the exception.
inline QString errorText(const std::exception &e)
{
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

#pragma once

#include <QSqlError>
#include <QString>

#include <stdexcept>

// A failed database action: the message is what the user sees after the action's own text.
class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    explicit SqlError(const QSqlError &error) : SqlError(describe(error)) {}

    const QString &message() const { return m_message; }

    static QString describe(const QSqlError &error)
    {
        QString text = error.databaseText().trimmed();
        const QString driver = error.driverText().trimmed();
        if (text.isEmpty())
            text = driver;
        else if (!driver.isEmpty() && !text.contains(driver))
            text = driver + QStringLiteral("\n") + text;
        return text;
    }

private:
    QString m_message;
};

// The text to show for a failure: a database error's own message, else what() of the exception.
inline QString errorText(const std::exception &e)
{
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

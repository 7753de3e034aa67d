#include "engine/core/SqlError.h"

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers)
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString SqlError::describe(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + QStringLiteral("\n") + text;
    return text;
}

SqlError::Kind SqlError::classify(const QSqlError &error)
{
    return classify(error.databaseText() + QLatin1Char('\n') + error.driverText(), error.nativeErrorCode());
}

SqlError::Kind SqlError::classify(const QString &message, const QString &nativeCode)
{
    const QString code = nativeCode.trimmed();
    // -913: deadlock or update conflict; -901 covers a lock conflict among many other things, so
    // the text decides there.
    if (code == QLatin1String("-913") ||
        containsAny(message, {"lock conflict", "deadlock", "update conflicts with concurrent update",
                              "concurrent transaction number"}))
        return Kind::Conflict;
    if (code == QLatin1String("-803") ||
        containsAny(message, {"violation of PRIMARY or UNIQUE KEY", "attempt to store duplicate value"}))
        return Kind::UniqueKey;
    if (containsAny(message, {"connection lost", "Error reading data from the connection",
                              "Error writing data to the connection", "connection shutdown",
                              "Unable to complete network request", "invalid database handle"}))
        return Kind::LostConnection;
    // Raised on reading a damaged page or record; the SQLCODE (-902) covers far more.
    if (containsAny(message, {"internal Firebird consistency check", "database file appears corrupt"}))
        return Kind::Damaged;
    // The embedded engine opens a local file exclusively.
    if (containsAny(message, {"Database already opened with engine instance"}))
        return Kind::HeldElsewhere;
    return Kind::Other;
}

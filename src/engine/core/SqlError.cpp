#include "engine/core/SqlError.h"

#include <QRegularExpression>

namespace {

bool containsAny(const QString &text, std::initializer_list<const char *> markers)
{
    for (const char *marker : markers)
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

// An on-disk structure version that no engine writes, so read from garbage: the engines so far
// wrote majors 8 to 13 with one-digit minors (room is left for the next majors). A real version
// of another engine is no damage: that file is sound, only not for this engine.
bool isGarbageStructure(const QString &message)
{
    static const QRegularExpression found(QStringLiteral("found (\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = found.match(message);
    if (!match.hasMatch())
        return true;
    const int major = match.captured(1).toInt();
    const int minor = match.captured(2).toInt();
    return major < 8 || major > 15 || minor > 9;
}

// A file the engine cannot read as a database. The driver hands over the SQLCODE of the engine's
// status vector and the vector's messages, not its codes. Where the SQLCODE stands for the damage
// alone, it decides; the codes behind -902 are told apart by the fixed text each one prints, since
// -902 is also a missing or forbidden file, a file held elsewhere and the network.
bool isDamage(const QString &message, const QString &code)
{
    // isc_bad_db_format (the header page is not a database's: zeroed, garbage, another file),
    // isc_badpagtyp and isc_page_type_err, isc_bad_checksum.
    if (code == QLatin1String("-922") || code == QLatin1String("-689") || code == QLatin1String("-835"))
        return true;
    // isc_wrong_ods (-820, which it shares with old metadata).
    if (containsAny(message, {"unsupported on-disk structure"}))
        return isGarbageStructure(message);
    // isc_db_corrupt; isc_bug_check (a record or page the engine cannot follow); isc_io_error of a
    // read, with isc_io_read_err or "File size is less than expected" for a page past the end of a
    // cut file. An open, a lock or a write that fails is no damage of the file.
    return containsAny(message, {"is not a valid database", "database file appears corrupt",
                                 "internal Firebird consistency check", "is of wrong type (expected",
                                 "I/O error during \"read\" operation", "Error while trying to read from file"});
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
    if (isDamage(message, code))
        return Kind::Damaged;
    // The embedded engine opens a local file exclusively.
    if (containsAny(message, {"Database already opened with engine instance"}))
        return Kind::HeldElsewhere;
    return Kind::Other;
}

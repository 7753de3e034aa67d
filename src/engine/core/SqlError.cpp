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

// Whether the on-disk structure version the engine found (isc_wrong_ods: "...; found 12.0, support
// 13.0") was read from garbage. It is read from the engine's own part of the message, the last one
// that ends a line: the file's path comes before it and may hold anything. The engine prints the
// version without Firebird's flag, so a file of another engine shows its plain version. The engines
// so far wrote majors 8 to 13 (Firebird) and up to 18 (InterBase), minors at most 2; majors 8 to 31
// with a one-digit minor leave room for the next ones, and a value past that is no version at all.
bool isGarbageStructure(const QString &message)
{
    static const QRegularExpression found(QStringLiteral("found (\\d+)\\.(\\d+), support \\d+\\.\\d+\\s*$"),
                                          QRegularExpression::MultilineOption);
    QRegularExpressionMatch last;
    for (QRegularExpressionMatchIterator it = found.globalMatch(message); it.hasNext();)
        last = it.next();
    if (!last.hasMatch())
        return true;
    bool majorRead = false;
    bool minorRead = false;
    const int major = last.captured(1).toInt(&majorRead);
    const int minor = last.captured(2).toInt(&minorRead);
    return !majorRead || !minorRead || major < 8 || major > 31 || minor > 9;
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
    if (containsAny(message, {"is not a valid database", "database file appears corrupt",
                              "internal Firebird consistency check", "is of wrong type (expected",
                              "I/O error during \"read\" operation", "Error while trying to read from file"}))
        return true;
    // A page marked as encrypted in a file that is not: an encrypted file without its plugin is
    // refused before any page is read ("Crypt plugin ... failed to load").
    if (containsAny(message, {"Missing crypt plugin, but page"}))
        return true;
    // What the engine and every connection of the program need from the system tables: the
    // character sets the engine itself defines and the tables by their ids. Missing, they were
    // not read.
    static const QRegularExpression systemTablesUnread(
        QStringLiteral("CHARACTER SET (UTF8|UNICODE_FSS) is not defined|table id \\d+ is not defined"),
        QRegularExpression::CaseInsensitiveOption);
    return systemTablesUnread.match(message).hasMatch();
}

// Failures that mean damage when met while the account set is opened (the attach and the first
// reads of its own tables), where nothing of a user's statement or definitions is involved: a
// text type (character set and collation) that the stored metadata names and the engine has no
// implementation of, a blob of the metadata that is not where its record says, and stored BLR
// (the compiled form of computed columns and triggers) that does not parse.
bool isDamageAtOpen(const QString &message)
{
    return containsAny(message, {"Implementation of text subtype", "BLOB not found", "invalid request BLR"});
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

SqlError::Kind SqlError::classifyAtOpen(const QSqlError &error)
{
    return classifyAtOpen(error.databaseText() + QLatin1Char('\n') + error.driverText(), error.nativeErrorCode());
}

SqlError::Kind SqlError::classifyAtOpen(const QString &message, const QString &nativeCode)
{
    const Kind kind = classify(message, nativeCode);
    return kind == Kind::Other && isDamageAtOpen(message) ? Kind::Damaged : kind;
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

#include "engine/documents/BillNumbering.h"

#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillSql.h"

#include <QElapsedTimer>
#include <QSet>

#include <atomic>

namespace BillNumbering {

namespace {

QString numbered(const QString &prefix, int serial)
{
    return prefix + QStringLiteral("-") + QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
}

std::atomic<qint64> &patienceForTesting()
{
    static std::atomic<qint64> milliseconds{0};
    return milliseconds;
}

} // namespace

std::chrono::milliseconds savePatience()
{
    const qint64 set = patienceForTesting().load();
    return set > 0 ? std::chrono::milliseconds(set) : kPatience;
}

void setSavePatienceForTesting(std::chrono::milliseconds patience)
{
    patienceForTesting().store(patience.count());
}

QString GetBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header)
{
    const QString t = table.trimmed(), c = column.trimmed(), h = header.trimmed();
    if (t.isEmpty() || c.isEmpty() || h.isEmpty())
        return QString();
    const QString prefix = h + Clock::today().toString(QStringLiteral("yyyyMMdd"));
    // Only numbers of the program's own form count: prefix, "-", five digits.
    const QString highest =
        Sql::scalar(
            db,
            QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 STARTING WITH ? AND %1 SIMILAR TO ? ESCAPE '\\'")
                .arg(Sql::identifier(c), Sql::identifier(t)),
            {prefix, Sql::similarLiteral(prefix + QStringLiteral("-")) + QStringLiteral("[0-9]{5}")})
            .toString()
            .trimmed();
    int serial = 1;
    if (!highest.isEmpty())
        serial = highest.mid(prefix.size() + 1, 5).toInt() + 1;
    return numbered(prefix, serial);
}

QString SaveWithNewBillCode(const QSqlDatabase &db, const QString &table, const QString &column, const QString &header,
                            const QString &failedText, const std::function<void(const QString &)> &save,
                            std::chrono::milliseconds patience)
{
    // Under Firebird's snapshot isolation the highest number read is the highest committed when
    // this transaction began. The header's key sees further: it refuses a number that another
    // client committed since, at once, or one that another holds, as soon as that one commits
    // (its rollback lets the insert through). So the save passes such a number for the next in
    // the same transaction, which the failed statement leaves usable, instead of rolling back
    // and starting again; of the clients that meet at one number, one takes it and the others
    // go on to the next at once. The key alone decides, so every writer of documents (an
    // import, the SQL tool) is taken into account, no counter can drift from the stored numbers,
    // and a deleted last number is drawn again. Other conflicts start the save again, patiently.
    //
    // A deleted number leaves rows under it in other tables (its count of lines stays, at 0).
    // When another client made and deleted the number after this snapshot began, the row is
    // unseen here: the count's trigger finds nothing to update and its insert meets the key. A
    // new transaction sees the row and saves under the same, free number; so a key of another
    // table that names the number starts the save again. Refused again from a later snapshot,
    // the row truly holds the number (lines left without their header): it is passed as taken.
    const QString headerTable = QLatin1Char('"') + table.trimmed().toUpper() + QLatin1Char('"');
    QElapsedTimer timer;
    timer.start();
    QString code;
    QSet<QString> startedAgainFor;
    BillSql::transact(
        db, failedText,
        [&] {
            code = GetBillCode(db, table, column, header);
            for (;;) {
                try {
                    save(code);
                    return;
                } catch (const SqlError &e) {
                    // The header's key names its table, another table's key the number among its
                    // values; any other key is the document's own fault.
                    if (e.kind() != SqlError::Kind::UniqueKey)
                        throw;
                    if (!e.message().contains(headerTable, Qt::CaseInsensitive)) {
                        if (!e.message().contains(QLatin1Char('\'') + code + QLatin1Char('\'')))
                            throw;
                        if (!startedAgainFor.contains(code)) {
                            startedAgainFor.insert(code);
                            throw SqlError(e.message(), SqlError::Kind::Conflict);
                        }
                    }
                    if (code.size() <= 6 || timer.elapsed() >= patience.count())
                        throw SqlError(e.message(), SqlError::Kind::Conflict);
                }
                code = numbered(code.chopped(6), code.right(5).toInt() + 1);
            }
        },
        patience);
    return code;
}

} // namespace BillNumbering

/*
 * Answers the entry window's read-only questions through the Tdm it is given. Codes and names are
 * trimmed before they are bound as parameters, so stray spaces typed in the grid do not cause
 * false misses.
 */
#include "engine/documents/BillFormStore.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/WarehouseStore.h"

#include <QSet>

namespace {
// Codes looked up per statement; a document holds at most 200 lines.
constexpr int kCodesPerQuery = 100;
} // namespace

QStringList activeWarehouseNames(Tdm &dm)
{
    return WarehouseStore(dm).names(true);
}

QStringList unknownGoodsCodes(Tdm &dm, const QStringList &codes)
{
    // Duplicates are removed first so that each code is queried once and reported once. Blank
    // entries are dropped, and an empty input runs no query and returns an empty list.
    QStringList distinct;
    QSet<QString> seen;
    for (const QString &code : codes) {
        const QString trimmed = code.trimmed();
        if (!trimmed.isEmpty() && !seen.contains(trimmed)) {
            seen.insert(trimmed);
            distinct << trimmed;
        }
    }
    QSet<QString> known;
    // Codes are sent in batches of kCodesPerQuery placeholders, so 250 distinct codes run three
    // queries of 100, 100 and 50.
    for (int first = 0; first < distinct.size(); first += kCodesPerQuery) {
        const QStringList chunk = distinct.mid(first, kCodesPerQuery);
        QStringList marks;
        QVariantList params;
        for (const QString &code : chunk) {
            marks << QStringLiteral("?");
            params << code;
        }
        const DataSet rows = dm.query(
            QStringLiteral("SELECT SPCODE FROM ZLSPINFO WHERE SPCODE IN (%1)").arg(marks.join(QLatin1Char(','))),
            params);
        for (int row = 0; row < rows.rowCount(); ++row)
            known.insert(rows.value(row, 0).toString().trimmed());
    }
    QStringList unknown;
    for (const QString &code : distinct)
        if (!known.contains(code))
            unknown << code;
    return unknown;
}

bool isEmployeeName(Tdm &dm, const QString &name)
{
    return !dm.query(QStringLiteral("SELECT FIRST 1 EMPNAME FROM ZLEMPLOYEE WHERE EMPNAME = ?"), {name.trimmed()})
                .isEmpty();
}

Decimal partnerBalance(Tdm &dm, const QString &balanceColumn, const QString &partnerCode)
{
    const DataSet row = dm.query(
        QStringLiteral("SELECT %1 FROM ZLCUSTOM WHERE CUSCODE = ?").arg(Sql::identifier(balanceColumn.trimmed())),
        {partnerCode.trimmed()});
    // When no partner row matches, a default-constructed Decimal is returned instead of reading a
    // value.
    return row.isEmpty() ? Decimal() : DbDecimal::fromDb(row.value(0, 0));
}

/*
 * Turns a list window's typed filter into one SqlWhere on its source, adding a condition for each
 * part that is set. Column names pass through Sql::identifier or are fixed text, and the user's
 * values are bound.
 */
#include "engine/core/ListFilter.h"

#include "engine/core/FieldSearch.h"
#include "engine/core/SqlStatement.h"

SqlWhere ListWhere(const ListSource &source, const ListFilter &filter)
{
    SqlWhere where;
    if (!source.typeColumn.isEmpty())
        where.add(Sql::identifier(source.typeColumn) + QStringLiteral(" = ?"), {source.typeValue});
    if (filter.period)
        where.add(Sql::identifier(source.dateColumn) + QStringLiteral(" BETWEEN ? AND ?"),
                  {filter.period->begin, filter.period->end});
    if (filter.match) {
        const FieldMatch &match = *filter.match;
        // The keyword is trimmed and parsed: " 42 " binds 42, while "4a" adds 1 = 0 and so matches
        // no row.
        if (match.exact && match.wholeNumbers) {
            bool whole = false;
            const qlonglong number = match.keyword.trimmed().toLongLong(&whole);
            where.add(whole ? SqlWhere(Sql::identifier(match.column) + QStringLiteral(" = ?"), {number})
                            : SqlWhere(QStringLiteral("1 = 0")));
        } else {
            where.add(FieldMatchWhere(Sql::identifier(match.column), match.keyword, match.exact));
        }
    }
    // The same day is bound as both ends of the range on the text column.
    if (filter.day)
        where.add(Sql::identifier(filter.day->column) + QStringLiteral(" BETWEEN ? AND ?"),
                  {filter.day->day, filter.day->day});
    if (filter.approved)
        where.add(*filter.approved ? QStringLiteral("ISSH = TRUE") : QStringLiteral("ISSH = FALSE"));
    if (filter.settled)
        where.add(*filter.settled ? QStringLiteral("ISOVER = TRUE") : QStringLiteral("ISOVER = FALSE"));
    if (filter.fullyDelivered)
        where.add(*filter.fullyDelivered ? QStringLiteral("BILLQTY = BILLDHQTY")
                                         : QStringLiteral("BILLQTY <> BILLDHQTY"));
    // An empty list adds 1 = 0, so no row is shown.
    if (filter.classIds) {
        QVariantList ids;
        for (int id : *filter.classIds)
            ids << id;
        where.add(ids.isEmpty() ? SqlWhere(QStringLiteral("1 = 0")) : SqlWhere::in(QStringLiteral("CLASSID"), ids));
    }
    // activeOnly and inState are ignored when the source has no state column.
    if (filter.activeOnly && !source.stateColumn.isEmpty())
        where.add(Sql::identifier(source.stateColumn) + QStringLiteral(" = TRUE"));
    if (filter.inState && !source.stateColumn.isEmpty())
        where.add(Sql::identifier(source.stateColumn) +
                  (*filter.inState ? QStringLiteral(" = TRUE") : QStringLiteral(" = FALSE")));
    // Skipped entirely when no columns are given. Otherwise one LIKE per column is built with the
    // same %keyword% pattern bound for each, and the parts are joined with OR.
    if (filter.anyColumn && !filter.anyColumn->columns.isEmpty()) {
        const QString pattern = QLatin1Char('%') + ClipSearchKeyword(filter.anyColumn->keyword) + QLatin1Char('%');
        QStringList parts;
        QVariantList params;
        for (const QString &column : filter.anyColumn->columns) {
            parts << Sql::identifier(column) + QStringLiteral(" LIKE ") + SearchKeywordParam();
            params << pattern;
        }
        where.add(parts.join(QStringLiteral(" OR ")), params);
    }
    return where;
}

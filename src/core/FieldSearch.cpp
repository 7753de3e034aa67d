/*
 * Finds a search field by its English name and builds the WHERE term for a field search. The term
 * is an equality or a contains match, with the keyword bound as a parameter.
 */
#include "core/FieldSearch.h"

namespace {

QString keywordParam()
{
    // The two extra characters leave room for the "%" signs that the contains match wraps around
    // the keyword.
    return QStringLiteral("CAST(? AS VARCHAR(%1))").arg(kSearchKeywordLength + 2);
}

} // namespace

std::optional<TFieldObj> FindSearchField(const QList<TFieldObj> &fields, const QString &name)
{
    const QString wanted = name.trimmed();
    for (const TFieldObj &field : fields)
        if (!wanted.isEmpty() && field.FEnName.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return field;
    return std::nullopt;
}

SqlWhere FieldMatchWhere(const QString &column, const QString &value, bool exact)
{
    if (exact)
        return SqlWhere(column + QStringLiteral(" = ") + keywordParam(), {value});
    return SqlWhere(column + QStringLiteral(" LIKE ") + keywordParam(),
                    {QStringLiteral("%") + value + QStringLiteral("%")});
}

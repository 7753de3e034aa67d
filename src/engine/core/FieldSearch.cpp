/*
 * Builds the WHERE part of a one-column list search, matching the column name only against the
 * list's own fields and always binding the keyword as a parameter.
 */
#include "engine/core/FieldSearch.h"

QString SearchKeywordParam()
{
    // With kSearchKeywordLength 1000 this gives "CAST(? AS VARCHAR(1002))", leaving room for the
    // two "%".
    return QStringLiteral("CAST(? AS VARCHAR(%1))").arg(kSearchKeywordLength + 2);
}

QString ClipSearchKeyword(const QString &keyword)
{
    return keyword.left(kSearchKeywordLength);
}

std::optional<TFieldObj> FindSearchField(const QList<TFieldObj> &fields, const QString &name)
{
    const QString wanted = name.trimmed();
    // A blank name never matches, so it gives nullopt.
    for (const TFieldObj &field : fields)
        if (!wanted.isEmpty() && field.FEnName.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return field;
    return std::nullopt;
}

// The value is clipped before the "%" are added, so a pattern never exceeds the cast width.
SqlWhere FieldMatchWhere(const QString &column, const QString &value, bool exact)
{
    if (exact)
        return SqlWhere(column + QStringLiteral(" = ") + SearchKeywordParam(), {ClipSearchKeyword(value)});
    return SqlWhere(column + QStringLiteral(" LIKE ") + SearchKeywordParam(),
                    {QStringLiteral("%") + ClipSearchKeyword(value) + QStringLiteral("%")});
}

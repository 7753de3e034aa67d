#pragma once

#include "engine/core/PagedQuery.h"
#include "engine/core/TFieldObj.h"

#include <QList>

#include <optional>

// The search on one column of a list: the column is always one of the list's own search
// fields, the keyword always a bound value.

// Longest keyword a search box takes; the bound value is typed wide enough for it and two "%",
// so a keyword longer than the column simply finds nothing.
constexpr int kSearchKeywordLength = 1000;

// The field whose column is name (both trimmed, without regard to case); nullopt for any other
// name, so text that is not one of the fields never reaches a statement.
std::optional<TFieldObj> FindSearchField(const QList<TFieldObj> &fields, const QString &name);

// "CAST(? AS VARCHAR(n))": the marker of a keyword or "%keyword%" pattern, typed wide enough
// that the database does not type it after a shorter column and fail when it fetches.
QString SearchKeywordParam();
// The keyword clipped to kSearchKeywordLength.
QString ClipSearchKeyword(const QString &keyword);

// "column = ?" with the value when exact, else "column LIKE ?" with "%value%".
SqlWhere FieldMatchWhere(const QString &column, const QString &value, bool exact);

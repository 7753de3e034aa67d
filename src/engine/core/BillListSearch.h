#pragma once

#include "engine/core/ListFilter.h"
#include "engine/core/TFieldObj.h"
#include "engine/core/TSearchObj.h"

#include <QDate>
#include <QList>

#include <optional>

class Tdm;

// The periods and search conditions of the document lists, and the settlement check of their
// un-approve command.

// The text form of the period dates.
inline constexpr const char *kPeriodDateFormat = "yyyy-MM-dd";

// First to last day of the day's month.
DatePeriod MonthPeriod(const QDate &day);
// The period of a year-list item: "今年", "去年", "前年" count from today's year, "上一年" and
// "下一年" from shownYear (the year of the period shown). nullopt for any other text.
std::optional<DatePeriod> YearItemPeriod(const QString &item, const QDate &today, int shownYear);
// The period of a month-list item in the year: "1月份" ... "12月份", "全年", "上半年" (January
// to June), "下半年" (from the first of June to December). nullopt for any other text.
std::optional<DatePeriod> MonthItemPeriod(const QString &item, int year);

// The filter of a search: the period; when both the field and the keyword are non-blank, the
// field matched (substring when FLike, else exact); the approval state. nullopt when the field is
// not one of fields (the list's own search columns) or a period date is not a "yyyy-MM-dd" date:
// such a search runs nothing.
std::optional<ListFilter> BillSearchFilter(const TSearchObj &search, const QList<TFieldObj> &fields);

// True when a settlement line (SKFKBILL_2) names the document (code trimmed). Throws SqlError
// when the database fails.
bool IsBillSettled(Tdm &dm, const QString &billCode);

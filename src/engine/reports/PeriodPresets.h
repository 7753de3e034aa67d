#pragma once

#include "engine/core/ListFilter.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The period choices of the month and year sales reports: each sets the days of the report.
namespace PeriodPresets {

// "本月", "上月", "下月", "近2月", "近6月", "今年", "上半年", "下半年".
QStringList monthItems();
// "今年", "去年", "近2年" ... "近10年".
QStringList yearItems();

// The days a month choice sets, from today and the end day shown ("上月" and "下月" step from
// its month); nothing for a text that is no choice.
std::optional<DatePeriod> month(const QString &item, const QDate &today, const QDate &shownEnd);
// The days a year choice sets; nothing for a text that is no choice.
std::optional<DatePeriod> year(const QString &item, const QDate &today);

} // namespace PeriodPresets

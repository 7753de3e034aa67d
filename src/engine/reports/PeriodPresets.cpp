/*
 * Turns the text of a period choice into the first and last day it covers, and gives the lists of
 * those texts that the month and year reports offer. month() and year() compare the trimmed text
 * against the same literals the lists hold, so an item taken from a list resolves, and any other
 * text gives nothing.
 */
#include "engine/reports/PeriodPresets.h"

namespace PeriodPresets {

namespace {

// The month of the day, whole.
DatePeriod wholeMonth(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    // Adding a month to the first and stepping back one day gives the month's last day whatever
    // its length: a February day in a leap year gives the 1st to the 29th.
    return DatePeriod{first, first.addMonths(1).addDays(-1)};
}

DatePeriod wholeYears(int first, int last)
{
    return DatePeriod{QDate(first, 1, 1), QDate(last, 12, 31)};
}

} // namespace

QStringList monthItems()
{
    return {QStringLiteral("本月"),  QStringLiteral("上月"), QStringLiteral("下月"),   QStringLiteral("近2月"),
            QStringLiteral("近6月"), QStringLiteral("今年"), QStringLiteral("上半年"), QStringLiteral("下半年")};
}

QStringList yearItems()
{
    QStringList items{QStringLiteral("今年"), QStringLiteral("去年")};
    // Built with the same pattern that year() tests, so each listed text is matched there.
    for (int n = 2; n <= 10; ++n)
        items << QStringLiteral("近%1年").arg(n);
    return items;
}

std::optional<DatePeriod> month(const QString &item, const QDate &today, const QDate &shownEnd)
{
    const QString choice = item.trimmed();
    const DatePeriod thisMonth = wholeMonth(today);
    if (choice == QStringLiteral("本月"))
        return thisMonth;
    // Steps from the month of shownEnd, not of today: with shownEnd in March it gives the whole of
    // February, and with shownEnd at the end of that February it gives the whole of January.
    if (choice == QStringLiteral("上月"))
        return wholeMonth(QDate(shownEnd.year(), shownEnd.month(), 1).addMonths(-1));
    if (choice == QStringLiteral("下月"))
        return wholeMonth(QDate(shownEnd.year(), shownEnd.month(), 1).addMonths(1));
    // Both ranges include the current month: in March, the two-month choice runs from February 1
    // to March 31, and the six-month one from October 1 of the year before.
    if (choice == QStringLiteral("近2月"))
        return DatePeriod{thisMonth.begin.addMonths(-1), thisMonth.end};
    if (choice == QStringLiteral("近6月"))
        return DatePeriod{thisMonth.begin.addMonths(-5), thisMonth.end};
    if (choice == QStringLiteral("今年"))
        return wholeYears(today.year(), today.year());
    if (choice == QStringLiteral("上半年"))
        return DatePeriod{QDate(today.year(), 1, 1), QDate(today.year(), 6, 30)};
    // The second half starts in July, so June is never in both halves.
    if (choice == QStringLiteral("下半年"))
        return DatePeriod{QDate(today.year(), 7, 1), QDate(today.year(), 12, 31)};
    return std::nullopt;
}

std::optional<DatePeriod> year(const QString &item, const QDate &today)
{
    const QString choice = item.trimmed();
    const int y = today.year();
    if (choice == QStringLiteral("今年"))
        return wholeYears(y, y);
    if (choice == QStringLiteral("去年"))
        return wholeYears(y - 1, y - 1);
    // n years ending with this one: for n = 3 this is January 1 of y-2 to December 31 of y.
    for (int n = 2; n <= 10; ++n)
        if (choice == QStringLiteral("近%1年").arg(n))
            return wholeYears(y - (n - 1), y);
    return std::nullopt;
}

} // namespace PeriodPresets

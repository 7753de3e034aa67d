/*
 * Turns the year and month list items of the document lists into date periods, builds a list
 * filter from a search object, and checks whether a document has a settlement line. The period
 * helpers depend only on their arguments. BillSearchFilter checks the search against the list's
 * own search fields and the shared period date format before anything queries. IsBillSettled is
 * the only function here that touches the database.
 */
#include "engine/core/BillListSearch.h"

#include "engine/core/FieldSearch.h"
#include "engine/core/UnitDm.h"

#include <QRegularExpression>

namespace {

DatePeriod wholeYear(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31)};
}

QDate periodDate(const QString &text)
{
    // Text not in "yyyy-MM-dd" form, blank text included, gives an invalid QDate, which
    // BillSearchFilter then rejects.
    return QDate::fromString(text.trimmed(), QLatin1String(kPeriodDateFormat));
}

} // namespace

DatePeriod MonthPeriod(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    // Adding a month to the first and stepping back one day lands on the month's last day whatever
    // its length: for February of a leap year, the first of March minus one day is the 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

std::optional<DatePeriod> YearItemPeriod(const QString &item, const QDate &today, int shownYear)
{
    const QString text = item.trimmed();
    if (text == QStringLiteral("今年"))
        return wholeYear(today.year());
    if (text == QStringLiteral("去年"))
        return wholeYear(today.year() - 1);
    if (text == QStringLiteral("前年"))
        return wholeYear(today.year() - 2);
    if (text == QStringLiteral("上一年"))
        return wholeYear(shownYear - 1);
    if (text == QStringLiteral("下一年"))
        return wholeYear(shownYear + 1);
    return std::nullopt;
}

std::optional<DatePeriod> MonthItemPeriod(const QString &item, int year)
{
    const QString text = item.trimmed();
    if (text == QStringLiteral("全年"))
        return wholeYear(year);
    if (text == QStringLiteral("上半年"))
        return DatePeriod{QDate(year, 1, 1), QDate(year, 6, 30)};
    if (text == QStringLiteral("下半年"))
        return DatePeriod{QDate(year, 6, 1), QDate(year, 12, 31)};
    // Static, so the pattern is compiled once. One or two digits are accepted, so "03月份" gives
    // March, while "13月份" matches and is then rejected by the range check below; text that does
    // not match leaves month 0 and is rejected the same way.
    static const QRegularExpression monthItem(QStringLiteral("^(\\d{1,2})月份$"));
    const QRegularExpressionMatch match = monthItem.match(text);
    const int month = match.hasMatch() ? match.captured(1).toInt() : 0;
    if (month < 1 || month > 12)
        return std::nullopt;
    return MonthPeriod(QDate(year, month, 1));
}

std::optional<ListFilter> BillSearchFilter(const TSearchObj &search, const QList<TFieldObj> &fields)
{
    const QDate begin = periodDate(search.FBeginDate);
    const QDate end = periodDate(search.FEndDate);
    if (!begin.isValid() || !end.isValid())
        return std::nullopt;
    ListFilter filter;
    filter.period = DatePeriod{begin, end};
    const QString value = search.FFieldValue.trimmed();
    // A blank field name or a blank keyword drops the field condition entirely, leaving only the
    // period and the approval state.
    if (!search.FFieldName.trimmed().isEmpty() && !value.isEmpty()) {
        const std::optional<TFieldObj> field = FindSearchField(fields, search.FFieldName);
        if (!field)
            return std::nullopt;
        filter.match = FieldMatch{field->FEnName.trimmed(), value, !search.FLike};
    }
    // Any other approval state leaves approved unset, so approved and unapproved documents are
    // both listed.
    if (search.FBs == bsComfir)
        filter.approved = true;
    else if (search.FBs == bsCancel)
        filter.approved = false;
    return filter;
}

bool IsBillSettled(Tdm &dm, const QString &billCode)
{
    // FIRST 1 stops at the first matching settlement line, since only its existence matters.
    return !dm.query(QStringLiteral("SELECT FIRST 1 BUSBILLCODE FROM SKFKBILL_2 WHERE BUSBILLCODE = ?"),
                     {billCode.trimmed()})
                .isEmpty();
}

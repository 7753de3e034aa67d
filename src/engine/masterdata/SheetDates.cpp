/*
 * Decides whether a cell's number format shows a date and turns serial day numbers into QDate,
 * QDateTime or QTime values. fromSerial splits a serial into day and fraction, rounds the fraction
 * with roundToSecond, maps the day onto the calendar of the chosen epoch and builds the result
 * with dateValue.
 */
#include "engine/masterdata/SheetDates.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace SheetDates {

bool isBuiltInDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool isDateFormatCode(QStringView code)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // An unclosed quote or bracket sets i to the end and stops the scan. A backslash,
        // underscore or star skips the next character as well, so "\d" alone holds no date token.
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            i = end < 0 ? code.size() : end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else {
            switch (c.toLower().unicode()) {
            case u'y':
            case u'm':
            case u'd':
            case u'h':
            case u's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

DayAndSecond roundToSecond(qint64 day, double secondsOfDay)
{
    qint64 second = std::llround(secondsOfDay);
    // llround may reach 86400, which carries into the next day: 86399.6 seconds becomes the next
    // day at second 0.
    if (second >= 86400) {
        ++day;
        second -= 86400;
    }
    return {day, int(second)};
}

QVariant dateValue(QDate date, int second)
{
    if (second == 0)
        return date;
    return QDateTime(date, QTime(0, 0).addSecs(second));
}

QVariant fromSerial(double serial, bool system1904)
{
    // The negated comparison also sends NaN back unchanged, along with negatives and serials above
    // 3e6.
    if (!(serial >= 0.0) || serial > 3.0e6)
        return serial;
    const double whole = std::floor(serial);
    const auto [days, second] = roundToSecond(qint64(whole), (serial - whole) * 86400.0);
    // A serial below 1 keeps only its time: 0.5 gives QTime 12:00:00.
    if (days == 0)
        return QTime(0, 0).addSecs(second);
    QDate date;
    if (system1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 60)
        date = QDate(1899, 12, 31).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28);
    else
        date = QDate(1899, 12, 30).addDays(days);
    if (date.year() > 9999)
        return serial;
    return dateValue(date, second);
}

} // namespace SheetDates

#pragma once

#include <QDate>
#include <QStringView>
#include <QVariant>

// How both workbook readers tell a date cell from a number: by its number format, and the
// serial day number turned into a date, a date-time or a time of day.
namespace SheetDates {

// Built-in number formats that show dates or times, with the East Asian ones.
bool isBuiltInDateFormat(int id);

// A format code shows a date or time when a y, m, d, h or s token stands outside quoted text,
// [colour/locale/condition] brackets, escaped characters and the fill and padding characters.
bool isDateFormatCode(QStringView code);

// A serial day number: days since the epoch, the fraction the time of day. The 1900 system
// counts the 29th of February 1900 that never was (serial 60, read as the 28th), so serials
// from 61 on are one day ahead of a plain count. A serial below 1 is a time of day alone, in
// either system. Serials outside the years a date can have stay numbers.
QVariant fromSerial(double serial, bool system1904);

// A day and a time of day in seconds, the time rounded to the nearest second: half a second
// before midnight is the next day's midnight. Both the serial numbers and the ISO 8601 dates
// of a sheet are rounded by it, so one moment reads the same whichever way it is stored.
struct DayAndSecond {
    qint64 day;
    int second; // 0 to 86399
};
DayAndSecond roundToSecond(qint64 day, double secondsOfDay);

// A date with its time of day: a QDate at midnight, else a QDateTime.
QVariant dateValue(QDate date, int second);

} // namespace SheetDates

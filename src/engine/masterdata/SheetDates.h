#pragma once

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

} // namespace SheetDates

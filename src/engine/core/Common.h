#pragma once

#include "engine/core/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Helpers shared by the whole program that need no window (the message boxes and other
// window helpers are in widgets/CommonDialogs.h).

// The trimmed text is a date "yyyy-mm-dd" (month and day may have one digit).
bool IsValidDate(const QString &text);
QDate LastDayOfMonth(const QDate &date);

// The statement before its first "WHERE", upper-cased; a statement without one unchanged.
QString SqlBeforeWhere(const QString &sql);

// The amount rounded to fen in capital numerals, every digit with its unit:
// 100 gives "壹佰零拾零元零角零分".
QString MoneyToChinese(Decimal amount);

// Version of the program's own executable (other files carry no version here): the full
// version text, and major and minor joined by "."; empty for any other file.
QString GetFileVersionStr(const QString &fileName);
QString GetMajorMinorVersion(const QString &fileName);

// A numeric field value as an exact four-decimal amount.
Decimal BcdToCurrency(const QVariant &value);

// Base64 (RFC 4648, "=" padding) of the text's UTF-8 bytes, on one line so it fits an INI
// value; decoding ignores line breaks.
QString Base64Encode(const QString &text);
QString Base64Decode(const QString &text);

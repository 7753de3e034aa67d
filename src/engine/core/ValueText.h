#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QVariant>

// How a cell value is written as text where the places that write it differ.
struct ValueTextStyle {
    // The words for a flag.
    QLatin1StringView trueText{"True"};
    QLatin1StringView falseText{"False"};
    // A date-time at 00:00:00 is written as its date alone.
    bool midnightAsDate = false;
    // A double (or float) as a spreadsheet shows it: a whole number below 10^15 in full (a
    // 13-digit barcode keeps its digits), any other with at most 15 significant digits ("0.3"
    // for 0.1 + 0.2), in plain digits from 10^-20 up to 10^21 and as "2.5E+25" beyond.
    // Otherwise a double is its shortest exact text ("0.30000000000000004", "1e+20").
    bool sheetNumbers = false;
};

// A spreadsheet cell's text: "TRUE"/"FALSE", numbers as the sheet shows them.
inline constexpr ValueTextStyle kSheetValueText{
    .trueText = QLatin1StringView("TRUE"), .falseText = QLatin1StringView("FALSE"), .sheetNumbers = true};
// A report expression's text: a date-time at midnight is its date.
inline constexpr ValueTextStyle kReportValueText{.midnightAsDate = true};

// A cell value as text: empty for null; a flag as the style's words; QDate "yyyy-MM-dd",
// QDateTime "yyyy-MM-dd hh:mm:ss", QTime "hh:mm:ss"; a Decimal as Decimal::toString(); a double
// as the style says; anything else as Qt writes it. The default style is the one an export
// writes and a grid shows.
QString valueText(const QVariant &value, const ValueTextStyle &style = {});

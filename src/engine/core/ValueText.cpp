/*
 * Turns a cell value into text, with a ValueTextStyle choosing the words for a flag, whether a
 * midnight date-time drops its time, and whether a double is written as a spreadsheet shows it.
 * valueText checks for a Decimal first, then switches on the Qt type id and sends doubles and
 * floats to sheetNumberText only when the style asks. sheetNumberText writes a whole number below
 * 10^15 as an integer. Any other finite value is rounded to 15 significant digits in scientific
 * form, and its digits and exponent are then rebuilt as plain digits or "E" notation.
 */
#include "engine/core/ValueText.h"

#include "engine/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace {

// A double as a spreadsheet shows it (see ValueTextStyle::sheetNumbers).
QString sheetNumberText(double x)
{
    // NaN and infinities are left to Qt's own text.
    if (!std::isfinite(x))
        return QString::number(x);
    // A 13-digit barcode such as 4006381333931.0 prints as "4006381333931" with no exponent.
    if (std::fabs(x) < 1e15 && x == std::trunc(x))
        return QString::number(qint64(x));

    char buffer[40];
    // Fourteen digits after the point make 15 significant digits. For 0.1 + 0.2 the text is
    // "3.00000000000000e-01", which trims to the digits "3" with exponent -1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    const std::string_view text(buffer, std::size_t(result.ptr - buffer)); // "-d.dddddddddddddde+XX"
    const bool negative = text.front() == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = mantissaStart; i < e; ++i)
        if (text[i] != '.')
            digits.push_back(text[i]);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    // Built by appends: GCC 12's optimiser warns falsely on "literal" + std::string.
    std::string out;
    if (negative)
        out.push_back('-');
    // For 2.5e25 the digits are "25" and the exponent 25, giving "2.5E+25".
    if (exponent >= 21 || exponent < -20) {
        out.append(digits, 0, 1);
        if (digits.size() > 1)
            out.append(1, '.').append(digits, 1, std::string::npos);
        out.append(exponent < 0 ? "E-" : "E+");
        out.append(std::to_string(std::abs(exponent)));
    } else if (exponent >= 0) {
        // For 1234.5 the digits are "12345" with exponent 3, so there are 4 whole digits and the
        // text is "1234.5". For 1.2e20 the digits "12" are padded with zeros to 21 whole digits.
        const std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out.append(digits).append(whole - digits.size(), '0');
        } else {
            out.append(digits, 0, whole).append(1, '.').append(digits, whole, std::string::npos);
        }
    } else {
        // For 0.005 the exponent is -3, which needs two zeros after "0." before the digits, giving
        // "0.005".
        out.append("0.").append(std::size_t(-exponent - 1), '0').append(digits);
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QString valueText(const QVariant &value, const ValueTextStyle &style)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A Decimal is matched by its meta type before the switch, because its id is not among the
    // cases below.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QString(style.trueText) : QString(style.falseText);
    case QMetaType::Double:
    case QMetaType::Float:
        return style.sheetNumbers ? sheetNumberText(value.toDouble()) : value.toString();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // A date-time drops its time only when the style asks and the time is exactly 00:00:00.
        return at.toString(style.midnightAsDate && at.time() == QTime(0, 0) ? QStringLiteral("yyyy-MM-dd")
                                                                            : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

/*
 * Implements Decimal's parsing, formatting and arithmetic on its count of ten-thousandths.
 * Intermediates are widened to 128 bits so products cannot wrap before checked() refuses a result
 * outside the 64-bit range. Every rounding goes through divRoundHalfAway, with the requested
 * decimals clamped to 0..4 and turned into a step from kPow10.
 */
#include "engine/core/Decimal.h"

#include <limits>

namespace {

using Wide = __int128;

// Indexed by kScale minus the wanted decimals: 2 decimals give step 100, so units round to whole
// hundreds.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

Decimal checked(Wide units)
{
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw DecimalOverflow("数值超出范围");
    return Decimal::fromUnits(static_cast<std::int64_t>(units));
}

// Integer division rounding half away from zero; divisor must be positive.
Wide divRoundHalfAway(Wide value, Wide divisor)
{
    Wide q = value / divisor;
    Wide r = value % divisor;
    if (r < 0)
        r = -r;
    // Division truncates toward zero, so the remainder is compared by magnitude: -150 / 100 gives
    // q -1 and r 50, and 2*50 >= 100 moves q to -2.
    if (2 * r >= divisor)
        q += value < 0 ? -1 : 1;
    return q;
}

int clampDecimals(int decimals)
{
    return decimals < 0 ? 0 : (decimals > Decimal::kScale ? Decimal::kScale : decimals);
}

} // namespace

Decimal Decimal::fromInt(std::int64_t whole)
{
    return checked(Wide(whole) * kUnit);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    Wide whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        whole = whole * 10 + (text[i].unicode() - u'0');
        if (whole > Wide(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        ++wholeDigits;
    }
    Wide fraction = 0; // in ten-thousandths
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
            const int digit = text[i].unicode() - u'0';
            // Only four decimals are kept, the fifth decides rounding and later ones are ignored:
            // "0.00005" gives 1 unit.
            if (fractionDigits < kScale)
                fraction = fraction * 10 + digit;
            else if (fractionDigits == kScale)
                roundUp = digit >= 5;
            ++fractionDigits;
        }
    }
    // Rejects trailing characters, and a sign or dot with no digit at all, such as "-" or ".".
    if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    // A short fraction is scaled up to ten-thousandths: "12.5" has fraction 5, which becomes 5000,
    // so units are 125000.
    for (int d = fractionDigits; d < kScale; ++d)
        fraction *= 10;
    Wide units = whole * kUnit + fraction + (roundUp ? 1 : 0);
    if (negative)
        units = -units;
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(units));
}

Decimal Decimal::abs() const
{
    return m_units < 0 ? -*this : *this;
}

QString Decimal::toString() const
{
    // Formats at full scale, then trims trailing zeros and a bare dot: 5.0000 becomes "5".
    QString text = format(u"0.0000");
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

int Decimal::decimalsOfPattern(QStringView pattern)
{
    const qsizetype dot = pattern.indexOf(u'.');
    if (dot < 0)
        return 0;
    int zeros = 0;
    for (qsizetype i = dot + 1; i < pattern.size(); ++i)
        if (pattern[i] == u'0' || pattern[i] == u'#')
            ++zeros;
    return clampDecimals(zeros);
}

Decimal Decimal::rounded(int decimals) const
{
    const std::int64_t step = kPow10[kScale - clampDecimals(decimals)];
    // Rounds to a multiple of the step: 12345 units to 2 decimals is 123 times 100, 12300 units.
    return checked(divRoundHalfAway(m_units, step) * step);
}

QString Decimal::format(QStringView pattern) const
{
    const int decimals = decimalsOfPattern(pattern);
    const Wide step = kPow10[kScale - decimals];
    Wide scaled = divRoundHalfAway(m_units, step); // in units of 10^-decimals
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    const Wide divisor = kPow10[decimals];
    const Wide whole = scaled / divisor;
    const Wide fraction = scaled % divisor;

    QString text;
    if (negative)
        text += u'-';
    text += QString::number(static_cast<qulonglong>(whole));
    if (decimals > 0) {
        text += u'.';
        text += QString::number(static_cast<qulonglong>(fraction)).rightJustified(decimals, u'0');
    }
    return text;
}

QString Decimal::formatAtLeast(QStringView pattern) const
{
    int decimals = kScale;
    // Counts the value's decimals by dropping trailing zero places: 12300 units divides by 10 and
    // 100 but not 1000, leaving 2.
    while (decimals > 0 && m_units % kPow10[kScale - decimals + 1] == 0)
        --decimals;
    if (decimals <= decimalsOfPattern(pattern))
        return format(pattern);
    return format(QStringLiteral("0.") + QString(decimals, u'0'));
}

Decimal Decimal::operator-() const
{
    return checked(-Wide(m_units));
}

Decimal Decimal::operator+(Decimal other) const
{
    return checked(Wide(m_units) + other.m_units);
}

Decimal Decimal::operator-(Decimal other) const
{
    return checked(Wide(m_units) - other.m_units);
}

Decimal Decimal::operator*(Decimal other) const
{
    // The 128-bit product is in hundred-millionths; one division by kUnit returns it to units with
    // a single rounding.
    return checked(divRoundHalfAway(Wide(m_units) * other.m_units, kUnit));
}

Decimal Decimal::multipliedBy(Decimal other, int decimals) const
{
    const std::int64_t step = kPow10[kScale - clampDecimals(decimals)];
    // Dividing by kUnit times the step at once rounds only once, then the result is scaled back to
    // units.
    return checked(divRoundHalfAway(Wide(m_units) * other.m_units, Wide(kUnit) * step) * step);
}

Decimal Decimal::dividedBy(Decimal divisor, int decimals) const
{
    if (divisor.m_units == 0)
        throw std::domain_error("除数为零");
    const std::int64_t step = kPow10[kScale - clampDecimals(decimals)];
    // Scaling the dividend by kUnit and the divisor by the step yields the quotient in the
    // requested decimals: 1 / 3 at 2 decimals is 10^8 / 3*10^6, rounding to 33, so 3300 units.
    Wide numerator = Wide(m_units) * kUnit;
    Wide denominator = Wide(divisor.m_units) * step;
    // divRoundHalfAway needs a positive divisor, so the sign moves to the numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return checked(divRoundHalfAway(numerator, denominator) * step);
}

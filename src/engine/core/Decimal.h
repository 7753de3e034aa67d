#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Exact fixed-point number for quantities, prices and amounts: a 64-bit count of
// ten-thousandths. All arithmetic and formatting work on that integer, never on double.
class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr std::int64_t kUnit = 10000;

    constexpr Decimal() = default;

    static constexpr Decimal fromUnits(std::int64_t units) { return Decimal(units); }
    static Decimal fromInt(std::int64_t whole);

    // Parses "[+-]digits[.[digits]]" or "[+-].digits" ("12", "-12.5", "5.", ".5"): ASCII
    // digits, at least one of them, surrounding blanks allowed. Digits beyond the fourth
    // decimal are rounded half away from zero. Returns nullopt for anything else, and for
    // values that do not fit.
    static std::optional<Decimal> parse(QStringView text);

    constexpr std::int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }
    constexpr bool isNegative() const { return m_units < 0; }
    Decimal abs() const;

    // Shortest exact text: "12.3456", "0.29", "-0.0001", "5".
    QString toString() const;

    // Formats with a display pattern "0." followed by 0 to 4 zeros ("0.", "0.0", ... "0.0000"),
    // rounding half away from zero. A pattern without '.' shows no decimals.
    QString format(QStringView pattern) const;
    static int decimalsOfPattern(QStringView pattern);
    // The pattern's decimals, or more where the value has more: a stored value shown for
    // editing keeps every decimal it has.
    QString formatAtLeast(QStringView pattern) const;

    // Rounds half away from zero to the given number of decimals (0..4).
    Decimal rounded(int decimals) const;

    Decimal operator-() const;
    Decimal operator+(Decimal other) const;
    Decimal operator-(Decimal other) const;
    // The exact product rounded half away from zero to four decimals.
    Decimal operator*(Decimal other) const;
    // The exact product rounded once, half away from zero, to `decimals` (0..4): rounding to four
    // decimals first and then again could move a half step (0.00495 -> 0.0050 -> 0.01).
    Decimal multipliedBy(Decimal other, int decimals) const;
    Decimal &operator+=(Decimal other) { return *this = *this + other; }
    Decimal &operator-=(Decimal other) { return *this = *this - other; }
    Decimal &operator*=(Decimal other) { return *this = *this * other; }

    // Division has no operator on purpose: the caller states the rounding. The quotient is
    // rounded half away from zero to `decimals` (0..4). Throws std::domain_error on a zero divisor.
    Decimal dividedBy(Decimal divisor, int decimals = kScale) const;

    constexpr auto operator<=>(const Decimal &) const = default;

private:
    constexpr explicit Decimal(std::int64_t units) : m_units(units) {}

    std::int64_t m_units = 0;
};

// Thrown when a result leaves the range of Decimal.
class DecimalOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

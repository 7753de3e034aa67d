/*
 * Tests Decimal, a fixed-point number whose units() count ten-thousandths (text "0.29" parses to
 * 2900 units), through parsing, text forms, arithmetic, comparison and format patterns. The two
 * parameterised suites run each row of a FormatCase or ParseCase table through one test body, and
 * the PrintTo overloads give gtest a readable label for each row. Each rounding these tests check
 * goes half away from zero. Overflow of the 64-bit unit count throws DecimalOverflow.
 */
#include "engine/core/Decimal.h"

#include <gtest/gtest.h>

namespace {

// Records a failure when the text does not parse, and returns zero so the calling test can go on.
Decimal dec(const char *text)
{
    const auto value = Decimal::parse(QString::fromUtf8(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal());
}

struct FormatCase {
    const char *value;
    const char *pattern;
    const char *expected;
};

void PrintTo(const FormatCase &c, std::ostream *os)
{
    *os << c.value << " as " << c.pattern;
}

class DecimalFormat : public ::testing::TestWithParam<FormatCase> {};

// "1.005" with "0.00" is 10050 units; the dropped third decimal is 5, so the value rounds up to
// 1.01, and -2.5 with "0." goes down to -3.
TEST_P(DecimalFormat, RoundsHalfAwayFromZero)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(dec(c.value).format(QString::fromUtf8(c.pattern)).toStdString(), c.expected)
        << c.value << " with " << c.pattern;
}

// The last three rows carry across a power of ten: 99999999999999.9999 at two decimals becomes
// 100000000000000.00. "-0.04" at one decimal prints "0.0", with no sign.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DecimalFormat,
    ::testing::Values(FormatCase{"1.005", "0.00", "1.01"}, FormatCase{"1.0049", "0.00", "1.00"},
                      FormatCase{"-2.5", "0.", "-3"}, FormatCase{"2.5", "0.", "3"},
                      FormatCase{"-1.005", "0.00", "-1.01"}, FormatCase{"0.05", "0.0", "0.1"},
                      FormatCase{"-0.04", "0.0", "0.0"}, // no negative zero
                      FormatCase{"-0.0001", "0.0000", "-0.0001"}, FormatCase{"0", "0.", "0"},
                      FormatCase{"0", "0.0000", "0.0000"}, FormatCase{"12.3456", "0.000", "12.346"},
                      FormatCase{"12.3455", "0.000", "12.346"}, FormatCase{"12.3454", "0.000", "12.345"},
                      FormatCase{"7", "0.00", "7.00"},
                      FormatCase{"99999999999999.9999", "0.0000", "99999999999999.9999"}, // 14 integer digits
                      FormatCase{"99999999999999.9999", "0.00", "100000000000000.00"},
                      FormatCase{"-99999999999999.5", "0.", "-100000000000000"}));

struct ParseCase {
    const char *text;
    bool valid;
    // The expected count of ten-thousandths; it is only checked when valid is true.
    std::int64_t units;
};

void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class DecimalParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DecimalParse, ExactOrRefused)
{
    const ParseCase &c = GetParam();
    const auto value = Decimal::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(value.has_value(), c.valid) << c.text;
    if (c.valid) {
        EXPECT_EQ(value->units(), c.units) << c.text;
    }
}

// A fifth decimal rounds the units: 1.23455 is 12345.5 units, so 12346. "922337203685477.5807" is
// exactly INT64_MAX units, so one more unit is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalParse,
    ::testing::Values(ParseCase{"0.29", true, 2900}, ParseCase{"1.005", true, 10050}, ParseCase{"-0.0001", true, -1},
                      ParseCase{" 12 ", true, 120000}, ParseCase{"+3.", true, 30000}, ParseCase{".5", true, 5000},
                      ParseCase{"1.23455", true, 12346}, // fifth decimal rounds half away
                      ParseCase{"-1.23455", true, -12346}, ParseCase{"1.23454999", true, 12345},
                      ParseCase{"99999999999999.9999", true, 999999999999999999LL},
                      ParseCase{"922337203685477.5807", true, INT64_MAX}, ParseCase{"922337203685477.5808", false, 0},
                      ParseCase{"", false, 0}, ParseCase{"-", false, 0}, ParseCase{".", false, 0},
                      ParseCase{"1,000", false, 0}, ParseCase{"1e3", false, 0}, ParseCase{"12a", false, 0},
                      ParseCase{"１２", false, 0})); // full-width digits are not numbers here

// Trailing zeros and a bare dot are dropped: "0.2900" prints "0.29" and "5.0" prints "5".
TEST(DecimalText, ToStringIsShortestExactForm)
{
    EXPECT_EQ(dec("0.2900").toString(), QStringLiteral("0.29"));
    EXPECT_EQ(dec("-0.0001").toString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(dec("5.0").toString(), QStringLiteral("5"));
    EXPECT_EQ(dec("-120").toString(), QStringLiteral("-120"));
    EXPECT_EQ(Decimal().toString(), QStringLiteral("0"));
}

TEST(DecimalArithmetic, ExactSumsAndRoundedProducts)
{
    // 0.1 + 0.2 is exactly 0.3, unlike in double.
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ(dec("5") - dec("7.25"), dec("-2.25"));
    // 3 times 133 hundredths is exactly 3.99, with no rounding needed.
    EXPECT_EQ(dec("3") * dec("1.33"), dec("3.99"));
    // 1.2345 * 1.5 = 1.85175 -> 1.8518; negative ties round away from zero too
    EXPECT_EQ(dec("1.2345") * dec("1.5"), dec("1.8518"));
    EXPECT_EQ(dec("-1.2345") * dec("1.5"), dec("-1.8518"));
    // 0.0001 squared is 0.00000001, well under half a unit, so it rounds to zero; 0.0001 * 0.5 is
    // exactly half a unit and rounds away to 0.0001.
    EXPECT_EQ(dec("0.0001") * dec("0.0001"), Decimal());
    EXPECT_EQ(dec("0.0001") * dec("0.5"), dec("0.0001"));
    EXPECT_EQ(-dec("2"), dec("-2"));
    EXPECT_EQ(dec("-2").abs(), dec("2"));
}

TEST(DecimalArithmetic, DivisionRoundsToTheRequestedDecimals)
{
    // With no decimals given, the quotient is rounded to four: 20 / 3 = 6.66666..., so 6.6667. A
    // negative divisor or dividend makes a negative result rounded the same way.
    EXPECT_EQ(dec("10").dividedBy(dec("3")), dec("3.3333"));
    EXPECT_EQ(dec("20").dividedBy(dec("3")), dec("6.6667"));
    EXPECT_EQ(dec("-20").dividedBy(dec("3")), dec("-6.6667"));
    EXPECT_EQ(dec("20").dividedBy(dec("-3")), dec("-6.6667"));
    EXPECT_EQ(dec("10").dividedBy(dec("4"), 0), dec("3")); // 2.5 -> 3
    EXPECT_EQ(dec("-10").dividedBy(dec("4"), 0), dec("-3"));
    EXPECT_EQ(dec("1").dividedBy(dec("8"), 2), dec("0.13")); // 0.125 -> 0.13
    // A zero divisor throws std::domain_error rather than DecimalOverflow.
    EXPECT_THROW((void)dec("1").dividedBy(Decimal()), std::domain_error);
}

TEST(DecimalArithmetic, RoundedKeepsValueAtPatternPrecision)
{
    // rounded(n) gives a Decimal at n decimals: 1.005 at 2 is 1.01, and 2.4999 at 0 is 2.
    EXPECT_EQ(dec("1.005").rounded(2), dec("1.01"));
    EXPECT_EQ(dec("-2.5").rounded(0), dec("-3"));
    EXPECT_EQ(dec("2.4999").rounded(0), dec("2"));
    EXPECT_EQ(dec("2.4999").rounded(4), dec("2.4999"));
}

TEST(DecimalArithmetic, OverflowThrowsInsteadOfWrapping)
{
    // INT64_MAX units is the largest Decimal, so adding one unit overflows. INT64_MIN has no
    // positive counterpart in int64, so negating it throws.
    const Decimal max = Decimal::fromUnits(INT64_MAX);
    EXPECT_THROW((void)(max + dec("0.0001")), DecimalOverflow);
    EXPECT_THROW((void)(max * dec("2")), DecimalOverflow);
    EXPECT_THROW((void)(-Decimal::fromUnits(INT64_MIN)), DecimalOverflow);
    // fromInt scales by 10,000: INT64_MAX / 1000 is about 9.2e15, and scaled it would be about
    // 9.2e19, past INT64_MAX.
    EXPECT_THROW((void)Decimal::fromInt(INT64_MAX / 1000), DecimalOverflow);
}

TEST(DecimalCompare, OrdersByValue)
{
    EXPECT_LT(dec("-0.0001"), Decimal());
    EXPECT_LT(dec("1.9999"), dec("2"));
    EXPECT_EQ(dec("2.50"), dec("2.5"));
    EXPECT_TRUE(dec("0.0000").isZero());
    EXPECT_TRUE(dec("-3").isNegative());
}

TEST(DecimalPattern, DecimalsOfPattern)
{
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0."), 0);
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0.0"), 1);
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0.00"), 2);
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0.000"), 3);
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0.0000"), 4);
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0"), 0);
    // Zeros after the dot are counted up to four, so "0.000000" gives 4; a pattern with no dot
    // gives 0.
    EXPECT_EQ(Decimal::decimalsOfPattern(u"0.000000"), 4);
}

} // namespace

// formatAtLeast pads to the pattern's decimals but never rounds digits away: 3.333 with "0.00"
// stays 3.333, 3.3 becomes 3.30, and "1.10" with "0.0" prints "1.1".
TEST(DecimalFormatAtLeast, AddsThePatternsDecimalsAndNeverDropsTheValues)
{
    const FormatCase cases[] = {
        {"3.333", "0.00", "3.333"},   {"3.3", "0.00", "3.30"},          {"2.5", "0.", "2.5"},   {"7", "0.000", "7.000"},
        {"-0.0001", "0.", "-0.0001"}, {"12.3456", "0.0000", "12.3456"}, {"1.10", "0.0", "1.1"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(dec(c.value).formatAtLeast(QString::fromUtf8(c.pattern)).toStdString(), c.expected)
            << c.value << " with " << c.pattern;
}

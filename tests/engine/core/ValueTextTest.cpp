/*
 * Checks valueText in its three styles, the default and the kSheetValueText and kReportValueText
 * ones, over a table of values. Each TextCase holds one value with the text expected in every
 * style, and one parameterised test compares all three. PrintTo and the name generator both use
 * the case's name, so failures and test names read as "Midnight" or "SumOfTenths".
 */
#include "engine/core/ValueText.h"

#include "engine/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

namespace {

// One value and its text in each style: the default (exports and grids), the spreadsheet's and
// the report's.
struct TextCase {
    const char *name;
    QVariant value;
    const char *plain;
    const char *sheet;
    const char *report;
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

class ValueTextStyles : public ::testing::TestWithParam<TextCase> {};

TEST_P(ValueTextStyles, WriteEachValueAsTheirPlaceExpects)
{
    const TextCase &c = GetParam();
    // Called without a style, valueText uses the default style the plain column describes.
    EXPECT_EQ(valueText(c.value).toStdString(), c.plain);
    EXPECT_EQ(valueText(c.value, kSheetValueText).toStdString(), c.sheet);
    EXPECT_EQ(valueText(c.value, kReportValueText).toStdString(), c.report);
}

// A leap day, so the date cases also show that 29 February is written as given.
const QDate kLeapDay(2024, 2, 29);

// The cases show where the styles differ: a null double writes as empty, like an invalid QVariant;
// the report writes a datetime at exactly midnight as a date alone, while one second past keeps
// the time; the sheet shortens 0.1 + 0.2 to 0.3, writes 1e20 in full digits and 2.5e25 with an
// upper-case E; Decimal::fromUnits(1) is 0.0001, one ten-thousandth.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTextStyles,
    ::testing::Values(
        TextCase{"Invalid", QVariant(), "", "", ""},
        TextCase{"NullNumber", QVariant(QMetaType::fromType<double>()), "", "", ""},
        TextCase{"True", true, "True", "TRUE", "True"}, TextCase{"False", false, "False", "FALSE", "False"},
        TextCase{"Date", kLeapDay, "2024-02-29", "2024-02-29", "2024-02-29"},
        TextCase{"Midnight", QDateTime(kLeapDay, QTime(0, 0)), "2024-02-29 00:00:00", "2024-02-29 00:00:00",
                 "2024-02-29"},
        TextCase{"OneSecondPast", QDateTime(kLeapDay, QTime(0, 0, 1)), "2024-02-29 00:00:01", "2024-02-29 00:00:01",
                 "2024-02-29 00:00:01"},
        TextCase{"Morning", QDateTime(kLeapDay, QTime(8, 5, 9)), "2024-02-29 08:05:09", "2024-02-29 08:05:09",
                 "2024-02-29 08:05:09"},
        TextCase{"Time", QTime(18, 0), "18:00:00", "18:00:00", "18:00:00"}, TextCase{"Tenth", 0.1, "0.1", "0.1", "0.1"},
        TextCase{"SumOfTenths", 0.1 + 0.2, "0.30000000000000004", "0.3", "0.30000000000000004"},
        TextCase{"Large", 1e20, "1e+20", "100000000000000000000", "1e+20"},
        TextCase{"Huge", 2.5e25, "2.5e+25", "2.5E+25", "2.5e+25"},
        TextCase{"Fraction", 123.456, "123.456", "123.456", "123.456"},
        TextCase{"Integer", QVariant(qlonglong(6901234567892)), "6901234567892", "6901234567892", "6901234567892"},
        TextCase{"Text", QStringLiteral(" 原样 "), " 原样 ", " 原样 ", " 原样 "},
        TextCase{"Decimal", QVariant::fromValue(*Decimal::parse(u"-12.5")), "-12.5", "-12.5", "-12.5"},
        TextCase{"SmallestDecimal", QVariant::fromValue(Decimal::fromUnits(1)), "0.0001", "0.0001", "0.0001"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

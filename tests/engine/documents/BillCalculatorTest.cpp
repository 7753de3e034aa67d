/*
 * Checks BillCalculator by building rows whose decimal columns are set from strings, running one
 * calculator call and comparing the resulting columns as text. A calculator is made from a
 * BillKind and a BillPrecision, and the precision's decimals decide every rounding. priceLine
 * prices a row forward from quantity, price and JK. priceFromAmount works back from a typed
 * SPMONEY. setDiscount and totals write the header sums of a whole Bill.
 */
#include "engine/documents/BillCalculator.h"

#include "support/BillTestData.h"

#include <gtest/gtest.h>

using BillTestData::dec;

namespace {

// Builds an input row with only quantity, unit price, JK and unit cost. JK defaults to 1 and cost
// to 0, so with JK 1 the line price equals the unit price.
BillRow line(const char *qty, const char *price, const char *jk = "1", const char *cost = "0")
{
    BillRow row;
    row.setDecimal(QStringLiteral("SPQTY"), dec(qty));
    row.setDecimal(QStringLiteral("SPPRICE"), dec(price));
    row.setDecimal(QStringLiteral("JK"), dec(jk));
    row.setDecimal(QStringLiteral("SPINPRICE"), dec(cost));
    return row;
}

// Joins the named columns' toString values with spaces, so one comparison checks several columns
// and a failure shows them all. Values print without padding zeros, for example 0 rather than
// 0.00.
std::string numbers(const BillRow &row, std::initializer_list<const char *> columns)
{
    QStringList out;
    for (const char *column : columns)
        out << row.decimal(QLatin1String(column)).toString();
    return out.join(QLatin1Char(' ')).toStdString();
}

TEST(BillCalculator, PricesALineOnceAtEachPrecision)
{
    struct Case {
        const char *name;
        BillPrecision precision; // price, count, money decimals
        const char *qty, *price, *jk, *cost;
        const char *expected; // JKPRICE SPMONEY SPINMONEY
    } cases[] = {
        {"fraction of a unit, four-decimal price", {4, 0, 2}, "2.5", "3.3333", "0.8", "1.1111", "2.6666 6.67 2.7778"},
        {"whole prices and amounts", {0, 0, 0}, "2.5", "3.3333", "1", "0", "3 8 0"},
        {"rounded once, not twice", {2, 2, 2}, "1", "0.0099", "0.5", "0", "0 0 0"},
        {"half away from zero below zero", {2, 0, 0}, "-2.5", "1", "1", "2", "1 -3 -5"},
        {"four decimals everywhere", {4, 4, 4}, "0.0001", "9999.9999", "0.9999", "0.0001", "9998.9999 0.9999 0"},
        {"a discount of 0.8", {2, 0, 2}, "3", "5", "0.8", "2.5", "4 12 7.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillRow row = line(c.qty, c.price, c.jk, c.cost);
        // First case traced: JKPRICE is 3.3333 x 0.8 = 2.66664, which is 2.6666 at 4 price
        // decimals. SPMONEY, 2.5 times that, is 6.67 at 2 money decimals. SPINMONEY is 2.5 x
        // 1.1111 = 2.77775, which shows as 2.7778.
        BillCalculator(BillKind::salesDelivery(), c.precision).priceLine(row);
        EXPECT_EQ(numbers(row, {"JKPRICE", "SPMONEY", "SPINMONEY"}), c.expected);
        EXPECT_EQ(row.decimal(QStringLiteral("JK")), dec(c.jk)); // the discount is never rounded
    }

    // A kind without a line discount prices from the unit price and keeps no cost amount.
    BillRow plain = line("2.5", "1.35");
    // 2.5 x 1.35 = 3.375, taken to the single money decimal of {2, 0, 1}, gives 3.4.
    BillCalculator(BillKind::salesReturn(), {2, 0, 1}).priceLine(plain);
    EXPECT_EQ(plain.decimal(QStringLiteral("SPMONEY")), dec("3.4"));
    EXPECT_FALSE(plain.has(QStringLiteral("JKPRICE")));
    EXPECT_FALSE(plain.has(QStringLiteral("SPINMONEY")));
}

TEST(BillCalculator, AnAmountTypedIntoALineFixesItsPrices)
{
    struct Case {
        const char *name;
        const char *qty, *jk, *amount;
        const char *expected; // SPQTY JK JKPRICE SPPRICE SPMONEY
    } cases[] = {
        {"zero quantity and discount become 1", "0", "0", "100", "1 1 100 100 100"},
        {"amount over quantity, then over the discount", "3", "0.8", "10", "3 0.8 3.33 4.16 10"},
        {"a fractional quantity", "2.5", "1", "7", "2.5 1 2.8 2.8 7"},
        {"an amount is taken at the money decimals", "2.5", "0.8", "8.005", "2.5 0.8 3.2 4 8.01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The unit price starts at 0, so every price expected afterwards is derived from the
        // amount.
        BillRow row = line(c.qty, "0", c.jk);
        row.setDecimal(QStringLiteral("SPMONEY"), dec(c.amount));
        // Second case: 10 / 3 gives JKPRICE 3.33, and SPPRICE 3.33 / 0.8 = 4.1625 gives 4.16. Last
        // case: 8.005 is first taken to 8.01, then 8.01 / 2.5 = 3.204 gives 3.2, and 3.2 / 0.8 =
        // 4.
        BillCalculator(BillKind::salesDelivery(), {2, 0, 2}).priceFromAmount(row);
        EXPECT_EQ(numbers(row, {"SPQTY", "JK", "JKPRICE", "SPPRICE", "SPMONEY"}), c.expected);
    }
}

TEST(BillCalculator, TotalsAreTheExactSumsOfTheLinesWhateverTheFormats)
{
    Bill bill;
    bill.lines << line("2.5", "3.333") << line("0.0001", "1") << line("1", "0.8", "0.8");
    bill.header.setDecimal(QStringLiteral("BILLQTY"), dec("3")); // as a rounded field once showed it
    bill.header.setDecimal(QStringLiteral("YHMONEY"), dec("0.5"));
    const BillCalculator delivery(BillKind::salesDelivery(), {2, 0, 0});
    // The first line's JK goes from 1 to 0.8, so it is repriced before the header sums are
    // written.
    delivery.setDiscount(bill, dec("0.8"));
    // The quantity is the unrounded sum 2.5 + 0.0001 + 1 and replaces the 3 stored earlier,
    // despite count decimals of 0.
    EXPECT_EQ(bill.header.decimal(QStringLiteral("BILLQTY")), dec("3.5001"));
    // 2.5 x 2.67 = 6.675 -> 7; 0.0001 x 0.8 -> 0; 1 x 0.64 -> 1
    EXPECT_EQ(numbers(bill.lines[0], {"JK", "JKPRICE", "SPMONEY"}), "0.8 2.67 7");
    // The header amount adds the already rounded line amounts: 7 + 0 + 1.
    EXPECT_EQ(bill.header.decimal(QStringLiteral("BILLMONEY")), dec("8"));
    // 8 less the header's YHMONEY of 0.5.
    EXPECT_EQ(bill.header.decimal(QStringLiteral("YSMONEY")), dec("7.5"));

    // Without a discount on the whole document the amount due is the total.
    BillCalculator(BillKind::salesReturn(), {2, 0, 2}).totals(bill);
    // The return kind ignores the 0.5 still held in YHMONEY.
    EXPECT_EQ(bill.header.decimal(QStringLiteral("YSMONEY")), dec("8"));
}

} // namespace

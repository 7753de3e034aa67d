/*
 * Tests how the trade document's line grid is priced, checked, turned into stored lines and
 * reloaded. Each test fills a BillGrid row by row through putLine, then compares cells as text
 * through expectLine and totals as exact Decimal values through dec. A row counts as a line only
 * when it has a code. recalculate reports an unusable row in its result's error, while toLines
 * throws LineError; both name the row as 第N行.
 */
#include "documents/TradeBillLines.h"

#include "core/DataSet.h"
#include "documents/BillGrid.h"

#include <gtest/gtest.h>

#include <memory>

using namespace TradeBillLines;
namespace C = TradeCol;

namespace {

// The three patterns are, in order, price, count and money: loading with 0.00, 0. and 0.000 shows
// a price 2.50, a quantity 3 and an amount 6.000.
const Formats kTwoDecimals{QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00")};

struct LineCells {
    QString code, qty, price, jk, jkPrice, money;
};

void putLine(BillGrid &grid, int row, const LineCells &l)
{
    grid.SetCells(C::SH, row, QString::number(row));
    grid.SetCells(C::SPCODE, row, l.code);
    grid.SetCells(C::SPNAME, row, QStringLiteral("名称") + l.code);
    grid.SetCells(C::SPQTY, row, l.qty);
    grid.SetCells(C::SPPRICE, row, l.price);
    grid.SetCells(C::JK, row, l.jk);
    grid.SetCells(C::JKPRICE, row, l.jkPrice);
    grid.SetCells(C::SPMONEY, row, l.money);
    grid.SetCells(C::SPINPRICE, row, QStringLiteral("1.00"));
}

void expectLine(const BillGrid &grid, int row, const LineCells &want)
{
    EXPECT_EQ(grid.Cells(C::SPCODE, row), want.code) << "row " << row;
    EXPECT_EQ(grid.Cells(C::SPQTY, row), want.qty) << "row " << row;
    EXPECT_EQ(grid.Cells(C::SPPRICE, row), want.price) << "row " << row;
    EXPECT_EQ(grid.Cells(C::JK, row), want.jk) << "row " << row;
    EXPECT_EQ(grid.Cells(C::JKPRICE, row), want.jkPrice) << "row " << row;
    EXPECT_EQ(grid.Cells(C::SPMONEY, row), want.money) << "row " << row;
}

Decimal dec(const QString &text)
{
    return Decimal::parse(text).value();
}

// An empty lines table as the store reads it.
DataSet storedLineColumns()
{
    // Names and order of the stored columns: appendRow values follow this order, and the same
    // names key the rows toLines returns.
    return DataSet({QStringLiteral("SH"), QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                    QStringLiteral("SPDW"), QStringLiteral("SPSN"), QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR"),
                    QStringLiteral("SPQTY"), QStringLiteral("SPPRICE"), QStringLiteral("JK"), QStringLiteral("JKPRICE"),
                    QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE"), QStringLiteral("SPINPRICE")});
}

} // namespace

TEST(TradeBillLines, TypedAmountDrivesOnlyItsOwnRow)
{
    // Row 2's amount is typed, and several rules follow. A quantity of 0 and a discount of 0 or
    // unreadable become 1, and a quantity turned into 1 is written as 1.00, while a usable
    // quantity keeps its text. The discounted price is the amount over the quantity, and the unit
    // price is that rounded price over the discount. In case two, 100 / 3 gives 33.33 and 33.33 /
    // 0.8 = 41.6625 gives 41.66, where 100 / 3 / 0.8 would give 41.67. The amount cell keeps its
    // typed text.
    struct Case {
        const char *name;
        LineCells typed;    // row 2, whose amount cell is current
        LineCells expected; // row 2 afterwards
    } cases[] = {
        {"zero quantity and discount become 1",
         {"A", "0", "10", "0", "", "100"}, {"A", "1.00", "100.00", "1", "100.00", "100"}},
        {"amount over quantity, then over the discount",
         {"A", "3", "5", "0.8", "4.00", "100"}, {"A", "3", "41.66", "0.8", "33.33", "100"}},
        {"unreadable discount counts as 0",
         {"A", "4", "5", "x", "", "10"}, {"A", "4", "2.50", "1", "2.50", "10"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillGrid grid(C::Count);
        const LineCells other{"B", "2", "5", "1", "9.99", "7.77"}; // stale on purpose
        putLine(grid, 1, other);
        putLine(grid, 2, c.typed);

        const Recalculation r = recalculate(grid, C::SPMONEY, 2, kTwoDecimals);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        expectLine(grid, 2, c.expected);
        // Row 1 stays as typed although 2 × 5 is not 7.77. The typed amount recalculates only its
        // own row, and the totals add row 1's cells as they stand.
        expectLine(grid, 1, other);
        EXPECT_EQ(r.qty, dec(c.expected.qty) + dec("2"));
        EXPECT_EQ(r.money, dec(c.typed.money) + dec("7.77"));
    }
}

TEST(TradeBillLines, TypedAmountThatCannotBeUsedChangesNothing)
{
    const LineCells cases[] = {
        {"A", "0", "10", "0", "", "1x"},
        {"A", "abc", "10", "0", "", "100"},
        // The discounted price fits, the unit price does not.
        {"A", "1", "10", "0.0001", "", "900000000000000"},
    };
    for (const LineCells &typed : cases) {
        SCOPED_TRACE(typed.qty.toStdString() + " / " + typed.money.toStdString());
        BillGrid grid(C::Count);
        putLine(grid, 2, typed);
        const Recalculation r = recalculate(grid, C::SPMONEY, 2, kTwoDecimals);
        // Failing leaves every cell as typed, even the 0 quantity and discount that a usable
        // amount would turn into 1, and the error names row 2.
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.error.contains(QStringLiteral("第2行"))) << r.error.toStdString();
        expectLine(grid, 2, typed);
    }
}

TEST(TradeBillLines, AmountFollowsTheRoundedDiscountedPrice)
{
    // Each row is priced as price × discount, rounded once to the price format, then quantity ×
    // that rounded price in the money format. So 3.333 × 0.8 = 2.6664 gives 2.67 and 3 × 2.67 =
    // 8.01, and at four decimals 3 × 2.6664 = 7.9992 gives 8.00. Also 0.0099 × 0.5 = 0.00495 gives
    // 0.00, and 0.125 gives 0.13 with −3 × 0.13 = −0.39. An unreadable price prices at 0 over the
    // typed 5.
    struct Case {
        const char *name;
        QString pricePattern;
        LineCells line;
        QString jkPrice, money;
    } cases[] = {
        {"amount from the rounded price, not from 2.6664", "0.00", {"A", "3", "3.333", "0.8", "", ""}, "2.67", "8.01"},
        {"four price decimals", "0.0000", {"A", "3", "3.333", "0.8", "", ""}, "2.6664", "8.00"},
        {"a half step is rounded once", "0.00", {"A", "1", "0.0099", "0.5", "", ""}, "0.00", "0.00"},
        {"a negative quantity rounds away from zero", "0.00", {"A", "-3", "0.125", "1", "", ""}, "0.13", "-0.39"},
        {"unreadable price counts as 0", "0.00", {"A", "2", "x", "1", "5", "5"}, "0.00", "0.00"},
        {"blank discount leaves the line alone", "0.00", {"A", "2", "10", "", "", ""}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillGrid grid(C::Count);
        putLine(grid, 1, c.line);
        Formats formats = kTwoDecimals;
        formats.price = c.pricePattern;
        // The amount column is current but blank: every row is recalculated.
        const Recalculation r = recalculate(grid, C::SPMONEY, 3, formats);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(grid.Cells(C::JKPRICE, 1), c.jkPrice);
        EXPECT_EQ(grid.Cells(C::SPMONEY, 1), c.money);
        // The total is a default Decimal when the only amount is blank.
        EXPECT_EQ(r.money, c.money.isEmpty() ? Decimal() : dec(c.money));
    }
}

TEST(TradeBillLines, OneKeyDiscountKeepsItsDecimalsAndSkipsRowsWithoutCode)
{
    BillGrid grid(C::Count);
    putLine(grid, 1, {"A", "2", "10", "1", "10.00", "20.00"});
    putLine(grid, 2, {"", "5", "10", "", "", "50"});
    putLine(grid, 3, {"B", "1", "5", "1", "5.00", "5.00"});

    // Spaces around the discount are trimmed, and its text is written as is, 0.8 and not 0.80, on
    // rows with a code only.
    oneKeyDiscount(grid, QStringLiteral(" 0.8 "));
    Formats wholeCounts = kTwoDecimals;
    wholeCounts.count = QStringLiteral("0.");
    // Recalculating from the discount column with whole-number counts gives 10 × 0.8 = 8.00 and 2
    // × 8.00 = 16.00 for row 1, and 5 × 0.8 = 4.00 and 1 × 4.00 = 4.00 for row 3.
    const Recalculation r = recalculate(grid, C::JK, 1, wholeCounts);
    ASSERT_TRUE(r.ok());

    expectLine(grid, 1, {"A", "2", "10", "0.8", "8.00", "16.00"});
    expectLine(grid, 2, {"", "5", "10", "", "", "50"});
    expectLine(grid, 3, {"B", "1", "5", "0.8", "4.00", "4.00"});
    // Row 2 has no code, so its 5 and 50 are not in the totals: 2 + 1 = 3 and 16 + 4 = 20.
    EXPECT_EQ(r.qty, dec("3"));
    EXPECT_EQ(r.money, dec("20"));
}

TEST(TradeBillLines, CheckLinesNeedsEveryPricedCellOfEveryLine)
{
    const int required[] = {C::SPNAME, C::SPQTY, C::SPPRICE, C::JK, C::JKPRICE, C::SPMONEY};
    // Builds a fresh complete grid for each pass, so blanking one cell tests that cell alone.
    const auto complete = [] {
        auto grid = std::make_unique<BillGrid>(C::Count);
        putLine(*grid, 1, {"A", "1", "2", "1", "2.00", "2.00"});
        putLine(*grid, 4, {"B", "1", "2", "1", "2.00", "2.00"});
        grid->SetCells(C::SPQTY, 2, QStringLiteral("9")); // no code: not a line
        return grid;
    };
    EXPECT_TRUE(checkLines(*complete()));
    for (int col : required) {
        SCOPED_TRACE(col);
        auto grid = complete();
        // Spaces alone count as blank. The blanked cell is on row 4, so a good first line does not
        // make the check pass.
        grid->SetCells(col, 4, QStringLiteral("  "));
        EXPECT_FALSE(checkLines(*grid));
    }
    EXPECT_FALSE(checkLines(BillGrid(C::Count)));

    // A discount left blank gets no amount from the recalculation.
    BillGrid grid(C::Count);
    putLine(grid, 1, {"A", "2", "10", "", "", ""});
    ASSERT_TRUE(recalculate(grid, C::SPQTY, 1, kTwoDecimals).ok());
    EXPECT_FALSE(checkLines(grid));
}

TEST(TradeBillLines, LinesAreTheRowsWithCodeAndAmountInGridOrder)
{
    BillGrid grid(C::Count);
    // Texts are trimmed on the way out. The SH of each line is the grid's line number, 1, 2 and 5,
    // not its position in the list.
    putLine(grid, 1, {" A ", "3", "2.00", "0.8", "1.60", "4.80"});
    putLine(grid, 2, {"B", "1", "5", "1", "5.00", "5.00"});
    putLine(grid, 5, {"C", "2", "1", "1", "1.00", "2.00"});
    putLine(grid, 6, {"D", "2", "1", "1", "1.00", ""}); // no amount: not stored
    grid.SetCells(C::SPINPRICE, 1, QStringLiteral("1.3333"));
    grid.SetCells(C::SPNOTE, 1, QStringLiteral(" 备注 "));
    grid.SetCells(C::SPCOLOR, 1, QStringLiteral(" 红 "));

    const QList<BillRow> lines = toLines(grid);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value(QStringLiteral("SH")).toInt(), 1);
    EXPECT_EQ(lines[1].value(QStringLiteral("SH")).toInt(), 2);
    EXPECT_EQ(lines[2].value(QStringLiteral("SH")).toInt(), 5);

    const BillRow &first = lines[0];
    EXPECT_EQ(first.text(QStringLiteral("SPCODE")), QStringLiteral("A"));
    EXPECT_EQ(first.text(QStringLiteral("SPCOLOR")), QStringLiteral("红"));
    EXPECT_EQ(first.text(QStringLiteral("SPNOTE")), QStringLiteral("备注"));
    EXPECT_EQ(first.decimal(QStringLiteral("SPPRICE")), dec("2"));
    EXPECT_EQ(first.decimal(QStringLiteral("SPQTY")), dec("3"));
    EXPECT_EQ(first.decimal(QStringLiteral("JK")), dec("0.8"));
    EXPECT_EQ(first.decimal(QStringLiteral("JKPRICE")), dec("1.6"));
    EXPECT_EQ(first.decimal(QStringLiteral("SPMONEY")), dec("4.8"));
    EXPECT_EQ(first.decimal(QStringLiteral("SPINPRICE")), dec("1.3333"));
    // Not a grid column: it is quantity × cost price, 3 × 1.3333 = 3.9999.
    EXPECT_EQ(first.decimal(QStringLiteral("SPINMONEY")), dec("3.9999"));
}

TEST(TradeBillLines, UnreadableNumbersOfAStoredLineRefuseTheSave)
{
    const int numeric[] = {C::SPQTY, C::SPPRICE, C::JK, C::JKPRICE, C::SPMONEY, C::SPINPRICE, C::SH};
    // A comma decimal and a blank are both unreadable. Row 1 is good, so the message must name row
    // 3.
    const QString bad[] = {QStringLiteral("1,5"), QStringLiteral(" ")};
    for (int col : numeric) {
        for (const QString &text : bad) {
            if (col == C::SPMONEY && text.trimmed().isEmpty())
                continue; // a blank amount only leaves the row out
            SCOPED_TRACE(std::to_string(col) + " '" + text.toStdString() + "'");
            BillGrid grid(C::Count);
            putLine(grid, 1, {"A", "1", "2", "1", "2.00", "2.00"});
            putLine(grid, 3, {"B", "1", "2", "1", "2.00", "2.00"});
            grid.SetCells(col, 3, text);
            try {
                toLines(grid);
                ADD_FAILURE() << "no error";
            } catch (const LineError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("第3行"))) << e.message().toStdString();
            }
        }
    }
}

TEST(TradeBillLines, LoadedLinesKeepTheirDiscountAndContinueTheNumbering)
{
    DataSet lines = storedLineColumns();
    // Values follow storedLineColumns; the code and note carry spaces that loading trims.
    lines.appendRow({2, "A ", "甲", "", "个", "", "", "", 3.0, 2.5, 0.8, 2.0, 6.0, " n ", 1.25});
    lines.appendRow({7, "B", "乙", "", "", "", "", "", 1.0, 4.0, 1.0, 4.0, 4.0, "", 3.0});

    BillGrid grid(C::Count);
    putLine(grid, 3, {"OLD", "1", "1", "1", "1", "1"});
    const Formats formats{QStringLiteral("0.00"), QStringLiteral("0."), QStringLiteral("0.000")};
    loadLines(grid, lines, formats);

    EXPECT_EQ(grid.Cells(C::SH, 1), QStringLiteral("2"));
    EXPECT_EQ(grid.Cells(C::SPCODE, 1), QStringLiteral("A"));
    EXPECT_EQ(grid.Cells(C::SPNOTE, 1), QStringLiteral("n"));
    // Loaded cells use the formats as a minimum: a quantity of 3 in 0. gives 3, a price of 2.5
    // gives 2.50 and an amount of 6 in 0.000 gives 6.000. The discount shows as 0.8 without
    // padding.
    expectLine(grid, 1, {"A", "3", "2.50", "0.8", "2.00", "6.000"});
    EXPECT_EQ(grid.Cells(C::SPINPRICE, 1), QStringLiteral("1.25"));
    expectLine(grid, 2, {"B", "1", "4.00", "1", "4.00", "4.000"});
    EXPECT_EQ(grid.Cells(C::SH, 2), QStringLiteral("7"));
    EXPECT_EQ(grid.Cells(C::SH, 3), QStringLiteral("8"));
    EXPECT_EQ(grid.Cells(C::SPCODE, 3), QString());
    // Numbering goes on from the last stored SH, 7 on row 2, one per row, so row kLineRows holds 7
    // + kLineRows − 2.
    EXPECT_EQ(grid.Cells(C::SH, BillGrid::kLineRows), QString::number(7 + BillGrid::kLineRows - 2));

    // Clearing numbers every row by its position again, 1 to kLineRows, and drops the OLD line
    // too.
    clearGrid(grid);
    EXPECT_FALSE(grid.isLineRow(1));
    EXPECT_EQ(grid.Cells(C::SH, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.Cells(C::SH, BillGrid::kLineRows), QString::number(BillGrid::kLineRows));
}

TEST(TradeBillLines, AStoredLineKeepsEveryDecimalUntilItIsEditedAgain)
{
    DataSet lines = storedLineColumns();
    lines.appendRow({1, "A", "甲", "", "", "", "", "", 3.0, 3.333, 1.0, 3.333, 9.999, "", 1.0});
    lines.appendRow({2, "B", "乙", "", "", "", "", "", 2.5, 1.2345, 0.8, 0.9876, 2.469, "", 1.0});
    BillGrid grid(C::Count);
    // Stored values with more decimals than the formats keep them: 3.333 stays 3.333 and 9.999
    // stays 9.999 at 0.00, while 3 is padded to 3.00.
    loadLines(grid, lines, kTwoDecimals);
    expectLine(grid, 1, {"A", "3.00", "3.333", "1", "3.333", "9.999"});
    expectLine(grid, 2, {"B", "2.50", "1.2345", "0.8", "0.9876", "2.469"});

    // A click anywhere recalculates: the stored lines stand, the totals are theirs exactly.
    Recalculation result = recalculate(grid, C::SPCODE, 1, kTwoDecimals);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    expectLine(grid, 1, {"A", "3.00", "3.333", "1", "3.333", "9.999"});
    // 9.999 + 2.469 = 12.468: the totals use the stored amounts, not amounts rebuilt at two
    // decimals.
    EXPECT_EQ(result.money, dec(QStringLiteral("12.468")));
    const QList<BillRow> saved = toLines(grid);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].decimal(QStringLiteral("SPPRICE")), dec(QStringLiteral("3.333")));
    EXPECT_EQ(saved[1].decimal(QStringLiteral("JKPRICE")), dec(QStringLiteral("0.9876")));

    // The quantity typed again prices that line afresh at the formats; the other line stands.
    grid.SetCells(C::SPQTY, 1, QStringLiteral("2"));
    // Row 1 is priced afresh: 3.333 × 1 rounds to 3.33 and 2 × 3.33 = 6.66, while the typed
    // quantity keeps its text 2.
    result = recalculate(grid, C::SPQTY, 1, kTwoDecimals);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    expectLine(grid, 1, {"A", "2", "3.333", "1", "3.33", "6.66"});
    expectLine(grid, 2, {"B", "2.50", "1.2345", "0.8", "0.9876", "2.469"});

    // A cleared row is a new line: its tag goes with its cells.
    grid.clearRow(2);
    EXPECT_EQ(grid.rowTag(2), QString());
}

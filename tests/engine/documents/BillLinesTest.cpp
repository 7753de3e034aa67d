/*
 * Exercises the grid that holds a document's lines: each typed cell is parsed, checked and used to
 * price its own line, and the result is read back as shown text, as editor text or as rows to
 * store. The fixture sets price, quantity and money decimals to two places and restores the
 * settings afterwards, so a test can change them freely. Helpers type a line through setText in a
 * fixed column order, because each accepted cell reprices the line before the next one is typed.
 * Stored rows come in through load or setLine and stand unchanged until one of their cells is
 * edited.
 */
#include "engine/documents/BillLines.h"

#include "engine/core/DataSet.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"
#include "support/BillTestData.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using BillTestData::dec;
namespace C = TradeCol;

namespace {

// The delivery's lines at two decimals for prices, quantities and amounts.
class BillLinesTest : public testing::Test {
protected:
    // The whole settings object is copied before any field changes, so TearDown also restores
    // fields that a test changes itself, such as CountSet.
    void SetUp() override
    {
        m_saved = globals();
        globals().PriceSet = QStringLiteral("0.00");
        globals().CountSet = QStringLiteral("0.00");
        globals().MoneySet = QStringLiteral("0.00");
    }
    void TearDown() override { globals() = m_saved; }

    // The six cells a test types and compares, as text in grid order: code, quantity, unit price,
    // discount, discounted price and amount.
    struct Cells {
        QString code, qty, price, jk, jkPrice, money;
    };

    // Name and cost price are always filled so that a typed line passes complete() and
    // linesToStore(). The priced cells follow in a fixed order and empty ones are skipped, so each
    // setText reprices the line from what has been typed so far.
    static void put(BillLines &lines, int row, const Cells &c)
    {
        lines.setText(C::SPCODE, row, c.code);
        lines.setText(C::SPNAME, row, QStringLiteral("名称") + c.code);
        lines.setText(C::SPINPRICE, row, QStringLiteral("1"));
        for (const auto &[col, text] : {std::pair{C::SPQTY, c.qty},
                                        {C::SPPRICE, c.price},
                                        {C::JK, c.jk},
                                        {C::JKPRICE, c.jkPrice},
                                        {C::SPMONEY, c.money}})
            if (!text.isEmpty())
                lines.setText(col, row, text);
    }

    // Reads back the same six cells as displayed text, so they can be compared with the expected
    // Cells.
    static Cells shown(const BillLines &lines, int row)
    {
        return {lines.text(C::SPCODE, row), lines.text(C::SPQTY, row),   lines.text(C::SPPRICE, row),
                lines.text(C::JK, row),     lines.text(C::JKPRICE, row), lines.text(C::SPMONEY, row)};
    }

    // Joins the cells with '|' into one std::string, so a failed EXPECT_EQ prints the whole line
    // at once.
    static std::string str(const Cells &c)
    {
        return QStringList{c.code, c.qty, c.price, c.jk, c.jkPrice, c.money}.join(QLatin1Char('|')).toStdString();
    }

    // A sales delivery's grid with the discount columns, which most tests here use for pricing.
    BillLines delivery() { return BillLines(LineColumns::withDiscount(), &BillKind::salesDelivery()); }

    Settings m_saved;
};

// An empty lines table as the store reads it.
DataSet storedLineColumns()
{
    // Column names in the order in which the tests' appendRow calls give their values; SH is the
    // line number.
    return DataSet({QStringLiteral("SH"), QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                    QStringLiteral("SPDW"), QStringLiteral("SPSN"), QStringLiteral("SPPINPAI"),
                    QStringLiteral("SPCOLOR"), QStringLiteral("SPQTY"), QStringLiteral("SPPRICE"), QStringLiteral("JK"),
                    QStringLiteral("JKPRICE"), QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE"),
                    QStringLiteral("SPINPRICE")});
}

// Row 1 is typed first in every case and must read the same afterwards, which shows that typing in
// row 2 never reprices another line.
TEST_F(BillLinesTest, TypingPricesItsOwnLineOnly)
{
    // In the first case 3.333 × 0.8 = 2.6664 shows as 2.67, and the amount is 3 × 2.67 = 8.01, not
    // 7.9992 rounded to 8.00. So the amount comes from the rounded discounted price; likewise
    // 0.125 shows as 0.13 and -3 × 0.13 gives -0.39.
    struct Case {
        const char *name;
        Cells typed;    // row 2, typed in this order: code, qty, price, discount, discounted price, amount
        Cells expected; // row 2 afterwards
    } cases[] = {
        {"quantity, price and discount give the discounted price and the amount",
         {"A", "3", "3.333", "0.8", "", ""},
         {"A", "3.00", "3.333", "0.8", "2.67", "8.01"}},
        {"a negative quantity rounds away from zero",
         {"A", "-3", "0.125", "1", "", ""},
         {"A", "-3.00", "0.125", "1", "0.13", "-0.39"}},
        {"a blank discount leaves the line unpriced", {"A", "2", "10", "", "", ""}, {"A", "2.00", "10.00", "", "", ""}},
        {"a typed amount gives the prices: over the quantity, then over the discount",
         {"A", "3", "5", "0.8", "", "100"},
         {"A", "3.00", "41.66", "0.8", "33.33", "100.00"}},
        {"a typed amount with a zero quantity and discount makes them 1",
         {"A", "0", "10", "0", "", "100"},
         {"A", "1.00", "100.00", "1", "100.00", "100.00"}},
        {"a typed discounted price is priced again from the unit price",
         {"A", "2", "10", "1", "7", ""},
         {"A", "2.00", "10.00", "1", "10.00", "20.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillLines lines = delivery();
        put(lines, 1, {"B", "2", "5", "1", "", ""});
        // For a typed amount, 100 / 3 gives the discounted price 33.33, and 33.33 / 0.8 = 41.6625
        // gives the unit price 41.66.
        put(lines, 2, c.typed);
        EXPECT_EQ(str(shown(lines, 2)), str(c.expected));
        // Row 1 is 2 × 5 at discount 1: discounted price 5.00, amount 10.00.
        EXPECT_EQ(str(shown(lines, 1)), str({"B", "2.00", "5.00", "1", "5.00", "10.00"}));
    }
}

TEST_F(BillLinesTest, AReturnsLinesArePricedWithoutADiscount)
{
    // Quantity 8, price 9, amount 10 of the twelve-column grid.
    struct Case {
        const char *name;
        const char *qty, *price, *amount; // typed in this order; no amount: not typed
        const char *expected;             // qty|price|amount shown
    } cases[] = {
        {"amount = price x quantity at the money decimals", "3", "3.333", nullptr, "3.00|3.333|10.00"},
        {"a typed amount gives the price", "3", "5", "10", "3.00|3.33|10.00"},
        {"a zero quantity becomes 1 first", "0", "5", "30", "1.00|30.00|30.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The plain columns have no discount, so the amount is price × quantity. For example 3 ×
        // 3.333 = 9.999 shows as 10.00, and a typed amount of 10 over quantity 3 gives the price
        // 3.33.
        BillLines lines(LineColumns::plain(), &BillKind::salesReturn());
        lines.setText(1, 1, QStringLiteral("A"));
        lines.setText(8, 1, QString::fromLatin1(c.qty));
        lines.setText(9, 1, QString::fromLatin1(c.price));
        if (c.amount)
            lines.setText(10, 1, QString::fromLatin1(c.amount));
        EXPECT_EQ(QStringList({lines.text(8, 1), lines.text(9, 1), lines.text(10, 1)}).join(QLatin1Char('|')),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(BillLinesTest, TextThatIsNoValueOrCannotBePricedLeavesTheLineAsItWas)
{
    struct Case {
        int col;
        const char *text;
        const char *refusal;
    } cases[] = {
        {C::SPQTY, "abc", "表格第2行的数量“abc”不是有效的数字。"},
        {C::SPMONEY, "1x", "表格第2行的金额“1x”不是有效的数字。"},
        {C::SPPRICE, "1,5", "表格第2行的单价“1,5”不是有效的数字。"},
        {C::SH, "1.5", "表格第2行的序号“1.5”不是有效的数字。"},
        {C::SPPRICE, "-3", "表格第2行的单价不能为负数。"},
        {C::JKPRICE, " -0.01", "表格第2行的折后价不能为负数。"},
        // With a discount of 0.0001 the discounted price fits, the unit price does not.
        {C::SPMONEY, "900000000000000", "表格第2行的数值超出范围。"},
    };
    // Row 2 holds quantity 1, price 10 and discount 0.0001. In the last case quantity 1 makes the
    // typed 900000000000000 the discounted price, and dividing it by 0.0001 would make the unit
    // price 9 × 10^18.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        BillLines lines = delivery();
        put(lines, 2, {"A", "1", "10", "1", "", ""});
        // The discount is typed after put, so the row has already been repriced at 0.0001 when
        // `before` is taken.
        lines.setText(C::JK, 2, QStringLiteral("0.0001"));
        const std::string before = str(shown(lines, 2));
        QSignalSpy refused(&lines, &BillLines::lineRefused);
        QString refusal;
        // A refusal is reported only through the out-parameter, and the row must read exactly as
        // before.
        EXPECT_FALSE(lines.setText(c.col, 2, QString::fromLatin1(c.text), &refusal));
        EXPECT_EQ(str(shown(lines, 2)), before);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
        // Text being typed is refused quietly; whoever takes the finished text says why.
        EXPECT_EQ(refused.count(), 0);
    }

    // A negative quantity is a value; a stored negative price stands while it is not changed.
    BillLines lines = delivery();
    put(lines, 1, {"A", "1", "10", "1", "", ""});
    // From here a fresh grid checks what is allowed: a negative quantity is accepted as a value.
    EXPECT_TRUE(lines.setText(C::SPQTY, 1, QStringLiteral("-2")));
    BillRow stored = lines.line(1);
    stored.setDecimal(QStringLiteral("SPPRICE"), dec("-5"));
    // A negative price can only arrive through setLine, as a stored row. Retyping the same value
    // as "-5.00" is accepted because nothing changes, while "-6" is a new negative price and is
    // refused.
    lines.setLine(1, stored);
    EXPECT_TRUE(lines.setText(C::SPPRICE, 1, QStringLiteral("-5.00")));
    EXPECT_FALSE(lines.setText(C::SPPRICE, 1, QStringLiteral("-6")));

    // The one-key discount says a number a line refuses, not text still being typed.
    QSignalSpy refused(&lines, &BillLines::lineRefused);
    // "-" is what a user types on the way to a negative number, so the one-key discount drops it
    // without a signal. The overflowing number raises lineRefused exactly once, because row 1 is
    // the only line.
    lines.setEveryLine(QStringLiteral("JK"), QStringLiteral("-"));
    EXPECT_EQ(refused.count(), 0);
    lines.setEveryLine(QStringLiteral("JK"), QStringLiteral("99999999999999"));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused[0][0].toString(), QString::fromUtf8("表格第1行的数值超出范围。"));
}

TEST_F(BillLinesTest, AFilledLineThatCannotBePricedShowsUnpricedInItsSlotAndIsSaidLast)
{
    BillLines lines = delivery();
    lines.clear(); // numbers the slots
    QStringList events;
    QObject::connect(&lines, &BillLines::linesChanged, [&] { events << QStringLiteral("changed"); });
    QObject::connect(&lines, &BillLines::lineRefused, [&](const QString &message) { events << message; });
    BillRow picked;
    picked.setText(QStringLiteral("SPCODE"), QStringLiteral("A"));
    picked.setDecimal(QStringLiteral("SPQTY"), dec("100000000000"));
    picked.setDecimal(QStringLiteral("SPPRICE"), dec("10000"));
    picked.setDecimal(QStringLiteral("JK"), dec("1"));
    // Quantity 10^11 × price 10^4 gives an amount of 10^15. The line is kept in its slot with its
    // number and code and a blank amount, and the refusal is signalled only after linesChanged.
    lines.setLine(3, picked);
    // Said after the change, so that whoever clears a message on a change keeps this one.
    EXPECT_EQ(events, QStringList({QStringLiteral("changed"), QString::fromUtf8("表格第3行的数值超出范围。")}));
    EXPECT_EQ(lines.text(C::SH, 3), QStringLiteral("3"));
    EXPECT_EQ(lines.text(C::SPCODE, 3), QStringLiteral("A"));
    EXPECT_EQ(lines.text(C::SPMONEY, 3), QString());
}

TEST_F(BillLinesTest, NumbersShowAtLeastTheSettingsDecimalsAndEditAsTyped)
{
    // With the quantity setting "0.", 2.5 still shows as 2.5: a value keeps its own decimals where
    // they go beyond the setting. The amount is 3 × 0.8 = 2.40, then 2.5 × 2.40 = 6.00.
    globals().CountSet = QStringLiteral("0.");
    BillLines lines = delivery();
    put(lines, 1, {"A", "2.5", "3", "0.8", "", ""});
    EXPECT_EQ(lines.text(C::SPQTY, 1), QStringLiteral("2.5")); // never 3
    EXPECT_EQ(lines.text(C::JK, 1), QStringLiteral("0.8"));
    EXPECT_EQ(lines.text(C::SPMONEY, 1), QStringLiteral("6.00"));
    EXPECT_EQ(lines.line(1).decimal(QStringLiteral("SPQTY")), dec("2.5"));

    // The open editor keeps the text being typed ("2." is not yet a number) and what it shows.
    EXPECT_TRUE(lines.setText(C::SPPRICE, 1, QStringLiteral("3.10")));
    EXPECT_EQ(lines.editText(C::SPPRICE, 1), QStringLiteral("3.10"));
    // "3.1." is refused, the editor keeps the last accepted "3.10", and the amount stays at 2.5 ×
    // 2.48 = 6.20.
    EXPECT_FALSE(lines.setText(C::SPPRICE, 1, QStringLiteral("3.1.")));
    EXPECT_EQ(lines.editText(C::SPPRICE, 1), QStringLiteral("3.10"));
    EXPECT_EQ(lines.text(C::SPMONEY, 1), QStringLiteral("6.20"));

    // A blank cell holds no value: the line is no longer complete.
    EXPECT_TRUE(lines.complete());
    // A cell of spaces counts as blank, so its shown text is empty and its value is gone.
    lines.setText(C::SPQTY, 1, QStringLiteral(" "));
    EXPECT_EQ(lines.text(C::SPQTY, 1), QString());
    EXPECT_FALSE(lines.complete());
}

TEST_F(BillLinesTest, OneKeyDiscountPricesEveryLineAndSkipsSlotsWithoutCode)
{
    // Row 1 becomes 10 × 0.8 = 8.00 with amount 2 × 8 = 16.00, and row 3 becomes 5 × 0.8 = 4.00
    // with amount 4.00. Slot 2 has no code, so it gets no discount and is not counted by
    // pricedLines.
    BillLines lines = delivery();
    put(lines, 1, {"A", "2", "10", "1", "", ""});
    lines.setText(C::SPQTY, 2, QStringLiteral("5")); // no code: not a line
    put(lines, 3, {"B", "1", "5", "1", "", ""});

    // The surrounding spaces are trimmed before the discount is parsed.
    lines.setEveryLine(QStringLiteral("JK"), QStringLiteral(" 0.8 "));
    EXPECT_EQ(str(shown(lines, 1)), str({"A", "2.00", "10.00", "0.8", "8.00", "16.00"}));
    EXPECT_EQ(str(shown(lines, 3)), str({"B", "1.00", "5.00", "0.8", "4.00", "4.00"}));
    EXPECT_EQ(lines.text(C::JK, 2), QString());
    EXPECT_EQ(lines.pricedLines().size(), 2);
}

TEST_F(BillLinesTest, CompleteNeedsEveryRequiredCellOfEveryLine)
{
    const int required[] = {C::SPNAME, C::SPQTY, C::SPPRICE, C::JK, C::JKPRICE, C::SPMONEY};
    // Each call builds a fresh complete grid with no bill kind and lines in slots 1 and 4, so each
    // case blanks exactly one required cell of row 4.
    const auto complete = [] {
        auto lines = std::make_unique<BillLines>(LineColumns::withDiscount(), nullptr);
        put(*lines, 1, {"A", "1", "2", "1", "2", "2"});
        put(*lines, 4, {"B", "1", "2", "1", "2", "2"});
        return lines;
    };
    EXPECT_TRUE(complete()->complete());
    for (int col : required) {
        SCOPED_TRACE(col);
        auto lines = complete();
        lines->setText(col, 4, QStringLiteral("  "));
        EXPECT_FALSE(lines->complete());
    }
    // A delivery grid with no lines at all is not complete.
    EXPECT_FALSE(delivery().complete());
}

TEST_F(BillLinesTest, LinesToStoreAreTheLinesInGridOrderWithTheirCostAmount)
{
    // Text cells are trimmed on storing and SH 5 keeps its gap. The first line prices as 2 × 0.8 =
    // 1.6 and 3 × 1.6 = 4.8, and its cost amount is 3 × 1.3333 = 3.9999, kept at four decimals.
    BillLines lines = delivery();
    lines.clear();
    put(lines, 1, {" A ", "3", "2", "0.8", "", ""});
    put(lines, 2, {"B", "1", "5", "1", "", ""});
    put(lines, 5, {"C", "2", "1", "1", "", ""});
    lines.setText(C::SPINPRICE, 1, QStringLiteral("1.3333"));
    lines.setText(C::SPNOTE, 1, QStringLiteral(" 备注 "));
    lines.setText(C::SPCOLOR, 1, QStringLiteral(" 红 "));

    const QList<BillRow> stored = lines.linesToStore();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[2].value(QStringLiteral("SH")).toInt(), 5);
    const BillRow &first = stored[0];
    EXPECT_EQ(first.value(QStringLiteral("SH")).toInt(), 1);
    EXPECT_EQ(first.text(QStringLiteral("SPCODE")), QStringLiteral("A"));
    EXPECT_EQ(first.text(QStringLiteral("SPCOLOR")), QStringLiteral("红"));
    EXPECT_EQ(first.text(QStringLiteral("SPNOTE")), QStringLiteral("备注"));
    EXPECT_EQ(first.decimal(QStringLiteral("JKPRICE")), dec("1.6"));
    EXPECT_EQ(first.decimal(QStringLiteral("SPMONEY")), dec("4.8"));
    EXPECT_EQ(first.decimal(QStringLiteral("SPINMONEY")), dec("3.9999"));

    // A discounted price emptied on a priced line is priced again; any other blank number of a
    // line refuses the save, naming the row.
    lines.setText(C::JKPRICE, 2, QString());
    // Row 2 is repriced as 5 × discount 1.
    EXPECT_EQ(lines.text(C::JKPRICE, 2), QStringLiteral("5.00"));
    // Each column gets a fresh grid, so only that one cell is blank on slot 3, and LineError must
    // name row 3.
    for (int col : {C::SPQTY, C::SPPRICE, C::JK, C::SPMONEY, C::SPINPRICE, C::SH}) {
        SCOPED_TRACE(col);
        BillLines broken = delivery();
        broken.clear();
        put(broken, 1, {"A", "1", "2", "1", "", ""});
        put(broken, 3, {"B", "1", "2", "1", "", ""});
        broken.setText(col, 3, QString());
        try {
            broken.linesToStore();
            ADD_FAILURE() << "no error";
        } catch (const LineError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("第3行"))) << e.message().toStdString();
        }
    }
}

TEST_F(BillLinesTest, StoredLinesStandUntilEditedAndContinueTheNumbering)
{
    globals().CountSet = QStringLiteral("0.");
    // Quantity decimals "0." make stored quantities show as "3" and "2.5". Stored values such as
    // 3.333 and 9.999 are shown without rounding to the two-place price and money settings.
    DataSet stored = storedLineColumns();
    stored.appendRow({2, "A ", "甲", "", "个", "", "", "", 3.0, 3.333, 1.0, 3.333, 9.999, " n ", 1.25});
    stored.appendRow({7, "B", "乙", "", "", "", "", "", 2.5, 1.2345, 0.8, 0.9876, 2.469, "", 3.0});

    BillLines lines = delivery();
    put(lines, 3, {"OLD", "1", "1", "1", "", ""});
    // Loading replaces everything typed before: the OLD line in slot 3 is gone. Empty slots
    // continue the numbering from the highest stored SH, 7, so slot 3 shows 8 and slot n shows 7 +
    // n − 2.
    lines.load(stored);

    EXPECT_EQ(lines.text(C::SH, 1), QStringLiteral("2"));
    EXPECT_EQ(lines.text(C::SPNOTE, 1), QStringLiteral("n"));
    EXPECT_EQ(str(shown(lines, 1)), str({"A", "3", "3.333", "1", "3.333", "9.999"}));
    EXPECT_EQ(str(shown(lines, 2)), str({"B", "2.5", "1.2345", "0.8", "0.9876", "2.469"}));
    EXPECT_EQ(lines.text(C::SPINPRICE, 1), QStringLiteral("1.25"));
    EXPECT_EQ(lines.text(C::SH, 3), QStringLiteral("8"));
    EXPECT_FALSE(lines.isLine(3));
    EXPECT_EQ(lines.text(C::SH, BillLines::kSlots), QString::number(7 + BillLines::kSlots - 2));
    const QList<BillRow> saved = lines.linesToStore();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].decimal(QStringLiteral("SPPRICE")), dec("3.333"));
    EXPECT_EQ(saved[1].decimal(QStringLiteral("JKPRICE")), dec("0.9876"));

    // An editor closed without a change leaves the stored line as it is.
    lines.setText(C::SPQTY, 1, lines.editText(C::SPQTY, 1));
    // "9.9990" is the same value as the stored 9.999, so it counts as no change.
    lines.setText(C::SPMONEY, 1, QStringLiteral("9.9990"));
    EXPECT_EQ(str(shown(lines, 1)), str({"A", "3", "3.333", "1", "3.333", "9.999"}));

    // The quantity typed again prices that line afresh; the other line stands.
    lines.setText(C::SPQTY, 1, QStringLiteral("2"));
    // The retyped quantity reprices the line: 3.333 × 1 shows as 3.33, and 2 × 3.33 = 6.66.
    EXPECT_EQ(str(shown(lines, 1)), str({"A", "2", "3.333", "1", "3.33", "6.66"}));
    EXPECT_EQ(str(shown(lines, 2)), str({"B", "2.5", "1.2345", "0.8", "0.9876", "2.469"}));

    // Clearing drops the loaded lines and restarts the numbering at 1.
    lines.clear();
    EXPECT_FALSE(lines.isLine(1));
    EXPECT_EQ(lines.text(C::SH, 1), QStringLiteral("1"));
    EXPECT_EQ(lines.text(C::SH, BillLines::kSlots), QString::number(BillLines::kSlots));
}

} // namespace

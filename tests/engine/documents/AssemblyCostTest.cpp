/*
 * Checks AssemblyCost, which works out a product's amount and unit cost for assembly and
 * disassembly documents and scales material lines from a remembered bill of materials. The first
 * test calls cost() with quantity, typed price, the lines' money and an explicit BillPrecision.
 * The fixture sets the global price, count and money formats, loads materials with takeMaterials,
 * and restores the saved settings afterwards. requiredQuantity and scaleMaterials are tested under
 * those settings.
 */
#include "engine/documents/AssemblyCost.h"

#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillLines.h"
#include "support/BillTestData.h"

#include <gtest/gtest.h>

using BillTestData::dec;

namespace {

// A typed nullopt so the brace-initialised cases can name "no unit cost".
std::optional<Decimal> none()
{
    return std::nullopt;
}

TEST(AssemblyCost, TheProductsCostFollowsTheMaterialsOrTheTypedPrice)
{
    const BillKind &assembly = BillKind::assembly();
    const BillKind &disassembly = BillKind::disassembly();
    // Worked cases: 10 / 4 = 2.5, with the typed 99 ignored; 10 / 3 rounds to 3.33; 0.1 / 4 =
    // 0.025 rounds up to 0.03. A disassembly's money is 3 x 1.555 = 4.665, giving 4.67, and it
    // keeps the typed price while ignoring linesMoney. At whole amounts 2.5 x 1.3 = 3.25 gives 3.
    struct Case {
        const char *name;
        const BillKind &kind;
        BillPrecision precision; // price, count, money decimals
        const char *qty, *typedPrice, *linesMoney;
        const char *money;
        std::optional<Decimal> price;
    } cases[] = {
        {"an assembly's unit cost is the amount over the quantity",
         assembly,
         {2, 0, 2},
         "4",
         "99",
         "10",
         "10",
         dec("2.5")},
        {"rounded once at the price decimals", assembly, {2, 0, 2}, "3", "0", "10", "10", dec("3.33")},
        {"half away from zero", assembly, {2, 0, 2}, "4", "0", "0.1", "0.1", dec("0.03")},
        {"four price decimals", assembly, {4, 0, 0}, "3", "0", "10", "10", dec("3.3333")},
        {"a fraction of a product", assembly, {2, 2, 2}, "0.5", "0", "7.25", "7.25", dec("14.5")},
        {"no quantity: the amount stands, no unit cost", assembly, {2, 0, 2}, "0", "5", "12.5", "12.5", none()},
        {"a disassembly's amount is the quantity times its typed price",
         disassembly,
         {2, 0, 2},
         "3",
         "1.555",
         "99",
         "4.67",
         dec("1.555")},
        {"at whole amounts", disassembly, {2, 0, 0}, "2.5", "1.3", "0", "3", dec("1.3")},
        {"a disassembly without a quantity", disassembly, {2, 0, 2}, "0", "8", "40", "0", dec("8")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AssemblyCost::Figures figures =
            AssemblyCost(c.kind).cost(dec(c.qty), dec(c.typedPrice), dec(c.linesMoney), c.precision);
        EXPECT_EQ(figures.money, dec(c.money));
        EXPECT_EQ(figures.price, c.price);
    }

    // Only the assembly takes its cost from the materials.
    EXPECT_TRUE(AssemblyCost(assembly).fromMaterials());
    EXPECT_FALSE(AssemblyCost(disassembly).fromMaterials());
    // A product picked before any material prices it: its purchase price, once rounded.
    EXPECT_EQ(AssemblyCost(assembly).pickedAmount(dec("3"), dec("1.555"), {2, 0, 2}), dec("4.67"));
    EXPECT_EQ(AssemblyCost(assembly).pickedAmount(dec("0"), dec("1.555"), {2, 0, 2}), dec("0"));
}

// A material line with code, name, quantity and unit price (2 unless given); SPMONEY is left
// unset.
BillRow material(const char *code, const char *qty, const char *price = "2")
{
    BillRow line;
    line.setText(QStringLiteral("SPCODE"), QLatin1String(code));
    line.setText(QStringLiteral("SPNAME"), QStringLiteral("物料") + QLatin1String(code));
    line.setDecimal(QStringLiteral("SPQTY"), dec(qty));
    line.setDecimal(QStringLiteral("SPPRICE"), dec(price));
    return line;
}

class AssemblyScalingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The whole Settings is copied so TearDown can restore it and later tests see the original
        // formats.
        m_saved = globals();
        globals().PriceSet = QStringLiteral("0.00");
        globals().CountSet = QStringLiteral("0.0000");
        globals().MoneySet = QStringLiteral("0.00");
        // One product needs 0.125 A and 2 B; the second line of A does not count.
        m_cost.takeMaterials({material("A ", "0.125"), material("b", "2"), material("a", "7")});
    }
    void TearDown() override { globals() = m_saved; }

    Settings m_saved;
    AssemblyCost m_cost{BillKind::assembly()};
};

TEST_F(AssemblyScalingTest, RequiredQuantitiesFollowTheProductQuantityExactly)
{
    struct Case {
        const char *code;
        const char *products;
        std::optional<Decimal> required;
    } cases[] = {
        {"A", "4", dec("0.5")},         // every stored decimal counts
        {" a", "1", dec("0.125")},      // codes compared trimmed and case folded
        {"B", "0.3333", dec("0.6666")}, // a fraction of a product
        {"A", "0.3333", dec("0.0417")}, // 0.0416625, to four decimals half away from zero
        {"B", "0", dec("0")},           // the caller scales only by a quantity
        {"C", "4", none()},             // goods the bill of materials does not name
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " x " + c.products);
        EXPECT_EQ(m_cost.requiredQuantity(QLatin1String(c.code), dec(c.products)), c.required);
    }
}

// Slots 1, 2 and 4 are filled and 3 is left empty. Scaling by 12 gives a: 0.125 x 12 = 1.5, priced
// at the line's own 2 to make 3; B: 2 x 12 = 24 at 0.5, making 12.
TEST_F(AssemblyScalingTest, ScalingSetsTheMaterialsLinesAndPricesThem)
{
    const BillKind &kind = BillKind::assembly();
    BillLines lines(kind.lineColumns, &kind);
    lines.setLine(1, material("a", "1", "2"));
    lines.setLine(2, material("C", "3", "1"));
    lines.setLine(4, material("B", "1", "0.5"));
    const auto qty = [&lines](int row) { return lines.line(row).decimal(QStringLiteral("SPQTY")); };
    const auto money = [&lines](int row) { return lines.line(row).decimal(QStringLiteral("SPMONEY")); };

    m_cost.scaleMaterials(lines, dec("12"));
    EXPECT_EQ(qty(1), dec("1.5"));
    EXPECT_EQ(money(1), dec("3"));
    EXPECT_EQ(qty(4), dec("24"));
    EXPECT_EQ(money(4), dec("12"));
    // A line of other goods, and the empty slot between, stay as they are.
    EXPECT_EQ(qty(2), dec("3"));
    EXPECT_FALSE(lines.isLine(3));

    // Forgotten materials scale nothing.
    m_cost.forgetMaterials();
    m_cost.scaleMaterials(lines, dec("2"));
    EXPECT_EQ(qty(1), dec("1.5"));
    EXPECT_EQ(qty(4), dec("24"));
}

} // namespace

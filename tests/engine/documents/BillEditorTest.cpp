/*
 * Exercises BillEditor on the DmTest fixture. The fixture keeps a copy of globals() and pins
 * Clock's time, restoring both in TearDown, and inserts goods G1, G2 and P1 so codes can resolve.
 * complete() fills a new document from the kind's BillEntry so that problem() finds nothing. Each
 * test then breaks one thing and checks the BillProblem, stock questions or read-back values the
 * editor gives. Covered are the save refusals per kind and their order, the prompts before goods
 * entry, recent-price and order-taking hints, unknown goods, stock shortfalls, and saving, loading
 * and copying.
 */
#include "engine/documents/BillEditor.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace BillTestData;

// Readable problems in failure messages.
void PrintTo(const BillProblem &problem, std::ostream *os)
{
    *os << problem.column.toStdString() << ": " << problem.text.toStdString();
}

namespace {

// Turns UTF-8 literals into QString, since the expected messages and names are not ASCII.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The main warehouse goes into the header and the stock row. The branch goes into line warehouses
// and INCK, so a transfer's two warehouses differ.
const QString kMain = q("总仓");
const QString kBranch = q("分仓");

class BillEditorTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Tests change globals() fields such as iStockTip and MoneySet. This copy is put back in
        // TearDown so no setting leaks into later tests.
        m_saved = globals();
        // A fixed now makes the dates the editor stamps repeatable. TearDown clears it by passing
        // an empty function.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
        // P1 is the product code complete() writes into an SPCODE header rule; G1 and G2 are used
        // for the lines.
        for (const char *code : {"G1", "G2", "P1"})
            execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, ?)"),
                    {QLatin1String(code), q("商品") + QLatin1String(code), true});
    }
    void TearDown() override
    {
        globals() = m_saved;
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // A document of the kind that nothing stops from being saved: every header value its entry
    // asks for and one line of goods G1 with every required column filled.
    static void complete(BillEditor &editor)
    {
        const BillEntry &entry = editor.entry();
        editor.startNew(QDate(2024, 3, 5), q("张三"), QString());
        BillHeader &h = editor.header();
        if (entry.party.presence != BillParty::Presence::None)
            h.partner = BillPartner{QStringLiteral("C001"), q("华东客户"), q("上海路1号"), QString(), q("王五")};
        if (entry.party.hasWarehouse)
            h.warehouse = kMain;
        // The warehouse rule is skipped because h.warehouse already fills it. DEPTID gets a
        // number, SPCODE the known goods P1, NotZero rules 2, and other texts a placeholder, with
        // INCK given the branch.
        for (const HeaderRule &rule : entry.headerRules) {
            if (rule.column == entry.party.warehouseColumn)
                continue;
            if (rule.column == QLatin1String("DEPTID"))
                h.own.set(rule.column, 7);
            else if (rule.column == QLatin1String("SPCODE"))
                h.own.setText(rule.column, QStringLiteral("P1"));
            else if (rule.test == HeaderRule::Test::NotZero)
                h.own.setDecimal(rule.column, dec("2"));
            else
                h.own.setText(rule.column, rule.column == QLatin1String("INCK") ? kBranch : q("某值"));
        }
        // The tests treat rows as 1-based, so this is the document's first line.
        fillLine(editor.lines(), 1, QStringLiteral("G1"), "3", "1");
    }

    // A line of the goods with every column its kind requires filled.
    static void fillLine(BillLines &lines, int row, const QString &code, const char *qty, const char *price)
    {
        lines.setText(BillLines::kCodeColumn, row, code);
        const auto put = [&](const char *column, const QString &text) {
            // A column the kind's grid lacks gives a negative index and is skipped, so one call
            // fits every kind.
            if (const int col = lines.columnOf(QLatin1String(column)); col >= 0)
                lines.setText(col, row, text);
        };
        put("SPQTY", QLatin1String(qty));
        put("SPPDQTY", QLatin1String(qty));
        put("SPPRICE", QLatin1String(price));
        put("JK", QStringLiteral("1"));
        put("CKNAME", kBranch);
        put("SPINPRICE", QStringLiteral("0.8")); // the unit cost a goods fill brings
        const QList<LineColumn> &columns = lines.columns();
        // Any required column still blank gets 1 if numeric, otherwise the branch name, so kinds
        // with extra required columns still see a complete line.
        for (int col = 1; col < columns.size(); ++col)
            if (columns[col].required && lines.text(col, row).trimmed().isEmpty())
                lines.setText(col, row, columns[col].isNumber() ? QStringLiteral("1") : kBranch);
    }

    Settings m_saved;
};

using Break = std::function<void(BillEditor &)>;
struct RuleCase {
    const char *what;
    Break breakIt;
    BillProblem expected;
};

// Removes a header value kept in the kind's own column set, as if the field were left empty.
void clearOwn(BillEditor &e, const char *column)
{
    e.header().own.remove(QLatin1String(column));
}

TEST_F(BillEditorTest, EveryKindRefusesWhatItsEntryAsksForInTheFixedOrder)
{
    const auto noHandler = RuleCase{"no handler",
                                    [](BillEditor &e) { e.header().handler.clear(); },
                                    {QStringLiteral("BILLMAN"), q("请选择经手人。")}};
    const auto noLines = [](const char *text) {
        return RuleCase{"no lines", [](BillEditor &e) { e.lines().clear(); }, {QString(), q(text)}};
    };
    const auto noWarehouse = [](const char *column, const char *text) {
        return RuleCase{
            "no warehouse", [](BillEditor &e) { e.header().warehouse.clear(); }, {QLatin1String(column), q(text)}};
    };
    const auto noPartner = [](const char *text) {
        return RuleCase{"no partner",
                        [](BillEditor &e) { e.header().partner = BillPartner(); },
                        {QStringLiteral("CUSCODE"), q(text)}};
    };
    const char *goodsLines = "表格中的商品资料填写不完整。如：数量、单价等商品信息";
    const char *materialLines = "表格中的物料资料填写不完整。如：数量、单价等商品信息";

    struct KindCases {
        const BillKind &kind;
        QList<RuleCase> cases;
    };
    // Cases per kind follow the editor's check order. Each breaks one thing, or two where the
    // expected problem shows which check runs first.
    const QList<KindCases> kinds = {
        {BillKind::salesDelivery(),
         {noHandler, noPartner("请选择客户。"), noWarehouse("CKNAME", "请选择仓库"), noLines(goodsLines)}},
        {BillKind::salesReturn(), {noPartner("请选择客户。"), noWarehouse("CKNAME", "请选择仓库")}},
        {BillKind::customerOrder(),
         {noPartner("请选择客户。"),
          {"a goods item twice",
           [](BillEditor &e) { e.lines().setLine(2, e.lines().line(1)); },
           {QString(), BillKind::customerOrder().repeatedGoodsRefusal + QStringLiteral("G1")}}}},
        {BillKind::purchaseReceipt(), {noPartner("请选择供应商。")}},
        {BillKind::purchaseReturn(), {noPartner("请选择供应商。")}},
        {BillKind::otherReceipt(),
         {{"no type",
           [](BillEditor &e) { clearOwn(e, "INOUTTYPE"); },
           {QStringLiteral("INOUTTYPE"), q("请选择入库类型。")}},
          // The partner of another receipt may be left out.
          {"no handler before no type",
           [](BillEditor &e) {
               // With both the type and the handler missing, the handler problem is expected, so
               // BILLMAN is checked before INOUTTYPE.
               clearOwn(e, "INOUTTYPE");
               e.header().handler.clear();
           },
           {QStringLiteral("BILLMAN"), q("请选择经手人。")}}}},
        {BillKind::otherIssue(),
         {{"no type",
           [](BillEditor &e) { clearOwn(e, "INOUTTYPE"); },
           {QStringLiteral("INOUTTYPE"), q("请选择出库类型。")}}}},
        {BillKind::warehouseTransfer(),
         {{"no receiving warehouse",
           [](BillEditor &e) { clearOwn(e, "INCK"); },
           {QStringLiteral("INCK"), q("请选择调入仓库")}},
          {"the same warehouse twice",
           [](BillEditor &e) { e.header().own.setText(QStringLiteral("INCK"), q(" 总仓")); },
           {QStringLiteral("OUTCK"), q("调出与调入仓库不能相同")}},
          noWarehouse("OUTCK", "请选择调出仓库")}},
        {BillKind::stockTake(),
         {noWarehouse("CKNAME", "请选择仓库"), noLines("表格中的商品资料填写不完整。如：本次盘点数量等商品信息")}},
        {BillKind::materialIssue(),
         {{"no department",
           [](BillEditor &e) { clearOwn(e, "DEPTID"); },
           {QStringLiteral("DEPTID"), q("请选择领料部门。")}},
          {"no person", [](BillEditor &e) { clearOwn(e, "LRMAN"); }, {QStringLiteral("LRMAN"), q("请选择领料人。")}}}},
        {BillKind::materialReturn(),
         {{"no department",
           [](BillEditor &e) { clearOwn(e, "DEPTID"); },
           {QStringLiteral("DEPTID"), q("请选择退料部门。")}}}},
        {BillKind::productionReceipt(),
         {{"no person", [](BillEditor &e) { clearOwn(e, "LRMAN"); }, {QStringLiteral("LRMAN"), q("请选择交货人。")}}}},
        {BillKind::billOfMaterials(),
         {{"no product",
           [](BillEditor &e) { clearOwn(e, "SPCODE"); },
           {QStringLiteral("SPCODE"), q("请点击产品编码框后面的小按钮选择产品信息。")}},
          noLines(materialLines)}},
        {BillKind::assembly(),
         {// The warehouse comes before the product here.
          {"no warehouse and no product",
           [](BillEditor &e) {
               e.header().warehouse.clear();
               clearOwn(e, "SPCODE");
           },
           {QStringLiteral("CKNAME"), q("请选择仓库。")}},
          {"no product",
           [](BillEditor &e) { clearOwn(e, "SPCODE"); },
           {QStringLiteral("SPCODE"), q("请点击产品编码框后面的小按钮选择本次需要组装的产品信息。")}},
          {"a quantity of 0",
           [](BillEditor &e) { e.header().own.setDecimal(QStringLiteral("SPQTY"), Decimal()); },
           {QStringLiteral("SPQTY"), BillKind::assembly().productQuantityMissing}}}},
        {BillKind::disassembly(),
         {{"no quantity",
           [](BillEditor &e) { clearOwn(e, "SPQTY"); },
           {QStringLiteral("SPQTY"), BillKind::disassembly().productQuantityMissing}}}},
    };
    // The transfer case sets INCK to the main warehouse with a leading space and still expects the
    // same-warehouse refusal on OUTCK.
    for (const KindCases &k : kinds) {
        SCOPED_TRACE(k.kind.code.toStdString());
        BillEditor editor(k.kind);
        // The untouched document must pass first, so any later problem comes from a case's break
        // alone.
        complete(editor);
        EXPECT_EQ(editor.problem(dm()), std::nullopt);
        for (const RuleCase &c : k.cases) {
            SCOPED_TRACE(c.what);
            // Refilled before each case so the previous case's break is overwritten.
            complete(editor);
            c.breakIt(editor);
            // Only the first problem is reported, so it must match exactly, including its column.
            EXPECT_EQ(editor.problem(dm()), std::optional<BillProblem>(c.expected));
        }
    }
}

TEST_F(BillEditorTest, GoodsAreEnteredOnceTheWarehouseWhatTheKindNeedsFirstAndThePartnerAreChosen)
{
    const struct {
        const BillKind &kind;
        Break breakIt;
        const char *expected; // "column:text"; empty: goods can be entered
    } cases[] = {
        {BillKind::salesDelivery(), [](BillEditor &e) { e.header().warehouse.clear(); }, "CKNAME:请选择仓库。"},
        {BillKind::salesDelivery(), [](BillEditor &e) { e.header().partner = BillPartner(); }, "CUSCODE:请选择客户。"},
        // A supplier is asked for at saving only.
        {BillKind::purchaseReceipt(), [](BillEditor &e) { e.header().partner = BillPartner(); }, ""},
        {BillKind::warehouseTransfer(), [](BillEditor &e) { clearOwn(e, "INCK"); }, "INCK:请选择调入仓库。"},
        {BillKind::warehouseTransfer(), [](BillEditor &e) { e.header().warehouse.clear(); }, "OUTCK:请选择调出仓库。"},
        {BillKind::stockTake(), [](BillEditor &e) { e.header().warehouse.clear(); }, "CKNAME:请选择仓库。"},
        // The materials name warehouses of their own.
        {BillKind::assembly(), [](BillEditor &e) { e.header().warehouse.clear(); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.code.toStdString() + " " + c.expected);
        BillEditor editor(c.kind);
        complete(editor);
        // The goods-entry texts end with a full stop where the save check's warehouse texts do
        // not, so the two sets of messages are kept apart.
        EXPECT_EQ(editor.goodsEntryProblem(), std::nullopt);
        c.breakIt(editor);
        const std::optional<BillProblem> problem = editor.goodsEntryProblem();
        // No problem maps to an empty string, which matches the empty expected texts.
        EXPECT_EQ(problem ? problem->column + QLatin1Char(':') + problem->text : QString(), q(c.expected));
    }
}

// The recent prices of a line are the partner's prices of its goods; an order taken in is the
// partner's. Both say what is missing, in the kind's words, as a hint.
TEST_F(BillEditorTest, RecentPricesAndOrdersWaitForThePartnerAndTheGoods)
{
    const struct {
        const BillKind &kind;
        int row;
        bool partner;
        const char *expected; // "column:text"; empty: nothing is missing
    } cases[] = {
        {BillKind::salesDelivery(), 1, true, ""},
        {BillKind::salesDelivery(), 1, false, "CUSCODE:请选择客户。"},
        {BillKind::salesReturn(), 1, false, "CUSCODE:请选择退货客户。"},
        {BillKind::purchaseReceipt(), 1, false, "CUSCODE:请选择供应商。"},
        {BillKind::salesDelivery(), 2, true, ":请选择该行的商品信息。"},
        {BillKind::salesDelivery(), 0, true, ":请选择该行的商品信息。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.code.toStdString() + " " + c.expected);
        BillEditor editor(c.kind);
        complete(editor);
        if (!c.partner)
            editor.header().partner = BillPartner();
        // Row 2 was never filled and row 0 holds no goods either, so both give the missing-goods
        // hint with no column, even with a partner set.
        const std::optional<BillProblem> problem = editor.recentPriceProblem(c.row);
        EXPECT_EQ(problem ? problem->column + QLatin1Char(':') + problem->text : QString(), q(c.expected));
        if (problem) {
            // These hints carry the Info kind rather than stopping anything.
            EXPECT_EQ(problem->notice().kind, Notice::Kind::Info);
        }
    }
    BillEditor receipt(BillKind::purchaseReceipt());
    complete(receipt);
    EXPECT_EQ(receipt.orderTakingProblem(), std::nullopt);
    receipt.header().partner = BillPartner();
    // The third BillProblem member is the notice kind, so the supplier hint is checked as Info
    // too.
    EXPECT_EQ(receipt.orderTakingProblem(),
              std::optional<BillProblem>({QStringLiteral("CUSCODE"), q("请选择供应商。"), Notice::Kind::Info}));
}

TEST_F(BillEditorTest, GoodsCodesNoGoodsCarriesAreRefusedAndLinesShortOfStockAsked)
{
    // G1 has 5 in stock in the main warehouse, the one complete() puts in the header; G2 has no
    // stock row at all.
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
            {kMain, QStringLiteral("G1"), 5, 1});
    BillEditor editor(BillKind::salesDelivery());
    complete(editor);
    fillLine(editor.lines(), 2, QStringLiteral("G2"), "1", "1");
    fillLine(editor.lines(), 3, q("橙汁"), "1", "1");
    fillLine(editor.lines(), 4, QStringLiteral("X9"), "1", "1");
    // Both unknown codes appear in one refusal, in line order.
    EXPECT_EQ(editor.problem(dm()),
              std::optional<BillProblem>(
                  {QString(), q("表格中的商品编码在商品资料中不存在：橙汁、X9。请从商品选择窗口中选择商品。")}));

    // The higher row is removed first so that removing it does not shift row 3.
    editor.lines().removeLine(4);
    editor.lines().removeLine(3);
    EXPECT_EQ(editor.problem(dm()), std::nullopt);
    // G1: 3 of 5 in stock; G2: 1 of none. Asked only with the setting on, and only by kinds
    // that take goods out.
    globals().iStockTip = 0;
    EXPECT_TRUE(editor.stockQuestions(dm()).isEmpty());
    globals().iStockTip = 1;
    // Only G2 is asked about, 1 wanted against no stock, while G1's 3 is within its 5.
    EXPECT_EQ(editor.stockQuestions(dm()),
              QStringList{q("商品【G2】的当前出库数量大于该商品的库存数量，是否继续保存该单据？")});
    // G1 at 6 now exceeds its 5, which adds a second question.
    editor.lines().setText(TradeCol::SPQTY, 1, QStringLiteral("6"));
    EXPECT_EQ(editor.stockQuestions(dm()).size(), 2);
    BillEditor receipt(BillKind::purchaseReceipt());
    complete(receipt);
    receipt.lines().setText(TradeCol::SPQTY, 1, QStringLiteral("6"));
    // A purchase receipt brings goods in, so the same shortfall asks nothing.
    EXPECT_TRUE(receipt.stockQuestions(dm()).isEmpty());
}

TEST_F(BillEditorTest, ASavedDocumentReadsBackAsEnteredAndACopyIsANewOneNamingNoOrder)
{
    // Changed for this test only; the fixture restores globals() afterwards.
    globals().MoneySet = QStringLiteral("0.00");
    BillEditor editor(BillKind::salesDelivery());
    complete(editor);
    BillHeader &h = editor.header();
    h.ownNumber = QStringLiteral("MY-1");
    h.note = q("加急");
    h.settlementMethod = q("月结");
    h.deliveryMethod = q("自提");
    h.carNumber = q("沪A1");
    h.transportCost = dec("8");
    h.billDiscount = dec("1.5");
    h.own.setText(QStringLiteral("DBILLCODE"), QStringLiteral("XD.1"));
    h.own.setText(QStringLiteral("FPCODE"), QStringLiteral("FP9"));
    editor.lines().setText(TradeCol::SPPRICE, 1, QStringLiteral("2.5"));
    // Three at 2.5 less the discount on the whole document.
    const BillTotals totals = editor.totals();
    EXPECT_EQ(totals.qty, dec("3"));
    EXPECT_EQ(totals.money, dec("7.5"));
    EXPECT_EQ(totals.amountDue, dec("6"));

    // saveNew returns the new number and also writes it into the header.
    const QString number = editor.saveNew(dm(), q("操作员"));
    EXPECT_EQ(editor.header().number, number);
    const BillHeader entered = editor.header();

    BillEditor read(BillKind::salesDelivery());
    // false loads the stored document itself; the date matters for the copy below, which takes it
    // as its own date.
    ASSERT_TRUE(read.load(dm(), number, false, QDate(2024, 4, 1)));
    const BillHeader &r = read.header();
    EXPECT_EQ(r.number, number);
    EXPECT_EQ(r.date, QDate(2024, 3, 5));
    // shown() puts the code and the name together, separated by a closing parenthesis.
    EXPECT_EQ(r.partner.shown(), q("C001)华东客户"));
    EXPECT_EQ(r.partner.address, q("上海路1号"));
    EXPECT_EQ(r.partner.contact, q("王五"));
    // Each pair is the entered value and the value read back, compared one by one.
    for (const auto &[value, stored] :
         QList<std::pair<QString, QString>>{{entered.handler, r.handler},
                                            {entered.warehouse, r.warehouse},
                                            {entered.ownNumber, r.ownNumber},
                                            {entered.note, r.note},
                                            {entered.settlementMethod, r.settlementMethod},
                                            {entered.deliveryMethod, r.deliveryMethod},
                                            {entered.carNumber, r.carNumber},
                                            {QStringLiteral("XD.1"), r.own.text(QStringLiteral("DBILLCODE"))},
                                            {QStringLiteral("FP9"), r.own.text(QStringLiteral("FPCODE"))}})
        EXPECT_EQ(stored, value);
    EXPECT_EQ(r.transportCost, dec("8"));
    EXPECT_EQ(r.billDiscount, dec("1.5"));
    EXPECT_FALSE(r.approved);
    // The totals read back as stored match those computed before saving.
    EXPECT_EQ(read.storedTotals().money, dec("7.5"));
    EXPECT_EQ(read.storedTotals().amountDue, dec("6"));
    EXPECT_EQ(read.lines().lineCount(), 1);
    // BillStore confirms that the lines were written under the new number.
    EXPECT_TRUE(BillStore(dm(), BillKind::salesDelivery()).hasLines(number));

    // The original is approved first, so the copy's unapproved state must come from copying.
    read.approve(dm(), q("操作员"));
    BillEditor copy(BillKind::salesDelivery());
    // true asks for a copy: no number, no own number, no approval, and the given date.
    ASSERT_TRUE(copy.load(dm(), number, true, QDate(2024, 4, 1)));
    EXPECT_TRUE(copy.header().number.isEmpty());
    EXPECT_TRUE(copy.header().ownNumber.isEmpty());
    EXPECT_EQ(copy.header().date, QDate(2024, 4, 1));
    EXPECT_FALSE(copy.header().approved);
    // Approving the copy must not advance the order a second time.
    EXPECT_TRUE(copy.header().own.text(QStringLiteral("DBILLCODE")).isEmpty());
    EXPECT_EQ(copy.header().own.text(QStringLiteral("FPCODE")), QStringLiteral("FP9"));
    // An unknown number makes load return false.
    EXPECT_FALSE(copy.load(dm(), QStringLiteral("XS.NONE"), false, QDate(2024, 4, 1)));
}

} // namespace

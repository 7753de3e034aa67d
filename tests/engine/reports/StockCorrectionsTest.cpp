/*
 * Checks the stock window's corrections against the report fixture: typing a cost, taking the
 * preset or the last purchase price, recounting quantities from approved documents and removing a
 * stock row. Each test builds a fresh StockCorrections on the fixture database through
 * corrections(). It then reads STOCKINFO back with plain SQL, so no expectation depends on the
 * class under test. SetUp gives goods G9 a row in each warehouse at quantity 50 and cost 7, so a
 * test can tell the row it changed from the one it must leave alone. Two tests also check that a
 * failure undoes every row and that a recount racing an approval ends where the documents say.
 */
#include "engine/reports/StockCorrections.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/SqlError.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillKind.h"
#include "engine/reports/StockMovements.h"
#include "support/ReportFixture.h"
#include "support/TwoClients.h"

// The stock window's corrections on the report fixture.

namespace {

class StockCorrectionsTest : public ReportFixture {
protected:
    void SetUp() override
    {
        // Runs the fixture's own setup first, then adds G9 on top of the fixture's goods and
        // stock.
        ReportFixture::SetUp();
        addGoods(QStringLiteral("G9"), u("水杯"), kGoods, QString(), QString(), QString(), QString());
        // G9's rows in both warehouses, with a cost no document gave them.
        for (const char *warehouse : {"总仓", "分仓"})
            execSql(QStringLiteral(
                        "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPQTY, SPPRICE) VALUES (?, 'G9', ?, 50, 7)"),
                    {u(warehouse), u("水杯")});
    }
    // Built anew on each call, so no object state carries from one correction to the next, only
    // what was written to the database.
    StockCorrections corrections() { return StockCorrections(dm().database()); }
    // The column name is pasted into the SQL text, so only the fixed names these tests pass belong
    // there. Warehouse and goods are bound as parameters.
    Decimal stockValue(const char *warehouse, const char *goods, const char *column)
    {
        return DbDecimal::fromDb(scalar(
            QStringLiteral("SELECT %1 FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?").arg(QLatin1String(column)),
            {u(warehouse), QLatin1String(goods)}));
    }
    // True only when exactly one row has this warehouse and goods, so a missing row and a
    // duplicated one both read as false.
    bool rowExists(const char *warehouse, const char *goods)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                      {u(warehouse), QLatin1String(goods)})
                   .toInt() == 1;
    }
    // Warehouse first, goods code second, the order StockKey's fields take here.
    StockKey key(const char *warehouse, const char *goods) { return StockKey{u(warehouse), QLatin1String(goods)}; }
    // Dereferences the parse result without a check, so it is only for literals known to parse,
    // such as "4.5" or the stored values in the cases below.
    static Decimal dec(const char *text) { return *Decimal::parse(QString::fromLatin1(text)); }
};

// Each case pairs typed text with the cost it should store, or none when parseCost refuses it.
// "abc" and the empty string give no value and are never written, while -1 and 0 pass as they are.
TEST_F(StockCorrectionsTest, TypedCostIsANumberRoundedAsPricesAreShown)
{
    struct Case {
        const char *typed;
        std::optional<const char *> stored;
    };
    // Two decimal places, so "12.346" is stored as 12.35.
    globals().PriceSet = QStringLiteral("0.00");
    for (const Case &c : {Case{"abc", std::nullopt}, Case{"", std::nullopt}, Case{"12.346", "12.35"}, Case{"-1", "-1"},
                          Case{"0", "0"}}) {
        const std::optional<Decimal> cost = StockCorrections::parseCost(QLatin1String(c.typed));
        ASSERT_EQ(cost.has_value(), c.stored.has_value()) << c.typed;
        if (!cost)
            continue;
        // On every pass setCost reports one row changed, and only the 总仓 row takes the new cost.
        // The 分仓 row of the same goods keeps the 7 that SetUp gave it.
        EXPECT_EQ(corrections().setCost(key("总仓", "G9"), *cost), 1);
        EXPECT_EQ(stockValue("总仓", "G9", "SPPRICE"), dec(*c.stored)) << c.typed;
        EXPECT_EQ(stockValue("分仓", "G9", "SPPRICE"), Decimal::fromInt(7));
    }
    // A row another client deleted meanwhile: nothing changed, and the caller is told.
    execSql(QStringLiteral("DELETE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = 'G9'"), {u("总仓")});
    // The returned 0 is the same changed-row count that was 1 above, so the deleted row is
    // reported as a count and not as an error.
    EXPECT_EQ(corrections().setCost(key("总仓", "G9"), Decimal::fromInt(3)), 0);
}

// G1 gets a preset purchase price of 4.5 and G9 gets none. A row whose goods have no preset keeps
// its cost yet is still counted, so the first call returns 1 while G9 stays at 7. In the mixed
// call, G1 takes 4.5 and 分仓 G9 keeps 7.
TEST_F(StockCorrectionsTest, PresetPriceKeepsTheCostOfGoodsWithoutOne)
{
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPINPRICE = 4.5 WHERE SPCODE = 'G1'"));
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPINPRICE = NULL WHERE SPCODE = 'G9'"));
    const Decimal before = stockValue("总仓", "G1", "SPPRICE");
    EXPECT_EQ(corrections().setCostToPresetPrice({key("总仓", "G9")}), 1);
    EXPECT_EQ(stockValue("总仓", "G9", "SPPRICE"), Decimal::fromInt(7));
    corrections().setCostToPresetPrice({key("分仓", "G9"), key("总仓", "G1")});
    EXPECT_EQ(stockValue("总仓", "G1", "SPPRICE"), dec("4.5"));
    EXPECT_EQ(stockValue("分仓", "G9", "SPPRICE"), Decimal::fromInt(7));
    // Guards the check above: if G1 had already cost 4.5, the equality would pass with no change
    // made.
    EXPECT_NE(before, dec("4.5"));
}

TEST_F(StockCorrectionsTest, LastPurchasePriceIsTheReceiptSavedLastIntoTheWarehouse)
{
    // Adds one G9 receipt line at the given price. INPUTDATE is the save time, set apart from the
    // document date so that the two can disagree.
    auto receipt = [&](const char *code, int day, const char *saved, const char *warehouse, bool approved, int price) {
        QVariantMap header = tradeHeader("K2", "张三", warehouse);
        header.insert(QStringLiteral("INPUTDATE"), QLatin1String(saved));
        addDocument(BillKind::purchaseReceipt(), QLatin1String(code), QDate(2024, 5, day), approved, header,
                    {line("G9", {{QStringLiteral("JKPRICE"), price}})});
    };
    // Only JH91 and JH92 are both approved and into 总仓. JH92 was saved a day later but is dated 3
    // May against 20 May, and its 12 is taken, so the choice follows save time and not document
    // date.
    receipt("JH91", 20, "2024-05-20 10:00:00", "总仓", true, 11);
    receipt("JH92", 3, "2024-05-21 10:00:00", "总仓", true, 12);   // saved later, dated earlier: wins
    receipt("JH93", 25, "2024-05-22 10:00:00", "总仓", false, 13); // unapproved
    receipt("JH94", 26, "2024-05-23 10:00:00", "分仓", true, 14);  // another warehouse
    EXPECT_EQ(corrections().setCostToLastPurchase({key("总仓", "G9")}), 1);
    EXPECT_EQ(stockValue("总仓", "G9", "SPPRICE"), Decimal::fromInt(12));
    // G3 was never received: its row keeps its cost, and only the rows set are counted.
    const Decimal g3 = stockValue("总仓", "G3", "SPPRICE");
    // Two keys are asked for and one is set. 总仓 G3 has no receipt and is not counted, while 分仓 G9
    // takes 14 from JH94.
    EXPECT_EQ(corrections().setCostToLastPurchase({key("总仓", "G3"), key("分仓", "G9")}), 1);
    EXPECT_EQ(stockValue("总仓", "G3", "SPPRICE"), g3);
    EXPECT_EQ(stockValue("分仓", "G9", "SPPRICE"), Decimal::fromInt(14));
}

TEST_F(StockCorrectionsTest, RecountSetsWhatApprovedDocumentsLeaveAndKeepsRowsTheyNeverMoved)
{
    // In 总仓, approved receipt JH9 brings 10 and approved delivery XS9 takes 3, so the recount
    // gives 10 - 3 = 7. Unapproved XS8's 2 is left out. Quantities are forced to 99 first, so any
    // other value shows that the recount wrote it.
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH9"), QDate(2024, 5, 20), true,
                tradeHeader("K2", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 10}})});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2024, 5, 21), true,
                tradeHeader("K1", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 3}})});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS8"), QDate(2024, 5, 22), false,
                tradeHeader("K1", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 2}})});
    execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 99 WHERE SPCODE IN ('G9', 'G1')"));
    // Three keys and two rows written. 分仓 G9 has no approved movement and is skipped, while 总仓 G1
    // is moved by the fixture's own documents.
    EXPECT_EQ(corrections().recountQuantities({key("总仓", "G9"), key("分仓", "G9"), key("总仓", "G1")}), 2);
    EXPECT_EQ(stockValue("总仓", "G9", "SPQTY"), Decimal::fromInt(7));
    EXPECT_EQ(stockValue("分仓", "G9", "SPQTY"), Decimal::fromInt(99)); // no approved document moved it there
    EXPECT_NE(stockValue("总仓", "G1", "SPQTY"), Decimal::fromInt(99));
}

TEST_F(StockCorrectionsTest, AFailureMidwayLeavesEveryRowAsItWas)
{
    // Puts every row at 99, a value the check added next accepts.
    execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 99"));
    // The second row's recounted quantity breaks a rule of the table.
    execSql(QStringLiteral("ALTER TABLE STOCKINFO ADD CONSTRAINT CK_TEST_LOW CHECK (SPQTY > -50)"));
    // An approved delivery of 60 out of 分仓 with no receipt there makes that row's recount -60,
    // below the check's limit of -50.
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2024, 5, 21), true,
                tradeHeader("K1", "张三", "分仓"), {line("G9", {{QStringLiteral("SPQTY"), 60}})});
    // Back to 99 after the document is added, so both rows start from a known value whatever
    // adding it did to stock.
    execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 99"));
    // 总仓 G1 comes first in the list and would recount without error. Yet after the throw it still
    // reads 99, so the rows written before the failure are undone along with it.
    EXPECT_THROW(corrections().recountQuantities({key("总仓", "G1"), key("分仓", "G9")}), SqlError);
    EXPECT_EQ(stockValue("总仓", "G1", "SPQTY"), Decimal::fromInt(99));
    EXPECT_EQ(stockValue("分仓", "G9", "SPQTY"), Decimal::fromInt(99));
}

// Each case adds one unapproved document that names G9 in 总仓 in a different place: header
// warehouse, line warehouse, either side of a transfer, or an assembly's product header. In every
// case but the customer order, remove must return false and keep the row.
TEST_F(StockCorrectionsTest, RemovalIsRefusedWhileAnyDocumentNamesTheGoodsInTheWarehouse)
{
    using M = QVariantMap;
    struct Case {
        const char *name;
        std::function<void()> add;
        bool refused;
    };
    const QString g9 = QStringLiteral("G9");
    // A header whose own goods is G9 in 总仓, used by the assembly case. The disassembly case swaps
    // its goods to G3, so there G9 appears only as a material line.
    M product{{QStringLiteral("BILLMAN"), u("张三")},
              {QStringLiteral("SPCODE"), g9},
              {QStringLiteral("SPQTY"), 1},
              {QStringLiteral("CKNAME"), u("总仓")}};
    const QList<Case> cases = {
        {"unapproved delivery",
         [&] {
             addDocument(BillKind::salesDelivery(), "X1", QDate(2024, 5, 2), false, tradeHeader("K1", "张三", "总仓"),
                         {line("G9")});
         },
         true},
        {"other receipt",
         [&] {
             addDocument(BillKind::otherReceipt(), "X2", QDate(2024, 5, 2), false, {{"CKNAME", u("总仓")}},
                         {line("G9")});
         },
         true},
        {"material issue",
         [&] {
             addDocument(BillKind::materialIssue(), "X3", QDate(2024, 5, 2), false, {{"CKNAME", u("总仓")}},
                         {line("G9")});
         },
         true},
        {"stock-take",
         [&] {
             addDocument(BillKind::stockTake(), "X4", QDate(2024, 5, 2), false, {{"CKNAME", u("总仓")}},
                         {M{{QStringLiteral("SPCODE"), QStringLiteral("G9")}}});
         },
         true},
        {"transfer in",
         [&] {
             addDocument(BillKind::warehouseTransfer(), "X5", QDate(2024, 5, 2), false,
                         {{"INCK", u("总仓")}, {"OUTCK", u("分仓")}}, {line("G9")});
         },
         true},
        {"transfer out",
         [&] {
             addDocument(BillKind::warehouseTransfer(), "X6", QDate(2024, 5, 2), false,
                         {{"OUTCK", u("总仓")}, {"INCK", u("分仓")}}, {line("G9")});
         },
         true},
        {"assembly product", [&] { addDocument(BillKind::assembly(), "X7", QDate(2024, 5, 2), false, product, {}); },
         true},
        {"disassembly material",
         [&] {
             M other = product;
             other.insert(QStringLiteral("SPCODE"), QStringLiteral("G3"));
             // Here the line carries its own CKNAME, so the warehouse is named on the line.
             addDocument(BillKind::disassembly(), "X8", QDate(2024, 5, 2), false, other,
                         {line("G9", {{QStringLiteral("CKNAME"), u("总仓")}})});
         },
         true},
        {"customer order only",
         [&] {
             addDocument(BillKind::customerOrder(), "X9", QDate(2024, 5, 2), false, tradeHeader("K1", "张三", "总仓"),
                         {line("G9")});
         },
         false},
    };
    for (const Case &c : cases) {
        // Every pass starts from the same state. The G9 rows and the X-coded documents are
        // deleted, line tables before their headers, and one 总仓 row at quantity 1 is put back.
        // 'X_' matches X plus one character, covering X1 to X9.
        execSql(QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'G9'"));
        for (const char *table : {"BUSBILL", "RKBILL", "LRBILL", "PDBILL", "DBBILL", "SPZZ", "SPCX", "DBILL"}) {
            const QString t = QLatin1String(table);
            execSql(QStringLiteral("DELETE FROM %1_2 WHERE BILLCODE LIKE 'X_'").arg(t));
            execSql(QStringLiteral("DELETE FROM %1 WHERE BILLCODE LIKE 'X_'").arg(t));
        }
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, 'G9', 1)"), {u("总仓")});
        c.add();
        // remove returns true only when it deleted the row, so the row must survive exactly when
        // removal was refused.
        EXPECT_EQ(corrections().remove(key("总仓", "G9")), !c.refused) << c.name;
        EXPECT_EQ(rowExists("总仓", "G9"), c.refused) << c.name;
    }
}

TEST_F(StockCorrectionsTest, RecountAndAnApprovalAtTheSameMomentLeaveTheStockTheDocumentsSay)
{
    // Receipt 10 is approved and delivery 3 is still waiting. Two clients then recount 总仓 G9 and
    // approve the delivery at the same time. Either order gives 7: recount first writes 10 and the
    // approval then takes 3, or approval first and the recount counts its movement. A result of 10
    // would mean the recount read the documents before the approval but wrote after it.
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH9"), QDate(2024, 5, 20), true,
                tradeHeader("K2", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 10}})});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2024, 5, 21), false,
                tradeHeader("K1", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 3}})});
    execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 99 WHERE SPCODE = 'G9'"));
    // Client 0 recounts and client 1 approves, each on the connection runTwoClients hands it.
    // outcomes is indexed by the same number, and both must finish without error.
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        if (client == 0)
            StockCorrections(db).recountQuantities({StockKey{u("总仓"), QStringLiteral("G9")}});
        else
            BillApproval(BillKind::salesDelivery(), db).approve(QStringLiteral("XS9"), QStringLiteral("admin"), true);
    });
    EXPECT_TRUE(outcomes[0].succeeded) << outcomes[0].error.toStdString();
    EXPECT_TRUE(outcomes[1].succeeded) << outcomes[1].error.toStdString();
    EXPECT_EQ(stockValue("总仓", "G9", "SPQTY"), Decimal::fromInt(7));
}

} // namespace

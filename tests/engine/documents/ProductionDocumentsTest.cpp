/*
 * Tests material issues, material returns, production receipts and bills of materials against
 * warehouse stock, saving through BillStore and approving and un-approving through BillApproval.
 * Documents are built by productionDocument from compact Line specs. Stock is read back as a
 * quantity@cost string, so each case states its expected stock after approval and after
 * un-approval. A table-driven test traces the cost rules of each kind. Others check numbering and
 * headers on the shared table, a BOM's stored totals, which BOMs the picker offers, and that two
 * clients approving at once approve only once.
 */
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillPickerStore.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/TwoClients.h"

#include <gtest/gtest.h>

#include <functional>

// Material issues and returns and production receipts: an issue takes quantity out and a return
// puts it back without touching the cost; a production receipt averages its line amounts in.

using namespace BillTestData;

namespace {

// Builds a QString from a UTF-8 literal, for the Chinese texts put into headers, lines and
// expected values.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kMain = q("总仓");

// One line spec; pointers to literals keep the case tables short, and dec parses them when the
// line is built.
struct Line {
    const char *goods;
    const char *qty;
    const char *price;
    const char *money = nullptr; // qty × price when not given
};

// Every document gets warehouse kMain, date 2024-03-04 and department 1; lines are numbered from 1
// and named after their goods code.
Bill productionDocument(const QList<Line> &lines)
{
    Bill record;
    record.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    record.header.setText(QStringLiteral("BILLMAN"), q("张三"));
    record.header.set(QStringLiteral("DEPTID"), 1);
    record.header.setText(QStringLiteral("LRMAN"), q("李四"));
    record.header.setText(QStringLiteral("CKNAME"), kMain);
    int sh = 0;
    for (const Line &l : lines) {
        BillRow line;
        line.set(QStringLiteral("SH"), ++sh);
        line.setText(QStringLiteral("SPCODE"), QLatin1String(l.goods));
        line.setText(QStringLiteral("SPNAME"), q("商品") + QLatin1String(l.goods));
        line.setDecimal(QStringLiteral("SPQTY"), dec(l.qty));
        line.setDecimal(QStringLiteral("SPPRICE"), dec(l.price));
        line.setDecimal(QStringLiteral("SPMONEY"), l.money ? dec(l.money) : dec(l.qty) * dec(l.price));
        record.lines << line;
    }
    return record;
}

class ProductionDocumentsTest : public DmTest {
protected:
    QString save(const BillKind &kind, const Bill &record)
    {
        return BillStore(dm(), kind).saveNew(record, q("录入员"));
    }
    void approve(const BillKind &kind, const QString &code)
    {
        BillApproval(dm(), kind).approve(code, q("审核员"), true);
    }
    void unapprove(const BillKind &kind, const QString &code) { BillApproval(dm(), kind).unapprove(code, q("去审员")); }
    // Inserts one STOCKINFO row for kMain; the tests that seed clear the table first or start
    // empty, so this is the only row.
    void seedStock(const char *goods, const char *qty, const char *cost)
    {
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {kMain, QLatin1String(goods), DbDecimal::toDb(dec(qty)), DbDecimal::toDb(dec(cost))});
    }
    // stockOf returns the row as quantity@cost, the form every expected stock value here uses.
    QString stock(const char *goods = "A") { return stockOf(dm(), kMain, QLatin1String(goods)); }
};

TEST_F(ProductionDocumentsTest, ApprovalMovesTheWarehouseStockAndUnapprovalTakesItBack)
{
    // Each case runs before, saves and approves, checks approved, runs between, un-approves and
    // checks unapproved; before and between may be null.
    struct Case {
        const char *name;
        const BillKind *kind;
        std::function<void()> before;
        QList<Line> lines;
        const char *approved;
        std::function<void()> between = nullptr;
        const char *unapproved = nullptr;
    } cases[] = {
        {"an issue from an existing row keeps the cost",
         &BillKind::materialIssue(),
         [this] { seedStock("A", "10", "5"); },
         {{"A", "4", "9"}},
         "6@5",
         nullptr,
         "10@5"},
        {"an issue of two lines of one goods",
         &BillKind::materialIssue(),
         [this] { seedStock("A", "10", "5"); },
         {{"A", "2", "1"}, {"A", "3", "1"}},
         "5@5",
         nullptr,
         "10@5"},
        {"a return never changes the cost, whatever its price",
         &BillKind::materialReturn(),
         [this] { seedStock("A", "10", "5"); },
         {{"A", "4", "9"}},
         "14@5",
         nullptr,
         "10@5"},
        {"a production receipt averages its amount in",
         &BillKind::productionReceipt(),
         [this] { seedStock("A", "10", "5"); },
         {{"A", "5", "8", "40"}},
         "15@6",
         nullptr,
         "10@5"},
        {"two receipt lines of one goods into no row",
         &BillKind::productionReceipt(),
         nullptr,
         {{"A", "5", "10"}, {"A", "5", "12"}},
         "10@11",
         nullptr,
         "0@12"},
        {"a receipt onto zero stock takes the line price",
         &BillKind::productionReceipt(),
         [this] { seedStock("A", "0", "3"); },
         {{"A", "2", "9"}},
         "2@9",
         nullptr,
         "0@9"},
        {"a receipt that brings negative stock to zero keeps the cost",
         &BillKind::productionReceipt(),
         [this] { seedStock("A", "-3", "7"); },
         {{"A", "3", "9"}},
         "0@7",
         nullptr,
         "-3@9"},
        {"un-approval when the stock fell to exactly the received quantity keeps the cost",
         &BillKind::productionReceipt(),
         [this] { seedStock("A", "10", "5"); },
         {{"A", "5", "8", "40"}},
         "15@6",
         [this] { execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 5")); },
         "0@6"},
    };
    // Production receipt: (10 × 5 + 40) / (10 + 5) = 90 / 15 = 6, and un-approval takes the 40
    // back out: (90 − 40) / 10 = 5. Issues and returns move quantity only, so 10 − 4 = 6 and 10 +
    // 4 = 14 both keep cost 5 whatever the line price. Two receipt lines into no row: (50 + 60) /
    // 10 = 11.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing stock first keeps each case independent of the one before.
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        if (c.before)
            c.before();
        const QString code = save(*c.kind, productionDocument(c.lines));
        approve(*c.kind, code);
        EXPECT_EQ(stock(), QLatin1String(c.approved));
        if (c.between)
            c.between();
        // Where un-approval leaves zero or negative stock, the cases expect the receipt's last
        // line price (0@12, 0@9, -3@9). When stock had fallen to exactly the received 5, the cost
        // in force stays (0@6).
        unapprove(*c.kind, code);
        EXPECT_EQ(stock(), QLatin1String(c.unapproved));
    }
}

TEST_F(ProductionDocumentsTest, GoodsWithoutAStockRowGetOneWithoutCostFromAnIssueOrAReturn)
{
    // With no row, an issue of 2 + 3 leaves -5 and a return +5, both at cost 0, not at the line
    // price 4.
    for (const auto &[kind, expected] :
         {std::pair{&BillKind::materialIssue(), "-5@0"}, std::pair{&BillKind::materialReturn(), "5@0"}}) {
        SCOPED_TRACE(kind->code.toStdString());
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        approve(*kind, save(*kind, productionDocument({{"A", "2", "4"}, {"A", "3", "4"}})));
        EXPECT_EQ(stock(), QLatin1String(expected));
    }
}

TEST_F(ProductionDocumentsTest, TheKindsKeepTheirTypeNumberAndHeader)
{
    for (const BillKind *kind :
         {&BillKind::materialIssue(), &BillKind::materialReturn(), &BillKind::productionReceipt()}) {
        SCOPED_TRACE(kind->code.toStdString());
        // The number starts with the kind's billType and a dot, and the header keeps DEPTID and
        // LRMAN as the caller gave them.
        const QString code = save(*kind, productionDocument({{"A", "1", "2"}}));
        EXPECT_TRUE(code.startsWith(kind->billType + QLatin1Char('.'))) << code.toStdString();
        const DataSet header = BillStore(dm(), *kind).header(code);
        EXPECT_EQ(header.value(0, QStringLiteral("BILLTYPE")).toString(), kind->billType);
        EXPECT_EQ(header.value(0, QStringLiteral("DEPTID")).toInt(), 1);
        EXPECT_EQ(header.value(0, QStringLiteral("LRMAN")).toString(), q("李四"));
    }
    // One table, three kinds: a kind reads only its own documents.
    const QString issue = save(BillKind::materialIssue(), productionDocument({{"A", "1", "2"}}));
    // The three kinds share one header table, and reading an issue's code through the receipt kind
    // returns no rows.
    EXPECT_TRUE(BillStore(dm(), BillKind::productionReceipt()).header(issue).isEmpty());
}

TEST_F(ProductionDocumentsTest, ApproveUnapproveApproveEqualsOneApprovalAndTwoClientsApproveOnce)
{
    seedStock("A", "10", "5");
    const BillKind &kind = BillKind::productionReceipt();
    const QString code = save(kind, productionDocument({{"A", "5", "8", "40"}}));
    approve(kind, code);
    unapprove(kind, code);
    approve(kind, code);
    // Approve, un-approve and approve again leave the same 15@6 as one approval: (10 × 5 + 40) /
    // 15 = 6.
    EXPECT_EQ(stock(), QStringLiteral("15@6"));

    const QString second = save(kind, productionDocument({{"A", "5", "6"}}));
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillApproval(kind, db).approve(second, QStringLiteral("客户端%1").arg(client), true);
    });
    // Exactly one client succeeds; the other must be refused, not fail with some other error.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    // The second receipt of 5 at 6 (money 30) on 15@6 gives (90 + 30) / 20 = 6, so 20@6 shows it
    // was applied once.
    EXPECT_EQ(stock(), QStringLiteral("20@6"));
}

} // namespace

namespace {

// A bill of materials for product P from the material lines.
Bill billOfMaterials(const QList<Line> &materials, bool inUse = true)
{
    // Keeps the lines from productionDocument but replaces the header with a fresh row, so no
    // warehouse, department or entry person is set. The product is P, and BILLSTATE holds inUse.
    Bill record = productionDocument(materials);
    record.header = BillRow();
    record.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    record.header.setText(QStringLiteral("BILLMAN"), q("张三"));
    record.header.setText(QStringLiteral("SPCODE"), QStringLiteral("P"));
    record.header.setText(QStringLiteral("SPNAME"), q("产品"));
    record.header.set(QStringLiteral("BILLSTATE"), inUse);
    return record;
}

TEST_F(ProductionDocumentsTest, ABillOfMaterialsStoresItsProductTotalsAndIsApprovedWithoutMovingStock)
{
    const BillKind &kind = BillKind::billOfMaterials();
    seedStock("A", "10", "5");
    const QString code = save(kind, billOfMaterials({{"A", "2", "3"}, {"B", "1.5", "4"}}));
    EXPECT_TRUE(code.startsWith(QStringLiteral("PL."))) << code.toStdString();
    const auto header = [&](const char *column) {
        return DbDecimal::fromDb(
                   scalar(QStringLiteral("SELECT %1 FROM BOM WHERE BILLCODE = ?").arg(QLatin1String(column)), {code}))
            .toString();
    };
    EXPECT_EQ(header("SPQTY"), QStringLiteral("1"));
    EXPECT_EQ(header("BILLQTY"), QStringLiteral("3.5"));
    EXPECT_EQ(header("SPMONEY"), QStringLiteral("12"));
    EXPECT_EQ(header("SPPRICE"), QStringLiteral("12"));

    // A cost price typed over stays.
    Bill typed = billOfMaterials({{"A", "2", "3"}});
    typed.billCode = code;
    // A typed SPPRICE of 7.5 is kept although the new line sums to 2 × 3 = 6.
    typed.header.setDecimal(QStringLiteral("SPPRICE"), dec("7.5"));
    BillStore(dm(), kind).saveEdit(typed, q("录入员"));
    EXPECT_EQ(header("SPMONEY"), QStringLiteral("6"));
    EXPECT_EQ(header("SPPRICE"), QStringLiteral("7.5"));

    // Approval sets ISSH and SHMAN but leaves A at 10@5, although A is among the lines.
    approve(kind, code);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISSH FROM BOM WHERE BILLCODE = ?"), {code}).toBool());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SHMAN FROM BOM WHERE BILLCODE = ?"), {code}).toString(), q("审核员"));
    EXPECT_EQ(stock(), QStringLiteral("10@5"));
    // An approved bill is not rewritten.
    EXPECT_FALSE(refusalOf([&] { BillStore(dm(), kind).saveEdit(typed, q("录入员")); }).isEmpty());

    // A bill stored without lines (by another program) is not approved.
    execSql(QStringLiteral("INSERT INTO BOM (BILLCODE, SPCODE, ISSH) VALUES ('PL.X', 'P', FALSE)"));
    // PL.X has a header but no lines, so approval is refused and ISSH stays false.
    EXPECT_FALSE(refusalOf([&] { approve(kind, QStringLiteral("PL.X")); }).isEmpty());
    EXPECT_FALSE(scalar(QStringLiteral("SELECT ISSH FROM BOM WHERE BILLCODE = 'PL.X'")).toBool());
}

TEST_F(ProductionDocumentsTest, OnlyApprovedBillsOfMaterialsInUseReachTheIssuePicker)
{
    const BillKind &kind = BillKind::billOfMaterials();
    // Three bills: approved and in use, approved but stopped (BILLSTATE false), and in use but
    // unapproved; only the first may be offered.
    const QString approvedInUse = save(kind, billOfMaterials({{"A", "2", "3"}}));
    const QString approvedStopped = save(kind, billOfMaterials({{"A", "2", "3"}}, false));
    save(kind, billOfMaterials({{"A", "2", "3"}})); // in use, not approved
    approve(kind, approvedInUse);
    approve(kind, approvedStopped);
    const BillPickerStore picker = BillPickerStore::forOrderPicker(dm(), QStringLiteral("BOM"), QString(), QString());
    // The March period covers the documents dated 2024-03-04; the offer's first column is compared
    // with the bill code.
    const DataSet offered = picker.documents({QDate(2024, 3, 1), QDate(2024, 3, 31)});
    ASSERT_EQ(offered.rowCount(), 1);
    EXPECT_EQ(offered.value(0, 0).toString(), approvedInUse);
}

TEST_F(ProductionDocumentsTest, TwoClientsApprovingOneBillOfMaterialsApproveItOnce)
{
    const BillKind &kind = BillKind::billOfMaterials();
    const QString code = save(kind, billOfMaterials({{"A", "2", "3"}}));
    // Both clients approve the same BOM at once; one must succeed and the other be refused.
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillApproval(kind, db).approve(code, QStringLiteral("客户端%1").arg(client), true);
    });
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
}

} // namespace

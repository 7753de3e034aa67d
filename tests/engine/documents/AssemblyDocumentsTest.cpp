/*
 * Tests assembly and disassembly documents end to end. productDocument builds a header for product
 * P in the product warehouse plus material lines that each carry a warehouse. The fixture saves
 * through BillStore and approves or un-approves through BillApproval. stock() renders the stock
 * rows as "code=qty@cost" text, so one string comparison checks quantity and cost of every row.
 * Other tests cover the header the store computes on save, the refusals on save, and a two-client
 * approval race run through runTwoClients.
 */
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/TwoClients.h"

#include <gtest/gtest.h>

#include <functional>

// Assembly and disassembly: the product moves in the header's warehouse, every material in the
// warehouse of its own line; what is received comes in at its cost.

using namespace BillTestData;

namespace {

// Converts the file's UTF-8 literals to QString.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kProductStore = q("成品仓");
const QString kPartsStore = q("配件仓");

// One material line; money is stored as given, not recomputed here.
struct Material {
    const char *goods;
    const char *qty;
    const char *price;
    const char *money;
    QString warehouse = kPartsStore;
    int sh = 0; // 0: the position from 1
};

// A document of `qty` products P in the product warehouse; a disassembly's unit price is `price`.
Bill productDocument(const char *qty, const QList<Material> &materials, const char *price = "0")
{
    Bill record;
    BillRow &h = record.header;
    h.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    h.setText(QStringLiteral("BILLMAN"), q("张三"));
    h.setText(QStringLiteral("CKNAME"), kProductStore);
    h.setText(QStringLiteral("SPCODE"), QStringLiteral("P"));
    h.setText(QStringLiteral("SPNAME"), q("成品"));
    h.setText(QStringLiteral("SPDW"), q("台"));
    // A null qty leaves SPQTY absent from the header instead of setting it to 0.
    if (qty)
        h.setDecimal(QStringLiteral("SPQTY"), dec(qty));
    h.setDecimal(QStringLiteral("SPPRICE"), dec(price));
    int position = 0;
    for (const Material &m : materials) {
        BillRow line;
        ++position;
        // An explicit sh lets a test store lines in one order while numbering them in another.
        line.set(QStringLiteral("SH"), m.sh ? m.sh : position);
        line.setText(QStringLiteral("SPCODE"), QLatin1String(m.goods));
        line.setText(QStringLiteral("SPNAME"), q("物料") + QLatin1String(m.goods));
        line.setDecimal(QStringLiteral("SPQTY"), dec(m.qty));
        line.setDecimal(QStringLiteral("SPPRICE"), dec(m.price));
        line.setDecimal(QStringLiteral("SPMONEY"), dec(m.money));
        line.setText(QStringLiteral("CKNAME"), m.warehouse);
        record.lines << line;
    }
    return record;
}

class AssemblyDocumentsTest : public DmTest {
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
    void seed(const QString &warehouse, const char *goods, const char *qty, const char *cost)
    {
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {warehouse, QLatin1String(goods), DbDecimal::toDb(dec(qty)), DbDecimal::toDb(dec(cost))});
    }
    // "P=6@11.6667 A=8@1": the product's row in the product warehouse, then each material's in
    // the parts warehouse ("none" for a missing row).
    QString stock(const QStringList &materials = {QStringLiteral("A"), QStringLiteral("B")})
    {
        QString text = QStringLiteral("P=") + stockOf(dm(), kProductStore, QStringLiteral("P"));
        for (const QString &m : materials)
            text += QLatin1Char(' ') + m + QLatin1Char('=') + stockOf(dm(), kPartsStore, m);
        return text;
    }
};

TEST_F(AssemblyDocumentsTest, ApprovalMovesTheProductAndEachMaterialInItsOwnWarehouse)
{
    // Two products of materials worth 30: the unit cost is 15.
    const QList<Material> parts{{"A", "2", "7.5", "15"}, {"B", "3", "5", "15"}};
    // seedStock may be null for no rows; materials lists the goods stock() shows after the
    // product.
    struct Case {
        const char *name;
        const BillKind *kind;
        std::function<void()> seedStock;
        Bill document;
        const char *approved;
        const char *unapproved;
        QStringList materials = {QStringLiteral("A"), QStringLiteral("B")};
    } cases[] = {
        {"an assembly averages the product in at the document's cost", &BillKind::assembly(),
         [this] {
             seed(kProductStore, "P", "4", "10");
             seed(kPartsStore, "A", "10", "1");
             seed(kPartsStore, "B", "5", "2");
         },
         productDocument("2", parts), "P=6@11.6667 A=8@1 B=2@2",
         // (11.6667 x 6 - 30) / 4 = 10.00005, a tie that goes to the even 10.0000
         "P=4@10 A=10@1 B=5@2"},
        {"an assembly onto no stock of the product takes the unit cost", &BillKind::assembly(),
         [this] { seed(kProductStore, "P", "0", "99"); }, productDocument("2", parts), "P=2@15 A=-2@0 B=-3@0",
         "P=0@15 A=0@0 B=0@0"},
        {"an assembly that brings negative product stock to zero keeps its cost", &BillKind::assembly(),
         [this] { seed(kProductStore, "P", "-2", "7"); }, productDocument("2", parts), "P=0@7 A=-2@0 B=-3@0",
         "P=-2@15 A=0@0 B=0@0"},
        {"missing rows are created: the product's with its cost, the materials' without", &BillKind::assembly(),
         nullptr, productDocument("2", parts), "P=2@15 A=-2@0 B=-3@0", "P=0@15 A=0@0 B=0@0"},
        {"a material that is also the product is taken from the product's new quantity",
         &BillKind::assembly(),
         [this] { seed(kProductStore, "P", "4", "10"); },
         productDocument("2", {{"P", "1", "10", "10", kProductStore}, {"A", "2", "10", "20"}}),
         "P=5@11.6667 A=-2@0",
         // (11.6667 x 5 - 30) / 3 = 9.4445, then the material comes back
         "P=4@9.4445 A=0@0",
         {QStringLiteral("A")}},
        {"a disassembly issues the product and averages each material in at its line",
         &BillKind::disassembly(),
         [this] {
             seed(kProductStore, "P", "3", "20");
             seed(kPartsStore, "M", "10", "3");
         },
         productDocument("1", {{"M", "4", "2.5", "10"}}, "25"),
         "P=2@20 M=14@2.8571",
         // (2.8571 x 14 - 10) / 10 = 2.99994
         "P=3@20 M=10@2.9999",
         {QStringLiteral("M")}},
        {"a disassembly into no stock of a material creates it at the line price",
         &BillKind::disassembly(),
         [this] { seed(kProductStore, "P", "3", "20"); },
         productDocument("1", {{"M", "4", "2.5", "10"}}, "25"),
         "P=2@20 M=4@2.5",
         "P=3@20 M=0@2.5",
         {QStringLiteral("M")}},
        {"two lines of one material post in line order, whatever order they were stored in",
         &BillKind::disassembly(),
         nullptr,
         // line 1 first: cost 2, then (2 x 2 + 8) / 4 = 3; line 2 first would give 3.5
         productDocument("1", {{"M", "2", "4", "8", kPartsStore, 2}, {"M", "2", "2", "6", kPartsStore, 1}}),
         "P=-1@0 M=4@3",
         "P=0@0 M=0@3",
         {QStringLiteral("M")}},
    };
    // Rows from the previous case are deleted first, so each case starts from only its own seeded
    // stock.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        if (c.seedStock)
            c.seedStock();
        const QString code = save(*c.kind, c.document);
        approve(*c.kind, code);
        EXPECT_EQ(stock(c.materials), QLatin1String(c.approved));
        unapprove(*c.kind, code);
        EXPECT_EQ(stock(c.materials), QLatin1String(c.unapproved));
    }
}

// Approval onto empty stock creates two rows: the product's copies the header's name and unit, and
// the material's copies its line's name.
TEST_F(AssemblyDocumentsTest, ANewStockRowTakesTheSnapshotOfTheProductOrTheLine)
{
    approve(BillKind::assembly(), save(BillKind::assembly(), productDocument("2", {{"A", "2", "1", "2"}})));
    const DataSet rows =
        dm().query(QStringLiteral("SELECT CKNAME, SPCODE, SPNAME, SPDW FROM STOCKINFO ORDER BY CKNAME, SPCODE"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, QStringLiteral("CKNAME")).toString(), kProductStore);
    EXPECT_EQ(rows.value(0, QStringLiteral("SPNAME")).toString(), q("成品"));
    EXPECT_EQ(rows.value(0, QStringLiteral("SPDW")).toString(), q("台"));
    EXPECT_EQ(rows.value(1, QStringLiteral("CKNAME")).toString(), kPartsStore);
    EXPECT_EQ(rows.value(1, QStringLiteral("SPNAME")).toString(), q("物料A"));
}

TEST_F(AssemblyDocumentsTest, TheStoreComputesTheProductsCostFromWhatItIsGiven)
{
    // The assembly's cost is its materials': 10 + 0.01 over 3 products; a disassembly's amount
    // follows its typed unit price.
    const QString assembled =
        save(BillKind::assembly(), productDocument("3", {{"A", "2", "5", "10"}, {"B", "1", "0.01", "0.01"}}, "99"));
    const QString taken = save(BillKind::disassembly(), productDocument("3", {{"A", "2", "5", "10"}}, "12.5"));
    const auto header = [&](const BillKind &kind, const QString &code) {
        const DataSet h = BillStore(dm(), kind).header(code);
        return QStringLiteral("%1 x %2 = %3, lines %4")
            .arg(dec(h.value(0, QStringLiteral("SPQTY"))).toString(),
                 dec(h.value(0, QStringLiteral("SPPRICE"))).toString(),
                 dec(h.value(0, QStringLiteral("SPMONEY"))).toString(),
                 dec(h.value(0, QStringLiteral("BILLQTY"))).toString());
    };
    // 10.01 / 3 = 3.3367 gives 3.34 and the typed 99 is ignored. BILLQTY is 2 + 1 = 3, the sum of
    // the line quantities. The disassembly's 3 x 12.5 = 37.5 with one line of 2.
    EXPECT_EQ(header(BillKind::assembly(), assembled), QStringLiteral("3 x 3.34 = 10.01, lines 3"));
    EXPECT_EQ(header(BillKind::disassembly(), taken), QStringLiteral("3 x 12.5 = 37.5, lines 2"));
    // The code prefix follows the kind.
    EXPECT_TRUE(assembled.startsWith(QStringLiteral("ZZ.")));
    EXPECT_TRUE(taken.startsWith(QStringLiteral("CX.")));
}

// Each case spoils a valid two-line document; lines[1] is material B.
TEST_F(AssemblyDocumentsTest, TheStoreRefusesADocumentItCouldNotPost)
{
    struct Case {
        const char *name;
        const BillKind *kind;
        std::function<void(Bill &)> spoil;
        const char *refusal;
    } cases[] = {
        {"no product quantity", &BillKind::assembly(), [](Bill &b) { b.header.remove(QStringLiteral("SPQTY")); },
         "请输入本次组装的产品数量。"},
        {"a product quantity of 0", &BillKind::assembly(),
         [](Bill &b) { b.header.setDecimal(QStringLiteral("SPQTY"), Decimal()); }, "请输入本次组装的产品数量。"},
        {"a disassembly of 0", &BillKind::disassembly(),
         [](Bill &b) { b.header.setDecimal(QStringLiteral("SPQTY"), Decimal()); }, "请输入本次拆卸的产品数量。"},
        {"no product warehouse", &BillKind::assembly(),
         [](Bill &b) { b.header.setText(QStringLiteral("CKNAME"), QStringLiteral(" ")); }, "请选择仓库。"},
        {"a line without its warehouse", &BillKind::disassembly(),
         [](Bill &b) { b.lines[1].setText(QStringLiteral("CKNAME"), QString()); },
         "单据明细的仓库不能为空，不能保存。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bill document = productDocument("2", {{"A", "2", "1", "2"}, {"B", "1", "1", "1"}});
        c.spoil(document);
        EXPECT_EQ(refusalOf([&] { save(*c.kind, document); }), q(c.refusal));
    }
    // The tables SPZZ and SPCX are still empty: none of the refused documents was saved.
    EXPECT_EQ(dm().query(QStringLiteral("SELECT COUNT(*) FROM SPZZ")).value(0, 0).toInt(), 0);
    EXPECT_EQ(dm().query(QStringLiteral("SELECT COUNT(*) FROM SPCX")).value(0, 0).toInt(), 0);
}

// P starts at 4 at 10 and the materials are worth 30. One posting gives 6 at (40 + 30) / 6 =
// 11.6667 and A at -2, so a double posting would show in the stock text.
TEST_F(AssemblyDocumentsTest, TwoClientsApprovingOneAssemblyPostItOnce)
{
    const BillKind &kind = BillKind::assembly();
    seed(kProductStore, "P", "4", "10");
    const QString code = save(kind, productDocument("2", {{"A", "2", "15", "30"}}));
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillApproval(kind, db).approve(code, QStringLiteral("客户端%1").arg(client), true);
    });
    // Exactly one client succeeds and the other must be refused, not fail with an error.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    EXPECT_EQ(stock({QStringLiteral("A")}), QStringLiteral("P=6@11.6667 A=-2@0"));
    // An approved document is neither rewritten nor deleted.
    EXPECT_FALSE(refusalOf([&] { BillStore(dm(), kind).remove(code); }).isEmpty());
}

} // namespace

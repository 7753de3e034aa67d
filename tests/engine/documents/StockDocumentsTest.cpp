/*
 * Drives stock documents end to end through BillStore and BillApproval on a test database. Each
 * test builds a Bill, saves it, then approves and un-approves it, reading the STOCKINFO rows back
 * as "qty@cost" strings through stock(). The helpers stockDocument, transfer, inWarehouse and
 * stockTake fill the header and lines the same way, so a case states only warehouses, quantities
 * and prices. Transfers move two warehouses in one approval, other receipts and issues move one,
 * and stock takes post counted minus book differences. stockTakeLines turns scanned barcodes into
 * stock-take lines.
 */
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillStore.h"
#include "engine/documents/StockTakeImport.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/TwoClients.h"

#include <gtest/gtest.h>

#include <functional>

// Warehouse transfers and other receipts and issues: both sides of a transfer in one approval,
// the receiving side averaging in the line price, and the guards of approval.

using namespace BillTestData;

namespace {

// Non-ASCII literals in these files are UTF-8 source text, so they go through fromUtf8, while
// goods codes use QLatin1String.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kMain = q("总仓");
const QString kBranch = q("分仓");

// One document line as text: goods code, quantity and unit price, each parsed with dec only when
// the row is built.
struct Line {
    const char *goods;
    const char *qty;
    const char *price;
};

// Every document gets the same date and maker, and the header pairs add only the warehouse
// columns. Each line gets a 1-based SH, a name built from its code, and SPMONEY as qty times
// price, so 6 at 5 gives 30.
Bill stockDocument(const QList<std::pair<const char *, QString>> &header, const QList<Line> &lines)
{
    Bill record;
    record.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    record.header.setText(QStringLiteral("BILLMAN"), q("张三"));
    for (const auto &[column, value] : header)
        record.header.setText(QLatin1String(column), value);
    int sh = 0;
    for (const Line &l : lines) {
        BillRow line;
        line.set(QStringLiteral("SH"), ++sh);
        line.setText(QStringLiteral("SPCODE"), QLatin1String(l.goods));
        line.setText(QStringLiteral("SPNAME"), q("商品") + QLatin1String(l.goods));
        line.setDecimal(QStringLiteral("SPQTY"), dec(l.qty));
        line.setDecimal(QStringLiteral("SPPRICE"), dec(l.price));
        line.setDecimal(QStringLiteral("SPMONEY"), dec(l.qty) * dec(l.price));
        record.lines << line;
    }
    return record;
}

// OUTCK is the issuing warehouse and INCK the receiving one, and one approval moves both.
Bill transfer(const QString &from, const QString &to, const QList<Line> &lines)
{
    return stockDocument({{"OUTCK", from}, {"INCK", to}}, lines);
}

// Other receipts and issues carry a single CKNAME, which is kMain here, so kBranch reads "none" in
// those cases.
Bill inWarehouse(const QList<Line> &lines)
{
    return stockDocument({{"CKNAME", kMain}}, lines);
}

class StockDocumentsTest : public DmTest {
protected:
    QString save(const BillKind &kind, const Bill &record)
    {
        // Returns the new document code, which approve and unapprove then take.
        return BillStore(dm(), kind).saveNew(record, q("录入员"));
    }
    void approve(const BillKind &kind, const QString &code)
    {
        BillApproval(dm(), kind).approve(code, q("审核员"), true);
    }
    void unapprove(const BillKind &kind, const QString &code) { BillApproval(dm(), kind).unapprove(code, q("去审员")); }
    void seedStock(const QString &warehouse, const char *goods, const char *qty, const char *cost)
    {
        // Writes a stock row directly, bypassing documents, with quantity and cost converted
        // through DbDecimal::toDb.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {warehouse, QLatin1String(goods), DbDecimal::toDb(dec(qty)), DbDecimal::toDb(dec(cost))});
    }
    QString stock(const QString &warehouse, const char *goods = "A")
    {
        return stockOf(dm(), warehouse, QLatin1String(goods));
    }
};

TEST_F(StockDocumentsTest, ApprovalPostsEverySideOfTheStoredDocumentAndUnapprovalTakesItBack)
{
    // before seeds stock and between tampers with the table after approval. approved and
    // unapproved give the expected kMain state, then the kBranch state.
    struct Case {
        const char *name;
        const BillKind *kind;
        std::function<void()> before;
        Bill document;
        QStringList approved; // 总仓, 分仓
        std::function<void()> between = nullptr;
        QStringList unapproved; // 总仓, 分仓
    } cases[] = {
        {"a transfer into a warehouse holding the goods: it averages, the issuing cost stays",
         &BillKind::warehouseTransfer(),
         [this] {
             // Worked: kBranch after approval is (4 x 8 + 6 x 5) / 10 = 6.2. Un-approval takes 30
             // back out of 10 x 6.2 = 62, leaving 32 / 4 = 8. kMain moves only in quantity, 10 to
             // 4 and back, at cost 5.
             seedStock(kMain, "A", "10", "5");
             seedStock(kBranch, "A", "4", "8");
         },
         transfer(kMain, kBranch, {{"A", "6", "5"}}),
         {"4@5", "10@6.2"},
         nullptr,
         {"10@5", "4@8"}},
        {"a transfer from a warehouse that never held the goods",
         &BillKind::warehouseTransfer(),
         nullptr,
         transfer(kMain, kBranch, {{"A", "3", "2"}}),
         {"-3@0", "3@2"},
         nullptr,
         {"0@0", "0@2"}},
        {"un-approval after the receiving row was deleted brings it back below zero at the line price",
         &BillKind::warehouseTransfer(),
         [this] { seedStock(kMain, "A", "10", "5"); },
         transfer(kMain, kBranch, {{"A", "6", "5"}}),
         {"4@5", "6@5"},
         [this] { execSql(QStringLiteral("DELETE FROM STOCKINFO WHERE CKNAME = ?"), {kBranch}); },
         {"10@5", "-6@5"}},
        {"an other receipt with two lines of one goods, the second averaging on the first",
         &BillKind::otherReceipt(),
         nullptr,
         inWarehouse({{"A", "10", "5"}, {"A", "10", "6"}}),
         {"20@5.5", "none"},
         nullptr,
         {"0@6", "none"}},
        {"an other issue into negative stock keeps the cost",
         &BillKind::otherIssue(),
         [this] { seedStock(kMain, "A", "2", "5"); },
         inWarehouse({{"A", "5", "9"}}),
         {"-3@5", "none"},
         nullptr,
         {"2@5", "none"}},
        {"an other receipt un-approved at zero stock leaves its quantity below zero at its price",
         &BillKind::otherReceipt(),
         nullptr,
         inWarehouse({{"A", "4", "3"}}),
         {"4@3", "none"},
         [this] { execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 0")); },
         {"-4@3", "none"}},
    };
    // The fourth case fixes the reversal order of lines. Taking the first line, 10 at 5, out of 20
    // at 5.5 leaves (110 - 50) / 10 = 6, and the second line then empties the row at cost 6.
    // Reversing the later line first would have left cost 5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share goods A and both warehouses, so each one starts from an empty STOCKINFO.
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        if (c.before)
            c.before();
        const QString code = save(*c.kind, c.document);
        approve(*c.kind, code);
        EXPECT_EQ((QStringList{stock(kMain), stock(kBranch)}), c.approved);
        // between deletes kBranch's row or zeroes quantities, so un-approval meets a missing or
        // empty row. It then falls back to the line price, which gives -6@5 and -4@3.
        if (c.between)
            c.between();
        unapprove(*c.kind, code);
        EXPECT_EQ((QStringList{stock(kMain), stock(kBranch)}), c.unapproved);
    }
}

TEST_F(StockDocumentsTest, ATransferBetweenOneWarehouseIsRefusedAtSaveAndAtApproval)
{
    seedStock(kMain, "A", "10", "5");
    // Three refused pairs: the same warehouse on both sides, no receiving warehouse, and a blank
    // issuing one. Either refusal text is accepted for each pair.
    for (const auto &[from, to] :
         {std::pair{kMain, kMain}, std::pair{kMain, QString()}, std::pair{QStringLiteral(" "), kBranch}}) {
        const QString text = refusalOf([&] {
            save(BillKind::warehouseTransfer(), transfer(from, to, {{"A", "1", "5"}}));
        });
        EXPECT_TRUE(text == q("调出与调入仓库不能相同") || text == q("请选择调出仓库和调入仓库。"))
            << text.toStdString();
    }
    // No refusal left a stored document behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DBBILL")).toInt(), 0);

    // A transfer stored otherwise (another program, an older version) is not posted.
    const QString code = save(BillKind::warehouseTransfer(), transfer(kMain, kBranch, {{"A", "1", "5"}}));
    // Setting INCK = OUTCK in the table skips the save check, so approval must refuse on its own.
    // ISSH staying false and kMain still at 10@5 show that nothing was posted.
    execSql(QStringLiteral("UPDATE DBBILL SET INCK = OUTCK WHERE BILLCODE = ?"), {code});
    EXPECT_EQ(refusalOf([&] { approve(BillKind::warehouseTransfer(), code); }), q("调出与调入仓库不能相同"));
    EXPECT_FALSE(scalar(QStringLiteral("SELECT ISSH FROM DBBILL WHERE BILLCODE = ?"), {code}).toBool());
    EXPECT_EQ(stock(kMain), QStringLiteral("10@5"));
}

TEST_F(StockDocumentsTest, TwoClientsApprovingOneTransferMoveTheStockOnce)
{
    seedStock(kMain, "A", "10", "5");
    const QString code = save(BillKind::warehouseTransfer(), transfer(kMain, kBranch, {{"A", "4", "5"}}));
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillApproval(BillKind::warehouseTransfer(), db).approve(code, QStringLiteral("客户端%1").arg(client), true);
    });
    // Exactly one client may succeed, and the other must be refused rather than fail with another
    // error. The stock moves once: kMain 10 - 4 = 6 at 5, and kBranch is created at the line price
    // 5.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    EXPECT_EQ(stock(kMain), QStringLiteral("6@5"));
    EXPECT_EQ(stock(kBranch), QStringLiteral("4@5"));
}

// A stock-take line: goods, the book quantity when filled, the counted quantity.
struct Count {
    const char *goods;
    const char *book;
    const char *counted;
};

// SPQTY holds counted minus book, so book 10 and counted 12.5 post +2.5. The lines carry no price,
// and every stock take here is in kMain.
Bill stockTake(const QList<Count> &counts)
{
    Bill record;
    record.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    record.header.setText(QStringLiteral("BILLMAN"), q("张三"));
    record.header.setText(QStringLiteral("CKNAME"), kMain);
    int sh = 0;
    for (const Count &c : counts) {
        BillRow line;
        line.set(QStringLiteral("SH"), ++sh);
        line.setText(QStringLiteral("SPCODE"), QLatin1String(c.goods));
        line.setText(QStringLiteral("SPNAME"), q("商品") + QLatin1String(c.goods));
        line.setDecimal(QStringLiteral("SPSYSQTY"), dec(c.book));
        line.setDecimal(QStringLiteral("SPPDQTY"), dec(c.counted));
        line.setDecimal(QStringLiteral("SPQTY"), dec(c.counted) - dec(c.book));
        record.lines << line;
    }
    return record;
}

TEST_F(StockDocumentsTest, AStockTakePostsItsCountedDifferencesAndUnapprovalTakesThemBack)
{
    struct Case {
        const char *name;
        const char *before; // "qty@cost" of A in 总仓, or nullptr for no row
        Count count;
        const char *approved;
        const char *unapproved;
    } cases[] = {
        {"more counted than booked", "10@5", {"A", "10", "12.5"}, "12.5@5", "10@5"},
        {"less counted than booked", "10@5", {"A", "10", "7"}, "7@5", "10@5"},
        {"as booked", "10@5", {"A", "10", "10"}, "10@5", "10@5"},
        {"a fractional book quantity counted whole", "2.5@5", {"A", "2.5", "4"}, "4@5", "2.5@5"},
        {"goods without a stock row get a row without cost", nullptr, {"A", "0", "3"}, "3@0", "0@0"},
    };
    // The difference moves only quantity. 10@5 counted at 12.5 posts +2.5 and ends at 12.5@5, and
    // un-approval takes the 2.5 back. With no row, +3 creates 3@0 and un-approval leaves 0@0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        if (c.before) {
            // The QByteArray temporaries from toLatin1 live until the seedStock call ends, so the
            // constData pointers stay valid for it.
            const QStringList parts = QString::fromLatin1(c.before).split(QLatin1Char('@'));
            seedStock(kMain, "A", parts[0].toLatin1().constData(), parts[1].toLatin1().constData());
        }
        const QString code = save(BillKind::stockTake(), stockTake({c.count}));
        EXPECT_TRUE(code.startsWith(QStringLiteral("PD."))) << code.toStdString();
        approve(BillKind::stockTake(), code);
        EXPECT_EQ(stock(kMain, "A"), QLatin1String(c.approved));
        unapprove(BillKind::stockTake(), code);
        EXPECT_EQ(stock(kMain, "A"), QLatin1String(c.unapproved));
    }

    // One goods counts on one line only.
    EXPECT_EQ(refusalOf([&] {
                  // Two lines of one goods in a stock take are refused at save, and the refusal
                  // names the code.
                  save(BillKind::stockTake(), stockTake({{"A", "10", "1"}, {"A", "10", "1"}}));
              }),
              q("表格中已存在相同编码的货品信息，请重新选择。编码：A"));
}

TEST_F(StockDocumentsTest, ScannedCountsBecomeOneLinePerGoodsWithTheBookQuantityOfTheWarehouse)
{
    const auto goods = [&](const char *code, const char *barcode, bool active) {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSN, SPSTATE) VALUES (?, ?, ?, ?)"),
                {QLatin1String(code), q("商品") + QLatin1String(code), QLatin1String(barcode), active});
    };
    goods("A", "6901", true);
    goods("B", "6902", false); // a stopped goods item is still counted
    goods("C1", "6903", true);
    goods("C2", "6903", true); // one barcode on two goods
    seedStock(kMain, "A", "10", "5");
    seedStock(kBranch, "B", "4", "5"); // another warehouse's stock is not this one's

    // Five scans: 6902 once, 6901 twice (3 and 4.5), the unknown 9999 and the shared 6903.
    const StockTakeImportResult result = stockTakeLines(dm(), kMain,
                                                        {{QStringLiteral("6902"), dec("2")},
                                                         {QStringLiteral("6901"), dec("3")},
                                                         {QStringLiteral("9999"), dec("1")},
                                                         {QStringLiteral("6901"), dec("4.5")},
                                                         {QStringLiteral("6903"), dec("1")}});
    // Worked: A's scans add up to 3 + 4.5 = 7.5 against a book of 10, a difference of -2.5. B's
    // book is 0 because its only stock row is in kBranch, so its count of 2 posts +2.
    ASSERT_EQ(result.lines.size(), 2);
    const auto describe = [](const BillRow &l) {
        return l.text(QStringLiteral("SPCODE")) + QLatin1Char(':') + l.decimal(QStringLiteral("SPSYSQTY")).toString() +
               QLatin1Char(':') + l.decimal(QStringLiteral("SPPDQTY")).toString() + QLatin1Char(':') +
               l.decimal(QStringLiteral("SPQTY")).toString();
    };
    // In the order first scanned; the two scans of 6901 in one line; B has no row here.
    EXPECT_EQ(describe(result.lines[0]), QStringLiteral("B:0:2:2"));
    EXPECT_EQ(describe(result.lines[1]), QStringLiteral("A:10:7.5:-2.5"));
    EXPECT_EQ(result.lines[1].text(QStringLiteral("SPNAME")), q("商品A"));
    // The unknown and the shared barcode are reported back and do not become lines.
    EXPECT_EQ(result.unknownBarcodes, QStringList{QStringLiteral("9999")});
    EXPECT_EQ(result.sharedBarcodes, QStringList{QStringLiteral("6903")});
}

} // namespace

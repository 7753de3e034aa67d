/*
 * Tests purchase receipts, returns and orders through the real document code: `purchase()` builds
 * a bill in memory, the fixture saves it with `BillStore` and approves or un-approves it with
 * `BillApproval`. Stock and order progress are then read back with SQL and compared as text.
 * `seedStock` and `seedOrder` write rows straight into the tables, so each case can start from a
 * chosen stock cost or order state. Most tests are tables of cases. Each case either resets
 * STOCKINFO or uses an order number of its own, so the cases do not disturb each other.
 */
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/TwoClients.h"

#include <gtest/gtest.h>

// Purchase receipts, returns and orders: stock in at the moving-average cost and out again,
// order progress, and the guards of approval and un-approval.

using namespace BillTestData;

namespace {

// The one warehouse named in every document header and every seeded stock row, so that `stock()`
// reads the rows that approval moves.
const QString kCk = QStringLiteral("总仓");

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A receipt or return line: goods, quantity, unit price, discount (the discounted price and the
// amount follow from them).
struct Line {
    const char *goods;
    const char *qty;
    const char *price;
    // Defaults to "1", no discount, so JKPRICE equals SPPRICE.
    const char *jk = "1";
};

// Supplier, clerk, date and warehouse are fixed. `order` goes into DBILLCODE, and with the default
// the header carries an empty order number.
Bill purchase(const QList<Line> &lines, const QString &order = QString())
{
    Bill record;
    record.header.setDate(QStringLiteral("DDATE"), QDate(2024, 3, 4));
    record.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("G001"));
    record.header.setText(QStringLiteral("CUSNAME"), q("东方供应商"));
    record.header.setText(QStringLiteral("BILLMAN"), q("张三"));
    record.header.setText(QStringLiteral("CKNAME"), kCk);
    record.header.setText(QStringLiteral("DBILLCODE"), order);
    // Lines are numbered SH 1, 2, … in list order, the order in which the receipt cases expect
    // them to be averaged.
    int sh = 0;
    for (const Line &l : lines) {
        BillRow line;
        line.set(QStringLiteral("SH"), ++sh);
        line.setText(QStringLiteral("SPCODE"), QLatin1String(l.goods));
        line.setText(QStringLiteral("SPNAME"), q("商品") + QLatin1String(l.goods));
        line.setDecimal(QStringLiteral("SPQTY"), dec(l.qty));
        line.setDecimal(QStringLiteral("SPPRICE"), dec(l.price));
        line.setDecimal(QStringLiteral("JK"), dec(l.jk));
        // For `{"A", "10", "10", "0.7"}`: JKPRICE = 10 × 0.7 = 7 and SPMONEY = 10 × 7 = 70.
        const Decimal discounted = dec(l.price) * dec(l.jk);
        line.setDecimal(QStringLiteral("JKPRICE"), discounted);
        line.setDecimal(QStringLiteral("SPMONEY"), dec(l.qty) * discounted);
        record.lines << line;
    }
    return record;
}

class PurchaseTest : public DmTest {
protected:
    // Returns the code `saveNew` assigned, which the later approve and unapprove calls need.
    QString save(const BillKind &kind, const Bill &record)
    {
        return BillStore(dm(), kind).saveNew(record, q("录入员"));
    }
    // `fromList` is passed through unchanged. The settled-flag test below depends on it being
    // true.
    void approve(const BillKind &kind, const QString &code, bool fromList = true)
    {
        BillApproval(dm(), kind).approve(code, q("审核员"), fromList);
    }
    void unapprove(const BillKind &kind, const QString &code) { BillApproval(dm(), kind).unapprove(code, q("去审员")); }
    // Quantity and cost go through `DbDecimal::toDb`, as the engine stores them.
    void seedStock(const char *goods, const char *qty, const char *cost)
    {
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {kCk, QLatin1String(goods), DbDecimal::toDb(dec(qty)), DbDecimal::toDb(dec(cost))});
    }
    // Gives `stockOf`'s "qty@cost" text for the goods in `kCk`, the form every expected stock
    // string in the cases takes.
    QString stock(const char *goods) { return stockOf(dm(), kCk, QLatin1String(goods)); }
    // Order header and lines start with received quantities (BILLDHQTY, SPDHQTY) of 0, so
    // `progress` shows only what receipts add.
    void seedOrder(const QString &code, const QString &type, bool isApproved,
                   const QList<std::pair<const char *, const char *>> &lines)
    {
        // Of the receipts' supplier, whose receipts alone move it.
        execSql(
            QStringLiteral(
                "INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, ISSH, BILLQTY, BILLDHQTY) VALUES (?, ?, 'G001', ?, 0, 0)"),
            {code, type, isApproved});
        int sh = 0;
        for (const auto &[goods, qty] : lines)
            execSql(QStringLiteral("INSERT INTO DBILL_2 (BILLCODE, SPCODE, SPQTY, SPDHQTY, SH) VALUES (?, ?, ?, 0, ?)"),
                    {code, QLatin1String(goods), DbDecimal::toDb(dec(qty)), ++sh});
    }
    // One "goods:received" entry per order line in SH order, then "total:" with the header's
    // BILLDHQTY. For example `{"A:5", "total:5"}`.
    QStringList progress(const QString &order)
    {
        QStringList out;
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPCODE, SPDHQTY FROM DBILL_2 WHERE BILLCODE = ? ORDER BY SH"), {order});
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString() + QLatin1Char(':') + dec(rows.value(r, 1)).toString();
        out << QStringLiteral("total:") +
                   dec(scalar(QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = ?"), {order})).toString();
        return out;
    }
    // `table` is spliced into the SQL. Callers pass BUSBILL for receipts and returns and DBILL for
    // orders.
    bool approved(const char *table, const QString &code)
    {
        return scalar(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = ?").arg(QLatin1String(table)), {code})
            .toBool();
    }
};

TEST_F(PurchaseTest, ReceiptsAverageInAtTheirDiscountedPriceAndReturnsTakeTheirAmountBackOut)
{
    struct Case {
        const char *name;
        const BillKind *kind;
        const char *before; // "qty@cost" of goods A, or nullptr for no row
        QList<Line> lines;
        const char *approved;
        // Stock after un-approval. For receipts with an old cost it is the state before, since the
        // reverse takes the same amount back out.
        const char *unapproved;
        const char *approvedAgain = nullptr; // when not as the first approval
    } cases[] = {
        {"no stock row: the receipt's price",
         &BillKind::purchaseReceipt(),
         nullptr,
         {{"A", "4", "2.5"}},
         "4@2.5",
         "0@2.5"},
        {"zero stock keeps no old cost", &BillKind::purchaseReceipt(), "0@9", {{"A", "4", "2.5"}}, "4@2.5", "0@2.5"},
        // Brought to 0 the cost stays; taken back from 0 the reverse rule takes the price.
        {"negative stock brought to 0", &BillKind::purchaseReceipt(), "-3@7", {{"A", "3", "2"}}, "0@7", "-3@2", "0@2"},
        {"10 @ 5 plus 10 for 60", &BillKind::purchaseReceipt(), "10@5", {{"A", "10", "6"}}, "20@5.5", "10@5"},
        {"two lines of one goods, in line order",
         &BillKind::purchaseReceipt(),
         "10@5",
         {{"A", "10", "6"}, {"A", "20", "8"}},
         "40@6.75",
         "10@5"},
        {"a discounted line counts at its discounted price",
         &BillKind::purchaseReceipt(),
         "10@5",
         {{"A", "10", "10", "0.7"}},
         "20@6",
         "10@5"},
        {"a return from 10 @ 8 of 5 for 60", &BillKind::purchaseReturn(), "10@8", {{"A", "5", "12"}}, "5@4", "10@8"},
        {"a return from no stock row", &BillKind::purchaseReturn(), nullptr, {{"A", "2", "3"}}, "-2@3", "0@3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears every stock row so the "no stock row" cases really start without one.
        execSql(QStringLiteral("DELETE FROM STOCKINFO"));
        if (c.before) {
            // "qty@cost", for example "-3@7", split into quantity and cost.
            const QStringList parts = QString::fromLatin1(c.before).split(QLatin1Char('@'));
            seedStock("A", parts[0].toLatin1().constData(), parts[1].toLatin1().constData());
        }
        const QString code = save(*c.kind, purchase(c.lines));
        approve(*c.kind, code);
        EXPECT_EQ(stock("A"), QLatin1String(c.approved));
        unapprove(*c.kind, code);
        EXPECT_EQ(stock("A"), QLatin1String(c.unapproved));
        // A second approval of the same document. For the negative-stock case it starts from -3@2
        // rather than the seeded -3@7, hence `approvedAgain`.
        approve(*c.kind, code);
        EXPECT_EQ(stock("A"), QLatin1String(c.approvedAgain ? c.approvedAgain : c.approved));
    }
}

TEST_F(PurchaseTest, ACostTheStockColumnCannotHoldFailsTheApprovalWholly)
{
    // Half a unit short, a receipt of 1 at 90,000,000,000 averages to 180,000,000,000: more than
    // the stock's cost column holds exactly.
    seedStock("A", "-0.5", "1");
    const QString code = save(BillKind::purchaseReceipt(), purchase({{"A", "1", "90000000000"}}));
    const QString text = refusalOf([&] { approve(BillKind::purchaseReceipt(), code); });
    EXPECT_TRUE(text.startsWith(q("单据审核失败。"))) << text.toStdString();
    // The refusal leaves nothing behind: the document stays unapproved and the stock row keeps its
    // seeded quantity and cost.
    EXPECT_FALSE(approved("BUSBILL", code));
    EXPECT_EQ(stock("A"), QStringLiteral("-0.5@1"));
}

// Each case has its own order number JD.n. After un-approval the order's progress must equal what
// it was before the receipt.
TEST_F(PurchaseTest, AReceiptAdvancesOnlyTheApprovedPurchaseOrderItNames)
{
    struct Case {
        const char *name;
        const char *orderType;
        bool orderApproved;
        QList<std::pair<const char *, const char *>> orderLines;
        QList<Line> lines;
        QStringList afterApproval;
    } cases[] = {
        {"two lines of one goods add up",
         "JH",
         true,
         {{"A", "6"}},
         {{"A", "2", "1"}, {"A", "3", "1"}},
         {"A:5", "total:5"}},
        {"goods not on the order change nothing",
         "JH",
         true,
         {{"A", "6"}, {"B", "1"}},
         {{"Z", "3", "1"}, {"A", "2", "1"}},
         {"A:2", "B:0", "total:2"}},
        {"a customer order of that number does not advance",
         "XS",
         true,
         {{"A", "6"}},
         {{"A", "2", "1"}},
         {"A:0", "total:0"}},
        {"an unapproved order does not advance", "JH", false, {{"A", "6"}}, {{"A", "2", "1"}}, {"A:0", "total:0"}},
    };
    // Counts the cases so that, after the loop, `n` still names the last case's order, the
    // unapproved one.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString order = QStringLiteral("JD.%1").arg(++n);
        seedOrder(order, QLatin1String(c.orderType), c.orderApproved, c.orderLines);
        const QStringList before = progress(order);
        const QString code = save(BillKind::purchaseReceipt(), purchase(c.lines, order));
        approve(BillKind::purchaseReceipt(), code);
        EXPECT_EQ(progress(order), c.afterApproval);
        unapprove(BillKind::purchaseReceipt(), code);
        EXPECT_EQ(progress(order), before);
    }

    // The unapproved order of the last case, under an approved receipt, is not approved: that
    // receipt advanced nothing, and its un-approval would take off what was never added.
    const QString order = QStringLiteral("JD.%1").arg(n);
    // This receipt is approved while its order is unapproved, so it advances nothing.
    const QString code = save(BillKind::purchaseReceipt(), purchase({{"A", "2", "1"}}, order));
    approve(BillKind::purchaseReceipt(), code);
    // Approving the order is refused while an approved receipt names it.
    EXPECT_TRUE(refusalOf([&] {
                    approve(BillKind::purchaseOrder(), order);
                }).startsWith(q("已审核的采购进货单引用了该订单，不能审核。")));
    EXPECT_FALSE(approved("DBILL", order));
    // With the receipt un-approved first, the order can be approved. The receipt's new approval
    // then advances it by 2.
    unapprove(BillKind::purchaseReceipt(), code);
    approve(BillKind::purchaseOrder(), order);
    approve(BillKind::purchaseReceipt(), code);
    EXPECT_EQ(progress(order), (QStringList{"A:2", "total:2"}));

    // While any receipt names an order, approved or not, the order keeps its approval.
    unapprove(BillKind::purchaseReceipt(), code);
    EXPECT_TRUE(refusalOf([&] {
                    unapprove(BillKind::purchaseOrder(), order);
                }).startsWith(q("该订单已经被采购进货单引用，不能去审。")));
    EXPECT_TRUE(approved("DBILL", order));
    // Deletes every receipt that names the order, approved or not. Only after that may the order
    // be un-approved.
    const DataSet naming = dm().query(QStringLiteral("SELECT BILLCODE FROM BUSBILL WHERE DBILLCODE = ?"), {order});
    for (int r = 0; r < naming.rowCount(); ++r)
        BillStore(dm(), BillKind::purchaseReceipt()).remove(naming.value(r, 0).toString());
    unapprove(BillKind::purchaseOrder(), order);
    EXPECT_FALSE(approved("DBILL", order));
}

TEST_F(PurchaseTest, AnOrderHoldsEachGoodsOnceAndSettledDocumentsKeepTheirApproval)
{
    // The two lines differ only by a trailing blank. The refusal expected below names code A, so
    // they count as the same goods.
    Bill order = purchase({{"A", "1", "1"}, {"A ", "2", "1"}});
    order.header.setDate(QStringLiteral("ODATE"), QDate(2024, 3, 9));
    EXPECT_EQ(refusalOf([&] { save(BillKind::purchaseOrder(), order); }),
              q("表格中已存在相同编码的货品信息，请重新选择。编码：A"));
    // The refused save leaves no order header behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DBILL")).toInt(), 0);

    // A payment line naming a receipt or a return keeps it approved, its stock where it is.
    seedStock("A", "10", "8");
    // The same rule is checked for a receipt and for a return.
    for (const BillKind *kind : {&BillKind::purchaseReceipt(), &BillKind::purchaseReturn()}) {
        SCOPED_TRACE(kind->code.toStdString());
        const QString code = save(*kind, purchase({{"A", "1", "8"}}));
        approve(*kind, code);
        const QString after = stock("A");
        // A payment line whose BUSBILLCODE names the document stands for its settlement.
        execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES (?, ?, 1)"),
                {QStringLiteral("FK.") + code, code});
        EXPECT_TRUE(
            refusalOf([&] { unapprove(*kind, code); }).startsWith(q("该单已经进行过采购付款单结算，不能去审。")));
        EXPECT_TRUE(approved("BUSBILL", code));
        // The refused un-approval moves no stock.
        EXPECT_EQ(stock("A"), after);
    }
}

TEST_F(PurchaseTest, AListApprovalSetsTheSettledFlagAndTwoClientsApprovingOneReceiptPostItOnce)
{
    seedStock("A", "10", "5");
    Bill free = purchase({{"A", "2", "3"}});
    free.header.setDecimal(QStringLiteral("YHMONEY"), dec("6")); // nothing left to pay
    // Amount 2 × 3 = 6 minus YHMONEY 6 leaves 0 to pay, so list approval marks it settled
    // (ISOVER). The `owing` receipt keeps ISOVER false.
    const QString paidUp = save(BillKind::purchaseReceipt(), free);
    approve(BillKind::purchaseReceipt(), paidUp, true);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = ?"), {paidUp}).toBool());
    const QString owing = save(BillKind::purchaseReceipt(), purchase({{"A", "2", "3"}}));
    approve(BillKind::purchaseReceipt(), owing, true);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = ?"), {owing}).toBool());

    seedStock("B", "10", "5");
    const QString code = save(BillKind::purchaseReceipt(), purchase({{"B", "6", "9"}}));
    // Two clients, each with its own connection to the database file, approve the same receipt at
    // once.
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillApproval(BillKind::purchaseReceipt(), db).approve(code, QStringLiteral("客户端%1").arg(client), true);
    });
    // Exactly one succeeds, and the other must end in a refusal rather than an error.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    // Posted once: (10 × 5 + 6 × 9) / 16 = 104 / 16 = 6.5. A second posting would have left 22
    // units.
    EXPECT_EQ(stock("B"), QStringLiteral("16@6.5"));
}

} // namespace

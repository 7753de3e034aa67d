/*
 * Exercises approval and un-approval of sales deliveries against a database file. Each test saves
 * documents through BillStore and approves or un-approves them through BillApproval. It then reads
 * STOCKINFO, BUSBILL and the order tables DBILL and DBILL_2 directly with SQL to see what moved.
 * The fixture's helpers fix the operator names, the document kind and the single warehouse kCk.
 * Table-driven cases share one database across iterations, so each case uses its own goods or
 * order code. The last test runs two threads on their own connections, released together by a
 * latch, and checks that the end state matches one action after the other.
 */
#include "engine/core/DbConnection.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillStore.h"
#include "engine/documents/OrderProgress.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <latch>
#include <optional>
#include <thread>

using namespace BillTestData;

namespace {

// The one warehouse used for every seeded stock row and every test delivery; stock() filters on
// it, so quantities are per goods in this warehouse.
const QString kCk = QStringLiteral("总仓");

class ApprovalTest : public DmTest {
protected:
    // Every fixture helper saves and approves as a sales delivery; tests of other kinds build
    // their own BillStore and BillApproval.
    const BillKind &kind = BillKind::salesDelivery();

    // Returns the code saveNew assigns, which the other helpers and the SQL checks key on.
    QString save(const Bill &record) { return BillStore(dm(), kind).saveNew(record, QStringLiteral("录入员")); }
    void approve(const QString &code, bool fromList = true)
    {
        // The approver name carries surrounding spaces on purpose: the header test expects SHMAN
        // without them, so approval stores it trimmed.
        BillApproval(dm(), kind).approve(code, QStringLiteral(" 审核员 "), fromList);
    }
    void unapprove(const QString &code) { BillApproval(dm(), kind).unapprove(code, QStringLiteral("去审员")); }

    void seedStock(const QString &code, const char *qty, const char *cost = "4.5")
    {
        // Inserts the row directly, bypassing documents; the default cost 4.5 is what the first
        // test later checks is left unchanged.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {kCk, code, DbDecimal::toDb(dec(qty)), DbDecimal::toDb(dec(cost))});
    }
    std::optional<Decimal> stock(const QString &code)
    {
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"), {kCk, code});
        // No row gives nullopt rather than zero, so a test can tell "never created" apart from
        // "created and back at 0".
        if (rows.isEmpty())
            return std::nullopt;
        return dec(rows.value(0, 0));
    }
    Decimal cost(const QString &code)
    {
        return dec(scalar(QStringLiteral("SELECT SPPRICE FROM STOCKINFO WHERE SPCODE = ?"), {code}));
    }
    bool approved(const QString &code)
    {
        return scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = ?"), {code}).toBool();
    }

    // An order with one line per (goods, quantity), delivered nothing yet; its partner is the
    // one the test documents name unless given.
    void seedOrder(const QString &code, const QString &type, bool isApproved,
                   const QList<std::pair<QString, const char *>> &lines,
                   const QString &partner = QStringLiteral("C001"))
    {
        // Both header totals start at 0, and every line's delivered quantity starts at 0, so
        // progress() before any approval reads all zeros.
        execSql(
            QStringLiteral(
                "INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, ISSH, BILLQTY, BILLDHQTY) VALUES (?, ?, ?, ?, 0, 0)"),
            {code, type, partner, isApproved});
        // SH numbers the lines from 1 in the order given, which is the order progress() lists
        // them.
        int sh = 0;
        for (const auto &[goods, qty] : lines)
            execSql(QStringLiteral("INSERT INTO DBILL_2 (BILLCODE, SPCODE, SPQTY, SPDHQTY, SH) VALUES (?, ?, ?, 0, ?)"),
                    {code, goods, DbDecimal::toDb(dec(qty)), ++sh});
    }
    // "goods:delivered" of every order line in SH order, then "total:BILLDHQTY".
    QStringList progress(const QString &order)
    {
        QStringList out;
        const DataSet rows =
            dm().query(QStringLiteral("SELECT SPCODE, SPDHQTY FROM DBILL_2 WHERE BILLCODE = ? ORDER BY SH"), {order});
        // For an order with lines A and B where 2 of A was delivered, this yields "A:2", "B:0",
        // and then "total:2".
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, 0).toString() + QLatin1Char(':') + dec(rows.value(r, 1)).toString();
        out << QStringLiteral("total:") +
                   dec(scalar(QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = ?"), {order})).toString();
        return out;
    }
};

// One stock scenario: rows seeded before, the delivery's lines, and the expected quantities after
// approval and after un-approval; goods left out of the expectation lists are not checked.
struct StockCase {
    const char *name;
    QList<std::pair<QString, const char *>> stock; // rows before
    QList<LineSpec> lines;
    QList<std::pair<QString, const char *>> afterApproval; // quantities
    QList<std::pair<QString, const char *>> afterUnapproval;
};

TEST_F(ApprovalTest, ApprovalIssuesTheStoredLinesAndUnapprovalPutsThemBack)
{
    // Worked third case: C starts at 10 and the two C lines take 2 + 3, giving 5; D has no row, so
    // approval creates it at -1 and un-approval brings it back to 0 rather than removing it.
    const StockCase cases[] = {
        {"issue beyond the stock goes negative", {{"A", "3"}}, {{"A", "5"}}, {{"A", "-2"}}, {{"A", "3"}}},
        {"goods without a row get a negative row that stays at 0", {}, {{"B", "5"}}, {{"B", "-5"}}, {{"B", "0"}}},
        {"two lines of one goods take both",
         {{"C", "10"}},
         {{"C", "2"}, {"D", "1"}, {"C", "3"}},
         {{"C", "5"}, {"D", "-1"}},
         {{"C", "10"}, {"D", "0"}}},
    };
    for (const StockCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[goods, qty] : c.stock)
            seedStock(goods, qty);
        // No order code is passed, so only stock moves.
        const QString code = save(delivery(kCk, c.lines));
        approve(code);
        for (const auto &[goods, qty] : c.afterApproval)
            EXPECT_EQ(stock(goods), dec(qty)) << goods.toStdString();
        unapprove(code);
        for (const auto &[goods, qty] : c.afterUnapproval)
            EXPECT_EQ(stock(goods), dec(qty)) << goods.toStdString();
        EXPECT_FALSE(approved(code));
    }
    // A delivery never changes the cost; rows it creates keep the column default.
    EXPECT_EQ(cost("A"), dec("4.5"));
    EXPECT_EQ(cost("C"), dec("4.5"));
    EXPECT_EQ(cost("B"), Decimal());
    // The stock row's texts come from the line.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME || SPSN FROM STOCKINFO WHERE SPCODE = 'A'")).toString(),
              QStringLiteral("商品A69A"));
}

TEST_F(ApprovalTest, HeaderRecordsTheApproverAndTheListSetsTheSettledFlag)
{
    // ysMoney is the amount due given to the delivery; over is the expected ISOVER after approval.
    struct Case {
        const char *name;
        const char *ysMoney;
        bool fromList;
        bool over;
    };
    // The list's un-approval sets the settled flag again from the amounts.
    const Case cases[] = {
        {"list, nothing due", "0", true, true},
        {"list, money due", "12", true, false},
        {"entry form, nothing due", "0", false, false},
    };
    // Approval from the list sets ISOVER only when nothing is due; from the entry form it stays
    // off even at zero due.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = save(delivery(kCk, {{"A", "1"}}, QString(), c.ysMoney));
        approve(code, c.fromList);
        DataSet h = BillStore(dm(), kind).header(code);
        EXPECT_TRUE(h.value(0, QStringLiteral("ISSH")).toBool());
        EXPECT_EQ(h.value(0, QStringLiteral("SHMAN")).toString(), QStringLiteral("审核员"));
        EXPECT_EQ(h.value(0, QStringLiteral("ISOVER")).toBool(), c.over);

        unapprove(code);
        h = BillStore(dm(), kind).header(code);
        EXPECT_FALSE(h.value(0, QStringLiteral("ISSH")).toBool());
        EXPECT_EQ(h.value(0, QStringLiteral("SHMAN")).toString(), QStringLiteral("去审员"));
        // Un-approval sets ISOVER from the amount due whatever fromList was, so the entry-form
        // case reads true here.
        EXPECT_EQ(h.value(0, QStringLiteral("ISOVER")).toBool(), dec(c.ysMoney).isZero());
    }
}

TEST_F(ApprovalTest, ApprovingTwiceOrUnapprovingAnUnapprovedDocumentChangesNothing)
{
    seedStock("A", "10");
    const QString code = save(delivery(kCk, {{"A", "4"}}));
    // Un-approving a document that was never approved is refused, and stock is untouched.
    EXPECT_FALSE(refusalOf([&] { unapprove(code); }).isEmpty());
    EXPECT_EQ(stock("A"), dec("10"));

    approve(code);
    // The second approval is refused; stock stays 10 - 4 = 6, so the lines are not posted twice.
    const QString again = refusalOf([&] { approve(code); });
    EXPECT_TRUE(again.startsWith(QStringLiteral("单据审核失败。"))) << again.toStdString();
    EXPECT_EQ(stock("A"), dec("6"));

    // Un-approve, approve again: the same as one approval.
    unapprove(code);
    // 10 - 4 + 4 - 4 = 6: an un-approve/approve cycle leaves the same stock as one approval.
    approve(code);
    EXPECT_EQ(stock("A"), dec("6"));
    EXPECT_TRUE(approved(code));

    // A document that is gone, and one without lines, are refused too.
    EXPECT_FALSE(refusalOf([&] { approve(QStringLiteral("XS.20990101-00001")); }).isEmpty());
    // A header with no lines is written by SQL, since saveNew would not store it; approval refuses
    // it with the message below and leaves ISSH off.
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, CKNAME) VALUES ('XS.EMPTY', 'XS', ?)"), {kCk});
    EXPECT_EQ(refusalOf([&] { approve(QStringLiteral("XS.EMPTY")); }),
              QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入"));
    EXPECT_FALSE(approved(QStringLiteral("XS.EMPTY")));
}

// One order scenario: the order's type, approval state and lines, the delivery's lines, and the
// expected progress() text after approval.
struct OrderCase {
    const char *name;
    const char *orderType;
    bool orderApproved;
    QList<std::pair<QString, const char *>> orderLines;
    QList<LineSpec> lines;
    QStringList afterApproval;
};

TEST_F(ApprovalTest, ApprovalAdvancesOnlyTheApprovedOrderItNamesAndUnapprovalTakesItBack)
{
    // Worked cases: 8 delivered against 6 ordered is recorded as 8; Z is not on the order and is
    // skipped while A gets 2 and B stays 0; two A lines add 2 + 3 = 5; an unapproved order, or a
    // JH order of that code, stays at 0.
    const OrderCase cases[] = {
        {"over-delivery is recorded", "XS", true, {{"A", "6"}}, {{"A", "8"}}, {"A:8", "total:8"}},
        {"goods not on the order change nothing",
         "XS",
         true,
         {{"A", "6"}, {"B", "1"}},
         {{"Z", "3"}, {"A", "2"}},
         {"A:2", "B:0", "total:2"}},
        {"two lines of one goods add up", "XS", true, {{"A", "6"}}, {{"A", "2"}, {"A", "3"}}, {"A:5", "total:5"}},
        {"an unapproved order does not advance", "XS", false, {{"A", "6"}}, {{"A", "2"}}, {"A:0", "total:0"}},
        {"a purchase order of that number does not advance",
         "JH",
         true,
         {{"A", "6"}},
         {{"A", "2"}},
         {"A:0", "total:0"}},
    };
    // n gives each case a fresh order code XD.1, XD.2 and so on, since the orders stay in the
    // shared database.
    int n = 0;
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString order = QStringLiteral("XD.%1").arg(++n);
        seedOrder(order, QString::fromUtf8(c.orderType), c.orderApproved, c.orderLines);
        // Captured before approval so un-approval is checked to restore exactly, not just to reach
        // zero.
        const QStringList before = progress(order);
        const QString code = save(delivery(kCk, c.lines, order));
        approve(code);
        EXPECT_EQ(progress(order), c.afterApproval);
        unapprove(code);
        EXPECT_EQ(progress(order), before);
        // A second approval after un-approval must land on the same figures as the first.
        approve(code);
        EXPECT_EQ(progress(order), c.afterApproval);
    }

    // An order number that names no order: the approval still succeeds.
    const QString code = save(delivery(kCk, {{"A", "1"}}, QStringLiteral("XD.NONE")));
    approve(code);
    EXPECT_TRUE(approved(code));
}

// The documents made from orders and their orders, of both families.
struct OrderFamily {
    const char *name;
    const BillKind &document;
    const BillKind &order;
};

const OrderFamily &salesFamily()
{
    // Function-local statics, so the family is built on first use and the references stay valid
    // for the whole run.
    static const OrderFamily family{"sales", BillKind::salesDelivery(), BillKind::customerOrder()};
    return family;
}

const OrderFamily &purchaseFamily()
{
    static const OrderFamily family{"purchase", BillKind::purchaseReceipt(), BillKind::purchaseOrder()};
    return family;
}

// The order belongs to K00001 and already shows 2 delivered. Only a document of K00001 moves it: 2
// + 5 = 7. A K00002 document leaves it at 2, and its un-approval also leaves 2, which shows
// nothing is taken back that was never added.
TEST_F(ApprovalTest, OnlyADocumentOfTheOrdersOwnPartnerMovesTheOrder)
{
    struct Case {
        const char *partner; // the document's; the order is K00001's
        QStringList afterApproval;
    };
    // The order has 2 delivered already, so taking back what was never added would show.
    const Case cases[] = {
        {"K00001", {"A:7", "total:7"}},
        {"K00002", {"A:2", "total:2"}},
    };
    // n runs across both families, giving order codes D.1 to D.4 in one database.
    int n = 0;
    for (const OrderFamily *family : {&salesFamily(), &purchaseFamily()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << family->name << " document of " << c.partner);
            const QString order = QStringLiteral("D.%1").arg(++n);
            // The order's BILLTYPE comes from the family, so the sales and purchase cases each
            // seed the order type their document matches.
            seedOrder(order, family->order.billType, true, {{"A", "10"}}, QStringLiteral("K00001"));
            // Both the line and the header total are preloaded to 2, so any wrong subtraction
            // would show as a value below 2.
            execSql(QStringLiteral("UPDATE DBILL_2 SET SPDHQTY = 2 WHERE BILLCODE = ?"), {order});
            execSql(QStringLiteral("UPDATE DBILL SET BILLDHQTY = 2 WHERE BILLCODE = ?"), {order});
            Bill record = delivery(kCk, {{"A", "5"}}, order);
            // Overwrites the partner that delivery() set, so the same document can be tried under
            // either partner.
            record.header.setText(QStringLiteral("CUSCODE"), QLatin1String(c.partner));
            const QString code = BillStore(dm(), family->document).saveNew(record, QStringLiteral("录入员"));
            BillApproval approval(dm(), family->document);

            approval.approve(code, QStringLiteral("审核员"), true);
            EXPECT_EQ(progress(order), c.afterApproval);
            approval.unapprove(code, QStringLiteral("去审员"));
            EXPECT_EQ(progress(order), (QStringList{"A:2", "total:2"}));
        }
    }
}

// The order is unapproved when the document is approved, so the approval adds nothing to it. For
// K00001, approving the order afterwards is refused, since the document's later un-approval would
// subtract what was never added. For K00002 the order may be approved, but any document naming it
// still blocks un-approving the order.
TEST_F(ApprovalTest, AnotherPartnersDocumentLetsTheOrderBeApprovedButStillKeepsItApproved)
{
    struct Case {
        const char *partner; // of the approved document naming the unapproved order of K00001
        bool approvalRefused;
    };
    const Case cases[] = {
        {"K00001", true},  // its un-approval would take off what its approval never added
        {"K00002", false}, // it never moves the order
    };
    int n = 0;
    for (const OrderFamily *family : {&salesFamily(), &purchaseFamily()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << family->name << " document of " << c.partner);
            const QString order = QStringLiteral("D.%1").arg(++n);
            seedOrder(order, family->order.billType, false, {{"A", "10"}}, QStringLiteral("K00001"));
            Bill record = delivery(kCk, {{"A", "5"}}, order);
            record.header.setText(QStringLiteral("CUSCODE"), QLatin1String(c.partner));
            const QString code = BillStore(dm(), family->document).saveNew(record, QStringLiteral("录入员"));
            BillApproval documentApproval(dm(), family->document);
            documentApproval.approve(code, QStringLiteral("审核员"), true);
            BillApproval orderApproval(dm(), family->order);
            const auto orderApproved = [&] {
                return scalar(QStringLiteral("SELECT ISSH FROM DBILL WHERE BILLCODE = ?"), {order}).toBool();
            };

            // The refused case has nothing further to check, so it moves to the next case.
            if (c.approvalRefused) {
                EXPECT_EQ(refusalOf([&] { orderApproval.approve(order, QStringLiteral("审核员"), true); }),
                          family->order.namedApprovalRefusal);
                EXPECT_FALSE(orderApproved());
                continue;
            }
            orderApproval.approve(order, QStringLiteral("审核员"), true);
            EXPECT_TRUE(orderApproved());
            documentApproval.unapprove(code, QStringLiteral("去审员"));
            // The document's approval ran while the order was unapproved, so its un-approval takes
            // nothing off and the order stays at 0.
            EXPECT_EQ(progress(order), (QStringList{"A:0", "total:0"}));
            // Any document naming the order keeps it approved, whatever its partner or state.
            EXPECT_EQ(refusalOf([&] { orderApproval.unapprove(order, QStringLiteral("去审员")); }),
                      family->order.namedRefusal);
            EXPECT_TRUE(orderApproved());
        }
    }
}

// The order holds A on two lines. Approval is refused as a whole: A keeps 10 and B gets no stock
// row. Even the B line, which matched once, shows no progress, so every change made before the
// refusal is undone.
TEST_F(ApprovalTest, AnOrderHoldingTheGoodsOnTwoLinesFailsTheApprovalWholly)
{
    seedStock("A", "10");
    seedOrder(QStringLiteral("XD.TWO"), QStringLiteral("XS"), true, {{"B", "1"}, {"A", "3"}, {"A", "4"}});
    const QString code = save(delivery(kCk, {{"B", "1"}, {"A", "2"}}, QStringLiteral("XD.TWO")));
    EXPECT_EQ(refusalOf([&] { approve(code); }), QStringLiteral("更新订单错误，审核失败"));
    EXPECT_FALSE(approved(code));
    EXPECT_EQ(stock("A"), dec("10"));
    EXPECT_FALSE(stock("B").has_value());
    EXPECT_EQ(progress(QStringLiteral("XD.TWO")), (QStringList{"B:0", "A:0", "A:0", "total:0"}));
}

TEST_F(ApprovalTest, ASettledDeliveryCannotBeUnapproved)
{
    seedStock("A", "10");
    const QString code = save(delivery(kCk, {{"A", "4"}}));
    const QString other = save(delivery(kCk, {{"A", "1"}}));
    approve(code);
    // A receipt line names it, even though that receipt is not approved.
    execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK.1', ?, 1)"), {code});
    EXPECT_TRUE(isNamedBySettlement(dm().database(), code));
    EXPECT_FALSE(isNamedBySettlement(dm().database(), other));

    // Uses try/catch rather than refusalOf so it can check isRefusal as well as the exact message;
    // reaching ADD_FAILURE means no exception was thrown.
    try {
        unapprove(code);
        ADD_FAILURE() << "un-approved";
    } catch (const BillError &e) {
        EXPECT_TRUE(e.isRefusal());
        EXPECT_EQ(e.message(),
                  QStringLiteral("该单已经进行过销售收款单结算，不能去审。\r\n\r\n"
                                 "请在财务管理菜单-销售收款单中去审并删除与该单据相关的销售收款单后再去审"));
    }
    EXPECT_TRUE(approved(code));
    // Still 10 - 4, so the refused un-approval moved no stock.
    EXPECT_EQ(stock("A"), dec("6"));
}

// The documents are only saved, not approved, and Naming::Any counts them. A sales delivery names
// a customer order, while a sales return naming XD.RET does not; a code no document names is never
// named.
TEST_F(ApprovalTest, AnOrderIsNamedOnlyByDocumentsOfTheMatchingKind)
{
    save(delivery(kCk, {{"A", "1"}}, QStringLiteral("XD.USED")));
    BillStore(dm(), BillKind::salesReturn())
        .saveNew(delivery(kCk, {{"A", "1"}}, QStringLiteral("XD.RET")), QStringLiteral("甲"));
    const auto named = [&](const char *order) {
        return OrderProgress::isNamed(dm().database(), BillKind::customerOrder(), QLatin1String(order),
                                      OrderProgress::Naming::Any);
    };
    EXPECT_TRUE(named("XD.USED"));
    EXPECT_FALSE(named("XD.RET"));
    EXPECT_FALSE(named("XD.FREE"));
}

// What one client does to a delivery while another client acts at the same moment.
enum class Act { Approve, Edit, Delete };

// Conflicts are retried, so the clients' actions end as if they had run one after the other.
enum class Outcome {
    ExactlyOne,       // whichever runs second finds the delivery changed and is refused
    ApprovalSucceeds, // an edit first is followed by the approval; an approval first refuses the edit
    Both,             // independent work: both succeed
};

// clients[i] is run by thread i; outcome is checked against the succeeded flags of the two
// threads.
struct RaceCase {
    const char *name;
    bool seeded;                    // the goods have a stock row of 10
    std::pair<Act, int> clients[2]; // action and delivery (0 or 1) of each client
    Outcome outcome;
};

TEST_F(ApprovalTest, ClientsActingAtOnceNeverPostTwiceNorLoseAStockChange)
{
    // In each case delivery 0 has two lines of 3 and 1 of the same goods, and delivery 1 has one
    // line of 2, both naming an order of 9.
    const RaceCase cases[] = {
        {"two clients approve one delivery", true, {{Act::Approve, 0}, {Act::Approve, 0}}, Outcome::ExactlyOne},
        {"approval racing an edit", true, {{Act::Approve, 0}, {Act::Edit, 0}}, Outcome::ApprovalSucceeds},
        {"approval racing a deletion", true, {{Act::Approve, 0}, {Act::Delete, 0}}, Outcome::ExactlyOne},
        {"two deliveries of one goods", true, {{Act::Approve, 0}, {Act::Approve, 1}}, Outcome::Both},
        {"two deliveries of goods without a stock row", false, {{Act::Approve, 0}, {Act::Approve, 1}}, Outcome::Both},
    };
    int n = 0;
    for (const RaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh goods and order per case keep earlier cases' approved deliveries out of the SUM
        // below.
        const QString goods = QStringLiteral("G%1").arg(++n);
        const QString order = QStringLiteral("XD.R%1").arg(n);
        if (c.seeded)
            seedStock(goods, "10");
        seedOrder(order, QStringLiteral("XS"), true, {{goods, "9"}});
        const QString codes[2] = {save(delivery(kCk, {{goods, "3"}, {goods, "1"}}, order)),
                                  save(delivery(kCk, {{goods, "2"}}, order))};

        // Both threads open their connection first and then wait here, so their actions start
        // together instead of one finishing before the other begins.
        std::latch ready(2);
        // Each thread writes only its own index; the reads come after join, which orders them
        // after the writes.
        bool succeeded[2] = {false, false};
        QString errors[2];
        std::vector<std::thread> clients;
        for (int i = 0; i < 2; ++i)
            clients.emplace_back([&, i] {
                // Each client has its own connection, opened and closed on its own thread.
                const QString name = QStringLiteral("client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
                const auto [act, which] = c.clients[i];
                // The outer catch records database errors, including a failed open; the inner one
                // sorts BillError into refusal or failure. The check after join accepts only
                // refusals.
                try {
                    DbParams params;
                    params.database = dbFile();
                    const QSqlDatabase db = DbConnection::open(name, params);
                    ready.arrive_and_wait();
                    try {
                        const QString operatorName = QStringLiteral("客户端%1").arg(i);
                        if (act == Act::Approve) {
                            // This constructor takes the thread's own connection instead of going
                            // through dm().
                            BillApproval(kind, db).approve(codes[which], operatorName, true);
                        } else if (act == Act::Edit) {
                            // The edit replaces both lines with a single line of 5 and keeps the
                            // order, so a successful edit shows as a line sum of 5.
                            Bill edited = delivery(kCk, {{goods, "5"}}, order);
                            edited.billCode = codes[which];
                            BillStore(dm(), kind, db).saveEdit(edited, operatorName);
                        } else {
                            BillStore(dm(), kind, db).remove(codes[which]);
                        }
                        succeeded[i] = true;
                    } catch (const BillError &e) {
                        errors[i] =
                            (e.isRefusal() ? QStringLiteral("refusal: ") : QStringLiteral("failure: ")) + e.message();
                    }
                } catch (const SqlError &e) {
                    errors[i] = QStringLiteral("database: ") + e.message();
                }
                DbConnection::close(name);
            });
        for (std::thread &t : clients)
            t.join();

        const std::string both = errors[0].toStdString() + " | " + errors[1].toStdString();
        // ExactlyOne requires that exactly one of the two succeeded. ApprovalSucceeds requires
        // only client 0, the approver, since the edit may go either way. Both requires the two to
        // succeed.
        if (c.outcome == Outcome::ExactlyOne)
            EXPECT_NE(succeeded[0], succeeded[1]) << both;
        else if (c.outcome == Outcome::ApprovalSucceeds)
            EXPECT_TRUE(succeeded[0]) << both;
        else
            EXPECT_TRUE(succeeded[0] && succeeded[1]) << both;
        // Any error must be a refusal: a database error or a non-refusal failure means the
        // conflict was not handled.
        for (const QString &e : errors)
            EXPECT_TRUE(e.isEmpty() || e.startsWith(QStringLiteral("refusal: "))) << e.toStdString();
        // Each action that reported success must have left its effect: approved, edited to 5, or
        // gone.
        for (int i = 0; i < 2; ++i) {
            const auto [act, which] = c.clients[i];
            if (!succeeded[i])
                continue;
            if (act == Act::Approve)
                EXPECT_TRUE(approved(codes[which]));
            else if (act == Act::Edit)
                EXPECT_EQ(
                    dec(scalar(QStringLiteral("SELECT SUM(SPQTY) FROM BUSBILL_2 WHERE BILLCODE = ?"), {codes[which]})),
                    dec("5"));
            else
                EXPECT_TRUE(BillStore(dm(), kind).header(codes[which]).isEmpty());
        }

        // Stock and order moved by exactly the stored lines of the deliveries that are approved now.
        const Decimal posted =
            dec(scalar(QStringLiteral("SELECT SUM(l.SPQTY) FROM BUSBILL h JOIN BUSBILL_2 l ON l.BILLCODE = h.BILLCODE "
                                      "WHERE h.ISSH AND l.SPCODE = ?"),
                       {goods}));
        // value_or treats a missing row as 0, so the unseeded case expects 0 - posted, e.g. -6.
        EXPECT_EQ(stock(goods).value_or(Decimal()), (c.seeded ? dec("10") : Decimal()) - posted);
        // The order has one line of the goods, so its delivered quantity and its header total must
        // both equal posted.
        EXPECT_EQ(progress(order), (QStringList{goods + QLatin1Char(':') + posted.toString(),
                                                QStringLiteral("total:") + posted.toString()}));
    }
}

} // namespace

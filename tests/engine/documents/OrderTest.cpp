/*
 * Tests customer orders and the sales deliveries that name them, saved through BillStore and
 * approved through BillApproval on the fixture's database, sometimes alongside a second
 * connection. The helpers build an order from a delivery template, save and approve either kind,
 * and read the order's delivered total BILLDHQTY. That total links the two kinds: approving a
 * delivery of an approved order advances it. The tests pin the rules around that link. Delivered
 * quantities start at zero and survive edits, an order lists each goods once, form approval needs
 * stored lines, a named order keeps its approval, and concurrent approvals keep the order's
 * approval and its progress in step.
 */
#include "engine/core/DbConnection.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/TwoClients.h"

#include <gtest/gtest.h>

using namespace BillTestData;

namespace {

const QString kCk = QStringLiteral("总仓");
// Refusal expected when an order whose lines are gone is approved from the form.
const QString kNoLines = QStringLiteral("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入");

// Customer orders and the sales deliveries made from them.
class OrderTest : public DmTest {
protected:
    const BillKind &orders = BillKind::customerOrder();
    const BillKind &deliveries = BillKind::salesDelivery();

    // Starts from a delivery of the same lines, drops DBILLCODE and adds the order date ODATE that
    // the header check reads back.
    static Bill order(const QList<LineSpec> &lines)
    {
        Bill bill = delivery(kCk, lines);
        bill.header.remove(QStringLiteral("DBILLCODE"));
        bill.header.setDate(QStringLiteral("ODATE"), QDate(2024, 3, 9));
        return bill;
    }
    QString saveOrder(const Bill &bill) { return BillStore(dm(), orders).saveNew(bill, QStringLiteral("录入员")); }
    // An empty orderCode saves a delivery that names no order.
    QString saveDelivery(const QString &orderCode, const QList<LineSpec> &lines)
    {
        return BillStore(dm(), deliveries).saveNew(delivery(kCk, lines, orderCode), QStringLiteral("录入员"));
    }
    // fromList defaults to the list path; false takes the form path, which is where the
    // missing-lines refusal appears.
    void approve(const BillKind &kind, const QString &code, bool fromList = true)
    {
        BillApproval(dm(), kind).approve(code, QStringLiteral("审核员"), fromList);
    }
    void unapprove(const BillKind &kind, const QString &code)
    {
        BillApproval(dm(), kind).unapprove(code, QStringLiteral("去审员"));
    }
    // table is spliced into the SQL text, so callers pass only fixed table names.
    bool approved(const char *table, const QString &code)
    {
        return scalar(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = ?").arg(QLatin1String(table)), {code})
            .toBool();
    }
    // An order no approved delivery has advanced compares equal to an empty Decimal.
    Decimal delivered(const QString &order)
    {
        return dec(scalar(QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = ?"), {order}));
    }
    void seedStock(const QString &code, const char *qty)
    {
        // The seeded quantity is what the delivery approvals draw on; every seeded cost is 1.
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, 1)"),
                {kCk, code, DbDecimal::toDb(dec(qty))});
    }
};

TEST_F(OrderTest, SavesStartDeliveredQuantitiesAtZeroAndAnEditKeepsTheOrdersOwnColumns)
{
    // The fourth value of each spec becomes the line's SH, so the stored lines are 1 and 3, and
    // the header quantity is 10 + 2.5 = 12.5.
    Bill bill = order({{QStringLiteral("A"), "10", "2", 1}, {QStringLiteral("B"), "2.5", "4", 3}});
    bill.lines[0].setDecimal(QStringLiteral("SPDHQTY"), dec("7")); // never taken from a caller
    const QString code = saveOrder(bill);
    // The number carries the XD. prefix while the header's BILLTYPE is XS.
    EXPECT_TRUE(code.startsWith(QStringLiteral("XD.")));

    // Renders each stored line as SH:SPCODE:SPQTY:SPDHQTY so a whole line set compares in one
    // assertion.
    const auto lines = [&] {
        QStringList out;
        const DataSet rows = dm().query(
            QStringLiteral("SELECT SH, SPCODE, SPQTY, SPDHQTY FROM DBILL_2 WHERE BILLCODE = ? ORDER BY SH"), {code});
        for (int r = 0; r < rows.rowCount(); ++r)
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(rows.value(r, 0).toInt())
                       .arg(rows.value(r, 1).toString(), dec(rows.value(r, 2)).toString(),
                            dec(rows.value(r, 3)).toString());
        return out;
    };
    // SPDHQTY is 0 on both lines although the caller put 7 on the first.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("1:A:10:0"), QStringLiteral("3:B:2.5:0")}));
    const DataSet header = BillStore(dm(), orders).header(code);
    EXPECT_EQ(header.value(0, QStringLiteral("BILLTYPE")).toString(), QStringLiteral("XS"));
    EXPECT_EQ(dec(header.value(0, QStringLiteral("BILLQTY"))), dec("12.5"));
    EXPECT_EQ(dec(header.value(0, QStringLiteral("BILLDHQTY"))), Decimal());
    EXPECT_EQ(header.value(0, QStringLiteral("ODATE")).toDate(), QDate(2024, 3, 9));

    // What deliveries and printing wrote stays through an edit; the lines start again at 0.
    execSql(QStringLiteral("UPDATE DBILL SET BILLDHQTY = 2, ISPRINT = TRUE, SHMAN = '前审核员', "
                           "INPUTDATE = '2024-01-01 08:00:00' WHERE BILLCODE = ?"),
            {code});
    Bill edited = order({{QStringLiteral("B"), "5", "4", 2}});
    edited.billCode = code;
    BillStore(dm(), orders).saveEdit(edited, QStringLiteral("修改员"));
    EXPECT_EQ(lines(), QStringList{QStringLiteral("2:B:5:0")});
    const DataSet kept = BillStore(dm(), orders).header(code);
    EXPECT_EQ(dec(kept.value(0, QStringLiteral("BILLDHQTY"))), dec("2"));
    EXPECT_TRUE(kept.value(0, QStringLiteral("ISPRINT")).toBool());
    EXPECT_EQ(kept.value(0, QStringLiteral("SHMAN")).toString(), QStringLiteral("前审核员"));
    EXPECT_EQ(kept.value(0, QStringLiteral("INPUTDATE")).toString(), QStringLiteral("2024-01-01 08:00:00"));
    EXPECT_EQ(dec(kept.value(0, QStringLiteral("BILLQTY"))), dec("5"));
}

TEST_F(OrderTest, AnOrderHoldsEachGoodsOnOneLine)
{
    // "A " differs from "A" only by a trailing space yet counts as the same goods; the refusal
    // names code A, and the count check shows no header was left behind.
    const QString text = refusalOf([&] {
        saveOrder(order({{QStringLiteral("A"), "1"}, {QStringLiteral("A "), "2"}}));
    });
    EXPECT_EQ(text, QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：A"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM DBILL")).toInt(), 0);
    // Deliveries may repeat goods.
    EXPECT_FALSE(saveDelivery(QString(), {{QStringLiteral("A"), "1"}, {QStringLiteral("A"), "2"}}).isEmpty());
}

TEST_F(OrderTest, ApprovalNeedsStoredLinesOnlyInTheForm)
{
    // Two identical orders; the second then loses its lines by direct deletion.
    const QString withLines = saveOrder(order({{QStringLiteral("A"), "1"}}));
    const QString withoutLines = saveOrder(order({{QStringLiteral("A"), "1"}}));
    execSql(QStringLiteral("DELETE FROM DBILL_2 WHERE BILLCODE = ?"), {withoutLines});

    // From the form (fromList false) the missing lines are refused and ISSH stays false; from the
    // list the same order approves.
    EXPECT_EQ(refusalOf([&] { approve(orders, withoutLines, false); }), kNoLines);
    EXPECT_FALSE(approved("DBILL", withoutLines));
    approve(orders, withoutLines, true);
    EXPECT_TRUE(approved("DBILL", withoutLines));
    approve(orders, withLines, false);
    EXPECT_TRUE(approved("DBILL", withLines));

    // A second client that approved it first leaves this one a refusal, nothing written twice.
    const QString name = QStringLiteral("second");
    {
        // A second named connection to the same database file acts as the other client.
        DbParams params;
        params.database = dbFile();
        const QSqlDatabase other = DbConnection::open(name, params);
        const QString stale = saveOrder(order({{QStringLiteral("B"), "1"}}));
        // The other connection approves first, so this connection's approval finds it already
        // approved and is refused; SHMAN keeps the other client's name, showing nothing was
        // written twice.
        BillApproval(orders, other).approve(stale, QStringLiteral("乙"), true);
        EXPECT_TRUE(refusalOf([&] { approve(orders, stale); }).contains(QStringLiteral("单据已经处于审核状态")));
        EXPECT_EQ(scalar(QStringLiteral("SELECT SHMAN FROM DBILL WHERE BILLCODE = ?"), {stale}).toString(),
                  QStringLiteral("乙"));
    }
    // Closed after the block has ended, once the handle returned by open is gone.
    DbConnection::close(name);
}

TEST_F(OrderTest, AnOrderNamedByADeliveryKeepsItsApproval)
{
    // The delivery only names the order; it is saved but never approved, yet it already blocks
    // un-approval.
    const QString code = saveOrder(order({{QStringLiteral("A"), "10"}}));
    approve(orders, code);
    const QString made = saveDelivery(code, {{QStringLiteral("A"), "4"}}); // saved, not approved
    EXPECT_EQ(refusalOf([&] { unapprove(orders, code); }),
              QStringLiteral("该订单已经被销售送货单引用，不能去审。\r\n\r\n"
                             "请去审并删除与该订单相关的销售送货单后再进行去审订单操作。"));
    EXPECT_TRUE(approved("DBILL", code));

    // Deleting the delivery removes the reference, after which un-approval succeeds.
    BillStore(dm(), deliveries).remove(made);
    unapprove(orders, code);
    EXPECT_FALSE(approved("DBILL", code));
}

TEST_F(OrderTest, AnApprovedDeliveryOfAnUnapprovedOrderKeepsTheOrderFromApproval)
{
    // Seeds 100 units of A for the delivery of 4 to draw on.
    seedStock(QStringLiteral("A"), "100");
    const QString code = saveOrder(order({{QStringLiteral("A"), "10"}}));
    const QString made = saveDelivery(code, {{QStringLiteral("A"), "4"}});
    approve(deliveries, made);
    EXPECT_EQ(delivered(code), Decimal()); // the unapproved order advanced nothing

    // Both approval paths refuse the order while an approved delivery names it.
    for (bool fromList : {true, false})
        EXPECT_FALSE(refusalOf([&] { approve(orders, code, fromList); }).isEmpty());
    EXPECT_FALSE(approved("DBILL", code));

    // Un-approving the delivery took nothing off; then the order approves, and the delivery
    // approved again advances it.
    unapprove(deliveries, made);
    EXPECT_EQ(delivered(code), Decimal());
    // Order first, then the delivery: only a delivery approved after its order advances BILLDHQTY,
    // here by 4.
    approve(orders, code);
    approve(deliveries, made);
    EXPECT_EQ(delivered(code), dec("4"));
}

TEST_F(OrderTest, TheOrdersApprovalAndTheDeliverysApprovalAtOnceNeverLoseTheProgress)
{
    seedStock(QStringLiteral("A"), "100");
    // Four rounds give the two clients several chances to interleave differently; each round uses
    // a fresh order and delivery.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const QString code = saveOrder(order({{QStringLiteral("A"), "10"}}));
        const QString made = saveDelivery(code, {{QStringLiteral("A"), "4"}});

        // Client 0 approves the order and client 1 the delivery, each on its own connection, at
        // the same time.
        const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
            if (client == 0)
                BillApproval(orders, db).approve(code, QStringLiteral("甲"), true);
            else
                BillApproval(deliveries, db).approve(made, QStringLiteral("乙"), true);
        });

        // The delivery is approved either way; the order either advanced with it or stayed out
        // of approval.
        EXPECT_TRUE(outcomes[1].succeeded) << outcomes[1].error.toStdString();
        // If the order's approval went through, the delivery's 4 must have reached it; if it
        // failed, the order must have stayed unapproved.
        if (outcomes[0].succeeded)
            EXPECT_EQ(delivered(code), dec("4"));
        else
            EXPECT_FALSE(approved("DBILL", code)) << outcomes[0].error.toStdString();
        // Whichever client ran first, an approved order and a delivered 4 always go together, so
        // progress is never lost.
        EXPECT_EQ(approved("DBILL", code), delivered(code) == dec("4"));
    }
}

} // namespace

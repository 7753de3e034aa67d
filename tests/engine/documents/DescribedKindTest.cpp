/*
 * Checks that a document kind described only by a BillKind value can be saved, numbered, approved
 * into stock, listed, un-approved, edited and deleted through the shared BillStore, BillApproval
 * and list query. The fixture pins the clock so bill numbers carry a fixed date. It builds
 * receipts whose lines are priced by BillCalculator, and reads lists through the kind's own list
 * source and a ListFilter. The single test walks the receipts through that life in order, since
 * each step relies on the tables the step before left behind.
 */
#include "engine/core/Clock.h"
#include "engine/core/ListFilter.h"
#include "engine/core/PagedQuery.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillCalculator.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

using BillTestData::dec;

namespace {

// An other-receipt kind written here only, on the template's tables: receiving goods into a
// warehouse at the line price, with no discount, no amount due and no settled flag. Storing,
// approving and listing it needs no code of its own: a new kind is a description.
const BillKind &otherReceipt()
{
    // The kind shares RKBILL and RKBILL_2 with other kinds; the list check below relies on
    // billType "RK" to keep a CK row out. Its one stock side names CKNAME with CostRule::Receipt,
    // which the approval check relies on to bring goods in at the lines' cost.
    static const BillKind kind{.code = QStringLiteral("QTRK"),
                               .billType = QStringLiteral("RK"),
                               .headerTable = QStringLiteral("RKBILL"),
                               .linesTable = QStringLiteral("RKBILL_2"),
                               .numberHeader = QStringLiteral("RK."),
                               .moduleKey = QStringLiteral("mmQTRK"),
                               .title = QStringLiteral("其他入库单"),
                               .fillType = QStringLiteral("RK"),
                               .orderTable = QString(),
                               .settledColumn = QString(),
                               .counterColumns = {},
                               .stockSides = {{QStringLiteral("CKNAME"), 1, CostRule::Receipt}},
                               .lineDiscount = false,
                               .lineCost = false,
                               .amountDueColumn = QString(),
                               .billDiscount = false,
                               .orderType = QString(),
                               .orderLinesTable = QString(),
                               .listApprovalSetsOver = false,
                               .settlementRefusal = QString(),
                               .listColumns = QStringLiteral("BILLCODE, DDATE, CKNAME, BILLQTY, BILLMONEY, ISSH"),
                               .hasSettledFlag = false};
    return kind;
}

class DescribedKind : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Pinned so saveNew's numbers carry the date 20240506, as the expected RK.20240506-00001
        // and -00002 show.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(9, 0)); });
    }

    // A receipt as its form would hand it over: lines priced by the calculator.
    Bill receipt(const QList<std::pair<const char *, const char *>> &lines)
    {
        Bill bill;
        bill.header.setDate(QStringLiteral("DDATE"), QDate(2024, 5, 6));
        bill.header.setText(QStringLiteral("CKNAME"), QStringLiteral("总仓"));
        bill.header.setText(QStringLiteral("INOUTTYPE"), QStringLiteral("盘盈"));
        // priceLine works on each line before it is appended, so stored lines carry what the
        // calculator derived from SPQTY and SPPRICE.
        const BillCalculator calculator(otherReceipt(), {2, 0, 2});
        int sh = 0;
        for (const auto &[qty, price] : lines) {
            BillRow line;
            // SH counts from 1 in input order, giving each line its own sequence number.
            line.set(QStringLiteral("SH"), ++sh);
            line.setText(QStringLiteral("SPCODE"), QStringLiteral("A"));
            line.setText(QStringLiteral("SPNAME"), QStringLiteral("商品A"));
            line.setDecimal(QStringLiteral("SPQTY"), dec(qty));
            line.setDecimal(QStringLiteral("SPPRICE"), dec(price));
            calculator.priceLine(line);
            bill.lines << line;
        }
        return bill;
    }

    QStringList listed(const ListFilter &filter)
    {
        // The select, order and where all come from the kind's list source, so only this kind's
        // rows come back, in the source's order.
        PagedQuery query;
        const ListSource source = otherReceipt().listSource();
        query.setStatement(source.selectFrom, source.orderBy);
        query.setWhere(ListWhere(source, filter));
        query.open(dm(), 50);
        QStringList codes;
        for (int r = 0; r < query.rows().rowCount(); ++r)
            codes << query.rows().value(r, QStringLiteral("BILLCODE")).toString();
        return codes;
    }
};

TEST_F(DescribedKind, SavesApprovesAndListsThroughTheFrameworkAlone)
{
    BillStore store(dm(), otherReceipt());
    // First receipt: 2.5 × 4 = 10 and 1.5 × 8 = 12, so its header totals are quantity 2.5 + 1.5 =
    // 4 and amount 22.
    const QString first = store.saveNew(receipt({{"2.5", "4"}, {"1.5", "8"}}), QStringLiteral("甲"));
    const QString second = store.saveNew(receipt({{"1", "3"}}), QStringLiteral("甲"));
    EXPECT_EQ(first, QStringLiteral("RK.20240506-00001"));
    EXPECT_EQ(second, QStringLiteral("RK.20240506-00002"));
    // Its totals come from its lines; the type is the kind's.
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BILLQTY FROM RKBILL WHERE BILLCODE = ?"), {first})), dec("4"));
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BILLMONEY FROM RKBILL WHERE BILLCODE = ?"), {first})), dec("22"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BILLTYPE FROM RKBILL WHERE BILLCODE = ?"), {first}).toString(),
              QStringLiteral("RK"));

    // Approval receives the goods at the moving-average cost of the lines.
    BillApproval(dm(), otherReceipt()).approve(first, QStringLiteral("审核员"), true);
    // With no stock row before, 4 units worth 22 come in, so the average cost is 22 / 4 = 5.5.
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = '总仓' AND SPCODE = 'A'"))),
              dec("4"));
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT SPPRICE FROM STOCKINFO WHERE CKNAME = '总仓' AND SPCODE = 'A'"))),
              dec("5.5"));

    // Another kind sharing the tables stays out of its list.
    execSql(QStringLiteral("INSERT INTO RKBILL (BILLCODE, BILLTYPE, DDATE) VALUES ('CK.1', 'CK', '2024-05-06')"));
    // The CK row has a May date but another BILLTYPE, so both lists below must leave it out.
    ListFilter may;
    may.period = DatePeriod{QDate(2024, 5, 1), QDate(2024, 5, 31)};
    // Both RK receipts fall in May; the later code comes first in the source's order.
    EXPECT_EQ(listed(may), (QStringList{second, first}));
    may.approved = true;
    // Only first was approved, so the approved filter drops second.
    EXPECT_EQ(listed(may), QStringList{first});

    // Un-approval takes the goods out again; the unapproved receipt can be edited and deleted.
    BillApproval(dm(), otherReceipt()).unapprove(first, QStringLiteral("审核员"));
    // Un-approval takes the 4 units back out, leaving the row at quantity 0.
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = '总仓' AND SPCODE = 'A'"))),
              dec("0"));
    // The edit replaces both lines with one 7 × 1 line, so BILLQTY is recomputed to 7 rather than
    // kept at 4.
    Bill edited = receipt({{"7", "1"}});
    edited.billCode = first;
    store.saveEdit(edited, QStringLiteral("乙"));
    EXPECT_EQ(dec(scalar(QStringLiteral("SELECT BILLQTY FROM RKBILL WHERE BILLCODE = ?"), {first})), dec("7"));
    store.remove(second);
    // Clearing the approved filter lists every remaining receipt; second was removed, so only
    // first is left.
    may.approved.reset();
    EXPECT_EQ(listed(may), QStringList{first});
}

} // namespace

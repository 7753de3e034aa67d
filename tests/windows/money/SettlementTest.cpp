/*
 * Exercises receipts and payments against a seeded database. SetUp fixes the clock and seeds two
 * partners with advance balances, the account B1 and approved trade documents and opening balances
 * of K1. Each test builds a bill with settlementBill, saves it through SettlementStore and
 * approves or un-approves it through SettlementPosting. It then compares the one-line string
 * state() reads back from the documents, the openings, K1's advance balances and the account's
 * movement. SettlementEntryTest checks the editor's save checks and the filling of lines from
 * chosen documents on values held in memory.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillEditor.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillLines.h"
#include "engine/money/SettlementPosting.h"
#include "engine/money/SettlementStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/TwoClients.h"
#include "windows/money/Unit_BankDetail.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QPushButton>

// Receipts and payments: what saving, approving and un-approving them does to the documents
// they settle, the advance balances and the accounts.

using FormTesting::q;
using namespace BillTestData;

namespace {

// One settlement line as the tests write it: the settled document's number and the amount as
// decimal text, negative for a return (XT, TH) so that it counts against the bill.
struct Line {
    const char *number;
    const char *amount;
};

class SettlementTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // With the clock fixed, anything stamped with the current time is the same on every run;
        // TearDown clears it so later tests see the real clock again.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(7, 8, 9)); });
        globals().sUserName = QStringLiteral("admin");
        globals().sUserCode = QStringLiteral("admin");
        globals().iPageSize = 100;
        QMenuBar bar;
        MenuPop(bar);
        // Both partners start with 500 on each advance balance, so the advance cases show a drop
        // from 500; K2 serves only as a partner other than K1.
        for (const char *partner : {"K1", "K2"})
            execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, YSMONEY, YFMONEY) VALUES (?, ?, 500, 500)"),
                    {QLatin1String(partner), q("客户")});
        // B1 has an opening amount of 1000 and no movement; state() reports only BANKMONEY, so the
        // opening shows in the ledger test but not in the strings.
        execSql(
            QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, INITMONEY, BANKMONEY) VALUES ('B1', ?, 1000, 0)"),
            {q("现金")});
        // Approved trade documents of K1 (amount due = amount, no discount) and its opening balances.
        for (const auto &[code, type, due] :
             {std::tuple{"XS.1", "XS", "100"}, {"XT.1", "XT", "30"}, {"JH.1", "JH", "200"}, {"TH.1", "TH", "20"}})
            trade(code, type, due);
        // YS.1 (50) is what the receipt cases settle and YF.1 (70) what the payment cases settle;
        // both start with nothing settled.
        opening("YS.1", 1, "50");
        opening("YF.1", 2, "70");
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // Inserts one document whose due amount equals its total with no discount, nothing settled and
    // ISOVER false; the defaults make an approved K1 document, and callers override partner,
    // approval or date to build documents the picker must hide.
    void trade(const char *code, const char *type, const char *due, const char *partner = "K1", bool approved = true,
               const QDate &date = QDate(2024, 5, 2))
    {
        execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, DDATE, CUSCODE, CUSNAME, BILLMONEY, YHMONEY, "
                               "YSMONEY, GETEDMONEY, ISSH, ISOVER) VALUES (?, ?, ?, ?, ?, ?, 0, ?, 0, ?, FALSE)"),
                {QLatin1String(code), QLatin1String(type), date, QLatin1String(partner), q("客户"), QLatin1String(due),
                 QLatin1String(due), approved});
    }
    // Seeds an opening balance with nothing settled, dated before the trade documents, so it sorts
    // first when listed by date.
    void opening(const char *code, int type, const char *amount, const char *partner = "K1")
    {
        execSql(
            QStringLiteral("INSERT INTO INITMONEY (BILLCODE, BILLTYPE, DDATE, CUSCODE, CUSNAME, BILLMONEY, GETEDMONEY) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0)"),
            {QLatin1String(code), type, QDate(2024, 5, 1), QLatin1String(partner), q("客户"), QLatin1String(amount)});
    }
    // Builds an unsaved bill for the fixed day and account B1; YSYF says whether the advance
    // balance pays instead of the account. Lines are numbered SH from 1 in order. BILLTYPE comes
    // from the settlement's own kind for the number, or a fallback text for numbers it does not
    // know, so the refusal cases can still reach the store's checks.
    static Bill settlementBill(const Settlement &s, const QList<Line> &lines, bool fromAdvance,
                               const char *partner = "K1")
    {
        Bill bill;
        BillRow &h = bill.header;
        h.setDate(QStringLiteral("DDATE"), QDate(2024, 5, 20));
        h.setText(QStringLiteral("BILLMAN"), q("张三"));
        h.setText(QStringLiteral("CUSCODE"), QLatin1String(partner));
        h.setText(QStringLiteral("CUSNAME"), q("客户"));
        h.setText(QStringLiteral("BANKCODE"), QStringLiteral("B1"));
        h.setText(QStringLiteral("BANKNAME"), q("现金"));
        h.set(QStringLiteral("YSYF"), fromAdvance);
        int sh = 0;
        for (const Line &l : lines) {
            BillRow line;
            line.set(QStringLiteral("SH"), ++sh);
            line.setText(QStringLiteral("BUSBILLCODE"), QLatin1String(l.number));
            const SettledKind *kind = s.kindOfNumber(QLatin1String(l.number));
            line.setText(QStringLiteral("BILLTYPE"), kind ? kind->text : q("别的"));
            line.setDecimal(QStringLiteral("GETEDMONEY"), dec(l.amount));
            line.setText(QStringLiteral("GETNOTE"), QString());
            bill.lines << line;
        }
        return bill;
    }
    // Saves a new, unapproved bill and returns its generated code, which approve, unapprove and
    // remove take.
    QString save(const Settlement &s, const QList<Line> &lines, bool fromAdvance = false)
    {
        return SettlementStore(dm(), s).saveNew(settlementBill(s, lines, fromAdvance), q("录入员"));
    }
    // "XS.1=100/T XT.1=30/T YS.1=50 YS=500 YF=500 BANK=120": the settled amounts and flags, the
    // advance balances of K1 and the account's movement sum.
    QString state()
    {
        QStringList parts;
        const DataSet trades =
            dm().query(QStringLiteral("SELECT BILLCODE, GETEDMONEY, ISOVER FROM BUSBILL ORDER BY BILLCODE"));
        // Settled amounts read unsigned per document: the -30 line on XT.1 shows as XT.1=30, and
        // the flag is T only when ISOVER is set.
        for (int r = 0; r < trades.rowCount(); ++r)
            parts << trades.value(r, 0).toString() + QLatin1Char('=') + dec(trades.value(r, 1)).toString() +
                         QLatin1Char('/') + (trades.value(r, 2).toBool() ? QLatin1Char('T') : QLatin1Char('F'));
        const DataSet openings =
            dm().query(QStringLiteral("SELECT BILLCODE, GETEDMONEY FROM INITMONEY ORDER BY BILLCODE"));
        for (int r = 0; r < openings.rowCount(); ++r)
            parts << openings.value(r, 0).toString() + QLatin1Char('=') + dec(openings.value(r, 1)).toString();
        const DataSet partner =
            dm().query(QStringLiteral("SELECT YSMONEY, YFMONEY FROM ZLCUSTOM WHERE CUSCODE = 'K1'"));
        // Only K1's balances are read; K2 never settles anything here.
        parts << QStringLiteral("YS=") + dec(partner.value(0, 0)).toString()
              << QStringLiteral("YF=") + dec(partner.value(0, 1)).toString();
        // BANKMONEY is the account's movement without its opening amount; ZLBANK holds only B1, so
        // scalar reads that one row.
        parts << QStringLiteral("BANK=") + dec(scalar(QStringLiteral("SELECT BANKMONEY FROM ZLBANK"))).toString();
        return parts.join(QLatin1Char(' '));
    }
};

TEST_F(SettlementTest, ApprovalSettlesTheNamedDocumentsAndMovesTheMoneyAndUnapprovalTakesItBack)
{
    // The baseline every case must match after saving and after un-approval.
    const QString untouched = state();
    // Expected strings follow from the lines. Through the account, a receipt moves 100 - 30 + 50 =
    // 120 into BANK; from the advance, K1's YS drops 500 - 120 = 380 and BANK stays 0. A payment
    // moves 200 - 20 + 70 = 250 out (BANK=-250), or from the advance YF drops 500 - 180 = 320. A
    // document is flagged T only when settled exactly, so 40 of 100 and 120 of 100 both stay F.
    struct Case {
        const char *name;
        const Settlement *settlement;
        QList<Line> lines;
        bool fromAdvance;
        const char *approved;
    } cases[] = {
        {"a receipt through the account",
         &Settlement::receipt(),
         {{"XS.1", "100"}, {"XT.1", "-30"}, {"YS.1", "50"}},
         false,
         "JH.1=0/F TH.1=0/F XS.1=100/T XT.1=30/T YF.1=0 YS.1=50 YS=500 YF=500 BANK=120"},
        {"a receipt from the advance balance",
         &Settlement::receipt(),
         {{"XS.1", "100"}, {"XT.1", "-30"}, {"YS.1", "50"}},
         true,
         "JH.1=0/F TH.1=0/F XS.1=100/T XT.1=30/T YF.1=0 YS.1=50 YS=380 YF=500 BANK=0"},
        {"a partial receipt leaves the delivery open",
         &Settlement::receipt(),
         {{"XS.1", "40"}},
         false,
         "JH.1=0/F TH.1=0/F XS.1=40/F XT.1=0/F YF.1=0 YS.1=0 YS=500 YF=500 BANK=40"},
        {"an over-settled delivery stays open",
         &Settlement::receipt(),
         {{"XS.1", "120"}},
         false,
         "JH.1=0/F TH.1=0/F XS.1=120/F XT.1=0/F YF.1=0 YS.1=0 YS=500 YF=500 BANK=120"},
        {"a payment through the account",
         &Settlement::payment(),
         {{"JH.1", "200"}, {"TH.1", "-20"}, {"YF.1", "70"}},
         false,
         "JH.1=200/T TH.1=20/T XS.1=0/F XT.1=0/F YF.1=70 YS.1=0 YS=500 YF=500 BANK=-250"},
        {"a payment from the advance balance",
         &Settlement::payment(),
         {{"JH.1", "200"}, {"TH.1", "-20"}},
         true,
         "JH.1=200/T TH.1=20/T XS.1=0/F XT.1=0/F YF.1=0 YS.1=0 YS=500 YF=320 BANK=0"},
    };
    // Each case must start from the baseline, so every iteration ends by un-approving and removing
    // its bill.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = save(*c.settlement, c.lines, c.fromAdvance);
        EXPECT_EQ(state(), untouched); // saving posts nothing
        SettlementPosting(dm(), *c.settlement).approve(code, q("审核员"));
        EXPECT_EQ(state(), QLatin1String(c.approved));
        // Un-approval must restore every figure to the baseline: settled amounts, ISOVER flags,
        // advance balances and the account.
        SettlementPosting(dm(), *c.settlement).unapprove(code, q("审核员"));
        EXPECT_EQ(state(), untouched);
        // Approving again is one approval.
        SettlementPosting(dm(), *c.settlement).approve(code, q("审核员"));
        EXPECT_EQ(state(), QLatin1String(c.approved));
        // The bill is un-approved before it is removed, so the next case saves into an untouched
        // database.
        SettlementPosting(dm(), *c.settlement).unapprove(code, q("审核员"));
        SettlementStore(dm(), *c.settlement).remove(code);
    }
}

TEST_F(SettlementTest, TwoReceiptsShareADeliveryAndUnapprovingOneReopensItsShare)
{
    const Settlement &s = Settlement::receipt();
    const QString first = save(s, {{"XS.1", "40"}});
    const QString second = save(s, {{"XS.1", "60"}});
    // 40 + 60 = 100 settles XS.1 exactly across two receipts. Un-approving the first takes back
    // only its 40, leaving 60 settled and the flag back at F.
    SettlementPosting(dm(), s).approve(first, q("甲"));
    SettlementPosting(dm(), s).approve(second, q("甲"));
    EXPECT_TRUE(state().startsWith(QStringLiteral("JH.1=0/F TH.1=0/F XS.1=100/T"))) << state().toStdString();
    SettlementPosting(dm(), s).unapprove(first, q("甲"));
    EXPECT_TRUE(state().contains(QStringLiteral("XS.1=60/F"))) << state().toStdString();

    // Settled to the last of four decimals, the document is settled.
    trade("XS.2", "XS", "10.005");
    SettlementPosting(dm(), s).approve(save(s, {{"XS.2", "10.005"}}), q("甲"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT ISOVER FROM BUSBILL WHERE BILLCODE = 'XS.2'")).toBool());
}

TEST_F(SettlementTest, TwoClientsApprovingOneReceiptPostItOnce)
{
    const Settlement &s = Settlement::receipt();
    const QString code = save(s, {{"XS.1", "100"}});
    // Each client opens its own connection to the same database file and approves the same saved
    // receipt at the same time; the outcomes are compared afterwards.
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        SettlementPosting(s, db).approve(code, QStringLiteral("客户端%1").arg(client));
    });
    // Exactly one client succeeds. The loop below requires the other to be refused rather than
    // fail with a different error.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    // The receipt is posted once: XS.1 is settled at 100 and the account moves by 100, not 200.
    EXPECT_TRUE(state().contains(QStringLiteral("XS.1=100/T"))) << state().toStdString();
    EXPECT_TRUE(state().endsWith(QStringLiteral("BANK=100"))) << state().toStdString();
}

TEST_F(SettlementTest, ADocumentThatCannotBeSettledIsRefusedAndNothingMoves)
{
    const Settlement &s = Settlement::receipt();
    // XS.9 belongs to K2, so a K1 receipt naming it must be refused.
    trade("XS.9", "XS", "100", "K2");
    struct Case {
        const char *name;
        QList<Line> lines;
        const char *refusal;
    } saveCases[] = {
        {"a document of another partner", {{"XS.9", "10"}}, "单据“XS.9”不是本往来单位的单据，不能在本单结算。"},
        {"a document that does not exist", {{"XS.404", "10"}}, "单据“XS.404”已不存在，不能结算。"},
        {"a kind a receipt does not settle", {{"JH.1", "10"}}, "单据“JH.1”不是本单可以结算的单据。"},
        {"one document on two lines",
         {{"XS.1", "10"}, {"XS.1", "20"}},
         "表格中已存在相同业务单据信息，请重新选择。单号：XS.1"},
    };
    // Each save is refused before anything is written; the count below shows that no bill row at
    // all was left behind.
    for (const auto &c : saveCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { save(s, c.lines); }), q(c.refusal));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SKFKBILL")).toInt(), 0);

    // Gone or emptied after saving: the approval refuses and rolls back.
    const QString gone = save(s, {{"XS.1", "60"}, {"YS.1", "50"}});
    execSql(QStringLiteral("DELETE FROM INITMONEY WHERE BILLCODE = 'YS.1'"));
    EXPECT_TRUE(refusalOf([&] { SettlementPosting(dm(), s).approve(gone, q("甲")); }).contains(QStringLiteral("YS.1")));
    const QString empty = save(s, {{"XS.1", "60"}});
    // Deleting the stored lines leaves a bill without lines, which approval refuses with a message
    // of its own.
    execSql(QStringLiteral("DELETE FROM SKFKBILL_2 WHERE BILLCODE = ?"), {empty});
    EXPECT_EQ(refusalOf([&] { SettlementPosting(dm(), s).approve(empty, q("甲")); }),
              q("单据明细信息保存失败，不能审核，请在单据列表界面删除本单据后重新录入"));
    // XS.1 was on both refused bills, yet it stays unsettled and the account unmoved. The first
    // bill's XS.1 posting was therefore rolled back together with the failure on YS.1.
    EXPECT_TRUE(state().contains(QStringLiteral("XS.1=0/F"))) << state().toStdString();
    EXPECT_TRUE(state().endsWith(QStringLiteral("BANK=0"))) << state().toStdString();
    // Neither bill was left marked approved.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SKFKBILL WHERE ISSH = TRUE")).toInt(), 0);
}

TEST_F(SettlementTest, ThePickerOffersThePartnersOpenDocumentsOfTheDays)
{
    trade("XS.2", "XS", "10", "K2");                          // another partner
    trade("XS.3", "XS", "10", "K1", false);                   // not approved
    trade("XS.4", "XS", "10", "K1", true, QDate(2024, 1, 1)); // before the days
    trade("XS.5", "XS", "10");
    execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = 10, ISOVER = TRUE WHERE BILLCODE = 'XS.5'")); // settled
    execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = 130 WHERE BILLCODE = 'XS.1'")); // over-settled
    // With a NULL settled amount, YS.1 must still show its full 50 open, so NULL counts as nothing
    // settled.
    execSql(QStringLiteral("UPDATE INITMONEY SET GETEDMONEY = NULL WHERE BILLCODE = 'YS.1'"));
    // Lists K1's approved, unfinished documents in the range that a receipt settles; JH.1 and TH.1
    // are absent because a receipt does not settle purchases.
    const DataSet rows = SettlementStore(dm(), Settlement::receipt())
                             .openDocuments(QStringLiteral("K1"), QDate(2024, 5, 1), QDate(2024, 5, 31));
    QStringList shown;
    for (int r = 0; r < rows.rowCount(); ++r)
        shown << rows.value(r, QStringLiteral("BILLCODE")).toString() + QLatin1Char('=') +
                     dec(rows.value(r, QStringLiteral("NOMONEY"))).toString();
    // By date and number; a return with its own positive amount.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("YS.1=50"), QStringLiteral("XS.1=-30"), QStringLiteral("XT.1=30")}));
}

TEST_F(SettlementTest, TheLedgerStillAddsUpWithReceiptsAndPayments)
{
    // Through the account: the receipt brings in 100 - 30 = 70 and the payment takes out 200.
    SettlementPosting(dm(), Settlement::receipt())
        .approve(save(Settlement::receipt(), {{"XS.1", "100"}, {"XT.1", "-30"}}), q("甲"));
    SettlementPosting(dm(), Settlement::payment()).approve(save(Settlement::payment(), {{"JH.1", "200"}}), q("甲"));
    // Paid from the advance balance, so the account does not move.
    SettlementPosting(dm(), Settlement::receipt())
        .approve(save(Settlement::receipt(), {{"YS.1", "50"}}, true), q("甲"));
    const QString undone = save(Settlement::payment(), {{"YF.1", "70"}});
    // Approved and then un-approved: its movement must vanish from the ledger.
    SettlementPosting(dm(), Settlement::payment()).approve(undone, q("甲"));
    SettlementPosting(dm(), Settlement::payment()).unapprove(undone, q("甲"));
    save(Settlement::payment(), {{"TH.1", "-20"}}); // a draft

    // The ledger window is searched from an early start date so that every movement is listed; its
    // BILLMONEY column is then summed.
    TfrmBankDetail ledger;
    ledger.show();
    ledger.dDate1->setDate(QDate(2000, 1, 1));
    ledger.btnSearch->click();
    const DataSetModel *model = ledger.DBGrid->model();
    Decimal sum;
    for (int r = 0; r < model->rowCount(); ++r)
        sum += DbDecimal::fromDb(model->fieldValue(model->dataRow(r), QStringLiteral("BILLMONEY")));
    EXPECT_EQ(model->rowCount(), 3); // the opening row, the receipt and the payment through the account
    EXPECT_EQ(sum, dec(scalar(QStringLiteral("SELECT INITMONEY + BANKMONEY FROM ZLBANK"))));
    // 1000 opening + 70 - 200 = 870, the same as INITMONEY + BANKMONEY read from ZLBANK.
    EXPECT_EQ(sum, dec("870"));
}

} // namespace

namespace {

class SettlementEntryTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Only K1 is seeded, with 60 received in advance and 40 paid in advance; no account row or
        // trade document exists, because these checks run on values held in the editor.
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, YSMONEY, YFMONEY) VALUES ('K1', ?, 60, 40)"),
                {q("客户")});
    }
};

// A receipt or payment being entered: what stops its save, in order, for both kinds.
TEST_F(SettlementEntryTest, TheAccountThePartnerTheAdvanceBalanceAndTheLinesAreCheckedInOrder)
{
    const struct {
        const Settlement &settlement;
        const char *partnerMissing;
        const char *balance; // the partner's advance balance
        const char *balanceShort;
    } kinds[] = {
        {Settlement::receipt(), "请选择待收款的客户。", "60", "客户预收款余额不足结算本次单据，请取消使用预收款结算。"},
        {Settlement::payment(), "请选择待付款的供应商。", "40", "预付款余额不足结算本次单据，请取消使用预付款结算。"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.partnerMissing);
        BillEditor editor(k.settlement.kind, k.settlement.entry(), settlementKeeping(k.settlement));
        editor.startNew(QDate(2024, 5, 20), q("张三"), QString());
        // problem() reports the first failing check as column:text, or an empty string once the
        // bill passes every check.
        const auto problem = [&] {
            const std::optional<BillProblem> p = editor.problem(dm());
            return p ? p->column + QLatin1Char(':') + p->text : QString();
        };
        // With nothing filled in, the account is checked before the partner.
        EXPECT_EQ(problem(), q("BANKCODE:请选择结算帐户。"));
        editor.header().own.setText(QStringLiteral("BANKCODE"), QStringLiteral("B1"));
        EXPECT_EQ(problem(), q("CUSCODE:") + q(k.partnerMissing));
        editor.header().partner = BillPartner{QStringLiteral("K1"), q("客户")};
        // With no lines, the problem has no column, only its text, hence the leading colon.
        EXPECT_EQ(problem(), q("表格中的业务单据信息填写不完整。").prepend(QLatin1Char(':')));

        // One complete line settling the balance exactly; a cent more is refused while the
        // advance pays.
        BillRow line;
        line.setText(QStringLiteral("BUSBILLCODE"), QStringLiteral("XS.1"));
        line.setText(QStringLiteral("BILLTYPE"), q("销售送货单"));
        // Every document column is 100 so that the line counts as complete; only GETEDMONEY
        // differs between the kinds.
        for (const char *column : {"DOCMONEY", "YHMONEY", "YSMONEY", "SETTLEDMONEY", "NOMONEY"})
            line.setDecimal(QLatin1String(column), dec("100"));
        line.setDecimal(QStringLiteral("GETEDMONEY"), dec(k.balance));
        editor.lines().setLine(1, line);
        editor.header().own.set(QStringLiteral("YSYF"), true);
        // setLine(1, …) fills the first row, so the total equals that one line: exactly the
        // advance balance.
        EXPECT_EQ(editor.totals().money, dec(k.balance));
        EXPECT_EQ(problem(), QString());
        // One cent over the balance (60.01 against 60 for a receipt, 40.01 against 40 for a
        // payment) is refused on the YSYF column.
        editor.lines().setNumber(1, QStringLiteral("GETEDMONEY"), dec(k.balance) + dec("0.01"));
        EXPECT_EQ(problem(), q("YSYF:") + q(k.balanceShort));
        // Turning off the advance lifts only that check, because the account pays instead.
        editor.header().own.set(QStringLiteral("YSYF"), false);
        EXPECT_EQ(problem(), QString());
    }
}

// Chosen documents taken onto the lines: the current line may take its own document again, a
// document on another line refuses the whole choice, and what the free lines cannot hold is
// left out and said.
TEST_F(SettlementEntryTest, ChosenDocumentsTakeFreeLinesOnceEach)
{
    const Settlement &s = Settlement::receipt();
    BillLines lines(s.kind.lineColumns, &s.kind);
    // Builds picker rows for the given numbers, each with 100 due, 40 already settled and 60 open;
    // fillLines takes the open 60 onto a line.
    const auto chosen = [](QStringList numbers) {
        DataSet rows({QStringLiteral("BILLCODE"), QStringLiteral("BILLMONEY"), QStringLiteral("YHMONEY"),
                      QStringLiteral("YSMONEY"), QStringLiteral("GETEDMONEY"), QStringLiteral("NOMONEY")});
        for (const QString &number : numbers)
            rows.appendRow({number, 100, 0, 100, 40, 60});
        return rows;
    };
    const auto shown = [&](int row) {
        const BillRow &line = lines.line(row);
        return line.text(QStringLiteral("BUSBILLCODE")) + QLatin1Char('=') +
               line.decimal(QStringLiteral("GETEDMONEY")).toString() + QLatin1Char(' ') +
               line.text(QStringLiteral("GETNOTE"));
    };

    // A note written on row 3 before filling shows that taking a document onto a line keeps the
    // line's own note.
    lines.setText(lines.columnOf(QStringLiteral("GETNOTE")), 3, q("备注"));
    // Filling starts at row 3; lastRow is the last row written, and no notice means everything
    // fitted.
    SettledFill fill = s.fillLines(lines, chosen({QStringLiteral("XS.1")}), 3);
    EXPECT_EQ(fill.lastRow, 3);
    EXPECT_EQ(fill.notice, std::nullopt);
    EXPECT_EQ(shown(3), q("XS.1=60 备注"));
    // Its own line takes it again; another line does not.
    EXPECT_EQ(s.fillLines(lines, chosen({QStringLiteral("XT.1")}), 3).lastRow, 3);
    EXPECT_EQ(shown(3), q("XT.1=-60 备注")); // a return counts against the receipt
    // XT.1 already sits on row 3, so a choice starting at row 1 is refused as a whole: lastRow is
    // 0 and row 1 stays empty, XS.2 included.
    fill = s.fillLines(lines, chosen({QStringLiteral("XS.2"), QStringLiteral("XT.1")}), 1);
    EXPECT_EQ(fill.lastRow, 0);
    EXPECT_EQ(fill.notice, Notice::warning(q("表格中已存在相同业务单据信息，请重新选择。单号：XT.1")));
    EXPECT_EQ(shown(1), QStringLiteral("=0 "));

    // Two free lines left for three documents (numbers it does not settle take no line).
    for (int row = 1; row <= lines.slotCount() - 2; ++row)
        if (row != 3)
            lines.setText(BillLines::kCodeColumn, row, QStringLiteral("XS.F%1").arg(row));
    fill = s.fillLines(
        lines, chosen({QStringLiteral("ZZ.1"), QStringLiteral("XS.7"), QStringLiteral("XS.8"), QStringLiteral("XS.9")}),
        1);
    // ZZ.1 is skipped as a number receipts do not settle, XS.7 and XS.8 take the last two rows,
    // and XS.9 is dropped with the warning, so lastRow is the final slot.
    EXPECT_EQ(fill.lastRow, lines.slotCount());
    EXPECT_EQ(shown(lines.slotCount() - 1), QStringLiteral("XS.7=60 "));
    EXPECT_EQ(shown(lines.slotCount()), QStringLiteral("XS.8=60 "));
    EXPECT_EQ(fill.notice,
              Notice::warning(q("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。")));
}

} // namespace

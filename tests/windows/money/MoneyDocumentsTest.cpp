/*
 * Tests that save money documents through MoneyBillStore, approve and unapprove them through
 * MoneyPosting, and check the stored rows and the YSMONEY, YFMONEY and BANKMONEY columns of
 * partner K1 and account B1. The fixture pins the clock, logs in as admin and seeds partners K1
 * and K2 and account B1. Each test gets a draft code from save() and passes it to posting or store
 * calls, reading refusals as text through refusalOf. Two tests run one action from two database
 * connections and expect exactly one to succeed. A last test without the fixture checks the order
 * in which MoneyBillEntry::problem asks for fields.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillError.h"
#include "engine/money/MoneyBillEntry.h"
#include "engine/money/MoneyBillStore.h"
#include "engine/money/MoneyPosting.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/TwoClients.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QMenuBar>

#include <functional>

// Advance money, income and expense and opening balances: what saving and approving them does to
// the documents and to the partners' and accounts' balances.

using FormTesting::q;
using namespace BillTestData;

namespace {

// Builds a document that is complete for every kind, so tests empty or change only what they test;
// type stays empty except for income and expense.
MoneyBill bill(const char *amount, const char *partner = "K1", const char *account = "B1",
               const QString &type = QString())
{
    MoneyBill b;
    b.date = QDate(2024, 5, 6);
    // The spaces are deliberate: BILLMAN is later read back as the name without them, so a save
    // trims the handler.
    b.handler = q(" 张三 ");
    b.partnerCode = QLatin1String(partner);
    b.partnerName = q("客户") + QLatin1String(partner);
    b.accountCode = QLatin1String(account);
    b.accountName = q("现金");
    b.incomeType = type;
    b.feeType = q("房租");
    b.amount = dec(amount);
    b.note = q("备注");
    return b;
}

class MoneyDocumentsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Pins Clock's now so anything stamped on save or approval is fixed; TearDown clears it
        // with an empty function.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        loginAs(QStringLiteral("admin"));
        // loginAs sets only the user code, so the user name is set here.
        globals().sUserName = QStringLiteral("admin");
        // YFMONEY starts NULL and BANKMONEY below also starts NULL, yet balances() first reads
        // "0/0/0", so fromDb turns NULL into zero.
        for (const char *partner : {"K1", "K2"})
            execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, YSMONEY, YFMONEY) VALUES (?, ?, 0, NULL)"),
                    {QLatin1String(partner), q("客户")});
        // INITMONEY 1000 is never part of BANKMONEY: a fresh draft still reads 0 for the account.
        execSql(QStringLiteral(
                    "INSERT INTO ZLBANK (BANKCODE, BANKNAME, INITMONEY, BANKMONEY) VALUES ('B1', ?, 1000, NULL)"),
                {q("现金")});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }
    // The rights tests call this again after changing ZLUSERMODULE; re-running MenuPop under the
    // new code is what makes the changed rights apply. The menu bar itself is thrown away.
    void loginAs(const QString &userCode)
    {
        globals().sUserCode = userCode;
        QMenuBar bar;
        MenuPop(bar);
    }

    // "YS/YF/BANK" of partner K1 and account B1.
    QString balances()
    {
        // Renders each column through DbDecimal so "100" and "0.0005" compare as exact text.
        const auto money = [](const QVariant &v) { return DbDecimal::fromDb(v).toString(); };
        const DataSet partner =
            dm().query(QStringLiteral("SELECT YSMONEY, YFMONEY FROM ZLCUSTOM WHERE CUSCODE = 'K1'"));
        return money(partner.value(0, 0)) + QLatin1Char('/') + money(partner.value(0, 1)) + QLatin1Char('/') +
               money(scalar(QStringLiteral("SELECT BANKMONEY FROM ZLBANK WHERE BANKCODE = 'B1'")));
    }
    // Returns the new document's code, which every posting call takes.
    QString save(const MoneyKind &kind, const MoneyBill &b)
    {
        return MoneyBillStore(dm(), kind).saveNew(b, q("录入员"));
    }
};

TEST_F(MoneyDocumentsTest, ApprovalMovesThePartnerAndTheAccountAndUnapprovalTakesItBack)
{
    const MoneyKind &receipt = MoneyKind::advanceReceipt();
    const MoneyKind &payment = MoneyKind::advancePayment();
    const MoneyKind &daily = MoneyKind::incomeExpense();
    // One row per document kind and sign; all rows share the fixture, so each must leave the
    // balances at 0/0/0 for the next row's draft check.
    struct Case {
        const char *name;
        const MoneyKind *kind;
        MoneyBill bill;
        const char *approved; // YSMONEY/YFMONEY/BANKMONEY
    } cases[] = {
        {"an advance receipt", &receipt, bill("100"), "100/0/100"},
        {"a negative advance receipt", &receipt, bill("-50"), "-50/0/-50"},
        {"an advance payment", &payment, bill("300"), "0/300/-300"},
        {"income", &daily, bill("80", "K1", "B1", MoneyKind::kIncome), "0/0/80"},
        {"expense", &daily, bill("80", "K1", "B1", MoneyKind::kExpense), "0/0/-80"},
        {"negative income", &daily, bill("-20", "K1", "B1", MoneyKind::kIncome), "0/0/-20"},
        {"an amount with four decimals", &receipt, bill("0.0005"), "0.0005/0/0.0005"},
    };
    // Worked case: an advance payment of 300 raises YFMONEY to 300 and lowers BANKMONEY to -300,
    // giving "0/300/-300"; a receipt of -50 lowers both YSMONEY and BANKMONEY.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = save(*c.kind, c.bill);
        EXPECT_EQ(balances(), QStringLiteral("0/0/0")); // a draft moves nothing
        // The approver's spaces are trimmed: SHMAN is read back without them.
        MoneyPosting(dm(), *c.kind).approve(code, q(" 审核员 "));
        EXPECT_EQ(balances(), QLatin1String(c.approved));
        // The table is taken from the kind, so one query serves every kind.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT SHMAN FROM %1 WHERE BILLCODE = ?").arg(c.kind->table), {code}).toString(),
            q("审核员"));
        // Unapproval must undo the exact amounts posted, bringing every case back to "0/0/0".
        MoneyPosting(dm(), *c.kind).unapprove(code, q("去审员"));
        EXPECT_EQ(balances(), QStringLiteral("0/0/0"));
    }
}

TEST_F(MoneyDocumentsTest, AStaleOrRepeatedActionAndAMissingPartnerOrAccountChangeNothing)
{
    const MoneyKind &kind = MoneyKind::advanceReceipt();
    const QString code = save(kind, bill("100"));
    // A draft cannot be unapproved, and a second approval of the same document is refused too.
    EXPECT_FALSE(refusalOf([&] { MoneyPosting(dm(), kind).unapprove(code, q("甲")); }).isEmpty());
    MoneyPosting(dm(), kind).approve(code, q("甲"));
    EXPECT_FALSE(refusalOf([&] { MoneyPosting(dm(), kind).approve(code, q("甲")); }).isEmpty());
    // An approved document is neither rewritten nor deleted.
    MoneyBill edited = bill("999");
    // An edit is addressed by billCode, here the approved document's.
    edited.billCode = code;
    EXPECT_FALSE(refusalOf([&] { MoneyBillStore(dm(), kind).saveEdit(edited, q("甲")); }).isEmpty());
    EXPECT_FALSE(refusalOf([&] { MoneyBillStore(dm(), kind).remove(code); }).isEmpty());
    // Only the one approval is posted after all the refused actions.
    EXPECT_EQ(balances(), QStringLiteral("100/0/100"));

    // Each spoil bypasses the store and points a draft at a partner or account code that does not
    // exist; approval must be refused naming that code, leave ISSH false and post nothing.
    for (const auto &[name, spoil] : std::initializer_list<std::pair<const char *, const char *>>{
             {"partner", "UPDATE YSYFMONEY SET CUSCODE = 'GONE' WHERE BILLCODE = ?"},
             {"account", "UPDATE YSYFMONEY SET BANKCODE = 'GONE' WHERE BILLCODE = ?"}}) {
        SCOPED_TRACE(name);
        const QString other = save(kind, bill("7"));
        execSql(QLatin1String(spoil), {other});
        const QString refusal = refusalOf([&] { MoneyPosting(dm(), kind).approve(other, q("甲")); });
        EXPECT_TRUE(refusal.contains(QStringLiteral("GONE"))) << refusal.toStdString();
        EXPECT_FALSE(scalar(QStringLiteral("SELECT ISSH FROM YSYFMONEY WHERE BILLCODE = ?"), {other}).toBool());
        EXPECT_EQ(balances(), QStringLiteral("100/0/100"));
    }
}

// Both clients approve the same draft over their own connection; the other MoneyPosting
// constructor takes the kind first and a QSqlDatabase.
TEST_F(MoneyDocumentsTest, TwoClientsApprovingOneAdvancePostItOnce)
{
    const MoneyKind &kind = MoneyKind::advancePayment();
    const QString code = save(kind, bill("300"));
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        MoneyPosting(kind, db).approve(code, QStringLiteral("客户端%1").arg(client));
    });
    // Unequal success flags mean exactly one client won; the loser must be refused, not fail with
    // an error.
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    // The payment of 300 is posted once, not twice.
    EXPECT_EQ(balances(), QStringLiteral("0/300/-300"));
}

TEST_F(MoneyDocumentsTest, TwoClientsSavingAnOpeningBalanceForOnePartnerStoreOne)
{
    const MoneyKind &kind = MoneyKind::openingPayable();
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        // The clients save different amounts for the same partner K1, so whichever wins, only one
        // row may remain.
        MoneyBillStore(kind, db).saveNew(bill(client == 0 ? "10" : "20"), QStringLiteral("客户端%1").arg(client));
    });
    EXPECT_NE(outcomes[0].succeeded, outcomes[1].succeeded);
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded || o.refused) << o.error.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INITMONEY WHERE CUSCODE = 'K1'")).toInt(), 1);
}

TEST_F(MoneyDocumentsTest, AnOperatorWithoutTheRightCannotApproveFromAnyWindow)
{
    const MoneyKind &kind = MoneyKind::advanceReceipt();
    const QString code = save(kind, bill("100"));
    // E1 gets just the advance receipt module row with CANPOP 0, and no other rights.
    execSql(QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', ?, 1)"), {q("出纳")});
    execSql(QStringLiteral("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) "
                           "SELECT 'E1', MAINKEY, MODULEENNAME, 0 FROM ZLFUNMODULE WHERE MODULEENNAME = 'mmYsMoney'"));
    loginAs(QStringLiteral("E1"));
    // The refusal is the rights message, and nothing is posted.
    EXPECT_EQ(refusalOf([&] { MoneyPosting(dm(), kind).approve(code, q("出纳")); }), q("您没有审核该单据的权限。"));
    EXPECT_EQ(balances(), QStringLiteral("0/0/0"));
}

TEST_F(MoneyDocumentsTest, TheCataloguesApprovalRightsOfEachKindAreGivenAndTaken)
{
    const struct {
        const MoneyKind *kind;
        MoneyBill bill;
    } cases[] = {
        {&MoneyKind::advanceReceipt(), bill("100")},
        {&MoneyKind::advancePayment(), bill("100")},
        {&MoneyKind::incomeExpense(), bill("100", "K1", "B1", MoneyKind::kIncome)},
    };
    // An operator with every right of the template's catalogue.
    execSql(QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', ?, 1)"), {q("出纳")});
    // E1 first holds every catalogue row with CANPOP 1, so only the button changed by setRight is
    // denied.
    execSql(
        QStringLiteral("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
                       "CANPOP) SELECT 'E1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 1 FROM ZLFUNMODULE"));
    // Gives or takes the right of one button of the kind's list, as the rights window saves it.
    const auto setRight = [&](const MoneyKind &kind, const char *button, bool allowed) {
        EXPECT_EQ(dm().exec(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = ? WHERE USERCODE = 'E1' AND "
                                           "MODULEENNAME = ? AND UPKEY = "
                                           "(SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = ?)"),
                            {allowed ? 1 : 0, QLatin1String(button), kind.moduleKey}),
                  1)
            << button << " under " << kind.moduleKey.toStdString();
        loginAs(QStringLiteral("E1"));
    };
    const auto approved = [&](const MoneyKind &kind, const QString &code) {
        return scalar(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = ?").arg(kind.table), {code}).toBool();
    };
    // Denying btnSh blocks approval and leaves the draft unapproved; allowing it lets approval
    // through; btnNoSh does the same for unapproval. Rights stay allowed at the end of each kind,
    // and setRight only touches rows under the current kind's module.
    for (const auto &c : cases) {
        const MoneyKind &kind = *c.kind;
        SCOPED_TRACE(kind.moduleKey.toStdString());
        const QString code = save(kind, c.bill);

        setRight(kind, "btnSh", false);
        EXPECT_EQ(refusalOf([&] { MoneyPosting(dm(), kind).approve(code, q("出纳")); }), q("您没有审核该单据的权限。"));
        EXPECT_FALSE(approved(kind, code));
        setRight(kind, "btnSh", true);
        MoneyPosting(dm(), kind).approve(code, q("出纳"));
        EXPECT_TRUE(approved(kind, code));

        setRight(kind, "btnNoSh", false);
        EXPECT_EQ(refusalOf([&] { MoneyPosting(dm(), kind).unapprove(code, q("出纳")); }),
                  q("您没有去审该单据的权限。"));
        EXPECT_TRUE(approved(kind, code));
        setRight(kind, "btnNoSh", true);
        MoneyPosting(dm(), kind).unapprove(code, q("出纳"));
        EXPECT_FALSE(approved(kind, code));
        EXPECT_EQ(balances(), QStringLiteral("0/0/0"));
    }
}

TEST_F(MoneyDocumentsTest, AnOpeningBalanceIsOnePerPartnerAndFixedOnceASettlementNamesIt)
{
    const MoneyKind &receivable = MoneyKind::openingReceivable();
    // A negative opening balance is accepted, and a receivable's code starts with "YS.".
    const QString first = save(receivable, bill("-120"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("YS.")));
    // A second receivable for K1 is refused with the one-per-partner message, and a zero amount is
    // refused even for K2.
    EXPECT_EQ(refusalOf([&] { save(receivable, bill("5")); }), q("本往来单位已经录入期初，不需要再录。"));
    EXPECT_FALSE(refusalOf([&] { save(receivable, bill("0", "K2")); }).isEmpty());
    // A payable for K1 is allowed: the one-per-partner rule holds within each type.
    EXPECT_TRUE(save(MoneyKind::openingPayable(), bill("5")).startsWith(QStringLiteral("YF."))); // another type
    const QString second = save(receivable, bill("30", "K2"));

    // An edit may not move a balance onto a partner that has one, and never touches what is settled.
    execSql(QStringLiteral("UPDATE INITMONEY SET GETEDMONEY = 12 WHERE BILLCODE = ?"), {second});
    MoneyBill moved = bill("40", "K1");
    moved.billCode = second;
    // Moving K2's balance onto K1, which already has one, is refused with the same one-per-partner
    // message.
    EXPECT_EQ(refusalOf([&] { MoneyBillStore(dm(), receivable).saveEdit(moved, q("甲")); }),
              q("本往来单位已经录入期初，不需要再录。"));
    moved.partnerCode = QStringLiteral("K2");
    // Back on K2 the edit goes through: BILLMONEY becomes 40 while GETEDMONEY stays 12, and the
    // handler is stored trimmed.
    MoneyBillStore(dm(), receivable).saveEdit(moved, q("甲"));
    const DataSet row = MoneyBillStore(dm(), receivable).row(second);
    EXPECT_EQ(DbDecimal::fromDb(row.value(0, QStringLiteral("BILLMONEY"))), dec("40"));
    EXPECT_EQ(DbDecimal::fromDb(row.value(0, QStringLiteral("GETEDMONEY"))), dec("12"));
    EXPECT_EQ(row.value(0, QStringLiteral("BILLMAN")).toString(), q("张三"));

    // An unapproved receipt naming it freezes it.
    execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK.1', ?, 1)"), {second});
    EXPECT_EQ(refusalOf([&] { MoneyBillStore(dm(), receivable).saveEdit(moved, q("甲")); }),
              q("不能修改，原因：在销售收款单中已有本单据的收款记录"));
    EXPECT_EQ(refusalOf([&] { MoneyBillStore(dm(), receivable).remove(second); }),
              q("不能删除，原因：在销售收款单中已有本单据的收款记录"));
    // The first balance has no receipt and is removed; only the second receivable remains with
    // BILLTYPE 1, while the payable saved earlier is not counted there.
    MoneyBillStore(dm(), receivable).remove(first);
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(BILLCODE) FROM INITMONEY WHERE BILLTYPE = 1")).toString(), second);
}

} // namespace

// What stops a money document's save, in order, for each kind: each case empties one more field
// of a complete document.
TEST(MoneyBillEntryTest, EachKindAsksForItsFieldsInOrder)
{
    using Clear = std::function<void(MoneyBill &, QString & amount)>;
    // Each step gets both the document and the amount text, since the amount is checked from the
    // text and not from b.amount.
    const Clear partner = [](MoneyBill &b, QString &) { b.partnerCode.clear(), b.partnerName.clear(); };
    const Clear account = [](MoneyBill &b, QString &) { b.accountCode.clear(), b.accountName.clear(); };
    // A single space counts as empty for the income type and the handler.
    const Clear income = [](MoneyBill &b, QString &) { b.incomeType = QStringLiteral(" "); };
    const Clear fee = [](MoneyBill &b, QString &) { b.feeType.clear(); };
    const Clear handler = [](MoneyBill &b, QString &) { b.handler = QStringLiteral(" "); };
    // "0.00" and "1-2" both give the "enter correctly" message, while empty text gives the "cannot
    // be empty" one.
    const Clear zero = [](MoneyBill &, QString &amount) { amount = QStringLiteral("0.00"); };
    const Clear noNumber = [](MoneyBill &, QString &amount) { amount = QStringLiteral("1-2"); };
    const Clear amount = [](MoneyBill &, QString &text) { text.clear(); };
    const struct {
        const MoneyKind &kind;
        QList<Clear> clears; // applied in turn; the last one's refusal is expected
        const char *expected;
    } cases[] = {
        {MoneyKind::incomeExpense(), {}, ""},
        {MoneyKind::incomeExpense(), {amount, handler, fee, income, account}, "BANKCODE:结算帐户不能为空。"},
        {MoneyKind::incomeExpense(), {amount, handler, fee, income}, "SZTYPE:请选择收支类型。"},
        {MoneyKind::incomeExpense(), {amount, handler, fee}, "FEETYPE:请选择或输入费用类型。"},
        {MoneyKind::incomeExpense(), {amount, handler}, "BILLMAN:经办人不能为空。"},
        {MoneyKind::incomeExpense(), {amount}, "BILLMONEY:收支金额不能为空。"},
        {MoneyKind::incomeExpense(), {zero}, "BILLMONEY:请正确输入收支金额。"},
        {MoneyKind::incomeExpense(), {noNumber}, "BILLMONEY:请正确输入收支金额。"},
        // The partner last where an account comes first; first for an opening balance.
        {MoneyKind::advanceReceipt(), {partner}, ":请选择往来单位。"},
        {MoneyKind::advanceReceipt(), {partner, amount}, "BILLMONEY:收支金额不能为空。"},
        {MoneyKind::openingReceivable(), {amount, handler, partner}, "CUSCODE:往来单位不能为空。"},
        {MoneyKind::openingReceivable(), {account}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        // Starts from a document valid for every kind, so the cases with no clears expect no
        // problem.
        MoneyBill b = bill("1", "K1", "B1", MoneyKind::kIncome);
        QString amountText = QStringLiteral("1");
        for (const Clear &clear : c.clears)
            clear(b, amountText);
        // The label passed in is spliced into the amount messages, as the expected BILLMONEY texts
        // show.
        const std::optional<BillProblem> problem = MoneyBillEntry::problem(c.kind, b, amountText, q("收支金额"));
        // No problem compares as an empty string, matching the cases whose expected text is empty.
        EXPECT_EQ(problem ? problem->column + QLatin1Char(':') + problem->text : QString(), q(c.expected));
        if (problem) {
            // Every problem is shown as a warning.
            EXPECT_EQ(problem->notice().kind, Notice::Kind::Warning);
        }
    }
}

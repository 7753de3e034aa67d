/*
 * Checks that the account ledger window agrees with the balances kept on each account. The fixture
 * seeds one partner and two accounts: B1, active, and B2, stopped and opened on the day of its
 * payment. It fixes the clock to 20 May 2024 so that the window opens on May. The post helper
 * saves a money bill through MoneyBillStore and approves it through MoneyPosting. Receipts and
 * payments are inserted directly, with the movement sum adjusted by hand. The static helpers read
 * the ledger grid row by row, and shownBalance reads the opening amount plus the movement sum,
 * with nulls counted as 0.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/money/MoneyBillStore.h"
#include "engine/money/MoneyPosting.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "windows/money/AccountComboBox.h"
#include "windows/money/Unit_BankDetail.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenuBar>
#include <QPushButton>

// The account ledger against the balances the approvals keep.

using FormTesting::q;

namespace {

class BankLedgerTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(7, 8, 9)); });
        Settings &g = globals();
        g.sUserName = QStringLiteral("admin");
        g.sUserCode = QStringLiteral("admin");
        g.MoneySet = QStringLiteral("0.00");
        // A large page keeps every ledger row on one page, so the helpers see all of them.
        g.iPageSize = 100;
        QMenuBar menuBar;
        MenuPop(menuBar);
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME) VALUES ('K1', ?)"), {q("东方商行")});
        execSql(QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE, INITMONEY, INPUTDATE) "
                               "VALUES ('B1', ?, TRUE, 1000, '2023-01-02 08:00:00')"),
                {q("现金")});
        // Opened on the day of its payment: its opening row still comes first.
        execSql(QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE, INITMONEY, INPUTDATE) "
                               "VALUES ('B2', ?, FALSE, 50, '2024-05-06 08:00:00')"),
                {q("停用帐户")});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // Saves (and unless draft, approves) a document of the kind on the account.
    QString post(const MoneyKind &kind, const char *account, const char *amount, const QDate &date, bool approve = true,
                 const QString &type = QString())
    {
        MoneyBill b;
        b.date = date;
        b.handler = q("张三");
        b.partnerCode = QStringLiteral("K1");
        b.accountCode = QLatin1String(account);
        b.incomeType = type;
        // The amount text must parse; the result is dereferenced without a check.
        b.amount = *Decimal::parse(QString::fromLatin1(amount));
        const QString code = MoneyBillStore(dm(), kind).saveNew(b, q("录入员"));
        if (approve)
            MoneyPosting(dm(), kind).approve(code, q("审核员"));
        return code;
    }
    // "kind amount" of every row shown, and the sum per account.
    static QStringList shown(TfrmBankDetail &ledger)
    {
        const DataSetModel *model = ledger.DBGrid->model();
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            const int row = model->dataRow(r);
            rows << model->fieldValue(row, QStringLiteral("BANKCODE")).toString() + QLatin1Char(' ') +
                        model->fieldValue(row, QStringLiteral("SZTYPE")).toString() + QLatin1Char(' ') +
                        DbDecimal::fromDb(model->fieldValue(row, QStringLiteral("BILLMONEY"))).toString();
        }
        return rows;
    }
    // Payment rows are negative in the grid, so the sum is the account's net balance.
    static Decimal total(TfrmBankDetail &ledger, const QString &account)
    {
        const DataSetModel *model = ledger.DBGrid->model();
        Decimal sum;
        for (int r = 0; r < model->rowCount(); ++r) {
            const int row = model->dataRow(r);
            if (model->fieldValue(row, QStringLiteral("BANKCODE")).toString() == account)
                sum += DbDecimal::fromDb(model->fieldValue(row, QStringLiteral("BILLMONEY")));
        }
        return sum;
    }
    Decimal shownBalance(const char *account)
    {
        return DbDecimal::fromDb(
            scalar(QStringLiteral("SELECT COALESCE(INITMONEY, 0) + COALESCE(BANKMONEY, 0) FROM ZLBANK "
                                  "WHERE BANKCODE = ?"),
                   {QLatin1String(account)}));
    }
};

TEST_F(BankLedgerTest, OverTheWholeHistoryTheRowsOfAnAccountAddUpToItsShownBalance)
{
    const QDate may(2024, 5, 6);
    // Approved B1 movements are +100, +80 in April and −7.5; the 20 expense is unapproved again,
    // and the 5 draft is never approved.
    post(MoneyKind::advanceReceipt(), "B1", "100", may);
    post(MoneyKind::advancePayment(), "B2", "30", may);
    post(MoneyKind::incomeExpense(), "B1", "80", QDate(2024, 4, 1), true, MoneyKind::kIncome);
    const QString expense = post(MoneyKind::incomeExpense(), "B1", "20", may, true, MoneyKind::kExpense);
    MoneyPosting(dm(), MoneyKind::incomeExpense()).unapprove(expense, q("审核员"));
    post(MoneyKind::incomeExpense(), "B1", "5", may, false, MoneyKind::kIncome); // a draft
    post(MoneyKind::incomeExpense(), "B1", "7.5", may, true, MoneyKind::kExpense);
    // Receipts and payments: through an account they count, from the advance balance they do not.
    execSql(QStringLiteral("INSERT INTO SKFKBILL (BILLCODE, BILLTYPE, DDATE, BANKCODE, BILLMONEY, YSYF, ISSH) VALUES "
                           "('SK.1', 1, ?, 'B1', 40, FALSE, TRUE)"),
            {may});
    execSql(QStringLiteral("INSERT INTO SKFKBILL (BILLCODE, BILLTYPE, DDATE, BANKCODE, BILLMONEY, YSYF, ISSH) VALUES "
                           "('FK.1', 2, ?, 'B1', 15, FALSE, TRUE)"),
            {may});
    execSql(QStringLiteral("INSERT INTO SKFKBILL (BILLCODE, BILLTYPE, DDATE, BANKCODE, BILLMONEY, YSYF, ISSH) VALUES "
                           "('FK.2', 2, ?, 'B1', 999, TRUE, TRUE)"),
            {may});
    execSql(QStringLiteral("UPDATE ZLBANK SET BANKMONEY = BANKMONEY + 40 - 15 WHERE BANKCODE = 'B1'"));

    TfrmBankDetail ledger;
    ledger.show();
    // It opens on the current month for all accounts: the April income is not in it. The rows
    // come by account, its opening first, then by date and number.
    EXPECT_EQ(shown(ledger),
              (QStringList{q("B1 期初金额 1000"), q("B1 采购支出 -15"), q("B1 预收款项 100"), q("B1 销售收入 40"),
                           q("B1 日常支出 -7.5"), q("B2 期初金额 50"), q("B2 预付款项 -30")}));

    // Over all dates, B1 totals 1000 + 100 + 80 − 7.5 + 40 − 15 = 1197.5 and B2 totals 50 − 30 =
    // 20. Each must equal its shown balance.
    ledger.dDate1->setDate(QDate(2000, 1, 1));
    ledger.dDate2->setDate(QDate(2030, 12, 31));
    ledger.btnSearch->click();
    for (const char *account : {"B1", "B2"}) {
        SCOPED_TRACE(account);
        EXPECT_EQ(total(ledger, QLatin1String(account)), shownBalance(account));
    }

    // One account: the stopped one is not offered, and a range without movements keeps the opening row.
    ledger.cbbBank->showPopup();
    // Only B1 is listed, because B2 is stopped.
    EXPECT_EQ(ledger.cbbBank->count(), 1);
    ledger.cbbBank->setCurrentIndex(0);
    ledger.cbbBank->hidePopup();
    // From 2030 on, there are no movements in the range.
    ledger.dDate1->setDate(QDate(2030, 1, 1));
    ledger.btnSearch->click();
    EXPECT_EQ(shown(ledger), QStringList{q("B1 期初金额 1000")});
    // The opening row keeps the account's input time as its date.
    EXPECT_EQ(ledger.DBGrid->model()->displayText(0, QStringLiteral("DDATE")), QStringLiteral("2023-01-02 08:00:00"));
}

} // namespace

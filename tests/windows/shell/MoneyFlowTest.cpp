/*
 * Drives the main shell window end to end through two money flows against a test database. The
 * first opens a cash account and approves a customer advance into it. The second settles an
 * approved delivery and return with a receipt, and checks that the delivery cannot be un-approved
 * until the receipt is un-approved and deleted. Each modal dialog or message box is answered by a
 * ScriptedResponder created before the click that opens it, and nested responders answer the
 * pickers and messages raised inside a dialog in the order they appear. SetUp pins the clock, sets
 * the logged-in user and seeds one customer and one employee that both tests pick.
 */
#include "FlowSteps.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"
#include "windows/documents/sales/Unit_SXCH.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/money/AccountComboBox.h"
#include "windows/money/Unit_EditBank.h"
#include "windows/money/Unit_SXSK.h"
#include "windows/money/Unit_SXSKBill.h"
#include "windows/money/Unit_SelectBill.h"
#include "windows/money/Unit_YsMoney.h"
#include "windows/money/Unit_YsYfMoneyBill.h"
#include "windows/money/Unit_ZlBank.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// A new user opens an account, takes an advance from a customer into it and sees the balance.

namespace {

// Builds QStrings from UTF-8 literals, so the Chinese names and messages compare equal to what the
// windows store and show.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Opens a list page the way a user would, by triggering the main menu action with that object
// name. It then takes the page now current in the main tab, so the action must open or switch to
// its page before trigger() returns.
template<typename List>
List &openList(TfrmMain &main, const char *menuItem)
{
    QAction *item = main.menuItem(QLatin1String(menuItem));
    EXPECT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    auto *list = qobject_cast<List *>(main.mainPage()->currentWidget());
    EXPECT_NE(list, nullptr);
    return *list;
}

class MoneyFlowTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Pins "now" so that the bills created through the windows are dated inside the month
        // searched later in the receipt test.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30)); });
        Settings &g = globals();
        g.sUserCode = QStringLiteral("admin");
        g.sUserName = q("王经理");
        // The grid texts checked below, such as 500.00 and 620.00, carry two decimals.
        g.MoneySet = QStringLiteral("0.00");
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K00001', ?, TRUE)"),
                {q("东方商行")});
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E01', ?, TRUE)"),
                {q("张三")});
        registerShellWindows();
    }
    void TearDown() override
    {
        // An empty function restores the real clock, so later tests are not pinned to this moment.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }
};

TEST_F(MoneyFlowTest, AnAdvanceReceiptApprovedInItsDialogRaisesTheAccountsBalance)
{
    TfrmMain main;
    main.show();
    activate(main);

    auto &accounts = openList<TfrmZlBank>(main, "mmZlBank");
    {
        // The driver answers the account editor that btnAdd opens; the click at the end of this
        // block runs it and returns only after the dialog closes.
        ScriptedResponder responder;
        responder.answerBy([](QDialog &d) {
            auto &dialog = dynamic_cast<TfrmEditBank &>(d);
            activate(dialog);
            QTest::keyClicks(dialog.edtCode, QStringLiteral("B01"));
            dialog.edtName->setText(q("现金"));
            QTest::keyClicks(dialog.edtInitMoney, QStringLiteral("500"));
            // Answers the single message the save raises before the dialog is closed.
            ScriptedResponder saved;
            saved.answerYes();
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
            QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(accounts.btnAdd, Qt::LeftButton);
    }
    // The new account is the only row and shows its opening amount of 500.
    ASSERT_EQ(accounts.DBGrid->model()->rowCount(), 1);
    EXPECT_EQ(accounts.DBGrid->model()->displayText(0, QStringLiteral("BANKMONEY")), QStringLiteral("500.00"));

    auto &advances = openList<TfrmYsMoney>(main, "mmYsMoney");
    {
        ScriptedResponder responder;
        responder.answerBy([](QDialog &d) {
            auto &dialog = dynamic_cast<TfrmYsYfMoneyBill &>(d);
            activate(dialog);
            // Account items are listed as code, a closing parenthesis, then name.
            chooseItem(dialog.edtBank, q("B01)现金"));
            {
                ScriptedResponder picker;
                picker.answerBy([](QDialog &p) {
                    auto &customers = dynamic_cast<TfrmSelectCustom &>(p);
                    clickRow(*customers.gdGrid, QStringLiteral("CUSCODE"), QStringLiteral("K00001"));
                    QTest::mouseClick(customers.btnSelect, Qt::LeftButton);
                });
                // Opens the customer picker, which the enclosing picker responder answers by
                // selecting K00001.
                dialog.edtCustomRightButtonClick();
            }
            {
                ScriptedResponder picker;
                picker.answerBy([](QDialog &p) {
                    auto &employees = dynamic_cast<TfrmSelectEmp &>(p);
                    clickRow(*employees.gdGrid, QStringLiteral("EMPCODE"), QStringLiteral("E01"));
                    QTest::mouseClick(employees.btnSelect, Qt::LeftButton);
                });
                dialog.edtManRightButtonClick();
            }
            // Selecting first makes the typed 120 replace any amount already in the box instead of
            // appending to it.
            dialog.edtMoney->selectAll();
            QTest::keyClicks(dialog.edtMoney, QStringLiteral("120"));
            ScriptedResponder answers;
            // One yes for the save's message and one for the approval's. The check below expects
            // the second shown text to be the approval success.
            answers.answerYes().answerYes();
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
            QTest::mouseClick(dialog.btnSH, Qt::LeftButton);
            ASSERT_EQ(answers.shown().size(), 2u);
            EXPECT_EQ(answers.shown()[1].text, q("单据审核成功,本单已生效！"));
            QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(advances.btnAdd, Qt::LeftButton);
    }
    ASSERT_EQ(advances.DBGrid->model()->rowCount(), 1);
    // ISSH is read from the data set, not the display, to confirm the advance is stored as
    // approved.
    EXPECT_TRUE(advances.DBGrid->model()->dataSet().value(0, QStringLiteral("ISSH")).toBool());

    // Back in the account list, refreshed: the opening amount plus the advance.
    main.mainPage()->setCurrentWidget(&accounts);
    QTest::mouseClick(accounts.btnRefresh, Qt::LeftButton);
    // Opening amount plus approved advance: 500 + 120 = 620.
    EXPECT_EQ(accounts.DBGrid->model()->displayText(0, QStringLiteral("BANKMONEY")), QStringLiteral("620.00"));
    // The advance is also recorded against the customer as 120 received ahead.
    EXPECT_EQ(scalar(QStringLiteral("SELECT YSMONEY FROM ZLCUSTOM")).toInt(), 120);
}

} // namespace

namespace {

// Approved documents of K00001: a delivery of 100 and a return of 30.
void deliverAndTakeBack(Tdm &dm)
{
    // Both bills are built from the delivery template for K00001: the delivery is 10 × 10 = 100
    // and the return is 3 × 10 = 30, leaving 70 owed. Each bill is saved new and approved directly
    // through the engine, without any window.
    for (const auto &[kind, qty] :
         {std::pair{&BillKind::salesDelivery(), "10"}, std::pair{&BillKind::salesReturn(), "3"}}) {
        Bill bill = BillTestData::delivery(q("总仓"), {{QStringLiteral("S001"), qty, "10"}});
        bill.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("K00001"));
        bill.header.setDate(QStringLiteral("DDATE"), QDate(2024, 5, 10));
        BillApproval(dm, *kind).approve(BillStore(dm, *kind).saveNew(bill, q("录入员")), q("审核员"), true);
    }
}

TEST_F(MoneyFlowTest, AReceiptSettlesADeliveryThatThenKeepsItsApprovalUntilTheReceiptIsGone)
{
    // Seeds the account, warehouse and goods that the bill template and the receipt form refer to
    // by name and code.
    execSql(QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE) VALUES ('B01', ?, TRUE)"), {q("现金")});
    execSql(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {q("总仓")});
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES ('S001', ?, TRUE)"), {q("铅笔")});
    globals().DefaultEmp = q("张三");
    deliverAndTakeBack(dm());

    TfrmMain main;
    main.show();
    activate(main);
    auto &receipts = openList<TfrmSXSK>(main, "mmSXSK");
    QString receipt;
    {
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &d) {
            auto &form = dynamic_cast<TfrmSXSKBill &>(d);
            activate(form);
            {
                ScriptedResponder picker;
                picker.answerBy([](QDialog &p) {
                    auto &customers = dynamic_cast<TfrmSelectCustom &>(p);
                    clickRow(*customers.gdGrid, QStringLiteral("CUSCODE"), QStringLiteral("K00001"));
                    QTest::mouseClick(customers.btnSelect, Qt::LeftButton);
                });
                form.edtCustomNameButton->trigger();
            }
            chooseItem(form.cbbBank, q("B01)现金"));
            {
                ScriptedResponder picker;
                picker.answerBy([](QDialog &p) {
                    auto &bills = dynamic_cast<TfrmSelectBill &>(p);
                    // The picker must offer exactly the two approved bills. Both rows are clicked
                    // so that both are taken into the receipt.
                    ASSERT_EQ(bills.DBGrid->model()->rowCount(), 2);
                    clickRow(*bills.DBGrid, QStringLiteral("BILLCODE"),
                             bills.DBGrid->model()->dataSet().value(0, QStringLiteral("BILLCODE")).toString());
                    clickRow(*bills.DBGrid, QStringLiteral("BILLCODE"),
                             bills.DBGrid->model()->dataSet().value(1, QStringLiteral("BILLCODE")).toString());
                    QTest::mouseClick(bills.btnSelect, Qt::LeftButton);
                });
                form.strGrid->SelectCell(1, 1);
                QTest::mouseClick(form.btnSelectSP, Qt::LeftButton);
            }
            // Delivery minus return: 100 − 30 = 70.
            EXPECT_EQ(form.edtMoney->text(), QStringLiteral("70.00"));
            ScriptedResponder answers;
            answers.answerYes().answerYes(); // approve at once, then the approval's word
            QTest::mouseClick(form.btnSave, Qt::LeftButton);
            // The code is read before closing, because it is needed later to find the receipt's
            // row.
            receipt = form.edtCode->text();
            QTest::mouseClick(form.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(receipts.btnAdd, Qt::LeftButton);
    }
    // A saved receipt gets a code starting with SK.; the stream prints the actual code if it does
    // not.
    ASSERT_TRUE(receipt.startsWith(QStringLiteral("SK."))) << receipt.toStdString();
    // The approved receipt puts the net 70 into the account.
    EXPECT_EQ(scalar(QStringLiteral("SELECT BANKMONEY FROM ZLBANK")).toInt(), 70);
    // Both settled bills, the delivery and the return, are flagged ISOVER.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE ISOVER = TRUE")).toInt(), 2);

    // The delivery keeps its approval while the receipt names it.
    auto &deliveries = openList<TfrmSXCH>(main, "mmSXCH");
    // Loads every bill of the month, whatever its state, so the delivery row can be found.
    deliveries.SearchRecord(QStringLiteral("2024-05-01"), QStringLiteral("2024-05-31"), QString(), QString(), false,
                            bsAll);
    activate(main);
    // The XS row is the delivery.
    clickRow(*deliveries.DBGridMain, QStringLiteral("BILLTYPE"), QStringLiteral("XS"));
    {
        ScriptedResponder refusal;
        refusal.answerYes();
        // Exactly one message is expected, the refusal, because the receipt still names this
        // delivery.
        QTest::mouseClick(deliveries.btnNoSh, Qt::LeftButton);
        ASSERT_EQ(refusal.shown().size(), 1u);
        EXPECT_TRUE(refusal.shown()[0].text.startsWith(q("该单已经进行过销售收款单结算，不能去审。")));
    }

    // Un-approved and deleted, the receipt lets the delivery go.
    main.mainPage()->setCurrentWidget(&receipts);
    activate(main);
    clickRow(*receipts.DBGridMain, QStringLiteral("BILLCODE"), receipt);
    {
        ScriptedResponder answers;
        answers.answerYes().answerYes();
        // The first yes acknowledges the un-approval result and the second confirms the deletion,
        // as the two text checks below show.
        QTest::mouseClick(receipts.btnNoSh, Qt::LeftButton);
        QTest::mouseClick(receipts.btnDel, Qt::LeftButton);
        EXPECT_EQ(answers.shown()[0].text, q("去审核成功"));
        EXPECT_EQ(answers.shown()[1].text, q("是否要删除当前选中的单据？"));
    }
    // The deleted receipt leaves no receipt rows behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SKFKBILL")).toInt(), 0);
    main.mainPage()->setCurrentWidget(&deliveries);
    activate(main);
    clickRow(*deliveries.DBGridMain, QStringLiteral("BILLTYPE"), QStringLiteral("XS"));
    {
        ScriptedResponder answers;
        answers.answerYes();
        // With the receipt gone, the same un-approval now succeeds with a single message.
        QTest::mouseClick(deliveries.btnNoSh, Qt::LeftButton);
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_EQ(answers.shown()[0].text, q("去审核成功"));
    }
    // After the receipt's un-approval and deletion, the account is back to 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT BANKMONEY FROM ZLBANK")).toInt(), 0);
}

} // namespace

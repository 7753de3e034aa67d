/*
 * Drives the main window as a user would through one money flow. It opens the bank account list
 * from its menu and adds account B01 with an opening 500 through its edit dialog. It then adds an
 * advance receipt of 120 from customer K00001 into that account, saves and approves it, and checks
 * the refreshed balance of 620 and the customer's YSMONEY. Modal dialogs are answered by
 * ScriptedResponder callbacks set up before the click that opens them, nested for the pickers and
 * message boxes inside. The fixture fixes the clock, the user and the money format, and seeds the
 * one customer and employee the pickers choose.
 */
#include "core/Clock.h"
#include "masterdata/Unit_SelectCustom.h"
#include "masterdata/Unit_SelectEmp.h"
#include "money/AccountComboBox.h"
#include "money/Unit_EditBank.h"
#include "money/Unit_YsMoney.h"
#include "money/Unit_YsYfMoneyBill.h"
#include "money/Unit_ZlBank.h"
#include "shell/ShellWindows.h"
#include "shell/UnitMain.h"
#include "support/DmTest.h"
#include "FlowSteps.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// A new user opens an account, takes an advance from a customer into it and sees the balance.

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

template <typename List>
List &openList(TfrmMain &main, const char *menuItem)
{
    // The menu action is found by its object name. Triggering it is expected to open the list as
    // the current page of the main tab widget, which is then cast to List.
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
        // With a fixed clock, anything stamped from Clock is the same on every run.
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 20), QTime(9, 30)); });
        Settings &g = globals();
        g.sUserCode = QStringLiteral("admin");
        g.sUserName = q("王经理");
        // This money format is why balances display as 500.00 and 620.00.
        g.MoneySet = QStringLiteral("0.00");
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K00001', ?, TRUE)"), {q("东方商行")});
        execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E01', ?, TRUE)"), {q("张三")});
        registerShellWindows();
    }
    void TearDown() override
    {
        // Clears the fixed clock so that later tests see real time.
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
        ScriptedResponder responder;
        // The responder runs this callback on the dialog that btnAdd opens. The reference cast
        // throws std::bad_cast if a different dialog type appears.
        responder.answerBy([](QDialog &d) {
            auto &dialog = dynamic_cast<TfrmEditBank &>(d);
            activate(dialog);
            QTest::keyClicks(dialog.edtCode, QStringLiteral("B01"));
            dialog.edtName->setText(q("现金"));
            QTest::keyClicks(dialog.edtInitMoney, QStringLiteral("500"));
            // Answers yes to the question raised during the save, so the save goes through before
            // the dialog closes.
            ScriptedResponder saved;
            saved.answerYes();
            QTest::mouseClick(dialog.btnSave, Qt::LeftButton);
            QTest::mouseClick(dialog.btnClose, Qt::LeftButton);
        });
        QTest::mouseClick(accounts.btnAdd, Qt::LeftButton);
    }
    ASSERT_EQ(accounts.DBGrid->model()->rowCount(), 1);
    EXPECT_EQ(accounts.DBGrid->model()->displayText(0, QStringLiteral("BANKMONEY")), QStringLiteral("500.00"));

    auto &advances = openList<TfrmYsMoney>(main, "mmYsMoney");
    {
        ScriptedResponder responder;
        responder.answerBy([](QDialog &d) {
            auto &dialog = dynamic_cast<TfrmYsYfMoneyBill &>(d);
            activate(dialog);
            // The account combo lists its items as code)name.
            chooseItem(dialog.edtBank, q("B01)现金"));
            {
                ScriptedResponder picker;
                picker.answerBy([](QDialog &p) {
                    auto &customers = dynamic_cast<TfrmSelectCustom &>(p);
                    clickRow(*customers.gdGrid, QStringLiteral("CUSCODE"), QStringLiteral("K00001"));
                    QTest::mouseClick(customers.btnSelect, Qt::LeftButton);
                });
                // The right-button click opens the customer picker modally, and the inner
                // responder selects K00001 in its grid.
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
            // Selecting the current text makes the typed 120 replace it rather than being
            // appended.
            dialog.edtMoney->selectAll();
            QTest::keyClicks(dialog.edtMoney, QStringLiteral("120"));
            ScriptedResponder answers;
            // Two yes answers are queued for the questions raised across save and approval.
            // shown() records the message boxes in order, and the second must be the approval's
            // success message.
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
    // ISSH set to true marks the receipt as approved in the list's data.
    EXPECT_TRUE(advances.DBGrid->model()->dataSet().value(0, QStringLiteral("ISSH")).toBool());

    // Back in the account list, refreshed: the opening amount plus the advance.
    main.mainPage()->setCurrentWidget(&accounts);
    // Refresh rereads the accounts, so the balance now includes the approved advance: 500 + 120 =
    // 620.
    QTest::mouseClick(accounts.btnRefresh, Qt::LeftButton);
    EXPECT_EQ(accounts.DBGrid->model()->displayText(0, QStringLiteral("BANKMONEY")), QStringLiteral("620.00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT YSMONEY FROM ZLCUSTOM")).toInt(), 120);
}

} // namespace

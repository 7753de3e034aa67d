/*
 * Widget tests that open the money lists and bill dialogs, drive them by clicks and typing, answer
 * their message boxes with ScriptedResponder and check the texts shown and the rows and balances
 * left in the database. Each modal dialog is driven inside an answerBy callback set before the
 * call that opens it; responders created inside that callback take the message boxes raised by
 * each click in turn, and texts() joins them in order. The fixture pins the clock, logs in as
 * admin with the "0.00" money format and a page size of 50, and seeds customer K1, account B1 in
 * use and account B2 not in use.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/money/AccountComboBox.h"
#include "windows/money/Unit_InitMoneyBill.h"
#include "windows/money/Unit_SZBill.h"
#include "windows/money/Unit_SZMoney.h"
#include "windows/money/Unit_YfMoney.h"
#include "windows/money/Unit_YsMoney.h"
#include "windows/money/Unit_YsYfMoneyBill.h"
#include "windows/money/Unit_initGetMoney.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The money dialogs and lists, driven as a user does.

using FormTesting::q;

namespace {

// Joins the shown texts in the order they appeared, so one EXPECT checks a whole sequence of
// messages.
QString texts(const ScriptedResponder &responder)
{
    QStringList shown;
    for (const ShownDialog &d : responder.shown())
        shown << d.text;
    return shown.join(QStringLiteral(" | "));
}

// Drops the account list down and takes the item.
void chooseAccount(QComboBox *box, const QString &item)
{
    // Opens the list as a user would before picking; a failed ASSERT returns only from this
    // helper, not from the calling test.
    box->showPopup();
    const int index = box->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
    box->hidePopup();
}

class MoneyWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        Settings &g = globals();
        g.sUserName = QStringLiteral("admin");
        g.sUserCode = QStringLiteral("admin");
        // This format is why -120.5 is later displayed as "-120.50".
        g.MoneySet = QStringLiteral("0.00");
        g.iPageSize = 50;
        QMenuBar menuBar;
        MenuPop(menuBar);
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K1', ?, TRUE)"),
                {q("东方商行")});
        execSql(QStringLiteral(
                    "INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE, INITMONEY) VALUES ('B1', ?, TRUE, 1000)"),
                {q("现金")});
        // B2 is not in use, so the account list offers B1 alone.
        execSql(QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKSTATE) VALUES ('B2', ?, FALSE)"),
                {q("旧帐户")});
    }
    void TearDown() override
    {
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }
    QString money(const QString &sql) { return DbDecimal::fromDb(scalar(sql)).toString(); }
};

TEST_F(MoneyWindowsTest, AnAdvanceReceiptIsSavedAsADraftAndApprovedAsSaved)
{
    TfrmYsMoney list;
    list.show();
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &d) {
        // The callback runs when list.AddRecord opens the bill dialog.
        auto &dialog = static_cast<TfrmYsYfMoneyBill &>(d);
        EXPECT_EQ(dialog.edtMoney->text(), QStringLiteral("0"));
        EXPECT_TRUE(dialog.edtCustom->isReadOnly());
        // Only the accounts in use are offered.
        dialog.edtBank->showPopup();
        EXPECT_EQ(dialog.edtBank->count(), 1);
        dialog.edtBank->hidePopup();
        // Clears the account so the first save is refused on it.
        dialog.edtBank->setCurrentIndex(-1);

        ScriptedResponder checks;
        // Six answers for the six messages that follow, one per click.
        checks.answerYes().answerYes().answerYes().answerYes().answerYes().answerYes();
        // Each save stops at the first missing field: account, then handler, then empty amount,
        // then the amount "0", then the partner last; approving before a save is refused.
        dialog.btnSave->click();
        chooseAccount(dialog.edtBank, q("B1)现金"));
        dialog.btnSave->click();
        dialog.edtMan->setText(q("张三"));
        dialog.edtMoney->clear();
        dialog.btnSave->click();
        QTest::keyClicks(dialog.edtMoney, q("0"));
        dialog.btnSave->click();
        dialog.edtMoney->setText(QStringLiteral("100"));
        dialog.btnSave->click();
        dialog.btnSH->click(); // not saved yet
        EXPECT_EQ(texts(checks),
                  q("结算帐户不能为空。 | 经办人不能为空。 | 本次金额不能为空。 | 请正确输入本次金额。 | "
                    "请选择往来单位。 | 单据未保存，不能执行审核过程。"));

        {
            // Scoped to this block so it answers only the customer picker, taking its first row,
            // K1.
            ScriptedResponder picker;
            picker.answerBy([](QDialog &p) {
                auto &customers = static_cast<TfrmSelectCustom &>(p);
                customers.gdGrid->view()->selectRow(0);
                customers.btnSelect->click();
            });
            dialog.edtCustomRightButtonClick();
        }
        EXPECT_EQ(dialog.edtCustom->text(), q("K1)东方商行"));
        ScriptedResponder saved;
        saved.answerYes().answerYes();
        dialog.btnSave->click();
        // A saved advance receipt's code starts with "RS.", and saving again is disabled.
        EXPECT_TRUE(dialog.edtCode->text().startsWith(QStringLiteral("RS.")));
        EXPECT_FALSE(dialog.btnSave->isEnabled());
        // Approval posts the stored 100, not this 999, as the balances below show.
        dialog.edtMoney->setText(QStringLiteral("999")); // typed after saving: not posted
        dialog.btnSH->click();
        EXPECT_EQ(texts(saved), q("已成功保存为草稿单据，需【审核】后单据才能生效入账。 | 单据审核成功,本单已生效！"));
        EXPECT_FALSE(dialog.btnSH->isEnabled());
        EXPECT_TRUE(dialog.btnAdd->isEnabled());
        dialog.close();
    });
    // Runs the scripted dialog; once it closes, K1's YSMONEY and B1's BANKMONEY both read 100, and
    // INITMONEY is not added.
    list.AddRecord();
    EXPECT_EQ(money(QStringLiteral("SELECT YSMONEY FROM ZLCUSTOM")), QStringLiteral("100"));
    EXPECT_EQ(money(QStringLiteral("SELECT BANKMONEY FROM ZLBANK WHERE BANKCODE = 'B1'")), QStringLiteral("100"));

    // The list shows it approved: it is neither edited nor deleted, and un-approved once.
    ASSERT_EQ(list.DBGrid->model()->rowCount(), 1);
    ScriptedResponder listAnswers;
    // Edit, delete and approve are refused on the approved row; the first unapprove succeeds and
    // the second is refused, leaving BANKMONEY at 0.
    listAnswers.answerYes().answerYes().answerYes().answerYes().answerYes();
    list.EditRecord();
    list.DelRecord();
    list.btnShClick();
    list.btnNoShClick();
    list.btnNoShClick();
    EXPECT_EQ(texts(listAnswers),
              q("本单据已审核，修改失败，请作去审处理后再修改。 | 本单据已审核不能删除，请去审处理后再删除。 | "
                "此单据已经处于审核状态，不需执行此操作。 | 单据去审核成功。 | "
                "此单据已经处于去审核状态，不需执行此操作。"));
    EXPECT_EQ(money(QStringLiteral("SELECT BANKMONEY FROM ZLBANK WHERE BANKCODE = 'B1'")), QStringLiteral("0"));
}

TEST_F(MoneyWindowsTest, EachListsApprovalButtonsFollowTheOperatorsRights)
{
    const struct {
        const char *moduleKey;
        std::function<std::unique_ptr<TfrmMoneyList>()> open;
    } lists[] = {
        {"mmYsMoney", [] { return std::make_unique<TfrmYsMoney>(); }},
        {"mmYfMoney", [] { return std::make_unique<TfrmYfMoney>(); }},
        {"mmSZMoney", [] { return std::make_unique<TfrmSZMoney>(); }},
    };
    execSql(QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USESTATE) VALUES ('E1', ?, 1)"), {q("出纳")});
    execSql(
        QStringLiteral("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
                       "CANPOP) SELECT 'E1', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, 1 FROM ZLFUNMODULE"));
    for (const auto &l : lists)
        for (const char *denied : {"btnSh", "btnNoSh", ""}) {
            SCOPED_TRACE(std::string(l.moduleKey) + " without " + denied);
            // Every right is reset first so only the one denied button differs between passes.
            execSql(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1'"));
            execSql(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 0 WHERE USERCODE = 'E1' AND MODULEENNAME = ? "
                                   "AND UPKEY = (SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = ?)"),
                    {QLatin1String(denied), QLatin1String(l.moduleKey)});
            // MenuPop is re-run under E1 after each change so the list reads the new rights.
            globals().sUserCode = QStringLiteral("E1");
            QMenuBar menuBar;
            MenuPop(menuBar);
            const std::unique_ptr<TfrmMoneyList> list = l.open();
            list->show();
            EXPECT_EQ(list->btnSh->isEnabled(), qstrcmp(denied, "btnSh") != 0);
            EXPECT_EQ(list->btnNoSh->isEnabled(), qstrcmp(denied, "btnNoSh") != 0);
        }
}

TEST_F(MoneyWindowsTest, IncomeAndExpenseAreListedByTypeAndNewKeepsTheType)
{
    // Inserted out of order; the list shows them sorted by code.
    for (const auto &[code, type] :
         {std::pair{"SZ.3", "日常支出"}, std::pair{"SZ.1", "日常收入"}, std::pair{"SZ.2", "日常支出"}})
        execSql(QStringLiteral(
                    "INSERT INTO SZBILL (BILLCODE, SZTYPE, BANKCODE, BILLMONEY, ISSH) VALUES (?, ?, 'B1', 5, FALSE)"),
                {QLatin1String(code), q(type)});
    TfrmSZMoney list;
    list.show();
    // Reads BILLCODE through dataRow, so it follows the rows in the order the grid shows them.
    const auto codes = [&] {
        QStringList shown;
        for (int r = 0; r < list.DBGrid->model()->rowCount(); ++r)
            shown << list.DBGrid->model()
                         ->fieldValue(list.DBGrid->model()->dataRow(r), QStringLiteral("BILLCODE"))
                         .toString();
        return shown.join(QLatin1Char(','));
    };
    EXPECT_EQ(codes(), QStringLiteral("SZ.1,SZ.2,SZ.3"));
    // btnZC leaves the two 日常支出 rows and btnSR the one 日常收入 row; Refresh shows all three again.
    list.btnZC->click();
    EXPECT_EQ(codes(), QStringLiteral("SZ.2,SZ.3"));
    list.btnSR->click();
    EXPECT_EQ(codes(), QStringLiteral("SZ.1"));
    list.btnRefresh->click();
    EXPECT_EQ(codes(), QStringLiteral("SZ.1,SZ.2,SZ.3"));

    TfrmSZBill dialog;
    ScriptedResponder responder;
    responder.answerBy([](QDialog &d) {
        auto &bill = static_cast<TfrmSZBill &>(d);
        EXPECT_EQ(bill.edtMoney->text(), QString()); // no amount to start with
        chooseAccount(bill.edtBank, q("B1)现金"));
        ScriptedResponder checks;
        checks.answerYes().answerYes();
        // With no type the save asks for it; with the type chosen it asks for the fee type, before
        // the still-empty handler and amount.
        bill.btnSave->click();
        bill.cbbSZType->setCurrentText(q("日常支出"));
        bill.btnSave->click();
        EXPECT_EQ(texts(checks), q("请选择收支类型。 | 请选择或输入费用类型。"));
        // The fee type is stored trimmed, as the final query shows.
        bill.edtFeeType->setText(q(" 房租 "));
        bill.edtMan->setText(q("张三"));
        bill.edtMoney->setText(QStringLiteral("80"));
        ScriptedResponder saved;
        saved.answerYes().answerYes();
        bill.btnSave->click();
        bill.btnSH->click();
        // A new entry keeps the type but clears the amount and fee type.
        bill.btnAdd->click();
        EXPECT_EQ(bill.cbbSZType->currentText(), q("日常支出"));
        EXPECT_EQ(bill.edtMoney->text(), QString());
        EXPECT_EQ(bill.edtFeeType->text(), QString());
        bill.close();
    });
    dialog.AddRecord();
    // The approved expense of 80 lowers B1 from 0 to -80.
    EXPECT_EQ(money(QStringLiteral("SELECT BANKMONEY FROM ZLBANK WHERE BANKCODE = 'B1'")), QStringLiteral("-80"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FEETYPE FROM SZBILL WHERE ISSH = TRUE")).toString(), q("房租"));
}

TEST_F(MoneyWindowsTest, AnOpeningReceivableIsOnePerCustomerAndFixedOnceAReceiptNamesIt)
{
    TfrmInitGetMoney list;
    list.show();
    ScriptedResponder responder;
    responder.answerBy([](QDialog &d) {
        auto &bill = static_cast<TfrmInitMoneyBill &>(d);
        // The opening balance dialog has no approve button and no account field.
        EXPECT_EQ(bill.btnSH, nullptr);
        EXPECT_EQ(bill.edtBank, nullptr);
        bill.edtMan->setText(q("张三"));
        bill.edtMoney->setText(QStringLiteral("-120.5"));
        ScriptedResponder answers;
        answers.answerYes().answerYes().answerYes();
        // The first save lacks a customer; the second succeeds and clears the code for the next
        // entry; the third, again for K1, hits the one-per-customer rule.
        bill.btnSave->click(); // no customer
        bill.choosePartner(q("K1"), q("东方商行"));
        bill.btnSave->click();
        EXPECT_TRUE(bill.edtCode->text().isEmpty()); // ready for the next one
        bill.choosePartner(q("K1"), q("东方商行"));
        bill.edtMan->setText(q("张三"));
        bill.edtMoney->setText(QStringLiteral("5"));
        bill.btnSave->click();
        // The one-per-customer rule reads as the other input rules: its own words in a warning.
        EXPECT_EQ(texts(answers),
                  q("往来单位不能为空。 | 保存成功，可继续录入下笔记录。 | 本往来单位已经录入期初，不需要再录。"));
        ASSERT_EQ(answers.shown().size(), 3u);
        EXPECT_EQ(answers.shown()[2].kind, MsgKind::Warning);
        EXPECT_EQ(answers.shown()[2].title, q("系统警告"));
        bill.close();
    });
    list.AddRecord();
    ASSERT_EQ(list.DBGrid->model()->rowCount(), 1);
    // Only the first entry was stored, shown in the "0.00" money format.
    EXPECT_EQ(list.DBGrid->model()->displayText(0, QStringLiteral("BILLMONEY")), QStringLiteral("-120.50"));

    const QString code = list.DBGrid->model()->dataSet().value(0, QStringLiteral("BILLCODE")).toString();
    // A receipt row naming the opening balance makes the list refuse both edit and delete.
    execSql(QStringLiteral("INSERT INTO SKFKBILL_2 (BILLCODE, BUSBILLCODE, SH) VALUES ('SK.1', ?, 1)"), {code});
    ScriptedResponder refusals;
    refusals.answerYes().answerYes();
    list.EditRecord();
    list.DelRecord();
    EXPECT_EQ(texts(refusals), q("不能修改，原因：在销售收款单中已有本单据的收款记录 | "
                                 "不能删除，原因：在销售收款单中已有本单据的收款记录"));
}

} // namespace

/*
 * Tests settlement accounts at three levels: AccountStore on its own, the edit dialog, and the
 * list window that hosts it. The store tests cover trimming and rounding on insert, the opening
 * amount on update, the in-use check across the three money document tables, and renaming a code
 * everywhere KeyHolders lists it. The window tests run TfrmZlBank modally through
 * ScriptedResponder, whose recorded entries include the dialogs themselves as well as the message
 * boxes. The clock is fixed so that the stored input time can be compared exactly.
 */
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/masterdata/KeyHolders.h"
#include "engine/money/AccountStore.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/money/Unit_EditBank.h"
#include "windows/money/Unit_ZlBank.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Settlement accounts: their store, their dialog and their list.

using FormTesting::q;

namespace {

// Renders a database value through DbDecimal, e.g. a stored zero as "0" and 100.13 as "100.13".
QString amount(const QVariant &value)
{
    return DbDecimal::fromDb(value).toString();
}

class AccountsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Gives INPUTDATE the fixed value "2024-05-06 07:08:09".
        Clock::setNowForTesting([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
        Settings &g = globals();
        g.sUserName = QStringLiteral("admin");
        g.sUserCode = QStringLiteral("admin");
        g.MoneySet = QStringLiteral("0.00");
        QMenuBar menuBar;
        MenuPop(menuBar);
    }
    void TearDown() override
    {
        // Clears the clock override so later tests do not see the fixed time.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // The name is derived from the code, e.g. B01 becomes 帐户B01, which is listed as "B01)帐户B01".
    void addAccount(const QString &code, const char *opening = "0", const char *moved = "0", bool inUse = true)
    {
        execSql(QStringLiteral(
                    "INSERT INTO ZLBANK (BANKCODE, BANKNAME, INITMONEY, BANKMONEY, BANKSTATE) VALUES (?, ?, ?, ?, ?)"),
                {code, q("帐户") + code, QLatin1String(opening), QLatin1String(moved), inUse});
    }
    // A draft of each kind of money document naming the account, each in its own table.
    void nameInEveryDocument(const QString &code)
    {
        // Each table gets one row, with a bill code such as "SZBILL.1" and the same old account
        // name.
        for (const char *table : {"YSYFMONEY", "SZBILL", "SKFKBILL"})
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, BANKCODE, BANKNAME) VALUES (?, ?, ?)")
                        .arg(QLatin1String(table)),
                    {QLatin1String(table) + QStringLiteral(".1"), code, q("旧名")});
    }
    // The table and column come from the KeyPlace; only the code is bound as a parameter.
    int countIn(const KeyPlace &p, const QString &code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(p.table), QLatin1String(p.column)),
                      {code})
            .toInt();
    }
    // A fresh store over the same database on each call.
    AccountStore store() { return AccountStore(dm()); }
};

TEST_F(AccountsTest, TheOpeningAmountIsRoundedAndTheMovementSumNeverWrittenBySaving)
{
    // The code and name are trimmed, and 100.126 rounds to 100.13 under the two-decimal setting.
    // The movement sum starts at 0.
    store().insert(AccountRecord{QStringLiteral(" B01 "), q(" 现金 "), QString(), *Decimal::parse(u"100.126"), true});
    DataSet row = store().row(QStringLiteral("B01"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, QStringLiteral("BANKNAME")).toString(), q("现金"));
    EXPECT_EQ(amount(row.value(0, QStringLiteral("INITMONEY"))), QStringLiteral("100.13"));
    EXPECT_EQ(amount(row.value(0, QStringLiteral("BANKMONEY"))), QStringLiteral("0"));
    EXPECT_EQ(row.value(0, QStringLiteral("INPUTDATE")).toString(), QStringLiteral("2024-05-06 07:08:09"));

    // Approvals moved it meanwhile; an edit of the opening amount moves the balance by the difference.
    execSql(QStringLiteral("UPDATE ZLBANK SET BANKMONEY = 250"));
    // The opening amount changes to 80 and the account is stopped; the stored movement sum of 250
    // must survive the save.
    store().update(AccountRecord{QStringLiteral("B01"), q("现金"), q("柜台"), *Decimal::parse(u"80"), false});
    const DataSet listed = dm().query(ListSource(AccountStore::listSource()).selectFrom);
    // The list shows the movement sum plus the opening amount, 250 + 80 = 330, while the row
    // itself still holds 250.
    EXPECT_EQ(amount(listed.value(0, QStringLiteral("BANKMONEY"))), QStringLiteral("330"));
    EXPECT_EQ(amount(store().row(QStringLiteral("B01")).value(0, QStringLiteral("BANKMONEY"))), QStringLiteral("250"));
    EXPECT_TRUE(store().activeAccounts().isEmpty()); // stopped now
}

TEST_F(AccountsTest, ADraftInAnyDocumentKeepsTheAccountAndStoppedOnesAreNotOffered)
{
    addAccount(QStringLiteral("B01"));
    addAccount(QStringLiteral("B02"));
    addAccount(QStringLiteral("B03"), "0", "0", false);
    EXPECT_FALSE(store().isInUse(QStringLiteral("B01")));
    // Each table is emptied before and after its turn, so a single draft in that table alone must
    // mark B01 as in use.
    for (const char *table : {"YSYFMONEY", "SZBILL", "SKFKBILL"}) {
        SCOPED_TRACE(table);
        execSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, BANKCODE) VALUES ('D1', 'B01')").arg(QLatin1String(table)));
        EXPECT_TRUE(store().isInUse(QStringLiteral("B01")));
        EXPECT_FALSE(store().isInUse(QStringLiteral("B02")));
        execSql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
    QStringList shown;
    for (const AccountChoice &account : store().activeAccounts())
        shown << account.shown();
    // B03 is stopped, so only the two active accounts are offered, in "code)name" form.
    EXPECT_EQ(shown, (QStringList{q("B01)帐户B01"), q("B02)帐户B02")}));
}

TEST_F(AccountsTest, ARenameMovesEveryDocumentOrNone)
{
    addAccount(QStringLiteral("B01"));
    addAccount(QStringLiteral("B02"));
    nameInEveryDocument(QStringLiteral("B01"));

    // A code that is already taken is refused. The next rename's code is trimmed to B09.
    EXPECT_EQ(store().rename(QStringLiteral("B01"), QStringLiteral("B02")), AccountStore::RenameResult::CodeTaken);
    EXPECT_EQ(store().rename(QStringLiteral("B01"), QStringLiteral(" B09 ")), AccountStore::RenameResult::Renamed);
    for (const KeyPlace &p : KeyHolders::accountCode()) {
        SCOPED_TRACE(p.table);
        EXPECT_EQ(countIn(p, QStringLiteral("B09")), 1);
        EXPECT_EQ(countIn(p, QStringLiteral("B01")), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT BANKNAME FROM SZBILL")).toString(), q("旧名")); // copies keep their name

    // The account row goes last: when it is gone nothing moves.
    execSql(QStringLiteral("DELETE FROM ZLBANK WHERE BANKCODE = 'B09'"));
    // The rename must throw once the account row is gone, and the document rows still hold B09
    // afterwards.
    EXPECT_THROW(store().rename(QStringLiteral("B09"), QStringLiteral("B10")), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM YSYFMONEY WHERE BANKCODE = 'B09'")).toInt(), 1);
}

TEST_F(AccountsTest, TheDialogSavesAnAccountAndTheListShowsItsBalance)
{
    TfrmZlBank list;
    list.show();
    ScriptedResponder responder;
    // Entry 0 of the record is this dialog; the four yes answers then cover, in order, the missing
    // code, the missing name, the save success and the taken code.
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditBank &>(d);
            // A minus sign cannot be typed into the opening amount.
            QTest::keyClicks(dialog.edtInitMoney, QStringLiteral("-12.5"));
            EXPECT_EQ(dialog.edtInitMoney->text(), QStringLiteral("12.5"));
            // With only the opening amount typed, the save must fail on the empty code.
            dialog.btnSave->click(); // no code
            dialog.edtCode->setText(QStringLiteral("B01"));
            dialog.btnSave->click(); // no name
            dialog.edtName->setText(q("现金"));
            dialog.btnSave->click();
            dialog.edtCode->setText(QStringLiteral("B01"));
            dialog.edtName->setText(q("又一个"));
            dialog.btnSave->click(); // the code is taken
            dialog.close();
        })
        .answerYes()
        .answerYes()
        .answerYes() // "保存成功，可继续录入下笔记录。"
        .answerYes();
    // AddRecord blocks until the scripted dialog closes.
    list.AddRecord();
    ASSERT_EQ(responder.shown().size(), 5u);
    EXPECT_EQ(responder.shown()[1].text, q("帐户编码不能为空。"));
    EXPECT_EQ(responder.shown()[2].text, q("帐户名称不能为空。"));
    EXPECT_EQ(responder.shown()[3].text, q("保存成功，可继续录入下笔记录。"));
    EXPECT_EQ(responder.shown()[4].text, q("已存在该结算帐户编码，请重新输入一个。"));

    // The duplicate save added nothing, leaving the single saved account.
    ASSERT_EQ(list.DBGrid->model()->rowCount(), 1);
    execSql(QStringLiteral("UPDATE ZLBANK SET BANKMONEY = 100"));
    list.RefreshRecord(ListFilter());
    // Listed balance = movements + opening amount: 100 + 12.50 = 112.50.
    EXPECT_EQ(list.DBGrid->model()->displayText(0, QStringLiteral("BANKMONEY")), QStringLiteral("112.50"));
    EXPECT_EQ(list.DBGrid->model()->displayText(0, QStringLiteral("INITMONEY")), QStringLiteral("12.50"));
}

TEST_F(AccountsTest, AnAccountADocumentNamesIsNotDeletedAndRenamingIsOffered)
{
    addAccount(QStringLiteral("B01"));
    addAccount(QStringLiteral("B02"));
    // An unapproved receipt or payment document naming B01 is enough to block its deletion.
    execSql(QStringLiteral("INSERT INTO SZBILL (BILLCODE, BANKCODE, ISSH) VALUES ('SZ.1', 'B01', FALSE)"));
    TfrmZlBank list;
    list.show();
    QTableView *view = list.DBGrid->view();
    {
        ScriptedResponder responder;
        responder.answerYes().answerYes();
        // Row 0 is B01, which is refused, and row 1 is B02, which is confirmed and deleted.
        view->selectRow(0);
        list.DelRecord();
        view->selectRow(1);
        list.DelRecord();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[0].text, q("本帐户已经在预收预付款单据中使用，不能删除。"));
        EXPECT_EQ(responder.shown()[1].text, q("是否真的要删除该结算帐户资料。"));
    }
    // LIST aggregates the remaining codes, leaving only B01.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(BANKCODE) FROM ZLBANK")).toString(), QStringLiteral("B01"));

    // The rename from the edit dialog.
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditBank &>(d);
            // For an account in use, the code field is locked and the separate rename button is
            // offered.
            EXPECT_TRUE(dialog.btnEditCode->isVisible());
            EXPECT_FALSE(dialog.edtCode->isEnabled());
            dialog.btnEditCode->click();
        })
        .answerBy([](QDialog &d) {
            auto &box = static_cast<QInputDialog &>(d);
            box.setTextValue(QStringLiteral("C01"));
            box.accept();
        })
        .answerYes();
    view->selectRow(0);
    list.EditRecord();
    EXPECT_EQ(responder.shown().back().text, q("编码修改成功，刷新资料窗口将会看到已修改的编码。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BANKCODE FROM SZBILL")).toString(), QStringLiteral("C01"));
    // The grid row takes the new code without a refresh.
    EXPECT_EQ(list.DBGrid->model()->dataSet().value(0, QStringLiteral("BANKCODE")).toString(), QStringLiteral("C01"));
}

} // namespace

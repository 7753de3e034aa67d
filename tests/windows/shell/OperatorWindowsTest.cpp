/*
 * Tests the operator store and the two operator windows against a test database. SetUp logs in as
 * admin, seeds employees E1 to E3 and adds E1 as an operator through OperatorStore, so tests start
 * with two operator rows: admin and E1. Store tests call OperatorStore directly with the caller's
 * code and check hashing, duplicate refusals, edit rules and saving of rights. Window tests drive
 * TfrmUserManager and TfrmEditUser, queue answers on a ScriptedResponder in the order dialogs and
 * messages appear, and read the tables back with SQL to confirm what was stored.
 */
#include "engine/core/OperatorLogin.h"
#include "engine/core/OperatorRights.h"
#include "engine/core/PasswordHash.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/shell/OperatorStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/shell/Unit_EditUser.h"
#include "windows/shell/Unit_UserManager.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Builds QStrings from UTF-8 literals, so the Chinese names and messages compare equal to what the
// store and the windows use.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class OperatorWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The windows judge who is administrator from these globals; store calls instead receive
        // the caller's code explicitly.
        logInAs(QStringLiteral("admin"));
        for (const auto &[code, name] : {std::pair{"E1", "张三"}, std::pair{"E2", "李四"}, std::pair{"E3", "王五"}})
            execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES (?, ?, TRUE)"),
                    {QLatin1String(code), q(name)});
        // Adding E1 also creates one denied rights row for each catalogue entry, which later
        // counts rely on.
        OperatorStore(dm()).add(operatorInput("E1", "张三", "pw1"));
    }

    static void logInAs(const QString &code)
    {
        // Code and name are set to the same text; only the code matters to the checks that follow.
        globals().sUserCode = code;
        globals().sUserName = code;
    }

    // Every operator built here shares the same hint question and answer, so hintMatches can be
    // tested with these fixed values.
    static OperatorInput operatorInput(const char *code, const char *name, const char *password)
    {
        OperatorInput input;
        input.code = QLatin1String(code);
        input.name = q(name);
        input.password = QLatin1String(password);
        input.question = q("我的生日是多少");
        input.answer = QStringLiteral("0101");
        input.note = QStringLiteral("note");
        return input;
    }

    int rightsRows(const QString &code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = ?"), {code}).toInt();
    }
    int catalogueRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ZLFUNMODULE")).toInt(); }
    int canPop(const QString &code, int mainKey)
    {
        return scalar(QStringLiteral("SELECT CANPOP FROM ZLUSERMODULE WHERE USERCODE = ? AND MAINKEY = ?"),
                      {code, mainKey})
            .toInt();
    }

    // Walks the whole tree depth-first and matches each item's record by MainKey. It returns null
    // when no item carries that key.
    static QTreeWidgetItem *node(QTreeWidget *tree, int mainKey)
    {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (TfrmUserManager::nodeRecord(*it).MainKey == mainKey)
                return *it;
        return nullptr;
    }

    // Compares the trimmed first-column text with the code and makes that row current, which also
    // reloads the rights tree. The test fails if no row matches.
    static void selectRowOf(TfrmUserManager &window, const QString &code)
    {
        QTableView *view = window.DBGrid->view();
        for (int r = 0; r < view->model()->rowCount(); ++r)
            if (view->model()->index(r, 0).data().toString().trimmed() == code) {
                view->setCurrentIndex(view->model()->index(r, 0));
                return;
            }
        FAIL() << "no row " << code.toStdString();
    }

    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Answers the employee picker by choosing the employee with the code.
    static ScriptedResponder::Driver choose(const char *code)
    {
        return [code](QDialog &d) {
            auto &picker = static_cast<TfrmSelectEmp &>(d);
            QTableView *view = picker.gdGrid->view();
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                // View row r is mapped through dataRow to the row index used by shownRows, so the
                // code read belongs to the row that will be made current.
                const int row = picker.gdGrid->model()->dataRow(r);
                if (picker.shownRows().value(row, QStringLiteral("EMPCODE")).toString().trimmed() ==
                    QLatin1String(code)) {
                    view->setCurrentIndex(view->model()->index(r, 0));
                    click(picker.btnSelect);
                    return;
                }
            }
            // Records a failure but lets the dialog stay open, so the missing choice is reported
            // instead of being silently skipped.
            ADD_FAILURE() << "the picker does not offer " << code;
        };
    }

    // Returns an empty string when fewer entries were recorded, so a missing message fails an
    // equality check instead of indexing past the end.
    static QString message(const ScriptedResponder &responder, std::size_t index)
    {
        return index < responder.shown().size() ? responder.shown()[index].text : QString();
    }
};

// ---- the store ----

TEST_F(OperatorWindowsTest, AnAddedOperatorHasHashedSecretsAndADeniedRowPerCatalogueEntry)
{
    // Neither the password nor the hint answer is stored as typed. Login and the hint check still
    // accept the plain values, so the hashing is transparent to callers.
    const QString stored =
        scalar(QStringLiteral("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toString();
    EXPECT_TRUE(PasswordHash::isHash(stored));
    EXPECT_TRUE(PasswordHash::isHash(
        scalar(QStringLiteral("SELECT USERDAAN FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toString()));
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), q("张三"), QStringLiteral("pw1")).has_value());
    EXPECT_TRUE(OperatorLogin::hintMatches(dm(), q("张三"), q("我的生日是多少"), QStringLiteral("0101")));

    // Guards the next check: with an empty catalogue, zero rights rows would match trivially.
    EXPECT_GT(catalogueRows(), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("E1")), catalogueRows());
    // A new operator's rights rows all start denied, with CANPOP 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERMODULE WHERE USERCODE = 'E1' AND CANPOP <> 0")).toInt(),
              0);
}

TEST_F(OperatorWindowsTest, AddingRefusesTakenCodesTakenNamesAndTheAdministratorsNames)
{
    // E4 shares E1's employee name, so adding E4 tests a name already taken by an operator.
    execSql(QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME) VALUES ('E4', ?)"), {q("张三")});
    const struct {
        const char *code;
        const char *name;
    } cases[] = {{"E1", "某人"}, {"E4", "张三"}, {"ADMIN", "x"}, {"E5", "管理员"}, {"E6", "admin"}};
    // Each case must throw SqlError. The cases cover a taken code, a taken name, the administrator
    // code in another case, and two administrator names.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_THROW(OperatorStore(dm()).add(operatorInput(c.code, c.name, "p")), SqlError);
    }
    // No failed add leaves anything behind: still admin and E1, and only E1's rights rows.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERMODULE")).toInt(), catalogueRows());
}

TEST_F(OperatorWindowsTest, EditingKeepsEmptySecretsAndOnlyFollowsTheOwnEmployeesName)
{
    OperatorStore store(dm());
    // An empty password and empty hint fields mean "keep the stored value", as the hint check
    // below proves. Setting inUse to false writes USESTATE 0.
    OperatorInput input = operatorInput("E1", "张三", "");
    input.question.clear();
    input.answer.clear();
    input.inUse = false;
    store.edit(QStringLiteral("admin"), input);
    EXPECT_EQ(scalar(QStringLiteral("SELECT USESTATE FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toInt(), 0);
    EXPECT_TRUE(OperatorLogin::hintMatches(dm(), q("张三"), q("我的生日是多少"), QStringLiteral("0101")));

    input.inUse = true;
    // A non-empty password replaces the hash: the old password stops working and the new one logs
    // in.
    input.password = QStringLiteral("new!");
    store.edit(QStringLiteral("admin"), input);
    EXPECT_FALSE(OperatorLogin::checkLogin(dm(), q("张三"), QStringLiteral("pw1")).has_value());
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), q("张三"), QStringLiteral("new!")).has_value());

    // Another employee's name under E1's code, or another operator's name, is refused.
    input.name = q("李四");
    // The name belongs to E2's employee, not to the employee behind code E1.
    EXPECT_THROW(store.edit(QStringLiteral("admin"), input), SqlError);
    // The employee behind the code was renamed: the operator may follow.
    execSql(QStringLiteral("UPDATE ZLEMPLOYEE SET EMPNAME = ? WHERE EMPCODE = 'E1'"), {q("张三丰")});
    input.name = q("张三丰");
    // Here E1 edits his own row as the caller, after his employee was renamed in ZLEMPLOYEE.
    store.edit(QStringLiteral("E1"), input);
    EXPECT_EQ(scalar(QStringLiteral("SELECT USERNAME FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toString(), q("张三丰"));
    // An operator who is not the administrator edits only himself; nobody stops the administrator.
    OperatorInput admin = operatorInput("admin", "admin", "");
    EXPECT_THROW(store.edit(QStringLiteral("E1"), admin), SqlError);
    // Even with the administrator as caller, taking the administrator row out of use is refused.
    admin.inUse = false;
    EXPECT_THROW(store.edit(QStringLiteral("admin"), admin), SqlError);
}

TEST_F(OperatorWindowsTest, OnlyTheAdministratorSavesRightsAndMissingRowsComeBackDenied)
{
    OperatorStore store(dm());
    const QList<QPair<int, bool>> marks = {{9, true}, {11, true}};
    // Nobody widens his own rights, and nobody but the administrator grants any.
    EXPECT_THROW(store.saveRights(QStringLiteral("E1"), QStringLiteral("E1"), marks), SqlError);
    // The caller code is compared case-sensitively, so "Admin" does not count as the
    // administrator.
    EXPECT_THROW(store.saveRights(QStringLiteral("Admin"), QStringLiteral("E1"), marks), SqlError);
    // The administrator's own rights cannot be saved, even by the administrator.
    EXPECT_THROW(store.saveRights(QStringLiteral("admin"), QStringLiteral("admin"), marks), SqlError);
    EXPECT_EQ(canPop(QStringLiteral("E1"), 9), 0);

    // The rows for 3 and 11 are removed before saving. The save recreates every missing row,
    // granting 11 from the marks and denying 3, so the count is complete again.
    execSql(QStringLiteral("DELETE FROM ZLUSERMODULE WHERE USERCODE = 'E1' AND MAINKEY IN (3, 11)"));
    store.saveRights(QStringLiteral("admin"), QStringLiteral("E1"), marks);
    EXPECT_EQ(rightsRows(QStringLiteral("E1")), catalogueRows());
    EXPECT_EQ(canPop(QStringLiteral("E1"), 9), 1);
    EXPECT_EQ(canPop(QStringLiteral("E1"), 11), 1);
    EXPECT_EQ(canPop(QStringLiteral("E1"), 3), 0);

    // Only the two marked entries, 9 and 11, load as allowed.
    OperatorRights rights;
    rights.load(db(), QStringLiteral("E1"));
    int allowed = 0;
    for (const OperatorRights::Entry &e : rights.entries())
        allowed += e.allowed ? 1 : 0;
    EXPECT_EQ(allowed, 2);

    // Saving for an operator deleted meanwhile writes nothing.
    EXPECT_THROW(store.saveRights(QStringLiteral("admin"), QStringLiteral("E9"), marks), SqlError);
    EXPECT_EQ(rightsRows(QStringLiteral("E9")), 0);
}

TEST_F(OperatorWindowsTest, TheRightsTreeShowsEveryCatalogueEntryUnderItsParent)
{
    // E1 loses the row for 11 and is granted 9. The tree must still list 11, unchecked, because
    // nodes come from the catalogue and not from the operator's rows.
    execSql(QStringLiteral("DELETE FROM ZLUSERMODULE WHERE USERCODE = 'E1' AND MAINKEY = 11"));
    execSql(QStringLiteral("UPDATE ZLUSERMODULE SET CANPOP = 1 WHERE USERCODE = 'E1' AND MAINKEY = 9"));
    // The responder exists before the window, so any message raised while it loads is answered.
    ScriptedResponder responder;
    TfrmUserManager window;
    window.show();
    selectRowOf(window, QStringLiteral("E1"));
    ASSERT_EQ(window.treeUserCode(), QStringLiteral("E1"));

    int nodes = 0;
    for (QTreeWidgetItemIterator it(window.tvQX); *it; ++it)
        ++nodes;
    // Exactly one node per catalogue entry, with nothing left out and nothing repeated.
    EXPECT_EQ(nodes, catalogueRows());
    QTreeWidgetItem *goods = node(window.tvQX, 9);
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(goods->checkState(0), Qt::Checked);
    EXPECT_EQ(TfrmUserManager::nodeRecord(goods->parent()).MainKey, 8);
    ASSERT_NE(node(window.tvQX, 11), nullptr);
    EXPECT_EQ(node(window.tvQX, 11)->checkState(0), Qt::Unchecked);
    // The approval of the advance and the income and expense lists is given or taken there.
    for (int money : {52, 53, 56}) {
        QTreeWidgetItem *item = node(window.tvQX, money);
        ASSERT_NE(item, nullptr) << money;
        QStringList buttons;
        for (int i = 0; i < item->childCount(); ++i)
            buttons << item->child(i)->text(0);
        EXPECT_EQ(buttons, (QStringList{q("审核"), q("去审")})) << money;
    }

    // Marks do not cascade.
    goods->parent()->setCheckState(0, Qt::Checked);
    EXPECT_EQ(node(window.tvQX, 10)->checkState(0), Qt::Unchecked);
}

TEST_F(OperatorWindowsTest, TheTreeFollowsTheCurrentRowAndIsSavedForItsOperator)
{
    // E2 is added so the grid has a row below E1 for the keyboard move to reach.
    OperatorStore(dm()).add(operatorInput("E2", "李四", "pw2"));
    ScriptedResponder responder;
    TfrmUserManager window;
    window.show();
    EXPECT_EQ(window.windowTitle(), q("操作员权限管理"));
    selectRowOf(window, QStringLiteral("E1"));
    EXPECT_EQ(window.treeUserCode(), QStringLiteral("E1"));
    // Moving with the keyboard reloads the tree as well.
    QTest::keyClick(window.DBGrid->view(), Qt::Key_Down);
    EXPECT_EQ(window.treeUserCode(), QStringLiteral("E2"));

    // The mark is made while E2's tree is shown, so the save must write it for E2 only and leave
    // E1 untouched.
    node(window.tvQX, 9)->setCheckState(0, Qt::Checked);
    // The first yes answers the confirmation naming the operator, the second the success notice.
    responder.answerYes().answerYes();
    click(window.btnSave);
    EXPECT_EQ(message(responder, 0), q("确定要更改操作员：李四 的权限吗？"));
    EXPECT_EQ(message(responder, 1), q("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"));
    EXPECT_EQ(canPop(QStringLiteral("E2"), 9), 1);
    EXPECT_EQ(canPop(QStringLiteral("E1"), 9), 0);

    // Select-all and clean only change the tree's marks; the database check below proves nothing
    // is written.
    click(window.btnSelectAll);
    for (QTreeWidgetItemIterator it(window.tvQX); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Checked);
    click(window.btnClean);
    for (QTreeWidgetItemIterator it(window.tvQX); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);
    // Marks are only stored by "保存权限".
    EXPECT_EQ(canPop(QStringLiteral("E2"), 9), 1);
}

TEST_F(OperatorWindowsTest, RefusalsByRowAndByWhoIsLoggedIn)
{
    // Each case names the logged-in user, the selected row, the button to click through a member
    // pointer, and the one warning expected.
    struct Case {
        const char *loggedIn;
        const char *row;
        QPushButton *TfrmUserManager::*button;
        const char *message;
    };
    const Case cases[] = {
        {"admin", "admin", &TfrmUserManager::btnDel, "系统内置的管理员帐号不能删除。"},
        {"admin", "admin", &TfrmUserManager::btnSave, "当前选中的为系统管理员，不能更改权限。"},
        {"admin", "admin", &TfrmUserManager::btnSelectAll, "当前选中的为系统管理员，具有最高权限，不需再执行此操作。"},
        {"admin", "admin", &TfrmUserManager::btnClean, "系统管理员为内置账号，不能修改权限。"},
        {"E1", "E1", &TfrmUserManager::btnDel, "不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"},
        {"E1", "E1", &TfrmUserManager::btnSave, "您不是系统管理员，不能更改自己的权限，请联系管理员来操作。"},
        {"E1", "E1", &TfrmUserManager::btnSelectAll, "您不是系统管理员，不能更改自己的权限，请联系管理员来操作。"},
        {"E1", "E1", &TfrmUserManager::btnClean, "您不是系统管理员，不能更改自己的权限，请联系管理员来操作。"},
        {"E1", "admin", &TfrmUserManager::btnMod, "您不是系统管理员，不能修改其它操作员信息。"},
        {"E1", "admin", &TfrmUserManager::btnSelectAll,
         "您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。"},
        {"E1", "admin", &TfrmUserManager::btnClean, "您不是管理员，不能更改其它操作员信息，请联系管理员来操作。"},
    };
    // A fresh window per case means no state carries over. Unchecking 9 first and checking it
    // afterwards shows that a refused button leaves the marks untouched.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        logInAs(QLatin1String(c.loggedIn));
        ScriptedResponder responder;
        TfrmUserManager window;
        window.show();
        selectRowOf(window, QLatin1String(c.row));
        node(window.tvQX, 9)->setCheckState(0, Qt::Unchecked);
        responder.answerYes();
        click(window.*c.button);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
        EXPECT_EQ(responder.shown()[0].text, q(c.message));
        EXPECT_EQ(node(window.tvQX, 9)->checkState(0), Qt::Unchecked);
    }
    // No case deleted an operator: admin and E1 remain.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt(), 2);
}

TEST_F(OperatorWindowsTest, DeletingRemovesTheOperatorWithHisRights)
{
    ScriptedResponder responder;
    TfrmUserManager window;
    window.show();
    selectRowOf(window, QStringLiteral("E1"));
    // One yes confirms the deletion and the other answers the success message.
    responder.answerYes().answerYes();
    click(window.btnDel);
    EXPECT_EQ(message(responder, 0), q("确定要从系统中删除操作员：张三 吗？"));
    EXPECT_EQ(message(responder, 1), q("已成功删除该操作员。"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toInt(), 0);
    EXPECT_EQ(rightsRows(QStringLiteral("E1")), 0);
    // Only the admin row is left, and the tree follows it after the deletion.
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 1);
    EXPECT_EQ(window.treeUserCode(), QStringLiteral("admin"));
}

// ---- the operator dialog ----

TEST_F(OperatorWindowsTest, AddingFromTheWindowCreatesTheChosenEmployeeAsOperator)
{
    ScriptedResponder responder;
    TfrmUserManager window;
    window.show();
    // The shown list records answered dialogs as well as messages. The queue is therefore: the
    // edit dialog, the employee picker opened from inside it, then the success message at index 2.
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditUser &>(d);
            EXPECT_EQ(dialog.windowTitle(), q("新增操作员"));
            EXPECT_EQ(dialog.cbbState->currentText(), q("使用"));
            dialog.edtEmpRightButtonClick();
            // Choosing E2 fills both the code and the employee name.
            EXPECT_EQ(dialog.FCode, QStringLiteral("E2"));
            EXPECT_EQ(dialog.edtEmp->text(), q("李四"));
            // Punctuation such as ! . _ ~ is accepted in passwords; only some characters are
            // refused, as the next test shows.
            QTest::keyClicks(dialog.edtPwd1, QStringLiteral("a1!._~"));
            QTest::keyClicks(dialog.edtPwd2, QStringLiteral("a1!._~"));
            dialog.cbbWen->setEditText(q("我的家乡在那里"));
            dialog.edtTi->setText(QStringLiteral("x"));
            click(dialog.btnSave);
        })
        .answerBy(choose("E2"))
        .answerYes();
    click(window.btnAdd);
    EXPECT_EQ(message(responder, 2), q("添加操作员成功，请返回操作员管理界面分配权限。"));
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), q("李四"), QStringLiteral("a1!._~")).has_value());
    EXPECT_EQ(rightsRows(QStringLiteral("E2")), catalogueRows());
    // The grid reloads to show admin, E1 and the new E2.
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 3);
}

TEST_F(OperatorWindowsTest, PasswordBoxesRefuseIllegalCharacters)
{
    ScriptedResponder responder;
    responder.answerYes().answerYes();
    TfrmEditUser dialog;
    dialog.show();
    // The space is refused and dropped, leaving "ab", with one warning.
    QTest::keyClicks(dialog.edtPwd1, QStringLiteral("a b"));
    QTest::keyClicks(dialog.edtPwd2, QStringLiteral("c"));
    // A key press carrying a non-ASCII character is refused the same way. That gives the second
    // warning, and the box keeps "c".
    QKeyEvent chinese(QEvent::KeyPress, 0, Qt::NoModifier, q("中"));
    QApplication::sendEvent(dialog.edtPwd2, &chinese);
    EXPECT_EQ(dialog.edtPwd1->text(), QStringLiteral("ab"));
    EXPECT_EQ(dialog.edtPwd2->text(), QStringLiteral("c"));
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[0].text, q("非法的密码字符。"));
    EXPECT_EQ(dialog.edtPwd1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.edtPwd1->maxLength(), OperatorLogin::kPasswordMaxLength);
}

TEST_F(OperatorWindowsTest, AddChecksComeInOrder)
{
    // E2 is added first, so the case with code E2 hits the taken-code check.
    OperatorStore(dm()).add(operatorInput("E2", "李四", "p"));
    struct Case {
        const char *code, *name, *question, *answer, *pwd1, *pwd2, *message;
    };
    // Each row is valid up to the field under test, so the message shown names the first failing
    // check. This pins the order: code, name, question, answer, matching passwords, taken code,
    // administrator names, taken name.
    const Case cases[] = {
        {"", "x", "q", "a", "", "", "操作员编码不能为空。"},
        {"E3", "", "q", "a", "", "", "请选择操作员。"},
        {"E3", "x", "", "a", "", "", "请输入密码提示问题，用于找回密码。"},
        {"E3", "x", "q", "", "", "", "请输入密码提示问题的回答，用于找回密码。"},
        {"E3", "x", "q", "a", "1", "2", "两次输入的用户密码不一致，请重新输入。"},
        {"E2", "x", "q", "a", "", "", "该操作员的编号已经存在，请选择其它职员作为操作员。"},
        {"Admin", "x", "q", "a", "", "", "该名称为内置管理员账号，不能添加，请重新选择。"},
        {"E3", "管理员", "q", "a", "", "", "该名称为内置管理员账号，不能添加，请重新选择。"},
        {"E3", "李四", "q", "a", "", "", "该职员姓名已被其它操作员使用，请选择其它职员作为操作员。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ScriptedResponder responder;
        responder
            .answerBy([&c](QDialog &d) {
                auto &dialog = static_cast<TfrmEditUser &>(d);
                dialog.FCode = QLatin1String(c.code);
                dialog.edtEmp->setText(q(c.name));
                dialog.cbbWen->setEditText(q(c.question));
                dialog.edtTi->setText(QLatin1String(c.answer));
                dialog.edtPwd1->setText(QLatin1String(c.pwd1));
                dialog.edtPwd2->setText(QLatin1String(c.pwd2));
                click(dialog.btnSave);
            })
            .answerYes();
        TfrmEditUser dialog;
        // AddUser runs the dialog modally. Entry 0 is the dialog itself and entry 1 is the warning
        // raised by save.
        dialog.AddUser();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
        EXPECT_EQ(responder.shown()[1].text, q(c.message));
    }
    // No failing case added a row: still admin, E1 and E2.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO")).toInt(), 3);
}

TEST_F(OperatorWindowsTest, EditingNeverShowsThePasswordAndKeepsTheCodesEmployee)
{
    const QString stored =
        scalar(QStringLiteral("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toString();
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = static_cast<TfrmEditUser &>(d);
            EXPECT_EQ(dialog.windowTitle(), q("修改操作员"));
            EXPECT_EQ(dialog.FCode, QStringLiteral("E1"));
            EXPECT_EQ(dialog.edtEmp->text(), q("张三"));
            EXPECT_TRUE(dialog.edtPwd1->text().isEmpty());
            EXPECT_TRUE(dialog.edtPwd2->text().isEmpty());
            EXPECT_EQ(dialog.mmNote->toPlainText(), QStringLiteral("note"));
            // Picking E3 for code E1 is refused with a message, and the name stays unchanged.
            dialog.edtEmpRightButtonClick(); // another employee: refused
            EXPECT_EQ(dialog.edtEmp->text(), q("张三"));
            dialog.mmNote->setPlainText(QStringLiteral("changed"));
            // Index 1 of the state box stores USESTATE 0.
            dialog.cbbState->setCurrentIndex(1);
            click(dialog.btnSave);
        })
        .answerBy(choose("E3"))
        .answerYes()
        .answerYes();
    TfrmEditUser dialog;
    dialog.EditUser(QStringLiteral("E1"));
    // Entry 2 is the refusal of E3 and entry 3 the success of the save.
    EXPECT_EQ(message(responder, 2), q("只能选择工号与该操作员编码相同的职员。"));
    EXPECT_EQ(message(responder, 3), q("修改用户成功，请您记住该用户的新信息。"));
    // The password boxes were left empty, so the stored hash is kept exactly.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USERPASSWORD FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toString(), stored);
    EXPECT_EQ(scalar(QStringLiteral("SELECT USERNOTE FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toString(),
              QStringLiteral("changed"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT USESTATE FROM ZLUSERINFO WHERE USERCODE = 'E1'")).toInt(), 0);
}

} // namespace

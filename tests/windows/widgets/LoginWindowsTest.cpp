/*
 * Exercises the login, password-recovery, password-change, hint-change and screen-lock windows
 * against a test database in which the fixture adds two operators: E001, active, with a stored
 * hint question and the answer '0101', and E002, whose USESTATE is 0. Each test installs a
 * ScriptedResponder before opening a window, so every message box or nested dialog the window
 * raises is answered from its queue and recorded. The test then checks the recorded titles and
 * texts, the window's visibility and result, the session globals, the last-login entry in the ini
 * file and the stored password through OperatorLogin. Tests of the change windows call
 * logInAsAdmin first, because those windows read the session globals.
 */
#include "engine/core/IniFile.h"
#include "engine/core/OperatorLogin.h"
#include "engine/core/PasswordHash.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/Unit_GetPassWord.h"
#include "windows/widgets/Unit_LockSys.h"
#include "windows/widgets/Unit_Login.h"
#include "windows/widgets/Unit_ModPWD.h"
#include "windows/widgets/Unit_ModWenTi.h"
#include "windows/widgets/Unit_SetNewPWD.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The exposure wait lets the test go on where the platform refuses to activate a window; a failed
// ASSERT_TRUE here returns only from this helper, not from the calling test.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w) || QTest::qWaitForWindowExposed(&w));
}

class LoginWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // E001's hint question and answer '0101' feed the recovery tests, and its password 'old'
        // is what they later expect to be unchanged or replaced; E002's USESTATE of 0 is what gets
        // it refused at login and left out of the operator list.
        execSql(
            QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE, USERWENTI, USERDAAN) "
                           "VALUES ('E001', 'zhang', 'old', 1, ?, '0101')"),
            {q("我的生日是多少")});
        execSql(QStringLiteral("INSERT INTO ZLUSERINFO (USERCODE, USERNAME, USERPASSWORD, USESTATE) "
                               "VALUES ('E002', 'li', 'x', 0)"));
    }

    // Reads the ini file rather than the globals, so the check sees what a restart would see; an
    // absent key gives an empty string.
    QString lastLoginUserInFile() const
    {
        return IniFile(iniPath()).readString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser"), QString());
    }

    // Logs in as admin with the template's empty password, as start-up would have.
    void logInAsAdmin()
    {
        // The session keeps the hash returned by checkLogin, not the typed text, which is also
        // what the login window stores (the first test checks that sUserPwd is a hash).
        const auto result = OperatorLogin::checkLogin(dm(), QStringLiteral("admin"), QString());
        ASSERT_TRUE(result.has_value());
        globals().sUserName = QStringLiteral("admin");
        globals().sUserCode = result->userCode;
        globals().sUserPwd = result->passwordHash;
    }

    static void expectShown(const ShownDialog &shown, const char *title, const char *text)
    {
        EXPECT_EQ(shown.title, q(title));
        EXPECT_EQ(shown.text, q(text));
    }
};

// ---- login ----

TEST_F(LoginWindowsTest, LoginWithTheEmptyFirstPasswordFillsTheGlobalsAndRemembersTheName)
{
    // The spaces around the remembered name show that the window trims it before preselecting it,
    // and the different name in the ini file shows that the preselection comes from the globals
    // and that the login later overwrites the file.
    globals().LastLoginUser = QStringLiteral("  admin ");
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser"), QStringLiteral("zhang"));
    ScriptedResponder responder;

    TfrmLogin login;
    showActive(login);
    EXPECT_EQ(login.windowTitle(), q("系统登陆"));
    EXPECT_EQ(login.cbbName->currentText(), QStringLiteral("admin"));
    EXPECT_EQ(login.focusWidget(), login.edtPassWord);
    EXPECT_FALSE(login.CanLogin());

    // Two blanks are accepted against the empty stored password, so blanks around a typed password
    // are dropped before it is checked.
    QTest::keyClicks(login.edtPassWord, QStringLiteral("  "));
    QTest::keyClick(login.edtPassWord, Qt::Key_Return); // Enter clicks "登 陆(&L)"

    // gtest evaluates the streamed text only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(responder.shown().empty()) << describe(responder.shown().front()).toStdString();
    EXPECT_TRUE(login.CanLogin());
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(globals().sUserName, QStringLiteral("admin"));
    EXPECT_EQ(globals().sUserCode, QStringLiteral("admin"));
    EXPECT_TRUE(PasswordHash::isHash(globals().sUserPwd)) << "no plain password kept in memory";
    // Verifying the empty password against the stored column proves that admin's row holds a hash
    // of it.
    EXPECT_TRUE(PasswordHash::verify(QString(), scalar(QStringLiteral("SELECT USERPASSWORD FROM ZLUSERINFO "
                                                                      "WHERE USERCODE = 'admin'"))
                                                    .toString()));
    EXPECT_EQ(lastLoginUserInFile(), QStringLiteral("admin"));
}

TEST_F(LoginWindowsTest, RefusedLoginKeepsTheWindowOpenAndWritesNothing)
{
    // E002's USESTATE of 0 makes the login fail even with the password 'x' from the fixture, so
    // the message cannot tell a stopped operator from a wrong password.
    globals().LastLoginUser = QStringLiteral("li"); // stopped: refused even with his password
    IniFile(iniPath()).writeString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser"), QStringLiteral("li"));
    ScriptedResponder responder;
    responder.answerYes();

    TfrmLogin login;
    showActive(login);
    QTest::keyClicks(login.edtPassWord, QStringLiteral("x"));
    login.btnLogin->click();

    ASSERT_EQ(responder.shown().size(), 1u);
    expectShown(responder.shown()[0], "友情提示", "操作员或密码不正确。");
    EXPECT_FALSE(login.CanLogin());
    EXPECT_TRUE(login.isVisible());
    // The refused password is left selected, so the next keystrokes replace it.
    EXPECT_EQ(login.edtPassWord->selectedText(), QStringLiteral("x"));
    EXPECT_TRUE(globals().sUserCode.isEmpty());
    // The ini still holds the value written above, so a refused login writes nothing.
    EXPECT_EQ(lastLoginUserInFile(), QStringLiteral("li"));
}

TEST_F(LoginWindowsTest, BlankOperatorOpensTheListOfOperatorsInUse)
{
    // A name of blanks counts as empty after trimming.
    globals().LastLoginUser = QStringLiteral("  ");
    ScriptedResponder responder;
    responder.answerYes();

    TfrmLogin login;
    showActive(login);
    login.btnLogin->click();

    ASSERT_EQ(responder.shown().size(), 1u);
    expectShown(responder.shown()[0], "友情提示", "操作员名称不能为空。");
    EXPECT_TRUE(login.cbbName->view()->isVisible());
    QStringList names;
    for (int i = 0; i < login.cbbName->count(); ++i)
        names << login.cbbName->itemText(i);
    names.sort();
    // Sorted because the list order is not checked; the operator with USESTATE 0 is left out.
    EXPECT_EQ(names, (QStringList{QStringLiteral("admin"), QStringLiteral("zhang")}));
    login.cbbName->hidePopup();

    // Typing into the box only opens the list again.
    QTest::keyClick(login.cbbName, Qt::Key_A);
    EXPECT_TRUE(login.cbbName->view()->isVisible());
    login.cbbName->hidePopup();
    EXPECT_FALSE(login.CanLogin());
}

TEST_F(LoginWindowsTest, ExitAndRecoveryLink)
{
    ScriptedResponder responder;
    // Answering No rejects the recovery window without running it; the recorded class name and
    // title show which window the link opened.
    responder.answerNo();

    TfrmLogin login;
    showActive(login);
    login.lblGetPassWord->click();
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].className, QStringLiteral("TfrmGetPassWord"));
    EXPECT_EQ(responder.shown()[0].title, q("找回密码"));

    login.btnExit->click();
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(login.CanLogin());
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

// ---- recovery ----

TEST_F(LoginWindowsTest, RecoveryLetsTheOperatorSetANewPasswordInsteadOfShowingTheOldOne)
{
    ScriptedResponder responder;
    // The queue is consumed in opening order: the first entry answers the set-new-password dialog
    // opened by a correct answer, the mismatch warning raised inside it takes the first answerYes,
    // and the success box takes the second; the recorded list therefore holds the dialog first,
    // then the two boxes.
    responder
        .answerBy([](QDialog &d) {
            auto &dialog = dynamic_cast<TfrmSetNewPWD &>(d);
            EXPECT_EQ(dialog.windowTitle(), q("设置新密码"));
            QTest::keyClicks(dialog.edtNewPWD, QStringLiteral("new1"));
            QTest::keyClicks(dialog.edtNewPWD2, QStringLiteral("new2"));
            dialog.btnSave->click(); // refused: the two differ
            EXPECT_TRUE(dialog.isVisible());
            // The refused repeat box is left selected, so the keyClicks that follow replace 'new2'
            // with 'new1' instead of appending to it.
            EXPECT_EQ(dialog.edtNewPWD2->selectedText(), QStringLiteral("new2"));
            QTest::keyClicks(dialog.edtNewPWD2, QStringLiteral("new1"));
            dialog.btnSave->click();
        })
        .answerYes()  // the mismatch warning
        .answerYes(); // success

    TfrmGetPassWord recovery;
    showActive(recovery);
    recovery.edtUserCode->setFocus();
    // The blanks around the code are trimmed before the operator is looked up.
    QTest::keyClicks(recovery.edtUserCode, QStringLiteral(" zhang "));
    QTest::keyClick(recovery.edtUserCode, Qt::Key_Return); // jumps to the answer, filling the question
    EXPECT_EQ(recovery.focusWidget(), recovery.edtTi);
    EXPECT_EQ(recovery.edtWen->text(), q("我的生日是多少"));
    QTest::keyClicks(recovery.edtTi, QStringLiteral("0101"));
    QTest::keyClick(recovery.edtTi, Qt::Key_Return); // submits

    ASSERT_EQ(responder.shown().size(), 3u);
    expectShown(responder.shown()[1], "系统警告", "两次输入的新密码不一致，请重新输入。");
    expectShown(responder.shown()[2], "友情提示", "恭喜您！密码已重新设置成功，请记住新密码。");
    // No recorded text may contain the old password, so recovery never reveals it.
    for (const ShownDialog &shown : responder.shown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("old")));
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), QStringLiteral("zhang"), QStringLiteral("new1")));
    EXPECT_FALSE(OperatorLogin::checkLogin(dm(), QStringLiteral("zhang"), QStringLiteral("old")));
}

TEST_F(LoginWindowsTest, RecoveryRefusesMissingOrWrongInformation)
{
    // The first three cases are caught by field checks that move the focus to the empty box; the
    // last two, a wrong answer and a wrong question, get the same message without saying which
    // field was wrong, so their focus is not checked.
    struct Case {
        const char *name;
        const char *question;
        const char *answer;
        const char *warning;
        const char *focus; // box focused afterwards, or nullptr
    } const cases[] = {
        {" ", "q", "a", "请输入操作员。", "edtUserCode"},
        {"zhang", " ", "a", "请输入密码提示问题。", "edtWen"},
        {"zhang", "我的生日是多少", "", "请输入密码提示答案。", "edtTi"},
        {"zhang", "我的生日是多少", "0102", "密码找回失败，请正确填入您的信息。", nullptr},
        {"zhang", "我的家乡在那里", "0101", "密码找回失败，请正确填入您的信息。", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        // A fresh responder and window for each case, so each single answer is consumed, and any
        // answer left unused fails the test when the responder ends.
        ScriptedResponder responder;
        responder.answerYes();
        TfrmGetPassWord recovery;
        showActive(recovery);
        recovery.edtUserCode->setText(q(c.name));
        recovery.edtWen->setText(q(c.question));
        recovery.edtTi->setText(q(c.answer));
        recovery.btnOK->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        expectShown(responder.shown()[0], "系统警告", c.warning);
        if (c.focus) {
            EXPECT_EQ(recovery.focusWidget()->objectName(), QLatin1String(c.focus));
        }
    }
    // None of the refusals changed E001's password.
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), QStringLiteral("zhang"), QStringLiteral("old")));
}

// ---- own password and hint ----

TEST_F(LoginWindowsTest, PasswordChangeChecksOldAndRepeatedPassword)
{
    // The session becomes admin with the hash of the empty password, against which the
    // old-password box is checked.
    logInAsAdmin();
    struct Case {
        const char *oldPassword;
        const char *newPassword;
        const char *repeated;
        const char *warning;
    } const cases[] = {
        {"x", "a", "a", "旧密码不正确。"},
        {"", "a", "b", "两次输入的新密码不一致，请重新输入。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.warning);
        ScriptedResponder responder;
        responder.answerYes();
        TfrmModPWD change;
        showActive(change);
        change.edtOldPWD->setText(q(c.oldPassword));
        change.edtNewPWD->setText(q(c.newPassword));
        change.edtNewPWD2->setText(q(c.repeated));
        change.btnSave->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        expectShown(responder.shown()[0], "系统警告", c.warning);
        EXPECT_TRUE(change.isVisible());
    }
    // Neither refused case changed the stored password.
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), QStringLiteral("admin"), QString()));

    {
        ScriptedResponder responder;
        responder.answerYes();
        TfrmModPWD change;
        showActive(change);
        EXPECT_EQ(change.edtCurUser->text(), QStringLiteral("admin"));
        // ' n1 ' matches 'n1' and 'n1' is what later logs in, so the new password is trimmed
        // before it is compared and stored.
        change.edtNewPWD->setText(QStringLiteral(" n1 "));
        change.edtNewPWD2->setText(QStringLiteral("n1"));
        change.btnSave->click();
        ASSERT_EQ(responder.shown().size(), 1u);
        expectShown(responder.shown()[0], "友情提示", "已成功修改当前用户密码，请您记住新密码。");
        EXPECT_EQ(change.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(OperatorLogin::checkLogin(dm(), QStringLiteral("admin"), QStringLiteral("n1")));
    EXPECT_FALSE(OperatorLogin::checkLogin(dm(), QStringLiteral("admin"), QString()));
    // The session now expects the new password: a second change and the lock window.
    EXPECT_TRUE(OperatorLogin::sessionPasswordMatches(QStringLiteral("n1")));
    EXPECT_FALSE(OperatorLogin::sessionPasswordMatches(QString()));

    // With the session name cleared, the save is refused with the empty-operator warning even
    // though every password box is empty.
    globals().sUserName.clear();
    ScriptedResponder responder;
    responder.answerYes();
    TfrmModPWD change;
    showActive(change);
    change.btnSave->click();
    ASSERT_EQ(responder.shown().size(), 1u);
    expectShown(responder.shown()[0], "系统警告", "当前操作员不能为空。");
}

TEST_F(LoginWindowsTest, HintChangeShowsTheStoredQuestionAndNeedsThePassword)
{
    logInAsAdmin();
    // Stores a known question and answer for admin through the engine, so the window has a stored
    // question to show.
    ASSERT_TRUE(OperatorLogin::changeHint(dm(), QStringLiteral("admin"), QString(), QString(), QString(),
                                          q("我的家乡在那里"), QStringLiteral("Town")));
    ScriptedResponder responder;
    responder.answerYes().answerYes();

    TfrmModWenTi change;
    showActive(change);
    EXPECT_EQ(change.edtCode->text(), QStringLiteral("admin"));
    EXPECT_EQ(change.cbbOldWenTi->currentText(), q("我的家乡在那里"));
    // The new-question box offers 10 fixed questions, the first of which is checked.
    EXPECT_EQ(change.cbbNewWenTi->count(), 10);
    EXPECT_EQ(change.cbbNewWenTi->itemText(0), q("我最爱的人是谁"));

    // 'town' differs from the stored 'Town' only in case and is refused, so the answer is compared
    // case-sensitively; the password box is left empty, which matches admin's empty password.
    change.edtOldDaan->setText(QStringLiteral("town")); // wrong case
    change.cbbNewWenTi->setCurrentText(q("自己写的问题"));
    change.edtNewDaan->setText(QStringLiteral("Mine"));
    change.btnOK->click();
    EXPECT_TRUE(change.isVisible());

    change.edtOldDaan->setText(QStringLiteral("Town"));
    change.btnOK->click();
    ASSERT_EQ(responder.shown().size(), 2u);
    expectShown(responder.shown()[0], "系统警告", "密码或密码提示问题错误，请重新输入。");
    expectShown(responder.shown()[1], "友情提示", "新的密码提示问题修改成功，请您记住新的内容。");
    // kind is an optional, filled for the message-box kinds, and the success box is of the Prompt
    // kind.
    EXPECT_EQ(*responder.shown()[1].kind, MsgKind::Prompt);
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_TRUE(OperatorLogin::hintMatches(dm(), QStringLiteral("admin"), q("自己写的问题"), QStringLiteral("Mine")));
}

TEST_F(LoginWindowsTest, EveryPasswordBoxHidesWhatIsTyped)
{
    // The windows are only constructed, not shown, since only the properties of their boxes are
    // read.
    TfrmLogin login;
    TfrmSetNewPWD setNew;
    TfrmModPWD change;
    TfrmModWenTi hint;
    TfrmLockSys lock;
    for (QLineEdit *box : {login.edtPassWord, setNew.edtNewPWD, setNew.edtNewPWD2, change.edtOldPWD, change.edtNewPWD,
                           change.edtNewPWD2, hint.edtPassword, lock.edtPWD}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    }
    // A password longer than the login box takes could never be typed in again.
    for (QLineEdit *box : {login.edtPassWord, setNew.edtNewPWD, change.edtNewPWD, change.edtNewPWD2})
        EXPECT_EQ(box->maxLength(), 20);
}

// ---- screen lock ----

TEST_F(LoginWindowsTest, LockCannotBeClosedUntilTheRightPassword)
{
    // The session hash is made directly, with no login, because the lock window checks the typed
    // password against it.
    globals().sUserPwd = PasswordHash::make(QStringLiteral("Pw"));
    ScriptedResponder responder;
    responder.answerYes().answerYes().answerYes();

    TfrmLockSys lock;
    showActive(lock);
    EXPECT_EQ(lock.windowTitle(), q("系统锁定"));
    // close() and Escape are both refused, each with the same warning, which takes the first two
    // answers.
    lock.close();
    QTest::keyClick(lock.edtPWD, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());

    // 'pw' differs from 'Pw' only in case and is refused with the third warning, and is left
    // selected for retyping.
    QTest::keyClicks(lock.edtPWD, QStringLiteral("pw"));
    lock.btnUnlock->click();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(lock.edtPWD->selectedText(), QStringLiteral("pw"));

    ASSERT_EQ(responder.shown().size(), 3u);
    expectShown(responder.shown()[0], "系统警告", "请输入正确的密码解锁。");
    expectShown(responder.shown()[1], "系统警告", "请输入正确的密码解锁。");
    expectShown(responder.shown()[2], "系统警告", "当前用户密码错误，不能解锁，请输入正确的密码！");

    // ' Pw ' unlocks, so the typed password is trimmed before it is compared.
    lock.edtPWD->setText(QStringLiteral(" Pw "));
    lock.btnUnlock->click();
    EXPECT_FALSE(lock.isVisible());
    EXPECT_TRUE(lock.IfLocal());
    EXPECT_EQ(lock.result(), TfrmLockSys::Unlocked);
    EXPECT_FALSE(lock.ExitRequested());
    // Unlocking keeps the database connection open.
    EXPECT_TRUE(dm().isConnected());
}

TEST_F(LoginWindowsTest, LockExitEndsTheSessionWithoutFurtherDialogs)
{
    globals().sUserPwd = PasswordHash::make(QStringLiteral("Pw"));
    ScriptedResponder responder;
    // The first Exit click is answered No and leaves the window open and connected; the second is
    // answered Yes.
    responder.answerNo().answerYes();

    TfrmLockSys lock;
    showActive(lock);
    lock.btnExit->click();
    EXPECT_TRUE(lock.isVisible());
    EXPECT_TRUE(dm().isConnected());

    lock.btnExit->click();
    ASSERT_EQ(responder.shown().size(), 2u);
    expectShown(responder.shown()[1], "系统询问", "退出系统吗？");
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), TfrmLockSys::ExitProgram);
    EXPECT_TRUE(lock.ExitRequested());
    // Exiting closes the database connection as well as the window.
    EXPECT_FALSE(dm().isConnected());
}

} // namespace

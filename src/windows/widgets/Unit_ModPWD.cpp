/*
 * Lets the logged-in operator change his password. The save click first checks that an operator is
 * shown. It then compares the old password with the session's stored hash rather than the
 * database, and has the two new boxes compared. Only then does it write the new password. The
 * returned hash replaces the session's, so the lock window and later changes go by the new
 * password.
 */
#include "windows/widgets/Unit_ModPWD.h"

#include "engine/core/Common.h"
#include "engine/core/OperatorLogin.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/PasswordBoxes.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
}

TfrmModPWD::TfrmModPWD(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmModPWD"));
    setWindowTitle(QStringLiteral("修改当前用户密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    // The name is read once, at construction; the box is read-only and only shows whose password
    // changes.
    edtCurUser = new QLineEdit(globals().sUserName.trimmed(), this);
    edtCurUser->setObjectName(QStringLiteral("edtCurUser"));
    edtCurUser->setReadOnly(true);
    edtOldPWD = PasswordBoxes::passwordBox(this, "edtOldPWD", 0);
    // A longer password could never be typed into the login box again.
    edtNewPWD = PasswordBoxes::passwordBox(this, "edtNewPWD", OperatorLogin::kPasswordMaxLength);
    edtNewPWD2 = PasswordBoxes::passwordBox(this, "edtNewPWD2", OperatorLogin::kPasswordMaxLength);
    const PasswordBoxes::Buttons buttons =
        PasswordBoxes::layOut(*this, {
                                         {QStringLiteral("当前操作员"), edtCurUser},
                                         {QStringLiteral("旧密码"), edtOldPWD},
                                         {QStringLiteral("输入新密码"), edtNewPWD},
                                         {QStringLiteral("再次输入新密码"), edtNewPWD2},
                                     });
    btnSave = buttons.save;
    btnClose = buttons.close;

    connect(btnSave, &QPushButton::clicked, this, &TfrmModPWD::btnSaveClick);
    // Closing only dismisses the window; nothing is saved.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmModPWD::btnSaveClick()
{
    if (edtCurUser->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("当前操作员不能为空。"), kWarningTitle);
        return;
    }
    if (!OperatorLogin::sessionPasswordMatches(edtOldPWD->text())) {
        ShowWarning(QStringLiteral("旧密码不正确。"), kWarningTitle);
        edtOldPWD->setFocus();
        return;
    }
    // newPasswordsMatch decides on its own; this method just stops when it returns false.
    if (!PasswordBoxes::newPasswordsMatch(edtNewPWD, edtNewPWD2))
        return;
    Settings &g = globals();
    try {
        // If changePassword throws, the assignment never happens and the session keeps the old
        // hash.
        g.sUserPwd = OperatorLogin::changePassword(*dm(), g.sUserCode, edtNewPWD->text());
    } catch (const SqlError &e) {
        ShowError(QStringLiteral("修改失败，错误信息：") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    ShowInfo(QStringLiteral("已成功修改当前用户密码，请您记住新密码。"), QStringLiteral("友情提示"));
    accept();
}

/*
 * Collects a new password entered twice, in two boxes limited to OperatorLogin::kPasswordMaxLength
 * and laid out by PasswordBoxes. Save accepts the dialog only when newPasswordsMatch approves the
 * pair; otherwise it stays open. After acceptance the caller reads the result through newPassword.
 */
#include "windows/widgets/Unit_SetNewPWD.h"

#include "engine/core/Common.h"
#include "engine/core/OperatorLogin.h"
#include "windows/widgets/PasswordBoxes.h"

#include <QLineEdit>
#include <QPushButton>

TfrmSetNewPWD::TfrmSetNewPWD(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSetNewPWD"));
    setWindowTitle(QStringLiteral("设置新密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtNewPWD = PasswordBoxes::passwordBox(this, "edtNewPWD", OperatorLogin::kPasswordMaxLength);
    edtNewPWD2 = PasswordBoxes::passwordBox(this, "edtNewPWD2", OperatorLogin::kPasswordMaxLength);
    const PasswordBoxes::Buttons buttons = PasswordBoxes::layOut(
        *this, {{QStringLiteral("输入新密码"), edtNewPWD}, {QStringLiteral("再次输入新密码"), edtNewPWD2}});
    btnSave = buttons.save;
    btnClose = buttons.close;

    connect(btnSave, &QPushButton::clicked, this, &TfrmSetNewPWD::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmSetNewPWD::newPassword() const
{
    // Reads the first box only and drops leading and trailing spaces; the second box served just
    // for the match check.
    return edtNewPWD->text().trimmed();
}

void TfrmSetNewPWD::btnSaveClick()
{
    // No accept on a mismatch, so the operator can correct the entries in place.
    if (PasswordBoxes::newPasswordsMatch(edtNewPWD, edtNewPWD2))
        accept();
}

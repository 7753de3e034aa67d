#include "windows/widgets/Unit_ModPWD.h"

#include "engine/core/Common.h"
#include "engine/core/OperatorLogin.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
}

TfrmModPWD::TfrmModPWD(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmModPWD"));
    setWindowTitle(QStringLiteral("修改当前用户密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtCurUser = new QLineEdit(globals().sUserName.trimmed(), this);
    edtCurUser->setObjectName(QStringLiteral("edtCurUser"));
    edtCurUser->setReadOnly(true);
    edtOldPWD = new QLineEdit(this);
    edtOldPWD->setObjectName(QStringLiteral("edtOldPWD"));
    edtNewPWD = new QLineEdit(this);
    edtNewPWD->setObjectName(QStringLiteral("edtNewPWD"));
    edtNewPWD2 = new QLineEdit(this);
    edtNewPWD2->setObjectName(QStringLiteral("edtNewPWD2"));
    for (QLineEdit *e : {edtOldPWD, edtNewPWD, edtNewPWD2})
        e->setEchoMode(QLineEdit::Password);
    // A longer password could never be typed into the login box again.
    edtNewPWD->setMaxLength(OperatorLogin::kPasswordMaxLength);
    edtNewPWD2->setMaxLength(OperatorLogin::kPasswordMaxLength);

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("当前操作员"), edtCurUser);
    fields->addRow(QStringLiteral("旧密码"), edtOldPWD);
    fields->addRow(QStringLiteral("输入新密码"), edtNewPWD);
    fields->addRow(QStringLiteral("再次输入新密码"), edtNewPWD2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnSave, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnSave, &QPushButton::clicked, this, &TfrmModPWD::btnSaveClick);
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
    if (edtNewPWD->text().trimmed() != edtNewPWD2->text().trimmed()) {
        ShowWarning(QStringLiteral("两次输入的新密码不一致，请重新输入。"), kWarningTitle);
        edtNewPWD2->selectAll();
        edtNewPWD2->setFocus();
        return;
    }
    Settings &g = globals();
    try {
        g.sUserPwd = OperatorLogin::changePassword(*dm(), g.sUserCode, edtNewPWD->text());
    } catch (const SqlError &e) {
        ShowError(QStringLiteral("修改失败，错误信息：") + e.message(), QStringLiteral("错误提示"));
        return;
    }
    ShowInfo(QStringLiteral("已成功修改当前用户密码，请您记住新密码。"), QStringLiteral("友情提示"));
    accept();
}

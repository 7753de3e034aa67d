#include "windows/widgets/Unit_SetNewPWD.h"

#include "engine/core/Common.h"
#include "engine/core/OperatorLogin.h"
#include "windows/widgets/CommonDialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSetNewPWD::TfrmSetNewPWD(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSetNewPWD"));
    setWindowTitle(QStringLiteral("设置新密码"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtNewPWD = new QLineEdit(this);
    edtNewPWD->setObjectName(QStringLiteral("edtNewPWD"));
    edtNewPWD2 = new QLineEdit(this);
    edtNewPWD2->setObjectName(QStringLiteral("edtNewPWD2"));
    for (QLineEdit *e : {edtNewPWD, edtNewPWD2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(OperatorLogin::kPasswordMaxLength);
    }

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *fields = new QFormLayout;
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

    connect(btnSave, &QPushButton::clicked, this, &TfrmSetNewPWD::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmSetNewPWD::newPassword() const
{
    return edtNewPWD->text().trimmed();
}

void TfrmSetNewPWD::btnSaveClick()
{
    if (edtNewPWD->text().trimmed() != edtNewPWD2->text().trimmed()) {
        ShowWarning(QStringLiteral("两次输入的新密码不一致，请重新输入。"), QStringLiteral("系统警告"));
        edtNewPWD2->selectAll();
        edtNewPWD2->setFocus();
        return;
    }
    accept();
}

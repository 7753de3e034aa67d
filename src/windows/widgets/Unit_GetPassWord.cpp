/*
 * Password-recovery dialog. The operator's name, hint question and hint answer are checked against
 * the database through OperatorLogin, and only a matching triple leads to a TfrmSetNewPWD dialog
 * whose password replaces the stored one. Leaving the name box can fill the question box from the
 * database. Every database call goes through the shared data module from dm(), and an SqlError
 * ends the current step with an error box.
 */
#include "windows/widgets/Unit_GetPassWord.h"

#include "engine/core/OperatorLogin.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_SetNewPWD.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kFailedText = QStringLiteral("密码找回失败，请正确填入您的信息。");
} // namespace

TfrmGetPassWord::TfrmGetPassWord(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmGetPassWord"));
    setWindowTitle(QStringLiteral("找回密码"));
    // Fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtUserCode = new QLineEdit(this);
    edtUserCode->setObjectName(QStringLiteral("edtUserCode"));
    edtWen = new QLineEdit(this);
    edtWen->setObjectName(QStringLiteral("edtWen"));
    edtTi = new QLineEdit(this);
    edtTi->setObjectName(QStringLiteral("edtTi"));

    btnOK = new QPushButton(QStringLiteral("提交(&Y)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("操作员名称"), edtUserCode);
    fields->addRow(QStringLiteral("密码提示问题"), edtWen);
    fields->addRow(QStringLiteral("密码提示答案"), edtTi);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Not auto-default, so a focused button does not take a key press meant for FormKeyPress.
    for (QPushButton *b : {btnOK, btnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmGetPassWord::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
}

bool TfrmGetPassWord::FormKeyPress(QKeyEvent *event)
{
    QWidget *focused = focusWidget();
    // From the name box the focus jumps to the answer box, past the question box. From the answer
    // box the key submits through the OK button.
    if (focused == edtUserCode) {
        edtTi->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (focused == edtTi) {
        btnOK->click();
        return true;
    }
    return TfrmBase::FormKeyPress(event);
}

bool TfrmGetPassWord::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtUserCode && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control, not the window losing activation to a message.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtUserCodeExit();
    }
    return TfrmBase::eventFilter(watched, event);
}

void TfrmGetPassWord::edtUserCodeExit()
{
    const QString name = edtUserCode->text().trimmed();
    // A blank name makes no query and leaves the question box as it is.
    if (name.isEmpty())
        return;
    try {
        // On an SqlError the question box keeps its previous text.
        edtWen->setText(OperatorLogin::hintQuestionByName(*dm(), name));
    } catch (const SqlError &e) {
        ShowError(e.message(), kErrorTitle);
    }
}

void TfrmGetPassWord::btnOKClick()
{
    const struct {
        QLineEdit *box;
        const char *warning;
    } required[] = {
        {edtUserCode, "请输入操作员。"},
        {edtWen, "请输入密码提示问题。"},
        {edtTi, "请输入密码提示答案。"},
    };
    // Checked in the order name, question, answer. The first blank box gets its warning and the
    // focus, and nothing is sent.
    for (const auto &r : required) {
        if (r.box->text().trimmed().isEmpty()) {
            ShowWarning(QString::fromUtf8(r.warning), kWarningTitle);
            r.box->setFocus();
            return;
        }
    }

    // The values go to OperatorLogin as typed; only the emptiness check above trims them.
    const QString name = edtUserCode->text();
    const QString question = edtWen->text();
    const QString answer = edtTi->text();
    try {
        // The hint is checked before the new-password dialog opens. resetPasswordByHint then
        // checks it again with the same values, and its failure shows the same text.
        if (!OperatorLogin::hintMatches(*dm(), name, question, answer)) {
            ShowWarning(kFailedText, kWarningTitle);
            return;
        }
        // The old password is never shown: the operator sets a new one.
        TfrmSetNewPWD dialog(this);
        // Cancelling the new-password dialog ends recovery without any message.
        if (ModalSeam::exec(dialog) != QDialog::Accepted)
            return;
        if (!OperatorLogin::resetPasswordByHint(*dm(), name, question, answer, dialog.newPassword())) {
            ShowWarning(kFailedText, kWarningTitle);
            return;
        }
        ShowInfo(QStringLiteral("恭喜您！密码已重新设置成功，请记住新密码。"), QStringLiteral("友情提示"));
    } catch (const SqlError &e) {
        ShowError(QStringLiteral("找回失败：") + e.message(), kErrorTitle);
    }
}

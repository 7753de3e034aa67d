/*
 * Building blocks for the password dialogs: masked line edits, a form with Save and Close buttons
 * under it, and a check that the new password was typed the same way twice.
 */
#include "windows/widgets/PasswordBoxes.h"

#include "windows/widgets/CommonDialogs.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PasswordBoxes {

QLineEdit *passwordBox(QWidget *parent, const char *name, int maxLength)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

Buttons layOut(QDialog &dialog, const QList<QPair<QString, QWidget *>> &rows)
{
    // The names btnSave and btnClose matter: ApplyRightsToWindow leaves a control named btnClose
    // enabled even when rights cannot be read.
    Buttons made{new QPushButton(QStringLiteral("保存(&S)"), &dialog),
                 new QPushButton(QStringLiteral("关闭(&C)"), &dialog)};
    made.save->setObjectName(QStringLiteral("btnSave"));
    made.close->setObjectName(QStringLiteral("btnClose"));

    auto *fields = new QFormLayout;
    for (const auto &[caption, box] : rows)
        fields->addRow(caption, box);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {made.save, made.close}) {
        // Neither button becomes the default, so Enter in a field presses neither of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(&dialog);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    return made;
}

bool newPasswordsMatch(QLineEdit *newPassword, QLineEdit *again)
{
    // The comparison is made after trimming, so "abc " matches "abc".
    if (newPassword->text().trimmed() == again->text().trimmed())
        return true;
    ShowWarning(QStringLiteral("两次输入的新密码不一致，请重新输入。"), QStringLiteral("系统警告"));
    // The second box is selected and focused, so the next typing replaces its text.
    again->selectAll();
    again->setFocus();
    return false;
}

} // namespace PasswordBoxes

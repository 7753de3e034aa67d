#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// What the password dialogs share: boxes that never echo, the buttons and the layout, and the
// check that the new password was typed the same twice.
namespace PasswordBoxes {

// A box named `name` that never echoes what is typed; a `maxLength` of 0 keeps Qt's limit.
QLineEdit *passwordBox(QWidget *parent, const char *name, int maxLength);

struct Buttons {
    QPushButton *save;  // "保存(&S)", btnSave
    QPushButton *close; // "关闭(&C)", btnClose
};
// Makes the two buttons, then lays out the rows (caption and box) with the buttons under them,
// on the right.
Buttons layOut(QDialog &dialog, const QList<QPair<QString, QWidget *>> &rows);

// True when both boxes hold the same text (trimmed); else says so in a "系统警告" box and offers
// the second box again, selected.
bool newPasswordsMatch(QLineEdit *newPassword, QLineEdit *again);

} // namespace PasswordBoxes

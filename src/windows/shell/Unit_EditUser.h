#pragma once

#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Adds and edits one operator: an employee chosen from the employee picker, a password, a
// state, a password hint and a description. The caller creates the dialog, calls AddUser or
// EditUser (each shows it modally) and frees it.
class TfrmEditUser : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNoteMaxLength = 255;

    explicit TfrmEditUser(QWidget *parent = nullptr);

    void AddUser();
    // Loads the operator with this code (never his password) and shows the dialog.
    void EditUser(const QString &AUserCode);

    TOpType Opt = otAdd;
    QString FCode;

    QLineEdit *edtEmp = nullptr;
    QLineEdit *edtPwd1 = nullptr;
    QLineEdit *edtPwd2 = nullptr;
    QComboBox *cbbState = nullptr;
    QComboBox *cbbWen = nullptr;
    QLineEdit *edtTi = nullptr;
    QPlainTextEdit *mmNote = nullptr;
    QLabel *lblNote = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnExit = nullptr;

    void btnSaveClick();
    void btnExitClick();
    void edtEmpRightButtonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool CheckInput();
    bool edtPwd1KeyPress(QKeyEvent *event);
};

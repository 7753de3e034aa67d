/*
 * Declares the password-change window: public widget pointers and a single save handler that
 * checks the old password against the session before storing the new one.
 */
#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLineEdit;
class QPushButton;

// Changes the logged-in operator's own password.
class TfrmModPWD : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmModPWD(QWidget *parent = nullptr);

    QLineEdit *edtCurUser = nullptr;
    QLineEdit *edtOldPWD = nullptr;
    QLineEdit *edtNewPWD = nullptr;
    QLineEdit *edtNewPWD2 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void btnSaveClick();
};

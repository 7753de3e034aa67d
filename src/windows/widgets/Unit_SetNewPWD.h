#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLineEdit;
class QPushButton;

// Asks twice for the new password of a recovered account. It only gathers the password; the
// caller stores it.
class TfrmSetNewPWD : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmSetNewPWD(QWidget *parent = nullptr);

    // The trimmed new password, once the dialog was accepted.
    QString newPassword() const;

    QLineEdit *edtNewPWD = nullptr;
    QLineEdit *edtNewPWD2 = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void btnSaveClick();
};

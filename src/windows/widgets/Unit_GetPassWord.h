#pragma once

#include "windows/widgets/UnitBaseForm.h"

class QLineEdit;
class QPushButton;

// Password recovery from the login window: the operator's name, hint question and answer let
// him set a new password (the old one is never shown; only its hash is stored).
class TfrmGetPassWord : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmGetPassWord(QWidget *parent = nullptr);

    QLineEdit *edtUserCode = nullptr;
    QLineEdit *edtWen = nullptr;
    QLineEdit *edtTi = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    bool FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void edtUserCodeExit();
    void btnOKClick();
};

#pragma once

#include "windows/widgets/UnitBaseForm.h"

class AccountSetRegistry;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Creates a local account set: a copy of the template and its registry row.
class TfrmAddDB : public TfrmBase {
    Q_OBJECT
public:
    static constexpr int kWidth = 305;
    static constexpr int kHeight = 125;

    explicit TfrmAddDB(AccountSetRegistry &registry, QWidget *parent = nullptr);

    void btnOKClick();

    QLabel *lblName;
    QLineEdit *edtName;
    QLabel *lblNote;
    QPlainTextEdit *memNote;
    QPushButton *btnOK;
    QPushButton *btnCancel;

private:
    AccountSetRegistry &m_registry;
};

#pragma once

#include "engine/money/AccountStore.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settlement account dialog, opened only by the account list: a new account (the dialog
// stays for the next one after each save) or the list's current account, whose code is changed
// only through "修改编码", everywhere at once. The caller creates it, calls AddRecord or
// EditRecord (each returns when the modal dialog closes) and frees it.
class TfrmEditBank : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    explicit TfrmEditBank(QWidget *parent = nullptr);

    bool CheckInput() override;
    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    void AddRecord() override;
    // Loads the account of that code and shows the dialog; reports an account that is gone.
    void EditRecord(const QString &ACode) override;
    void btnEditCodeClick();

    QPushButton *btnEditCode;
    QLineEdit *edtName;
    QLineEdit *edtInitMoney;
    QComboBox *cbbState;
    QLineEdit *edtNote;
    QLabel *lblName;
    QLabel *lblInitMoney;
    QLabel *Label1; // "使用状态"
    QLabel *lblNote;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The labels take the titles the open account list gives its columns.
    void ApplyListCaptions();
    AccountRecord gather() const;
};

#pragma once

#include "engine/money/AccountStore.h"
#include "windows/masterdata/RecordEditor.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The settlement account dialog, opened only by the account list: a new account (the dialog
// stays for the next one after each save) or the list's current account, whose code is changed
// only through "修改编码", everywhere at once. The caller creates it, calls AddRecord or
// EditRecord (the account of that code; an account that is gone is reported) and frees it.
class TfrmEditBank : public RecordEditor {
    Q_OBJECT
public:
    explicit TfrmEditBank(QWidget *parent = nullptr);

    bool CheckInput() override;

    QLineEdit *edtName;
    QLineEdit *edtInitMoney;
    QComboBox *cbbState;
    QLineEdit *edtNote;
    QLabel *lblName;
    QLabel *lblInitMoney;
    QLabel *Label1; // "使用状态"
    QLabel *lblNote;

protected:
    void startNew() override;
    bool readStored(const QString &code) override;
    bool insertRecord() override;
    void updateRecord() override;

private:
    AccountRecord gather() const;
};

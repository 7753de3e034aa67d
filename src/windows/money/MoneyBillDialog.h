#pragma once

#include "engine/money/MoneyBillStore.h"
#include "engine/money/MoneyKind.h"
#include "windows/widgets/UnitBaseBaseInfoInputForm.h"

class QAction;
class AccountComboBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The entry dialog of a single-table money document: advance receipts and payments, income and
// expense, opening receivables and payables. The kind says which fields it has: the account
// (picked from the accounts in use), the partner and the handler (from their pickers only),
// the income-or-expense type and fee type, and whether documents are drafts to approve. Its list
// creates it, calls AddRecord or EditRecord (each returns when the modal dialog closes) and frees
// it.
//
// A draft is approved here only after it was saved in this dialog, and what is posted is what
// was saved, whatever was typed since.
class TfrmMoneyBillDialog : public TfrmBaseBaseInfoInput {
    Q_OBJECT
public:
    ~TfrmMoneyBillDialog() override;

    const MoneyKind &kind() const { return m_kind; }

    // A new document, then the dialog is shown.
    void AddRecord() override;
    // The stored document of that number, then the dialog is shown; nothing when it is gone.
    void EditRecord(const QString &ACode) override;
    bool CheckInput() override;
    bool SaveNewRecord() override;
    bool SaveEditRecord() override;
    void btnSaveClick() override;
    void btnAddClick() override;
    void btnSHClick();
    bool AuditBill();
    // Empties the document for the next one (the income-or-expense type stays).
    void NewBill();

    void edtCustomRightButtonClick();
    // Shows the partner as its picker does ("K1)东方商行"); an empty one names none.
    void choosePartner(const QString &code, const QString &name);
    void edtManRightButtonClick();
    void edtFeeTypeRightButtonClick();

    // The shown document has been saved since the dialog opened or since the last "新增".
    bool FIfSave = false;

    QDateEdit *dDate;
    AccountComboBox *edtBank = nullptr;
    QComboBox *cbbSZType = nullptr;
    QLineEdit *edtFeeType = nullptr;
    QLineEdit *edtCustom = nullptr;
    QLineEdit *edtMoney;
    QLineEdit *edtMan;
    QPlainTextEdit *edtNote;
    QPushButton *btnSH = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // amountCaption: "本次金额", "期初金额", "收支金额".
    TfrmMoneyBillDialog(const MoneyKind &kind, const QString &amountCaption, QWidget *parent);

private:
    MoneyBill gather() const;

    MoneyKind m_kind;
    QString m_amountCaption;
    // The partner chosen: its code and name.
    QString m_partnerCode;
    QString m_partnerName;
};

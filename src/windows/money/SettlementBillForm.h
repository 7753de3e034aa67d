#pragma once

#include "engine/core/Decimal.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillEditor.h"
#include "engine/money/Settlement.h"
#include "windows/documents/UnitBaseBillForm.h"

class QAction;
class QCheckBox;
class AccountComboBox;
class QLabel;
class QLineEdit;

// The entry window of a sales receipt or a purchase payment: the partner (from its picker, with
// its advance balance), the account, whether the advance balance pays, and one line per settled
// document, filled from the unsettled-document picker with the document's open amount; only a
// line's amount and note are typed. Saving stores the document unapproved; approving it here
// (right after the save) or from the list settles the documents through the one settlement
// posting. Its list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it
// modally) and frees it.
class TfrmSettlementBill : public TfrmBaseBillForm {
    Q_OBJECT
public:
    // What the two kinds call their things.
    struct Texts {
        QString partyCaption;     // "客户名称"
        QString balanceCaption;   // "预收余额"
        QString fromAdvance;      // "预收款余额结算"
        QString choosePartyFirst; // "请选择本次收款的客户。"
        QString partyMissing;     // "请选择待收款的客户。"
        QString balanceShort;     // "客户预收款余额不足结算本次单据，请取消使用预收款结算。"
        QString loadFailed;       // "获取该收款单据失败。"
        QString printType;        // "btSXSK"
        QList<int> columnWidths;
    };

    ~TfrmSettlementBill() override;

    const Settlement &settlement() const { return m_settlement; }

    void InitGrid() override;
    bool AuditBill() override;
    bool SaveNewBill() override;
    bool SaveEditBill() override;
    void PrintBill() override;
    bool CheckBill() override;
    bool NewBill() override;
    void AddRecord() override;
    void EditRecord(const QString &ABillCode) override;
    void ViewRecord(const QString &ABillCode) override;
    void mmDelClick() override;
    // The operator's rights under the kind's module key apply to the form.
    void FormShow() override;
    // The typed columns (amount and note) in red on white, the others on grey, all centred.
    CellStyle cellStyle(int col, int row) const override;

    void edtCustomNameRightButtonClick();
    // The partner's open documents from the picker into the lines.
    void btnSelectSPClick();
    // Shows the total of the complete lines.
    void strGridClick();
    // Shows the partner in the header as the partner picker does.
    void choosePartner(const BillPartner &partner);

    QLabel *lbCustom;
    QLineEdit *edtCustomName;
    QAction *edtCustomNameButton;
    QLabel *lbBank;
    AccountComboBox *cbbBank;
    QLabel *lbYs;
    QLineEdit *edtYs;
    QCheckBox *btnYsMoney;
    QLabel *lbMoney;
    QLineEdit *edtMoney;

protected:
    TfrmSettlementBill(const Settlement &settlement, const QString &windowName, Texts texts, QWidget *parent);

private:
    QString partnerCode() const;
    // Shows the partner's advance balance ("MoneySet"); 0 when the advance does not pay.
    void showAdvanceBalance();
    // Writes what the header shows into the document.
    void writeHeader();
    bool loadBill(const QString &ABillCode);

    const Settlement &m_settlement;
    Texts m_texts;
    BillEditor m_editor;
};

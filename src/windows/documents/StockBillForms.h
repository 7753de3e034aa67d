#pragma once

#include "windows/documents/TradeBillForm.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

// The entry window of the stock documents (other receipts and issues, warehouse transfers): the
// document form on the twelve-column lines, without trade terms. Common to them: the totals of
// quantity and amount, the stock question on the warehouse goods leave.
//
// An other receipt or issue: an optional partner, one warehouse and the receipt or issue type
// from its lookup list; "更多" may take the lines of an other receipt.
class TfrmInOutBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    // What tells the receipt from the issue.
    struct InOut {
        QString typeCaption;        // "入库类型"
        int typeList = 10;          // lookup list of the types
        bool takesReceipts = false; // "从其它入库单中选择"
    };

    ~TfrmInOutBill() override;

    QLabel *lbInOutType;
    QLineEdit *edtInOutType;
    QAction *edtInOutTypeButton;

    void edtInOutTypeRightButtonClick();
    // "从其它入库单中选择": the chosen lines of an other receipt replace the lines; the header stays.
    void N4Click();

protected:
    TfrmInOutBill(const BillKind &kind, const QString &windowName, Texts texts, InOut inOut, QWidget *parent);

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
    void goToOwnField(const QString &column) override;

private:
    InOut m_inOut;
};

// A warehouse transfer: goods leave the issuing warehouse (the header's warehouse box) and enter
// the receiving one, which must be another.
class TfrmTransferBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    ~TfrmTransferBill() override;

    QLabel *lbInStock;
    QComboBox *cbbInStock;

protected:
    TfrmTransferBill(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent);

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
    void goToOwnField(const QString &column) override;

private:
    QString receivingWarehouse() const;
};

namespace StockBillForms {

// The twelve-column lines' widths.
QList<int> columnWidths();

} // namespace StockBillForms

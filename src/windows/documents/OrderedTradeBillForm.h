#pragma once

#include "windows/documents/TradeBillForm.h"

class QAction;
class QLabel;
class QLineEdit;

// The entry window of a trade document that can be made from an order (sales deliveries,
// purchase receipts): the trade form with the invoice number and the number of the order it
// fulfils, whose button takes the header and the open lines of an approved order of the partner.
class TfrmOrderedTradeBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    ~TfrmOrderedTradeBill() override;

    QLabel *lbFPCode;
    QLineEdit *edtFPCode;
    QLabel *lbDBillCode;
    QLineEdit *edtDBillCode;
    QAction *edtDBillCodeButton;

    // The order pick-up.
    void edtDBillCodeRightButtonClick();

protected:
    TfrmOrderedTradeBill(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent);

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
};

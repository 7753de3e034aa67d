#pragma once

#include "windows/documents/TradeBillForm.h"

class QLabel;
class QLineEdit;

// The entry window of a return (sales returns, purchase returns): the trade form with the invoice
// number and a free-text order number, without a line discount or a discount on the whole
// return; "更多" takes the lines of a document of the source kind, the header stays.
class TfrmReturnBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    ~TfrmReturnBill() override;

    QLabel *lbFPCode;
    QLineEdit *edtFPCode;
    QLabel *lbDBillCode;
    QLineEdit *edtDBillCode;

    // N4 of the base's "更多" menu: the chosen lines of a source document replace the lines.
    void N4Click();

protected:
    // sourceKind: the documents whose lines a return takes; takeCaption: N4's caption.
    TfrmReturnBill(const BillKind &kind, const QString &windowName, Texts texts, const BillKind &sourceKind,
                   const QString &takeCaption, QWidget *parent);

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;

private:
    const BillKind &m_sourceKind;
};

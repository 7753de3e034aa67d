#pragma once

#include "documents/TradeBillForm.h"

class QAction;
class QLabel;
class QLineEdit;

// The sales return entry window: goods a customer sends back into one of the firm's warehouses.
// The return list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it modally)
// and frees it when it returns. Beyond the trade form it has the invoice number and a free-text
// order number; it has no line discount, no discount on the whole return and no stock question,
// and the "更多" menu takes the lines of a sales delivery.
class TfrmSXTHBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    explicit TfrmSXTHBill(QWidget *parent = nullptr);
    ~TfrmSXTHBill() override;

    QLabel *lbFPCode;
    QLineEdit *edtFPCode;
    QLabel *lbDBillCode;
    QLineEdit *edtDBillCode;

    // "从销售送货单中选择" (N4 of the base's "更多" menu): the chosen lines of a delivery replace
    // the return's lines; the header stays.
    void N4Click();

protected:
    void clearOwnHeader() override;
    void loadOwnHeader(const DataSet &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
};

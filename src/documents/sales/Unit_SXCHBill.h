#pragma once

#include "documents/TradeBillForm.h"

class QLabel;
class QLineEdit;

// The sales delivery entry window: goods leaving one of the firm's warehouses for a customer.
// The list window creates it, calls AddRecord, EditRecord, ViewRecord or CopyRecord (each shows
// it modally) and frees it when it returns. Beyond the trade form it has the invoice number and
// the number of the order it delivers.
class TfrmSXCHBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    explicit TfrmSXCHBill(QWidget *parent = nullptr);
    ~TfrmSXCHBill() override;

    QLabel *lbFPCode;
    QLineEdit *edtFPCode;
    QLabel *lbDBillCode;
    QLineEdit *edtDBillCode;

protected:
    void clearOwnHeader() override;
    void loadOwnHeader(const DataSet &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
};

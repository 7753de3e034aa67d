#pragma once

#include "documents/TradeBillForm.h"

class QDateEdit;
class QLabel;

// The customer order entry window: goods a customer has ordered, to be delivered later by sales
// deliveries made from the order. The order list creates it, calls AddRecord, EditRecord,
// ViewRecord or CopyRecord (each shows it modally) and frees it when it returns. Beyond the
// trade form it has the promised delivery date; its grid shows each line's delivered quantity.
class TfrmSXCHDBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    explicit TfrmSXCHDBill(QWidget *parent = nullptr);
    ~TfrmSXCHDBill() override;

    QLabel *lbODate;
    QDateEdit *oDate;

protected:
    void clearOwnHeader() override;
    void loadOwnHeader(const DataSet &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
};

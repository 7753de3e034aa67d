#pragma once

#include "windows/documents/TradeBillForm.h"

class QDateEdit;
class QLabel;

// The entry window of an order (customer orders, purchase orders): goods ordered now and
// delivered later by documents made from the order. Beyond the trade form it has the promised
// delivery date; its grid shows each line's delivered quantity.
class TfrmOrderBill : public TfrmTradeBillForm {
    Q_OBJECT
public:
    ~TfrmOrderBill() override;

    QLabel *lbODate;
    QDateEdit *oDate;

protected:
    TfrmOrderBill(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent);

    void clearOwnHeader() override;
    void loadOwnHeader(const BillHeader &header, bool asCopy) override;
    void collectOwnHeader(BillRow &header) const override;
    QList<QWidget *> ownInputs() const override;
    QList<std::pair<QLabel *, const char *>> ownCaptionLabels() const override;
};

#pragma once

#include "windows/money/SettlementBillForm.h"

// The sales receipt entry window: money from a customer settling its deliveries, returns and
// opening receivable.
class TfrmSXSKBill : public TfrmSettlementBill {
    Q_OBJECT
public:
    explicit TfrmSXSKBill(QWidget *parent = nullptr);
};

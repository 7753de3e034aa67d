#pragma once

#include "windows/money/SettlementBillForm.h"

// The purchase payment entry window: money to a supplier settling its purchase receipts,
// returns and opening payable.
class TfrmJHFKBill : public TfrmSettlementBill {
    Q_OBJECT
public:
    explicit TfrmJHFKBill(QWidget *parent = nullptr);
};

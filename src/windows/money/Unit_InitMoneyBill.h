#pragma once

#include "windows/money/MoneyBillDialog.h"

// The opening receivable (iBillType 1) or payable (2) dialog: one per partner, no approval.
class TfrmInitMoneyBill : public TfrmMoneyBillDialog {
    Q_OBJECT
public:
    TfrmInitMoneyBill(int iBillType, QWidget *parent = nullptr);

    const int iBillType;
};

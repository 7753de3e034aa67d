#pragma once

#include "windows/money/MoneyBillDialog.h"

// The advance receipt (iBillType 1) or advance payment (2) dialog: partner, account, amount and
// handler; saved as a draft and approved here or in its list.
class TfrmYsYfMoneyBill : public TfrmMoneyBillDialog {
    Q_OBJECT
public:
    TfrmYsYfMoneyBill(int iBillType, QWidget *parent = nullptr);

    const int iBillType;
};

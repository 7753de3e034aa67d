#pragma once

#include "windows/money/MoneyBillDialog.h"

// The daily income and expense dialog: account, income or expense, fee type, amount, handler;
// saved as a draft and approved here or in its list.
class TfrmSZBill : public TfrmMoneyBillDialog {
    Q_OBJECT
public:
    explicit TfrmSZBill(QWidget *parent = nullptr);
};

#pragma once

#include "windows/money/MoneyListForm.h"

// "客户预收款管理": the customers' advance receipts.
class TfrmYsMoney : public TfrmMoneyList {
    Q_OBJECT
public:
    explicit TfrmYsMoney(QWidget *parent = nullptr);
};

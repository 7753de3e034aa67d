#pragma once

#include "windows/money/MoneyListForm.h"

// "期初应收款管理": the opening receivables, fixed once a receipt names them.
class TfrmInitGetMoney : public TfrmMoneyList {
    Q_OBJECT
public:
    explicit TfrmInitGetMoney(QWidget *parent = nullptr);
};

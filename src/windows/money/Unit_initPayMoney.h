#pragma once

#include "windows/money/MoneyListForm.h"

// "期初应付款管理": the opening payables, fixed once a payment names them.
class TfrmInitPayMoney : public TfrmMoneyList {
    Q_OBJECT
public:
    explicit TfrmInitPayMoney(QWidget *parent = nullptr);
};

#pragma once

#include "windows/money/MoneyListForm.h"

// "供应商预付款管理": the advance payments to suppliers.
class TfrmYfMoney : public TfrmMoneyList {
    Q_OBJECT
public:
    explicit TfrmYfMoney(QWidget *parent = nullptr);
};

#pragma once

#include "windows/money/MoneyListForm.h"

// "日常收支管理": the daily income and expense, all or of one type.
class TfrmSZMoney : public TfrmMoneyList {
    Q_OBJECT
public:
    explicit TfrmSZMoney(QWidget *parent = nullptr);
};

#pragma once

#include "windows/money/SettlementList.h"

// "采购付款单管理": the list of purchase payments.
class TfrmJHFK : public TfrmSettlementList {
    Q_OBJECT
public:
    explicit TfrmJHFK(QWidget *parent = nullptr);
};

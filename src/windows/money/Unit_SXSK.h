#pragma once

#include "windows/money/SettlementList.h"

// "销售收款单管理": the list of sales receipts.
class TfrmSXSK : public TfrmSettlementList {
    Q_OBJECT
public:
    explicit TfrmSXSK(QWidget *parent = nullptr);
};

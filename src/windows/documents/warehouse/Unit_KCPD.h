#pragma once

#include "windows/documents/TradeListForm.h"

// The list of stock-takes ("仓库盘点管理"): the trade list with the stock-take's columns.
class TfrmKCPD : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmKCPD(QWidget *parent = nullptr);
};

#pragma once

#include "windows/documents/TradeListForm.h"

// The list of purchase returns: the trade list with the return's columns, without "复制新增".
class TfrmCKTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKTH(QWidget *parent = nullptr);
};

#pragma once

#include "windows/documents/SettledTradeList.h"

// The list of purchase receipts: the settled trade list with the receipt's columns.
class TfrmCKJH : public TfrmSettledTradeList {
    Q_OBJECT
public:
    explicit TfrmCKJH(QWidget *parent = nullptr);
};

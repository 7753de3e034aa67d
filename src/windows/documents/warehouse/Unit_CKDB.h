#pragma once

#include "windows/documents/TradeListForm.h"

// The list of warehouse transfers: the trade list with the transfer's columns and search fields.
class TfrmCKDB : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKDB(QWidget *parent = nullptr);
};

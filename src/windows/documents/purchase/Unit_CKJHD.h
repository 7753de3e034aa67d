#pragma once

#include "windows/documents/OrderListForm.h"

// The list of purchase orders: the order list with the purchase order's columns.
class TfrmCKJHD : public TfrmOrderList {
    Q_OBJECT
public:
    explicit TfrmCKJHD(QWidget *parent = nullptr);
};

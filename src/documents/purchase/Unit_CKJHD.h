#pragma once

#include "documents/OrderListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of purchase orders: the order list with the purchase order's columns.
class TfrmCKJHD : public TfrmOrderList {
    Q_OBJECT
public:
    explicit TfrmCKJHD(QWidget *parent = nullptr);
    ~TfrmCKJHD() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmCKJHD> frmCKJHD;

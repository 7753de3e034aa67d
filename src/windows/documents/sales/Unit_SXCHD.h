#pragma once

#include "windows/documents/OrderListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of customer orders: the order list with the customer order's columns.
class TfrmSXCHD : public TfrmOrderList {
    Q_OBJECT
public:
    explicit TfrmSXCHD(QWidget *parent = nullptr);
    ~TfrmSXCHD() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open order list, or null.
inline QPointer<TfrmSXCHD> frmSXCHD;

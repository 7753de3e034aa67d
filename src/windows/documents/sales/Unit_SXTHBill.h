#pragma once

#include "windows/documents/ReturnBillForm.h"

// The sales return entry window: goods a customer sends back into one of the firm's warehouses.
// The return list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it modally)
// and frees it when it returns. It has no stock question; "更多" takes the lines of a sales
// delivery.
class TfrmSXTHBill : public TfrmReturnBill {
    Q_OBJECT
public:
    explicit TfrmSXTHBill(QWidget *parent = nullptr);
};

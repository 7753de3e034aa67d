#pragma once

#include "windows/documents/OrderBillForm.h"

// The purchase order entry window: goods ordered from a supplier, received later by purchase
// receipts made from the order. The order list creates it, calls AddRecord, EditRecord,
// ViewRecord or CopyRecord (each shows it modally) and frees it when it returns.
class TfrmCKJHDBill : public TfrmOrderBill {
    Q_OBJECT
public:
    explicit TfrmCKJHDBill(QWidget *parent = nullptr);
};

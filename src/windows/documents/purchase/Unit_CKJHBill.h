#pragma once

#include "windows/documents/OrderedTradeBillForm.h"

// The purchase receipt entry window: goods from a supplier into one of the firm's warehouses,
// valued at their discounted price. The receipt list creates it, calls AddRecord, EditRecord,
// ViewRecord or CopyRecord (each shows it modally) and frees it when it returns; the order
// number's button takes the open lines of an approved purchase order of the supplier.
class TfrmCKJHBill : public TfrmOrderedTradeBill {
    Q_OBJECT
public:
    explicit TfrmCKJHBill(QWidget *parent = nullptr);
};

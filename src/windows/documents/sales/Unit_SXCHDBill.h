#pragma once

#include "windows/documents/OrderBillForm.h"

// The customer order entry window: goods a customer has ordered, to be delivered later by sales
// deliveries made from the order. The order list creates it, calls AddRecord, EditRecord,
// ViewRecord or CopyRecord (each shows it modally) and frees it when it returns.
class TfrmSXCHDBill : public TfrmOrderBill {
    Q_OBJECT
public:
    explicit TfrmSXCHDBill(QWidget *parent = nullptr);
};

#pragma once

#include "windows/documents/StockBillForms.h"

// The other issue entry window: goods issued from one of the firm's warehouses outside trade; the
// partner is optional, saving asks before a line takes out more than the warehouse holds, and
// "更多" takes the lines of an other receipt. Its list creates it, calls AddRecord, EditRecord or
// ViewRecord (each shows it modally) and frees it when it returns.
class TfrmSPCKBill : public TfrmInOutBill {
    Q_OBJECT
public:
    explicit TfrmSPCKBill(QWidget *parent = nullptr);
};

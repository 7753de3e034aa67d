#pragma once

#include "windows/documents/StockBillForms.h"

// The other receipt entry window: goods received into one of the firm's warehouses outside trade,
// at their line price; the partner is optional. Its list creates it, calls AddRecord, EditRecord
// or ViewRecord (each shows it modally) and frees it when it returns.
class TfrmSPRKBill : public TfrmInOutBill {
    Q_OBJECT
public:
    explicit TfrmSPRKBill(QWidget *parent = nullptr);
};

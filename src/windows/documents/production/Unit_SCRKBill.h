#pragma once

#include "windows/documents/ProductionBillForm.h"

// The production receipt entry window: finished goods a department delivers into a warehouse at their production cost. Its list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it
// modally) and frees it when it returns.
class TfrmSCRKBill : public TfrmProductionBill {
    Q_OBJECT
public:
    explicit TfrmSCRKBill(QWidget *parent = nullptr);
};

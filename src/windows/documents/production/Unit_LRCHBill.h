#pragma once

#include "windows/documents/ProductionBillForm.h"

// The material issue entry window: materials issued from a warehouse to a department for production; saving asks before a line takes out more than the warehouse holds, and "更多" takes the materials of a bill of materials. Its list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it
// modally) and frees it when it returns.
class TfrmLRCHBill : public TfrmProductionBill {
    Q_OBJECT
public:
    explicit TfrmLRCHBill(QWidget *parent = nullptr);
};

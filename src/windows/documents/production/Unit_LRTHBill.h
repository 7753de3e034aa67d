#pragma once

#include "windows/documents/ProductionBillForm.h"

// The material return entry window: materials a department gives back into a warehouse; "更多" takes the lines of a material issue. Its list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it
// modally) and frees it when it returns.
class TfrmLRTHBill : public TfrmProductionBill {
    Q_OBJECT
public:
    explicit TfrmLRTHBill(QWidget *parent = nullptr);
};

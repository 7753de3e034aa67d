#pragma once

#include "windows/documents/ReturnBillForm.h"

// The purchase return entry window: goods sent back to a supplier out of one of the firm's
// warehouses, at their return price. The return list creates it, calls AddRecord, EditRecord or
// ViewRecord (each shows it modally) and frees it when it returns. Saving asks before a line
// takes out more than the warehouse holds; "更多" takes the lines of a purchase receipt.
class TfrmCKTHBill : public TfrmReturnBill {
    Q_OBJECT
public:
    explicit TfrmCKTHBill(QWidget *parent = nullptr);
};

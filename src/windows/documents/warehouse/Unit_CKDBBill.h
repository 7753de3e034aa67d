#pragma once

#include "windows/documents/StockBillForms.h"

// The warehouse transfer entry window: goods moved from one of the firm's warehouses to another.
// The transfer list creates it, calls AddRecord, EditRecord or ViewRecord (each shows it
// modally) and frees it when it returns.
class TfrmCKDBBill : public TfrmTransferBill {
    Q_OBJECT
public:
    explicit TfrmCKDBBill(QWidget *parent = nullptr);
};

#pragma once

#include "windows/documents/AssemblyBillForm.h"

// The disassembly entry window: a product taken out of one warehouse and taken apart into
// materials, each received into its own warehouse at its line's price.
class TfrmSpCXBill : public TfrmAssemblyBill {
    Q_OBJECT
public:
    explicit TfrmSpCXBill(QWidget *parent = nullptr);
};

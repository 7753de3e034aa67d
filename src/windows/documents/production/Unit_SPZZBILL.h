#pragma once

#include "windows/documents/AssemblyBillForm.h"

// The assembly entry window: materials, each from its own warehouse, made into a product received
// into one warehouse at their cost.
class TfrmSpZZBill : public TfrmAssemblyBill {
    Q_OBJECT
public:
    explicit TfrmSpZZBill(QWidget *parent = nullptr);
};

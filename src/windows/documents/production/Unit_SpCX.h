#pragma once

#include "windows/documents/AssemblyListForm.h"

// "产品拆卸单管理": the list of disassemblies.
class TfrmSpCX : public TfrmAssemblyList {
    Q_OBJECT
public:
    explicit TfrmSpCX(QWidget *parent = nullptr);
};

#pragma once

#include "windows/documents/AssemblyListForm.h"

// "产品组装单管理": the list of assemblies.
class TfrmSPZZ : public TfrmAssemblyList {
    Q_OBJECT
public:
    explicit TfrmSPZZ(QWidget *parent = nullptr);
};

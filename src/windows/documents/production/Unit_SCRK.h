#pragma once

#include "windows/documents/ProductionListForm.h"

// The list of production receipts: the production list under its own captions.
class TfrmSCRK : public TfrmProductionList {
    Q_OBJECT
public:
    explicit TfrmSCRK(QWidget *parent = nullptr);
};

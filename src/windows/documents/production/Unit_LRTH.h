#pragma once

#include "windows/documents/ProductionListForm.h"

// The list of material returns: the production list under its own captions.
class TfrmLRTH : public TfrmProductionList {
    Q_OBJECT
public:
    explicit TfrmLRTH(QWidget *parent = nullptr);
};

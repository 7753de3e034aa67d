#pragma once

#include "windows/documents/ProductionListForm.h"

// The list of material issues: the production list under its own captions.
class TfrmLRCH : public TfrmProductionList {
    Q_OBJECT
public:
    explicit TfrmLRCH(QWidget *parent = nullptr);
};

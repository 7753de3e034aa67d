#pragma once

#include "windows/documents/InOutListForm.h"

// The list of other receipts: the in/out list under its own captions.
class TfrmSPRK : public TfrmInOutList {
    Q_OBJECT
public:
    explicit TfrmSPRK(QWidget *parent = nullptr);
};

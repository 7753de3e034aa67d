#pragma once

#include "windows/documents/InOutListForm.h"

// The list of other issues: the in/out list under its own captions.
class TfrmSPCK : public TfrmInOutList {
    Q_OBJECT
public:
    explicit TfrmSPCK(QWidget *parent = nullptr);
};

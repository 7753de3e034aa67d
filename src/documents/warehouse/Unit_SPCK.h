#pragma once

#include "documents/InOutListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of other issues: the in/out list under its own captions.
class TfrmSPCK : public TfrmInOutList {
    Q_OBJECT
public:
    explicit TfrmSPCK(QWidget *parent = nullptr);
    ~TfrmSPCK() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmSPCK> frmSPCK;

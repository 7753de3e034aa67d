#pragma once

#include "documents/InOutListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of other receipts: the in/out list under its own captions.
class TfrmSPRK : public TfrmInOutList {
    Q_OBJECT
public:
    explicit TfrmSPRK(QWidget *parent = nullptr);
    ~TfrmSPRK() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmSPRK> frmSPRK;

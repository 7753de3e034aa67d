#pragma once

#include "documents/ProductionListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of production receipts: the production list under its own captions.
class TfrmSCRK : public TfrmProductionList {
    Q_OBJECT
public:
    explicit TfrmSCRK(QWidget *parent = nullptr);
    ~TfrmSCRK() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmSCRK> frmSCRK;

#pragma once

#include "documents/ProductionListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of material returns: the production list under its own captions.
class TfrmLRTH : public TfrmProductionList {
    Q_OBJECT
public:
    explicit TfrmLRTH(QWidget *parent = nullptr);
    ~TfrmLRTH() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmLRTH> frmLRTH;

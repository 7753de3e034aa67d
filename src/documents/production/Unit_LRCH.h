#pragma once

#include "documents/ProductionListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of material issues: the production list under its own captions.
class TfrmLRCH : public TfrmProductionList {
    Q_OBJECT
public:
    explicit TfrmLRCH(QWidget *parent = nullptr);
    ~TfrmLRCH() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmLRCH> frmLRCH;

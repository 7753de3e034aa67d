#pragma once

#include "windows/documents/SettledTradeList.h"

#include <QPointer>

class QCloseEvent;

// The list of sales deliveries: the settled trade list with the delivery's columns.
class TfrmSXCH : public TfrmSettledTradeList {
    Q_OBJECT
public:
    explicit TfrmSXCH(QWidget *parent = nullptr);
    ~TfrmSXCH() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open delivery list, or null.
inline QPointer<TfrmSXCH> frmSXCH;

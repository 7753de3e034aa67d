#pragma once

#include "documents/SettledTradeList.h"

#include <QPointer>

class QCloseEvent;

// The list of purchase receipts: the settled trade list with the receipt's columns.
class TfrmCKJH : public TfrmSettledTradeList {
    Q_OBJECT
public:
    explicit TfrmCKJH(QWidget *parent = nullptr);
    ~TfrmCKJH() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmCKJH> frmCKJH;

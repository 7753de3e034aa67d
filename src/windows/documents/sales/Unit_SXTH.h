#pragma once

#include "windows/documents/TradeListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of sales returns: the trade list with the return's columns and search fields.
class TfrmSXTH : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmSXTH(QWidget *parent = nullptr);
    ~TfrmSXTH() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open return list, or null.
inline QPointer<TfrmSXTH> frmSXTH;

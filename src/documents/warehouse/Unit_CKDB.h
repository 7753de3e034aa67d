#pragma once

#include "documents/TradeListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of warehouse transfers: the trade list with the transfer's columns and search fields.
class TfrmCKDB : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmCKDB(QWidget *parent = nullptr);
    ~TfrmCKDB() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmCKDB> frmCKDB;

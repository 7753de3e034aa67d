#pragma once

#include "documents/TradeListForm.h"

#include <QPointer>

class QCloseEvent;

// The list of stock-takes ("仓库盘点管理"): the trade list with the stock-take's columns.
class TfrmKCPD : public TfrmTradeList {
    Q_OBJECT
public:
    explicit TfrmKCPD(QWidget *parent = nullptr);
    ~TfrmKCPD() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The open list, or null.
inline QPointer<TfrmKCPD> frmKCPD;

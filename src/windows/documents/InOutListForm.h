#pragma once

#include "windows/documents/TradeListForm.h"

// The list of other receipts or other issues: the trade list with their columns and search
// fields, which differ only in a few captions.
class TfrmInOutList : public TfrmTradeList {
    Q_OBJECT
public:
    struct Captions {
        QString billCode;  // "单据编码"
        QString type;      // "入库类型"
        QString warehouse; // "仓库名称"
    };

protected:
    TfrmInOutList(const BillKind &kind, const QString &printType, Captions captions, FormFactory createForm,
                  QWidget *parent);
};

#pragma once

#include "windows/documents/TradeListForm.h"

// The list of material issues, material returns or production receipts: the trade list with the
// columns of the production documents; the department is a search field, not a column.
class TfrmProductionList : public TfrmTradeList {
    Q_OBJECT
public:
    struct Captions {
        QString billCode;     // "单据编码"
        QString person;       // "领料人"
        QString note;         // "搞要说明"
        QString warehouse;    // "发料仓库"
        QString deptSearch;   // "领用部门"
        QString personSearch; // "领用人"
    };

protected:
    TfrmProductionList(const BillKind &kind, const QString &printType, Captions captions, FormFactory createForm,
                       QWidget *parent);

    // The department is stored as its class number.
    void narrowFilter(ListFilter &filter) const override;
};

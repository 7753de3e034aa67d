#pragma once

#include "windows/documents/TradeListForm.h"

// The list of assemblies or disassemblies: the product of each document with its quantity and
// cost, and underneath the materials of the current one with their warehouses. Approval posts
// the stored document (the product in its warehouse, each material in its own).
class TfrmAssemblyList : public TfrmTradeList {
    Q_OBJECT
public:
    // What the two kinds call their columns.
    struct Captions {
        QString unit;          // header SPDW: "单位"
        QString quantity;      // header SPQTY: "组装数量"
        QString price;         // "成本单价"
        QString money;         // "成本金额"
        QString linesQuantity; // header BILLQTY: "所需物料数量"
        QString lineWarehouse; // line CKNAME: "所在仓库"
        QString lineUnit;      // line SPDW: "单位"
        QString lineQuantity;  // line SPQTY: "所需数量"
    };

protected:
    TfrmAssemblyList(const BillKind &kind, Captions captions, FormFactory createForm, QWidget *parent);
};

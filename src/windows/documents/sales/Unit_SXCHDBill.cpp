#include "windows/documents/sales/Unit_SXCHDBill.h"

#include "engine/documents/BillKind.h"

// Builds the customer order entry window on the order bill base with four texts and no approval
// message, widens it to 1006 keeping its height, then calls FormCreate.
TfrmSXCHDBill::TfrmSXCHDBill(QWidget *parent)
    : TfrmOrderBill(BillKind::customerOrder(), QStringLiteral("frmSXCHDBill"),
                    Texts{QStringLiteral("新建客户订单"), QStringLiteral("编辑客户订单"),
                          QStringLiteral("查看客户订单"), QStringLiteral("btSXCHD")},
                    parent)
{
    resize(1006, height());
    FormCreate();
}

#include "windows/documents/purchase/Unit_CKJHDBill.h"

#include "engine/documents/BillKind.h"

// Builds the purchase order entry window on the order bill base. Its approval message is an empty
// QString, unlike the receipt and return windows, and FormCreate runs last.
TfrmCKJHDBill::TfrmCKJHDBill(QWidget *parent)
    : TfrmOrderBill(BillKind::purchaseOrder(), QStringLiteral("frmCKJHDBill"),
                    Texts{QStringLiteral("新建采购订单"), QStringLiteral("编辑采购订单"),
                          QStringLiteral("查看采购订单"), QStringLiteral("btCKJHD"), QString()},
                    parent)
{
    FormCreate();
}

#include "windows/documents/purchase/Unit_CKJHBill.h"

#include "engine/documents/BillKind.h"

// Builds the purchase receipt entry window on the ordered trade bill base with its kind, object
// name, captions, print type and approval message, sets fifteen grid column widths, then calls
// FormCreate.
TfrmCKJHBill::TfrmCKJHBill(QWidget *parent)
    : TfrmOrderedTradeBill(BillKind::purchaseReceipt(), QStringLiteral("frmCKJHBill"),
                           Texts{QStringLiteral("新建采购进货单"), QStringLiteral("编辑采购进货单"),
                                 QStringLiteral("查看采购进货单"), QStringLiteral("btCKJH"),
                                 QStringLiteral("审核成功")},
                           parent)
{
    setColumnWidths({40, 94, 99, 81, 69, 63, 81, 76, 85, 83, 40, 40, 40, 40, 40});
    FormCreate();
}

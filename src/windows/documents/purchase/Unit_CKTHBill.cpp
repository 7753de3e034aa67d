#include "windows/documents/purchase/Unit_CKTHBill.h"

#include "engine/documents/BillKind.h"

// Builds the purchase return entry window on the return bill base, naming purchaseReceipt as the
// kind whose lines it can take under the caption 从采购进货单中选择, then calls FormCreate.
TfrmCKTHBill::TfrmCKTHBill(QWidget *parent)
    : TfrmReturnBill(BillKind::purchaseReturn(), QStringLiteral("frmCKTHBill"),
                     Texts{QStringLiteral("新建采购退货单"), QStringLiteral("编辑采购退货单"),
                           QStringLiteral("查看采购退货单"), QStringLiteral("btCKTH"), QStringLiteral("审核成功")},
                     BillKind::purchaseReceipt(), QStringLiteral("从采购进货单中选择"), parent)
{
    FormCreate();
}

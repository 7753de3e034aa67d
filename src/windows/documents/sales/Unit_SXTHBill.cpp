#include "windows/documents/sales/Unit_SXTHBill.h"

#include "engine/documents/BillKind.h"

// Builds the sales return entry window on the return bill base, taking lines from sales deliveries
// under the caption 从销售送货单中选择, then calls FormCreate.
TfrmSXTHBill::TfrmSXTHBill(QWidget *parent)
    : TfrmReturnBill(BillKind::salesReturn(), QStringLiteral("frmSXTHBill"),
                     Texts{QStringLiteral("新建销售退货单"), QStringLiteral("编辑销售退货单"),
                           QStringLiteral("查看销售退货单"), QStringLiteral("btSXTH"), QStringLiteral("审核成功")},
                     BillKind::salesDelivery(), QStringLiteral("从销售送货单中选择"), parent)
{
    FormCreate();
}

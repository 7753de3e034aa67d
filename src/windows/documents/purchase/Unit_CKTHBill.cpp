#include "windows/documents/purchase/Unit_CKTHBill.h"

#include "engine/documents/BillKind.h"

TfrmCKTHBill::TfrmCKTHBill(QWidget *parent)
    : TfrmReturnBill(BillKind::purchaseReturn(), QStringLiteral("frmCKTHBill"),
                     Texts{QStringLiteral("新建采购退货单"), QStringLiteral("编辑采购退货单"),
                           QStringLiteral("查看采购退货单"), QStringLiteral("btCKTH"),
                           QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"),
                           QStringLiteral("审核成功"), QStringLiteral("请选择供应商。"),
                           Party::supplier(QStringLiteral("退货仓库"))},
                     BillKind::purchaseReceipt(), QStringLiteral("从采购进货单中选择"), parent)
{
    FormCreate();
}

#include "windows/documents/warehouse/Unit_CKDBBill.h"

#include "engine/documents/BillKind.h"

// Builds the warehouse transfer entry window on the transfer bill base with the transfer kind, its
// object name, captions, print type and approval message, then calls FormCreate.
TfrmCKDBBill::TfrmCKDBBill(QWidget *parent)
    : TfrmTransferBill(BillKind::warehouseTransfer(), QStringLiteral("frmCKDBBill"),
                       Texts{.newCaption = QStringLiteral("新建调货单"),
                             .editCaption = QStringLiteral("编辑调货单"),
                             .viewCaption = QStringLiteral("查看调货单"),
                             .printType = QStringLiteral("btCKDB"),
                             .approvedMessage = QStringLiteral("审核成功")},
                       parent)
{
    FormCreate();
}

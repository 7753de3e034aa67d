/*
 * Builds the other-receipt bill window: the in/out bill of the other-receipt kind with its
 * captions, print type and approval message, and an InOut of "入库类型", 10 and false; FormCreate runs
 * once the base is built.
 */
#include "windows/documents/warehouse/Unit_SPRKBill.h"

#include "engine/documents/BillKind.h"

TfrmSPRKBill::TfrmSPRKBill(QWidget *parent)
    : TfrmInOutBill(BillKind::otherReceipt(), QStringLiteral("frmSPRKBill"),
                    Texts{.newCaption = QStringLiteral("新建其它入库单"),
                          .editCaption = QStringLiteral("编辑其它入库单"),
                          .viewCaption = QStringLiteral("查看其它入库单"),
                          .printType = QStringLiteral("btSPRK"),
                          .approvedMessage = QStringLiteral("审核成功")},
                    InOut{QStringLiteral("入库类型"), 10, false}, parent)
{
    FormCreate();
}

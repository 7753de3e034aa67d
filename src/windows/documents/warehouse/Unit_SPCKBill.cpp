/*
 * Builds the other-issue bill window: the in/out bill of the other-issue kind with its captions,
 * print type and approval message, and an InOut of "出库类型", 11 and true; FormCreate runs once the
 * base is built.
 */
#include "windows/documents/warehouse/Unit_SPCKBill.h"

#include "engine/documents/BillKind.h"

TfrmSPCKBill::TfrmSPCKBill(QWidget *parent)
    : TfrmInOutBill(BillKind::otherIssue(), QStringLiteral("frmSPCKBill"),
                    Texts{.newCaption = QStringLiteral("新建其它出库单"),
                          .editCaption = QStringLiteral("编辑其它出库单"),
                          .viewCaption = QStringLiteral("查看其它出库单"),
                          .printType = QStringLiteral("btSPCK"),
                          .approvedMessage = QStringLiteral("审核成功")},
                    InOut{QStringLiteral("出库类型"), 11, true}, parent)
{
    FormCreate();
}

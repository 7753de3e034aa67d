/*
 * Builds the production receipt entry window on the production bill base with its kind, object
 * name, captions, print type and approval message, and the 生产部门 and 交货人 captions. It passes
 * LineSource::None where the material return passes MaterialIssue, and calls FormCreate last.
 */
#include "windows/documents/production/Unit_SCRKBill.h"

#include "engine/documents/BillKind.h"

TfrmSCRKBill::TfrmSCRKBill(QWidget *parent)
    : TfrmProductionBill(BillKind::productionReceipt(), QStringLiteral("frmSCRKBill"),
                         Texts{.newCaption = QStringLiteral("新建生产入库单"),
                               .editCaption = QStringLiteral("编辑生产入库单"),
                               .viewCaption = QStringLiteral("查看生产入库单"),
                               .printType = QStringLiteral("btSCRK"),
                               .approvedMessage = QStringLiteral("审核成功")},
                         Production{QStringLiteral("生产部门"), QStringLiteral("交货人"), LineSource::None}, parent)
{
    FormCreate();
}

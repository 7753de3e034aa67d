/*
 * Builds the material return entry window on the production bill base from the material return
 * kind, its object name, captions, print type and approval message, the department and person
 * captions, and LineSource::MaterialIssue as the source of taken lines, then calls FormCreate.
 */
#include "windows/documents/production/Unit_LRTHBill.h"

#include "engine/documents/BillKind.h"

TfrmLRTHBill::TfrmLRTHBill(QWidget *parent)
    : TfrmProductionBill(BillKind::materialReturn(), QStringLiteral("frmLRTHBill"),
                         Texts{.newCaption = QStringLiteral("新建领用退回单"),
                               .editCaption = QStringLiteral("编辑领料退回单"),
                               .viewCaption = QStringLiteral("查看领料退回单"),
                               .printType = QStringLiteral("btLRTH"),
                               .approvedMessage = QStringLiteral("审核成功")},
                         Production{QStringLiteral("退料部门"), QStringLiteral("退料人"), LineSource::MaterialIssue},
                         parent)
{
    FormCreate();
}

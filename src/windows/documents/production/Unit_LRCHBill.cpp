/*
 * Builds the material-issue entry form: the production bill form set up for the material-issue
 * kind, with its captions, the department and person labels, and lines taken from a bill of
 * materials. It ends with FormCreate.
 */
#include "windows/documents/production/Unit_LRCHBill.h"

#include "engine/documents/BillKind.h"

TfrmLRCHBill::TfrmLRCHBill(QWidget *parent)
    : TfrmProductionBill(BillKind::materialIssue(), QStringLiteral("frmLRCHBill"),
                         Texts{.newCaption = QStringLiteral("新建领料出库单"),
                               .editCaption = QStringLiteral("编辑领料出库单"),
                               .viewCaption = QStringLiteral("查看领料出库单"),
                               .printType = QStringLiteral("btLRCH"),
                               .approvedMessage = QStringLiteral("审核成功")},
                         Production{QStringLiteral("领料部门"), QStringLiteral("领料人"), LineSource::BillOfMaterials},
                         parent)
{
    FormCreate();
}

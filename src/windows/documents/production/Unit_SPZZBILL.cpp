/*
 * Builds the assembly entry window on the assembly bill base with the assembly kind, its object
 * name and four captions, then calls FormCreate.
 */
#include "windows/documents/production/Unit_SPZZBILL.h"

#include "engine/documents/BillKind.h"

TfrmSpZZBill::TfrmSpZZBill(QWidget *parent)
    : TfrmAssemblyBill(BillKind::assembly(), QStringLiteral("frmSpZZBill"),
                       Captions{QStringLiteral("组装数量"), QStringLiteral("成本单价"), QStringLiteral("成本金额"),
                                QStringLiteral("所需数量合计")},
                       parent)
{
    FormCreate();
}

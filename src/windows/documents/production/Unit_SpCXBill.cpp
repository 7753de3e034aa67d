#include "windows/documents/production/Unit_SpCXBill.h"

#include "engine/documents/BillKind.h"

// Builds the disassembly entry window on the assembly bill base with the disassembly kind, its
// object name and four captions, then calls FormCreate.
TfrmSpCXBill::TfrmSpCXBill(QWidget *parent)
    : TfrmAssemblyBill(BillKind::disassembly(), QStringLiteral("frmSpCXBill"),
                       Captions{QStringLiteral("产品数量"), QStringLiteral("单价"), QStringLiteral("金额"),
                                QStringLiteral("拆卸数量合计")},
                       parent)
{
    FormCreate();
}

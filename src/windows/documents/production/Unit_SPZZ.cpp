/*
 * Builds the assembly list on the assembly list base from the assembly kind, eight captions for
 * the product columns and the needed-material columns, and a factory making TfrmSpZZBill entry
 * windows, then names and titles the window.
 */
#include "windows/documents/production/Unit_SPZZ.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/production/Unit_SPZZBILL.h"

TfrmSPZZ::TfrmSPZZ(QWidget *parent)
    : TfrmAssemblyList(
          BillKind::assembly(),
          Captions{QStringLiteral("单位"), QStringLiteral("组装数量"), QStringLiteral("成本单价"),
                   QStringLiteral("成本金额"), QStringLiteral("所需物料数量"), QStringLiteral("所在仓库"),
                   QStringLiteral("单位"), QStringLiteral("所需数量")},
          [](QWidget *owner) { return std::make_unique<TfrmSpZZBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSPZZ"));
    setWindowTitle(QStringLiteral("产品组装单管理"));
}

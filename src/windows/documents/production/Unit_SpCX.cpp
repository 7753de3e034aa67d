/*
 * Builds the disassembly list on the same assembly list base as the assembly list, differing only
 * in the disassembly kind, its eight captions and a factory making TfrmSpCXBill entry windows,
 * then names and titles the window.
 */
#include "windows/documents/production/Unit_SpCX.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/production/Unit_SpCXBill.h"

TfrmSpCX::TfrmSpCX(QWidget *parent)
    : TfrmAssemblyList(
          BillKind::disassembly(),
          Captions{QStringLiteral("计量单位"), QStringLiteral("产品数量"), QStringLiteral("单价"),
                   QStringLiteral("金额"), QStringLiteral("拆卸数量"), QStringLiteral("收货仓库"),
                   QStringLiteral("计量单位"), QStringLiteral("拆卸数量")},
          [](QWidget *owner) { return std::make_unique<TfrmSpCXBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSpCX"));
    setWindowTitle(QStringLiteral("产品拆卸单管理"));
}

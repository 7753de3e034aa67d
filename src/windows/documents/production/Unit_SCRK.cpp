/*
 * Builds the production receipt list on the production list base from the production receipt kind,
 * print type btSCRK, six captions and a factory making TfrmSCRKBill entry windows owned by the
 * given widget, then names and titles the window.
 */
#include "windows/documents/production/Unit_SCRK.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/production/Unit_SCRKBill.h"

TfrmSCRK::TfrmSCRK(QWidget *parent)
    : TfrmProductionList(
          BillKind::productionReceipt(), QStringLiteral("btSCRK"),
          Captions{QStringLiteral("单据编号"), QStringLiteral("交货人"), QStringLiteral("摘要说明"),
                   QStringLiteral("收货仓库"), QStringLiteral("生产部门"), QStringLiteral("交货人")},
          [](QWidget *owner) { return std::make_unique<TfrmSCRKBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSCRK"));
    setWindowTitle(QStringLiteral("生产入库管理"));
}

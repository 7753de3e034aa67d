/*
 * Sets up the other-receipt list: the in/out list of the other-receipt kind with print type
 * "btSPRK", its three captions, and a factory that makes TfrmSPRKBill windows.
 */
#include "windows/documents/warehouse/Unit_SPRK.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/warehouse/Unit_SPRKBill.h"

TfrmSPRK::TfrmSPRK(QWidget *parent)
    : TfrmInOutList(
          BillKind::otherReceipt(), QStringLiteral("btSPRK"),
          Captions{QStringLiteral("单据编码"), QStringLiteral("入库类型"), QStringLiteral("仓库名称")},
          [](QWidget *owner) { return std::make_unique<TfrmSPRKBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSPRK"));
    setWindowTitle(QStringLiteral("其它入库管理"));
}

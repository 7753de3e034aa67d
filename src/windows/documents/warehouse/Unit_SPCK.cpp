/*
 * Sets up the other-issue list: the in/out list of the other-issue kind with print type "btSPCK",
 * its three captions, and a factory that makes TfrmSPCKBill windows.
 */
#include "windows/documents/warehouse/Unit_SPCK.h"

#include "engine/documents/BillKind.h"
#include "windows/documents/warehouse/Unit_SPCKBill.h"

TfrmSPCK::TfrmSPCK(QWidget *parent)
    : TfrmInOutList(
          BillKind::otherIssue(), QStringLiteral("btSPCK"),
          Captions{QStringLiteral("单据编号"), QStringLiteral("出库类型"), QStringLiteral("出货仓库")},
          [](QWidget *owner) { return std::make_unique<TfrmSPCKBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSPCK"));
    setWindowTitle(QStringLiteral("其它出库管理"));
}

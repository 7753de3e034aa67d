/*
 * This is the sales receipt list. It configures TfrmSettlementList with the receipt settlement,
 * the "btSXSK" print type and customer captions. It also passes a factory that builds a
 * TfrmSXSKBill for the owner widget it is given.
 */
#include "windows/money/Unit_SXSK.h"

#include "windows/money/Unit_SXSKBill.h"

TfrmSXSK::TfrmSXSK(QWidget *parent)
    : TfrmSettlementList(
          Settlement::receipt(), QStringLiteral("btSXSK"),
          Captions{.billCode = QStringLiteral("单据编码"),
                   .partyCode = QStringLiteral("客户编码"),
                   .partyName = QStringLiteral("客户名称"),
                   .amount = QStringLiteral("收款金额"),
                   .fromAdvance = QStringLiteral("是否预收款余额结算"),
                   .myCode = QStringLiteral("自定义单号"),
                   .lineCode = QStringLiteral("业务单据编码"),
                   .lineAmount = QStringLiteral("本次收款"),
                   .lineNote = QStringLiteral("备注说明")},
          [](QWidget *owner) { return std::make_unique<TfrmSXSKBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmSXSK"));
    setWindowTitle(QStringLiteral("销售收款单管理"));
}

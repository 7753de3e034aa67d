/*
 * This is the sales receipt entry window. It gives TfrmSettlementBill the receipt settlement, the
 * customer captions and messages, the "btSXSK" print type and ten column widths. FormCreate is
 * called only after the base holds these texts.
 */
#include "windows/money/Unit_SXSKBill.h"

TfrmSXSKBill::TfrmSXSKBill(QWidget *parent)
    : TfrmSettlementBill(Settlement::receipt(), QStringLiteral("frmSXSKBill"),
                         Texts{.partyCaption = QStringLiteral("客户名称"),
                               .balanceCaption = QStringLiteral("预收余额"),
                               .fromAdvance = QStringLiteral("预收款余额结算"),
                               .choosePartyFirst = QStringLiteral("请选择本次收款的客户。"),
                               .partyMissing = QStringLiteral("请选择待收款的客户。"),
                               .balanceShort = QStringLiteral("客户预收款余额不足结算本次单据，请取消使用预收款结算。"),
                               .loadFailed = QStringLiteral("获取该收款单据失败。"),
                               .printType = QStringLiteral("btSXSK"),
                               .columnWidths = {32, 130, 93, 81, 76, 72, 81, 86, 105, 112}},
                         parent)
{
    FormCreate();
}

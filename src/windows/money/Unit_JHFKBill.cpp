/*
 * This is the purchase payment entry window. It gives TfrmSettlementBill the payment settlement,
 * the supplier captions and messages, the "btJHFK" print type and ten column widths. FormCreate is
 * called only after the base holds these texts.
 */
#include "windows/money/Unit_JHFKBill.h"

TfrmJHFKBill::TfrmJHFKBill(QWidget *parent)
    : TfrmSettlementBill(Settlement::payment(), QStringLiteral("frmJHFKBill"),
                         Texts{.partyCaption = QStringLiteral("供 应 商"),
                               .balanceCaption = QStringLiteral("预付余额"),
                               .fromAdvance = QStringLiteral("预付款余额结算"),
                               .choosePartyFirst = QStringLiteral("请选择本次付款的供应商。"),
                               .partyMissing = QStringLiteral("请选择待付款的供应商。"),
                               .balanceShort = QStringLiteral("预付款余额不足结算本次单据，请取消使用预付款结算。"),
                               .loadFailed = QStringLiteral("获取该付款单据失败。"),
                               .printType = QStringLiteral("btJHFK"),
                               .columnWidths = {32, 94, 99, 81, 69, 63, 81, 76, 85, 83}},
                         parent)
{
    FormCreate();
}

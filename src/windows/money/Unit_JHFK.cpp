/*
 * This is the purchase payment list. It configures TfrmSettlementList with the payment settlement,
 * the "btJHFK" print type and supplier captions. It also passes a factory that builds a
 * TfrmJHFKBill for the owner widget it is given.
 */
#include "windows/money/Unit_JHFK.h"

#include "windows/money/Unit_JHFKBill.h"

TfrmJHFK::TfrmJHFK(QWidget *parent)
    : TfrmSettlementList(
          Settlement::payment(), QStringLiteral("btJHFK"),
          Captions{.billCode = QStringLiteral("单据编号"),
                   .partyCode = QStringLiteral("供应商编码"),
                   .partyName = QStringLiteral("供应商名称"),
                   .amount = QStringLiteral("付款金额"),
                   .fromAdvance = QStringLiteral("是否使用预付款结算"),
                   .myCode = QStringLiteral("自定义编码"),
                   .lineCode = QStringLiteral("业务单号"),
                   .lineAmount = QStringLiteral("本次付款"),
                   .lineNote = QStringLiteral("摘要说明")},
          [](QWidget *owner) { return std::make_unique<TfrmJHFKBill>(owner); }, parent)
{
    setObjectName(QStringLiteral("frmJHFK"));
    setWindowTitle(QStringLiteral("采购付款单管理"));
}

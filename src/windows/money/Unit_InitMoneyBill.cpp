/*
 * This is the opening receivable or payable dialog. A billType of 2 selects the payable kind; any
 * other value selects the receivable kind and stores 1 in iBillType.
 */
#include "windows/money/Unit_InitMoneyBill.h"

TfrmInitMoneyBill::TfrmInitMoneyBill(int billType, QWidget *parent)
    : TfrmMoneyBillDialog(billType == 2 ? MoneyKind::openingPayable() : MoneyKind::openingReceivable(),
                          QStringLiteral("期初金额"), parent),
      iBillType(billType == 2 ? 2 : 1)
{
    setObjectName(QStringLiteral("frmInitMoneyBill"));
}

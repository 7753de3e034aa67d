/*
 * This is the advance money dialog. A billType of 2 selects the advance payment kind; any other
 * value selects advance receipt and stores 1 in iBillType.
 */
#include "windows/money/Unit_YsYfMoneyBill.h"

TfrmYsYfMoneyBill::TfrmYsYfMoneyBill(int billType, QWidget *parent)
    : TfrmMoneyBillDialog(billType == 2 ? MoneyKind::advancePayment() : MoneyKind::advanceReceipt(),
                          QStringLiteral("本次金额"), parent),
      iBillType(billType == 2 ? 2 : 1)
{
    setObjectName(QStringLiteral("frmYsYfMoneyBill"));
}

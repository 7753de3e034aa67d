/*
 * This is the income and expense dialog: the incomeExpense money kind, with "收支金额" as its amount
 * caption.
 */
#include "windows/money/Unit_SZBill.h"

TfrmSZBill::TfrmSZBill(QWidget *parent)
    : TfrmMoneyBillDialog(MoneyKind::incomeExpense(), QStringLiteral("收支金额"), parent)
{
    setObjectName(QStringLiteral("frmSZBill"));
}

#include "windows/money/Unit_initGetMoney.h"

#include "engine/money/MoneyColumns.h"
#include "windows/money/Unit_InitMoneyBill.h"

using MoneyColumns::q;

TfrmInitGetMoney::TfrmInitGetMoney(QWidget *parent)
    : TfrmMoneyList(
          MoneyKind::openingReceivable(),
          Texts{.caption = q("期初应收款管理"),
                .name = QStringLiteral("frmInitGetMoney"),
                .columns = MoneyColumns::opening(q("客户编码"), q("客户名称"), q("期初应收金额"), q("已收金额")),
                .noRows = q("当前没有记录。"),
                .deleteQuestion = q("是否要删除当前选中的信息。")},
          [](QWidget *owner) { return std::make_unique<TfrmInitMoneyBill>(1, owner); }, parent)
{
}

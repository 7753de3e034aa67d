#include "windows/money/Unit_initPayMoney.h"

#include "engine/money/MoneyColumns.h"
#include "windows/money/Unit_InitMoneyBill.h"

using MoneyColumns::q;

TfrmInitPayMoney::TfrmInitPayMoney(QWidget *parent)
    : TfrmMoneyList(
          MoneyKind::openingPayable(),
          Texts{.caption = q("期初应付款管理"),
                .name = QStringLiteral("frmInitPayMoney"),
                .columns = MoneyColumns::opening(q("供应商编码"), q("供应商名称"), q("期初应付款金额"), q("已付金额")),
                .noRows = q("当前没有记录。"),
                .deleteQuestion = q("是否要删除当前选中的信息。")},
          [](QWidget *owner) { return std::make_unique<TfrmInitMoneyBill>(2, owner); }, parent)
{
}

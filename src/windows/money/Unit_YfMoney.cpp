/*
 * This is the supplier advance payment list: TfrmMoneyList with the advancePayment kind and
 * supplier columns and messages. Its factory passes 2 to TfrmYsYfMoneyBill, so the dialog opens on
 * the advance payment kind.
 */
#include "windows/money/Unit_YfMoney.h"

#include "engine/money/MoneyColumns.h"
#include "windows/money/Unit_YsYfMoneyBill.h"

using MoneyColumns::q;

TfrmYfMoney::TfrmYfMoney(QWidget *parent)
    : TfrmMoneyList(
          MoneyKind::advancePayment(),
          Texts{.caption = q("供应商预付款管理"),
                .name = QStringLiteral("frmYfMoney"),
                .columns = MoneyColumns::advance(q("供应商编码"), q("供应商名称"), q("预付金额")),
                .noRows = q("当前没有预付款信息。"),
                .approvedEdit = q("本单据已审核，修改失败，请去审处理后再修改。"),
                .approvedDelete = q("本单据已审核不能删除，请作去审处理后再删除。"),
                .deleteQuestion = q("是否要删除当前选中的预付款信息。"),
                .noBill = q("没有预付款单据。")},
          [](QWidget *owner) { return std::make_unique<TfrmYsYfMoneyBill>(2, owner); }, parent)
{
}

/*
 * This is the daily income and expense list: TfrmMoneyList with the incomeExpense kind, its
 * columns and its messages. A factory builds a TfrmSZBill for each owner widget; MoneyColumns::q
 * makes the texts.
 */
#include "windows/money/Unit_SZMoney.h"

#include "engine/money/MoneyColumns.h"
#include "windows/money/Unit_SZBill.h"

using MoneyColumns::q;

TfrmSZMoney::TfrmSZMoney(QWidget *parent)
    : TfrmMoneyList(
          MoneyKind::incomeExpense(),
          Texts{.caption = q("日常收支管理"),
                .name = QStringLiteral("frmSZMoney"),
                .columns = MoneyColumns::incomeExpense(),
                .noRows = q("当前没有收支信息。"),
                .approvedEdit = q("本单据已审核，修改失败，请去审处理后再修改。"),
                .approvedDelete = q("本单据已审核不能删除，请去审处理后再删除。"),
                .deleteQuestion = q("是否要删除当前选中的收支信息。"),
                .noBill = q("没有收支信息。")},
          [](QWidget *owner) { return std::make_unique<TfrmSZBill>(owner); }, parent)
{
}

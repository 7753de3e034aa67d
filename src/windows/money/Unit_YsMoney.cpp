/*
 * This is the customer advance receipt list: TfrmMoneyList with the advanceReceipt kind and
 * customer columns and messages. Its factory passes 1 to TfrmYsYfMoneyBill, so the dialog opens on
 * the advance receipt kind.
 */
#include "windows/money/Unit_YsMoney.h"

#include "engine/money/MoneyColumns.h"
#include "windows/money/Unit_YsYfMoneyBill.h"

using MoneyColumns::q;

TfrmYsMoney::TfrmYsMoney(QWidget *parent)
    : TfrmMoneyList(
          MoneyKind::advanceReceipt(),
          Texts{.caption = q("客户预收款管理"),
                .name = QStringLiteral("frmYsMoney"),
                .columns = MoneyColumns::advance(q("客户编码"), q("客户名称"), q("预收金额")),
                .noRows = q("当前没有预收款信息。"),
                .approvedEdit = q("本单据已审核，修改失败，请作去审处理后再修改。"),
                .approvedDelete = q("本单据已审核不能删除，请去审处理后再删除。"),
                .deleteQuestion = q("是否要删除当前选中的预收款信息。"),
                .noBill = q("没有预收款单据。")},
          [](QWidget *owner) { return std::make_unique<TfrmYsYfMoneyBill>(1, owner); }, parent)
{
}

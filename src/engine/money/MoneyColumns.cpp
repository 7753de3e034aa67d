/*
 * Builds the grid columns of the three money lists from two helpers: column gives a plain column
 * with a default width of 90, and sum gives a column 100 wide whose footer sums its values. The
 * advance and opening lists take their partner and amount captions from the caller, so one
 * function serves both receipts and payments. The income and expense captions are fixed. Approval
 * and the stamps close the advance list and come before the note in the income and expense list,
 * while the opening list has no approval columns.
 */
#include "engine/money/MoneyColumns.h"

namespace MoneyColumns {

namespace {

GridColumn column(const char *field, const QString &title, int width = 90)
{
    return GridColumn{QLatin1String(field), title, width};
}

// Only amount columns use this, so only they get a footer total.
GridColumn sum(const char *field, const QString &title)
{
    return GridColumn{QLatin1String(field), title, 100, FooterValueType::Sum};
}

// Approval and the stamps, as the lists of drafts end.
QList<GridColumn> approvalAndStamps()
{
    // The approval state and approver come first, then the operator, the input time and the last
    // change time.
    return {column("ISSH", q("审核状态"), 60), column("SHMAN", q("审核人"), 70), column("OPERMAN", q("操作员"), 70),
            column("INPUTDATE", q("录入时间"), 130), column("LASTDATE", q("最后修改时间"), 130)};
}

} // namespace

QList<GridColumn> advance(const QString &code, const QString &name, const QString &amount)
{
    QList<GridColumn> columns{column("BILLCODE", q("单据编号"), 150), column("DDATE", q("业务日期"), 80),
                              column("BILLMAN", q("经手人"), 70),     column("CUSCODE", code),
                              column("CUSNAME", name, 150),           sum("BILLMONEY", amount),
                              column("BANKCODE", q("帐户编码")),      column("BANKNAME", q("帐户名称"), 120),
                              column("BILLNOTE", q("摘要说明"), 150)};
    // Here the note comes before approval and the stamps.
    return columns + approvalAndStamps();
}

QList<GridColumn> incomeExpense()
{
    QList<GridColumn> columns{column("BILLCODE", q("单据编号"), 150), column("DDATE", q("业务日期"), 80),
                              column("BILLMAN", q("经手人"), 70),     column("SZTYPE", q("收支类型")),
                              column("FEETYPE", q("费用类型")),       column("BANKCODE", q("帐户编码")),
                              column("BANKNAME", q("帐户名称"), 120), sum("BILLMONEY", q("收支金额"))};
    // operator+ binds tighter than <<, so the note is appended after the stamps and ends the list.
    return columns + approvalAndStamps() << column("BILLNOTE", q("摘要说明"), 150);
}

// No approval columns; the settled amount GETEDMONEY is summed beside the amount.
QList<GridColumn> opening(const QString &code, const QString &name, const QString &amount, const QString &settled)
{
    return {column("BILLCODE", q("单据编号"), 150),
            column("DDATE", q("业务日期"), 80),
            column("BILLMAN", q("经手人"), 70),
            column("CUSCODE", code),
            column("CUSNAME", name, 150),
            column("INPUTDATE", q("录入时间"), 130),
            column("LASTDATE", q("最后修改时间"), 130),
            sum("BILLMONEY", amount),
            sum("GETEDMONEY", settled),
            column("OPERMAN", q("操作员"), 70),
            column("BILLNOTE", q("摘要说明"), 150)};
}

} // namespace MoneyColumns

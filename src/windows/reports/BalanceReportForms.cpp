/*
 * Describes the receivable (customer) and payable (supplier) balance windows, one BalanceReport
 * each, and runs a TfrmBalanceReport from one of them. Each description is built once by describe
 * and kept in a function-local static, and every window holds a reference to it. The constructor
 * applies the columns and the partner pair and adds two red notes to the left page. RefreshRecord
 * turns the pair conditions and the two dates into a BalanceReports::balances call through
 * openReport. PrintRecord prints the whole result with the dates.
 */
#include "windows/reports/BalanceReportForms.h"

#include "engine/core/UnitDm.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/ReportPairs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using F = ReportFormat;

// Both sides are built here, and only the texts, the kind flag and the print type differ. For
// example, Receivable gives kindFlag "SXCH" and btNotGetMoney, while Payable gives "CKJH" and
// btNotPayMoney.
BalanceReport describe(BalanceSide side)
{
    const bool receivable = side == BalanceSide::Receivable;
    BalanceReport r;
    r.side = side;
    r.formName = receivable ? QStringLiteral("frmYsGetCount") : QStringLiteral("frmYfGetCount");
    r.caption = receivable ? QStringLiteral("客户应收款统计") : QStringLiteral("供应商应付款统计");
    r.rightsKey = receivable ? QStringLiteral("mmYS") : QStringLiteral("mmYF");
    r.kindFlag = receivable ? QStringLiteral("SXCH") : QStringLiteral("CKJH");
    r.formula = receivable ? QStringLiteral("应收款=销售单减去销退单") : QStringLiteral("应付款=采购单减去退货单");
    r.failureText = receivable ? QStringLiteral("统计应收款时发生错误：") : QStringLiteral("统计应付款时发生错误：");
    r.printType = receivable ? btNotGetMoney : btNotPayMoney;
    // Both sides use the same field names and differ only in captions. So the one balance query,
    // which receives only the side, fills either window. The four money columns carry true, which
    // marks them as summed.
    r.columns = {receivable ? reportColumn("CUSCODE", "客户编码") : reportColumn("CUSCODE", "供应商编码"),
                 receivable ? reportColumn("CUSNAME", "客户名称") : reportColumn("CUSNAME", "供应商名称"),
                 reportColumn("BILLMONEY", "单据总金额", F::Money, true),
                 reportColumn("YHMONEY", "优惠总金额", F::Money, true),
                 receivable ? reportColumn("YSMONEY", "应收总金额", F::Money, true)
                            : reportColumn("YSMONEY", "应付总金额", F::Money, true),
                 receivable ? reportColumn("GETEDMONEY", "已收总金额", F::Money, true)
                            : reportColumn("GETEDMONEY", "已付总金额", F::Money, true),
                 receivable ? reportColumn("NOGETMONEY", "未收总金额", F::Money, true)
                            : reportColumn("NOGETMONEY", "未付总金额", F::Money, true)};
    // The partner of the summed rows, from the picker only.
    r.pairs = {
        ReportPairs::partner(receivable ? QStringLiteral("客户名称") : QStringLiteral("供应商"),
                             Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), r.kindFlag, QStringLiteral("CUSNAME")),
                             QStringLiteral("a.CUSNAME"), true)};
    return r;
}

} // namespace

const BalanceReport &BalanceReport::receivables()
{
    // This static is initialised once, on first call. It lives until the program ends, which keeps
    // the reference stored in m_report valid.
    static const BalanceReport r = describe(BalanceSide::Receivable);
    return r;
}

const BalanceReport &BalanceReport::payables()
{
    static const BalanceReport r = describe(BalanceSide::Payable);
    return r;
}

TfrmBalanceReport::TfrmBalanceReport(const BalanceReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
    // The result has no view button.
    btnView->hide();
    ReportGrid::setColumns(DBGrid, report.columns);
    addFilterPairs(report.pairs);
    auto note = [this](const char *name, const QString &text) {
        auto *label = new QLabel(text, tsLeft);
        label->setObjectName(QLatin1String(name));
        label->setStyleSheet(QStringLiteral("color: red;"));
        return label;
    };
    Label1 = note("Label1", QStringLiteral("提醒：未审核单据不在统计范围内"));
    Label2 = note("Label2", report.formula);
    // The cast relies on tsLeft having a vertical box layout. Inserting at 0 and 1 places the two
    // notes above everything already on the page.
    auto *page = static_cast<QVBoxLayout *>(tsLeft->layout());
    page->insertWidget(0, Label1);
    page->insertWidget(1, Label2);
    connect(btnCount, &QPushButton::clicked, this, &TfrmBalanceReport::RefreshRecord);
}

void TfrmBalanceReport::FormShow()
{
    // Field captions are fetched only when a data module exists. The partner code and name then
    // take the captions that documents of this kind use.
    showReportFirstTime(std::nullopt);
    // The partner's code and name are titled as the documents of the kind title them.
    if (dm())
        for (const char *field : {"CUSCODE", "CUSNAME"})
            DmGrid::GetFieldInfo(
                DBGrid, Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), m_report.kindFlag, QLatin1String(field)));
}

void TfrmBalanceReport::RefreshRecord()
{
    // beginRefresh returns nothing when the refresh cannot go ahead, and the window then does
    // nothing more.
    const std::optional<ReportGrid::PairConditions> conditions =
        ReportGrid::beginRefresh(*this, m_report.columns, m_report.failureText);
    if (!conditions)
        return;
    const DatePeriod days{dDate1->date(), dDate2->date()};
    const BalanceSide side = m_report.side;
    // Only the header conditions are passed on. The partner pair filters a.CUSNAME, a header
    // column.
    const SqlWhere rows = conditions->header;
    // The side, the days and the conditions are copied into locals first, and the query lambda
    // then reads them.
    openReport([&](Tdm &dm) { return BalanceReports::balances(dm, side, days, rows); }, m_report.failureText);
}

void TfrmBalanceReport::PrintRecord()
{
    // The dates are read from the edits at print time. If they were changed after the last
    // refresh, the printout shows the new dates beside the old result.
    ReportGrid::printWholeResult(*this, m_report.printType, DatePeriod{dDate1->date(), dDate2->date()});
}

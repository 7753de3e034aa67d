/*
 * Describes the two profit reports, one row per delivery document and one per goods line, and the
 * window that shows either of them. Each description is built once in a function-local static and
 * handed by reference to TfrmProfitReport, which keeps that reference for its whole life. The
 * constructor lays out the columns, the filter pairs and the red note. FormShow does the first
 * showing. RefreshRecord, wired to btnCount, turns the ticked pairs into header and line
 * conditions and opens the matching ProfitReports query over the two dates.
 */
#include "windows/reports/ProfitReportForms.h"

#include "engine/core/UnitDm.h"
#include "engine/reports/ProfitReports.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/ReportPairs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using F = ReportFormat;

} // namespace

const ProfitReport &ProfitReport::perDocumentReport()
{
    // Built on the first call only, and C++ makes that initialisation thread-safe; every later
    // call returns the same object, which the windows hold by reference.
    static const ProfitReport r = [] {
        ProfitReport p;
        p.formName = QStringLiteral("frmBillLRSum");
        p.caption = QStringLiteral("整张销售送货单利润统计");
        p.rightsKey = QStringLiteral("mmBillLR");
        p.note = QStringLiteral("提醒：未审核单据不在统计范围内\n\n            利润=应收金额-成本金额");
        p.failureText = QStringLiteral("生成送货单利润报表错误：");
        // Only the amount columns and the profit carry the money format and a footer sum; the text
        // columns show as stored.
        p.columns = {reportColumn("BILLCODE", "单据编号"),
                     reportColumn("DDATE", "业务日期"),
                     reportColumn("CUSCODE", "客户编码"),
                     reportColumn("CUSNAME", "客户名称"),
                     reportColumn("BILLMAN", "经手人"),
                     reportColumn("BILLMONEY", "单据金额", F::Money, true),
                     reportColumn("YHMONEY", "优惠金额", F::Money, true),
                     reportColumn("YSMONEY", "应收金额", F::Money, true),
                     reportColumn("SPINMONEY", "成本金额", F::Money, true),
                     reportColumn("MYMONEY", "整单利润", F::Money, true)};
        // The caption source for a pair is the dictionary entry of a BUSBILL field under the SXCH
        // flag, the same table and flag FormShow passes.
        const auto from = [](const char *field) {
            return Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("SXCH"), QLatin1String(field));
        };
        // Both pairs test header columns (alias a), so ReportGrid::pairConditions files them under
        // the header conditions, the only ones perDocument receives.
        p.pairs = {ReportPairs::partner(QStringLiteral("客户名称"), from("CUSNAME"), QStringLiteral("a.CUSNAME")),
                   ReportPairs::handler(from("BILLMAN"), QStringLiteral("a.BILLMAN"))};
        return p;
    }();
    return r;
}

const ProfitReport &ProfitReport::perLineReport()
{
    static const ProfitReport r = [] {
        ProfitReport p;
        // This switches FormShow to the goods report's first showing and RefreshRecord to
        // ProfitReports::perLine.
        p.perLine = true;
        p.formName = QStringLiteral("frmSpLR");
        p.caption = QStringLiteral("商品利润明细");
        p.rightsKey = QStringLiteral("mmSpLR");
        p.note = QStringLiteral("未审核单据不在统计范围内");
        p.failureText = QStringLiteral("生成商品利润明细出错：");
        p.columns = {
            reportColumn("DDATE", "业务日期"), reportColumn("BILLCODE", "单据编号"), reportColumn("SPCODE", "商品编码"),
            reportColumn("SPNAME", "商品名称"), reportColumn("SPKG", "规格型号"), reportColumn("SPDW", "计量单位"),
            reportColumn("SPPINPAI", "品牌名称"), reportColumn("SPCOLOR", "颜色名称"), reportColumn("SPSN", "条形码"),
            // The quantity is shown in the amount format, as the amounts are.
            reportColumn("SPQTY", "送货数量", F::Money, true), reportColumn("SPPRICE", "商品单价"),
            reportColumn("JK", "折扣", F::Plain, true), reportColumn("JKPRICE", "折后单价"),
            reportColumn("SPMONEY", "送货金额", F::Money, true), reportColumn("MYPRICE", "成本单价"),
            reportColumn("SPINMONEY", "成本金额", F::Money, true), reportColumn("MYMONEY", "商品利润", F::Money, true),
            reportColumn("CUSCODE", "客户编码"), reportColumn("CUSNAME", "客户名称"),
            reportColumn("BILLMAN", "经手人")};
        // The goods pairs test b. columns and the class tests c.CLASSID, so both land in the line
        // conditions, while partner and handler test a. columns and land in the header.
        p.pairs = ReportPairs::pickedGoodsPairs(QStringLiteral("b"));
        p.pairs << ReportPairs::goodsClass(QStringLiteral("c.CLASSID"))
                << ReportPairs::partner(QStringLiteral("客户名称"), std::nullopt, QStringLiteral("a.CUSNAME"));
        // Unlike the per-document handler, this one keeps its own caption and has the value kind
        // set by employee() overridden below.
        FilterPairSpec handler = ReportPairs::handler(std::nullopt, QStringLiteral("a.BILLMAN"));
        handler.value = FilterPairSpec::Value::AsTyped; // compared as it stands
        p.pairs << handler;
        return p;
    }();
    return r;
}

// m_report binds to the caller's description, so that description must outlive the window;
// TfrmBillLRSum and TfrmSpLR pass the function statics.
TfrmProfitReport::TfrmProfitReport(const ProfitReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
    btnView->hide();
    btnPrint->hide();
    ReportGrid::setColumns(DBGrid, report.columns);
    addFilterPairs(report.pairs);
    Label3 = new QLabel(report.note, tsLeft);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    // The note goes on a new row below every pair already added and spans two columns, so it must
    // come after addFilterPairs.
    filterLayout()->addWidget(Label3, filterLayout()->rowCount(), 0, 1, 2);
    connect(btnCount, &QPushButton::clicked, this, &TfrmProfitReport::RefreshRecord);
}

void TfrmProfitReport::FormShow()
{
    // The per-document window passes the BUSBILL dictionary with the SXCH flag, while the per-line
    // one uses the goods report's own first showing.
    if (m_report.perLine)
        showGoodsReportFirstTime();
    else
        showReportFirstTime(Tdm::FieldInfoFilter(QStringLiteral("BUSBILL")).withFlag(QStringLiteral("SXCH")));
}

void TfrmProfitReport::RefreshRecord()
{
    // beginRefresh resets to page 1, applies the column formats and builds the conditions. It
    // returns nothing when there is no database or the build failed, and in that case the error
    // was already shown.
    const std::optional<ReportGrid::PairConditions> conditions =
        ReportGrid::beginRefresh(*this, m_report.columns, m_report.failureText);
    if (!conditions)
        return;
    const DatePeriod days{dDate1->date(), dDate2->date()};
    // Only the per-line query receives the line conditions. The per-document query gets the header
    // conditions alone, which is why its description holds only a. pairs.
    openReport(m_report.perLine ? ProfitReports::perLine(days, conditions->header, conditions->lines)
                                : ProfitReports::perDocument(days, conditions->header),
               m_report.failureText);
}

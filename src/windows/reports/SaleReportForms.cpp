/*
 * Describes the sale report windows and the one window class that shows them. There are daily,
 * monthly and yearly sums per goods line or per document, plus the per-customer and per-handler
 * sums. describe fills a SaleReport from the period-indexed tables and the per-goods flag, and
 * describeParty fills the two party reports. Each public accessor builds its description once in a
 * function-local static that the window keeps by reference. The window adds a month or year
 * chooser that sets the two dates, and RefreshRecord dispatches on the grouping to the matching
 * SalesReports query.
 */
#include "windows/reports/SaleReportForms.h"

#include "engine/core/Clock.h"
#include "engine/core/UnitDm.h"
#include "engine/reports/PeriodPresets.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/ReportPairs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using F = ReportFormat;

// Indexed [perGoods][period]: row 0 holds the per-document windows and row 1 the per-goods ones.
// The columns follow the Day, Month, Year order that describe reaches by casting the period to
// int.
const char *const kFormNames[2][3] = {{"frmDaySaleBill", "frmMonthSaleBill", "frmYearSaleBill"},
                                      {"frmDaySale", "frmMonthSale", "frmYearSale"}};
const char *const kCaptions[3] = {"每日商品送货统计", "每月商品送货统计", "年终销售报表"};
const char *const kRightsKeys[3] = {"mmDaySaleReport", "mmMonthSaleReport", "mmYearSaleReport"};
const char *const kFailureTexts[3] = {"生成每日送货统计报表错误：", "生成每月送货统计报表错误：",
                                      "生成年终送货统计报表错误："};
// Only the per-goods branch of describe reads this table, so per-document windows have no print
// type and hide their print button.
const TBillType kPrintTypes[3] = {btDaySale, btMonthSale, btYearSale};

SaleReport describe(SalePeriod period, bool perGoods)
{
    // The period's integer value indexes every table above, so it must stay within 0 to 2.
    const int p = int(period);
    const bool daily = period == SalePeriod::Day;
    SaleReport r;
    r.period = period;
    r.grouping = perGoods ? SaleGrouping::Goods : SaleGrouping::Document;
    r.formName = QLatin1String(kFormNames[perGoods][p]);
    r.caption = QString::fromUtf8(kCaptions[p]);
    r.failureText = QString::fromUtf8(kFailureTexts[p]);
    // The month and year windows take partner and handler from their pickers only.
    const auto dictionary = [](const char *field) {
        return Tdm::FieldInfoFilter(QStringLiteral("BUSBILL"), QStringLiteral("SXCH"), QLatin1String(field));
    };
    if (perGoods) {
        // Only per-goods reports get a rights key; per-document ones pass an empty key to the base
        // window.
        r.rightsKey = QLatin1String(kRightsKeys[p]);
        r.printType = kPrintTypes[p];
        const char *const dayCaptions[3] = {"业务日期", "月份", "年份"};
        r.columns = {reportColumn("DDATE", dayCaptions[p]), reportColumn("SPCODE", "商品编码"),
                     reportColumn("SPNAME", "商品名称"), reportColumn("SPKG", "规格型号"),
                     reportColumn("SPDW", "计量单位"), reportColumn("SPPINPAI", "品牌名称"),
                     reportColumn("SPCOLOR", "颜色名称"), reportColumn("SPSN", "条形码"),
                     // The quantity is shown in the amount format, as the amounts are.
                     reportColumn("SPQTY", daily ? "总送货数量" : "送货总数量", F::Money, true),
                     reportColumn("SPMONEY", "商品总金额", F::Money, true)};
        // tradeTerms receives the partner's pickOnly directly. Index 1 is the handler, which is
        // made pick-only outside the day window as well.
        r.pairs = ReportPairs::tradeTerms(QStringLiteral("BUSBILL"), QStringLiteral("SXCH"), QStringLiteral("客户名称"),
                                          !daily);
        r.pairs[1].pickOnly = !daily;
        r.pairs << ReportPairs::pickedGoodsPairs(QStringLiteral("b"));
        r.pairs << ReportPairs::goodsClass(QStringLiteral("c.CLASSID"));
    } else {
        const char *const dayCaptions[3] = {"日期", "月份", "年份"};
        r.columns = {reportColumn("DDATE", dayCaptions[p]), reportColumn("BILLMONEY", "单据总金额", F::Money, true),
                     reportColumn("YHMONEY", "优惠总金额", F::Money, true),
                     reportColumn("YSMONEY", "应收总金额", F::Money, true),
                     reportColumn("GETEDMONEY", "已收总金额", F::Money, true)};
        // Only the day window takes the two captions from the dictionary.
        const auto captionFrom = [&](const char *field) -> ReportPairs::Caption {
            if (!daily)
                return std::nullopt;
            return dictionary(field);
        };
        // For the day report, captions come from BUSBILL/SXCH and both pairs accept typing. For
        // month and year, the captions stay and both pairs take picker values only.
        r.pairs = {ReportPairs::partner(QStringLiteral("客户名称"), captionFrom("CUSNAME"), QStringLiteral("a.CUSNAME"),
                                        !daily),
                   ReportPairs::handler(captionFrom("BILLMAN"), QStringLiteral("a.BILLMAN"))};
        r.pairs[1].pickOnly = !daily;
    }
    // Every report from describe ends with the approval pair on a.ISSH, a header column, so it
    // joins the header conditions.
    r.pairs << ReportPairs::approval(QStringLiteral("a.ISSH"));
    return r;
}

// The customer and handler windows: the deliveries' own sums, with the grid's captions.
SaleReport describeParty(SaleGrouping grouping)
{
    const bool customer = grouping == SaleGrouping::Customer;
    SaleReport r;
    r.grouping = grouping;
    r.formName = customer ? QStringLiteral("frmKhSum") : QStringLiteral("frmEmpSum");
    r.caption = customer ? QStringLiteral("按客户统计送货") : QStringLiteral("按经手人统计报表");
    r.rightsKey = customer ? QStringLiteral("mmkhSum") : QStringLiteral("mmEmpSum");
    r.failureText = customer ? QStringLiteral("按客户统计报表出错：") : QStringLiteral("按经手人统计报表出错：");
    r.printType = customer ? btKhSum : btEmpSum;
    // The party reports show quantity in the count format, whereas the per-goods quantity uses the
    // money format.
    const ReportColumn qty = reportColumn("BILLQTY", "送货总数量", F::Count, true);
    const QList<ReportColumn> money{reportColumn("BILLMONEY", "单据总金额", F::Money, true),
                                    reportColumn("YHMONEY", "优惠总金额", F::Money, true),
                                    reportColumn("YSMONEY", "应收总金额", F::Money, true),
                                    reportColumn("GETEDMONEY", "已收总金额", F::Money, true)};
    if (customer) {
        // Customer columns are code and name, then the document total, quantity, and the three
        // other sums.
        r.columns = {reportColumn("CUSCODE", "客户编码"), reportColumn("CUSNAME", "客户名称"), money[0], qty};
        r.columns << money.mid(1);
        r.pairs = {ReportPairs::partner(QStringLiteral("客户名称"), std::nullopt, QStringLiteral("a.CUSNAME"))};
    } else {
        // Handler columns are the handler, the four sums, and then quantity last.
        r.columns = QList<ReportColumn>{reportColumn("BILLMAN", "经手人")} + money;
        r.columns << qty;
        FilterPairSpec handler = ReportPairs::handler(std::nullopt, QStringLiteral("a.BILLMAN"));
        handler.value = FilterPairSpec::Value::AsTyped; // compared as it stands
        r.pairs = {handler};
    }
    return r;
}

} // namespace

const SaleReport &SaleReport::perCustomer()
{
    // Built on first use. The window holds this object by reference, so it has to live as a
    // static.
    static const SaleReport r = describeParty(SaleGrouping::Customer);
    return r;
}

const SaleReport &SaleReport::perHandler()
{
    static const SaleReport r = describeParty(SaleGrouping::Handler);
    return r;
}

const SaleReport &SaleReport::dayPerGoods()
{
    static const SaleReport r = describe(SalePeriod::Day, true);
    return r;
}

const SaleReport &SaleReport::monthPerGoods()
{
    static const SaleReport r = describe(SalePeriod::Month, true);
    return r;
}

const SaleReport &SaleReport::yearPerGoods()
{
    static const SaleReport r = describe(SalePeriod::Year, true);
    return r;
}

const SaleReport &SaleReport::dayPerDocument()
{
    static const SaleReport r = describe(SalePeriod::Day, false);
    return r;
}

const SaleReport &SaleReport::monthPerDocument()
{
    static const SaleReport r = describe(SalePeriod::Month, false);
    return r;
}

const SaleReport &SaleReport::yearPerDocument()
{
    static const SaleReport r = describe(SalePeriod::Year, false);
    return r;
}

TfrmSaleReport::TfrmSaleReport(const SaleReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
    btnView->hide();
    btnView->setEnabled(false);
    if (!report.printType)
        btnPrint->hide();
    ReportGrid::setColumns(DBGrid, report.columns);
    addFilterPairs(report.pairs);
    // The party reports get the base window's state options, having no approval pair from
    // describe.
    if (report.grouping == SaleGrouping::Customer || report.grouping == SaleGrouping::Handler)
        addStateOptions();
    if (report.period == SalePeriod::Month)
        addPeriodChoice("cbbMonth", QStringLiteral("月份选择"), PeriodPresets::monthItems());
    // The year window sets its dates from a preset at once, while the month window keeps its dates
    // until a month is chosen.
    if (report.period == SalePeriod::Year) {
        addPeriodChoice("cbbYear", QStringLiteral("年份选择"), PeriodPresets::yearItems());
        choosePeriod(QStringLiteral("今年"));
    }
    connect(btnCount, &QPushButton::clicked, this, &TfrmSaleReport::RefreshRecord);
}

void TfrmSaleReport::addPeriodChoice(const char *name, const QString &label, const QStringList &items)
{
    Label3 = new QLabel(label, tsLeft);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto *choice = new QComboBox(tsLeft);
    choice->setObjectName(QLatin1String(name));
    choice->addItems(items); // a list: nothing can be typed
    (m_report.period == SalePeriod::Month ? cbbMonth : cbbYear) = choice;
    auto *row = new QHBoxLayout;
    row->addWidget(Label3);
    row->addWidget(choice, 1);
    // Inserted at index 0, the chooser row sits above every filter pair. The cast assumes tsLeft's
    // layout is a QVBoxLayout.
    static_cast<QVBoxLayout *>(tsLeft->layout())->insertLayout(0, row);
    // addItems already emitted currentTextChanged for the first item before this connect, so the
    // initial item sets no dates; every later change resets both dates.
    connect(choice, &QComboBox::currentTextChanged, this, &TfrmSaleReport::choosePeriod);
}

// Sets the days of the choice; the report is generated when the user asks.
void TfrmSaleReport::choosePeriod(const QString &item)
{
    // Month presets take today and the current end date, while year presets take today only. An
    // item the presets do not recognise gives nothing and leaves the dates as they are.
    const std::optional<DatePeriod> days = m_report.period == SalePeriod::Month
                                               ? PeriodPresets::month(item, Clock::today(), dDate2->date())
                                               : PeriodPresets::year(item, Clock::today());
    if (!days)
        return;
    dDate1->setDate(days->begin);
    dDate2->setDate(days->end);
}

// Goods reports use the goods report's first showing, and the others pass no dictionary filter.
void TfrmSaleReport::FormShow()
{
    // The other windows keep their grid's captions.
    if (m_report.grouping == SaleGrouping::Goods)
        showGoodsReportFirstTime();
    else
        showReportFirstTime(std::nullopt);
}

void TfrmSaleReport::RefreshRecord()
{
    const std::optional<ReportGrid::PairConditions> conditions =
        ReportGrid::beginRefresh(*this, m_report.columns, m_report.failureText);
    if (!conditions)
        return;
    // The dates are read after beginRefresh, exactly as the user left them.
    const DatePeriod days{dDate1->date(), dDate2->date()};
    const SaleReport &report = m_report;
    // Read once before the query runs; only the customer and handler queries use it.
    const std::optional<bool> approval = chosenApproval();
    openReport(
        [&](Tdm &dm) {
            switch (report.grouping) {
            case SaleGrouping::Goods:
                return SalesReports::byGoods(dm, report.period, days, conditions->header, conditions->lines);
            case SaleGrouping::Document:
                return SalesReports::byDocument(dm, report.period, days, conditions->header);
            case SaleGrouping::Customer:
                return SalesReports::byCustomer(dm, days, approval, conditions->header);
            case SaleGrouping::Handler:
                return SalesReports::byHandler(dm, days, approval, conditions->header);
            }
            // Reached only when the grouping holds a value outside the four cases; an empty
            // DataSet is opened then.
            return DataSet();
        },
        report.failureText);
}

void TfrmSaleReport::PrintRecord()
{
    // Per-document windows have no print type and their button is hidden, and this guard keeps
    // PrintRecord doing nothing for them.
    if (m_report.printType)
        ReportGrid::printWholeResult(*this, *m_report.printType, DatePeriod{dDate1->date(), dDate2->date()});
}

/*
 * Describes seven statistics windows and runs their queries. Builders fill a StatisticsReport in
 * layers: documents() sets names and kinds, byPartner() or byDepartment() add groupings, party
 * captions and pairs, and orders() does all of it for order windows. Each result is kept in a
 * function-local static, so the TfrmStatisticsReport holding it by reference never outlives it. On
 * btnCount, RefreshRecord rebuilds the columns for the chosen grouping, splits the filter pairs
 * into shared conditions and per-kind ones, and gives BillStatistics::rows one Side per kind.
 */
#include "windows/reports/StatisticsReportForms.h"

#include "engine/core/DataSetModel.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/ReportPairs.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using F = ReportFormat;
using G = BillStatistics::Grouping;

// Turns a UTF-8 literal into a QString; every Chinese caption here goes through it, while the
// ASCII form and rights names use QLatin1String.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// What every statistics window filters by after its partner or department: handler, goods,
// class and warehouse; the kind's own pairs come in between.
QList<FilterPairSpec> commonPairs(const QList<FilterPairSpec> &ownPairs)
{
    // Header pairs name columns of alias a (BILLMAN, CKNAME, CUSNAME), goods pairs alias b; the
    // handler's caption is replaced after the helper builds the pair.
    FilterPairSpec handler = ReportPairs::handler(std::nullopt, QStringLiteral("a.BILLMAN"));
    handler.caption = u("经  手 人");
    QList<FilterPairSpec> pairs{handler};
    pairs << ownPairs;
    pairs << ReportPairs::goodsPairs(
        QStringLiteral("b"), {u("货品编码"), u("货品名称"), u("货品规格"), u("品牌名称"), u("颜色名称"), u("条形码")},
        false);
    pairs << ReportPairs::warehouse(QStringLiteral("a.CKNAME"));
    return pairs;
}

FilterPairSpec partnerPair(const char *caption)
{
    return ReportPairs::partner(u(caption), std::nullopt, QStringLiteral("a.CUSNAME"));
}

// A window of two kinds of trade, material or warehouse documents, or of production receipts.
StatisticsReport documents(const char *form, const char *caption, const char *rightsKey, const char *failure,
                           QList<StatisticsReport::Kind> kinds, const char *partyItem)
{
    // Only the fields every document window shares are set; groupings, party captions and pairs
    // are left for byPartner(), byDepartment() or the caller, and 货品名称 is a default that
    // production() overrides.
    StatisticsReport r;
    r.formName = QLatin1String(form);
    r.caption = u(caption);
    r.rightsKey = QLatin1String(rightsKey);
    r.failureText = u(failure);
    r.kinds = std::move(kinds);
    r.partyItem = u(partyItem);
    r.partyGoodsNameCaption = u("货品名称");
    return r;
}

StatisticsReport byPartner(StatisticsReport r, const char *pairCaption, const char *codeCaption,
                           const char *nameCaption)
{
    // The order must match the combo items the constructor adds (partyItem, 按经手人统计, 按商品统计),
    // because chosenGrouping() reads this list by the combo's index.
    r.groupings = {G::Partner, G::Handler, G::Goods};
    r.partyCaptions = {u(codeCaption), u(nameCaption)};
    r.pairs = {partnerPair(pairCaption)};
    r.pairs << commonPairs({});
    return r;
}

StatisticsReport byDepartment(StatisticsReport r)
{
    r.groupings = {G::Department, G::Handler, G::Goods};
    // One caption is enough: the Department columns read only partyCaptions.value(0).
    r.partyCaptions = {u("部门名称")};
    r.pairs = {ReportPairs::department(QStringLiteral("a.DEPTID"), "btnUnit", "cbbUnit")};
    r.pairs << commonPairs({});
    return r;
}

StatisticsReport orders(const char *form, const char *caption, const char *rightsKey, const char *failure,
                        const BillKind &kind, const char *pairCaption, const char *codeCaption, const char *nameCaption)
{
    StatisticsReport r;
    r.formName = QLatin1String(form);
    r.caption = u(caption);
    r.rightsKey = QLatin1String(rightsKey);
    r.failureText = u(failure);
    // One kind with three captions, one per line sum: SPQTY and SPMONEY from the default lineSums,
    // plus SPDHQTY appended next. Its empty checkName gives it no own pair, and a single grouping
    // means no grouping combo.
    r.kinds = {{&kind, "", {u("订货数量"), u("订货金额"), u("已发货数量")}}};
    r.lineSums << QStringLiteral("SPDHQTY");
    r.groupings = {G::Partner};
    r.partyCaptions = {u(codeCaption), u(nameCaption)};
    r.partyGoodsNameCaption = u("商品名称");
    r.pairs = {partnerPair(pairCaption)};
    r.pairs << commonPairs({});
    return r;
}

} // namespace

// Party columns for the grouping come first, then the goods columns, then one column per kind and
// line sum. Example, sales() under Handler: BILLMAN, SPCODE, SPNAME (商品名称), SPKG to SPSN, then
// SPQTY 销售送货数量, SPMONEY 销售送货金额, TSPQTY 销售退货数量, TSPMONEY 销售退货金额.
QList<ReportColumn> StatisticsReport::columns(G grouping) const
{
    QList<ReportColumn> shown;
    switch (grouping) {
    case G::Partner:
        shown << ReportColumn{QStringLiteral("CUSCODE"), partyCaptions.value(0)}
              << ReportColumn{QStringLiteral("CUSNAME"), partyCaptions.value(1)};
        break;
    case G::Department:
        shown << ReportColumn{QStringLiteral("CLASSNAME"), partyCaptions.value(0)};
        break;
    case G::Handler:
        shown << reportColumn("BILLMAN", "经手人");
        break;
    case G::Goods:
        break;
    }
    shown << reportColumn("SPCODE", "商品编码");
    if (grouping == G::Partner || grouping == G::Department)
        shown << ReportColumn{QStringLiteral("SPNAME"), partyGoodsNameCaption};
    else
        shown << reportColumn("SPNAME", "商品名称");
    shown << reportColumn("SPKG", "规格型号") << reportColumn("SPDW", "单位") << reportColumn("SPCOLOR", "颜色")
          << reportColumn("SPPINPAI", "品牌") << reportColumn("SPSN", "条形码");
    // The first kind keeps the field names and every later kind gets a T prefix. Only SPMONEY is
    // formatted as money, so SPDHQTY is a count. A missing caption comes out empty through
    // value().
    for (qsizetype side = 0; side < kinds.size(); ++side)
        for (qsizetype i = 0; i < lineSums.size(); ++i) {
            const QString &sum = lineSums[i];
            const F format = sum == QLatin1String("SPMONEY") ? F::Money : F::Count;
            shown << ReportColumn{side == 0 ? sum : QStringLiteral("T") + sum, kinds[side].sumCaptions.value(i), format,
                                  true};
        }
    return shown;
}

const StatisticsReport &StatisticsReport::purchases()
{
    // Built on the first call and kept to program end, which the windows' stored reference relies
    // on.
    static const StatisticsReport r =
        byPartner(documents("frmCKCount", "采购进货退货统计表", "mmCKCount", "生成采购收货退货统计报表出错,请重试：",
                            {{&BillKind::purchaseReceipt(), "", {u("采购收货数量"), u("采购收货金额")}},
                             {&BillKind::purchaseReturn(), "", {u("采购退货数量"), u("采购退货金额")}}},
                            "按供应商统计"),
                  "供 应 商", "供应商编码", "供应商名称");
    return r;
}

const StatisticsReport &StatisticsReport::sales()
{
    static const StatisticsReport r =
        byPartner(documents("frmXSCount", "销售送货退货统计表", "mmXSCount", "生成销售送货退货统计报表出错,请重试：",
                            {{&BillKind::salesDelivery(), "", {u("销售送货数量"), u("销售送货金额")}},
                             {&BillKind::salesReturn(), "", {u("销售退货数量"), u("销售退货金额")}}},
                            "按客户统计"),
                  "客户名称", "客户编码", "客户名称");
    return r;
}

const StatisticsReport &StatisticsReport::materials()
{
    static const StatisticsReport r =
        byDepartment(documents("frmLRCount", "领料出库退回统计", "mmLRCount", "生成领用出库退回统计报表出错,请重试：",
                               {{&BillKind::materialIssue(), "", {u("领用数量"), u("领用金额")}},
                                {&BillKind::materialReturn(), "", {u("退回数量"), u("退回金额")}}},
                               "按部门统计"));
    return r;
}

const StatisticsReport &StatisticsReport::otherIssuesAndReceipts()
{
    static const StatisticsReport r = [] {
        StatisticsReport o =
            documents("frmOtherCount", "其它入库出库统计表", "mmOtherCount", "生成其它出入库统计报表出错,请重试：",
                      {{&BillKind::otherIssue(), "btnOutType", {u("出库数量"), u("出库金额")}},
                       {&BillKind::otherReceipt(), "btnInType", {u("入库数量"), u("入库金额")}}},
                      "按往来单位统计");
        o.groupings = {G::Partner, G::Handler, G::Goods};
        o.partyCaptions = {u("单位编码"), u("单位名称")};
        // The lookup pairs' names btnOutType and btnInType equal the kinds' checkName values
        // above; RefreshRecord matches pairs by that name to apply each one to a single side.
        o.pairs = {partnerPair("对方单位")};
        // Each type narrows its own kind only.
        o.pairs << commonPairs({ReportPairs::lookup("btnOutType", "cbbOutType", u("出库类型"), std::nullopt,
                                                    QStringLiteral("a.INOUTTYPE"), 11),
                                ReportPairs::lookup("btnInType", "cbbInType", u("入库类型"), std::nullopt,
                                                    QStringLiteral("a.INOUTTYPE"), 10)});
        return o;
    }();
    return r;
}

const StatisticsReport &StatisticsReport::production()
{
    static const StatisticsReport r = [] {
        StatisticsReport p = byDepartment(
            documents("frmSCCount", "生产入库统计", "mmSCCount", "生成生产入库统计报表出错,请重试：",
                      {{&BillKind::productionReceipt(), "", {u("入库数量"), u("入库金额")}}}, "按部门统计"));
        // documents() set 货品名称; this window shows 商品名称 beside the department.
        p.partyGoodsNameCaption = u("商品名称");
        return p;
    }();
    return r;
}

const StatisticsReport &StatisticsReport::purchaseOrders()
{
    static const StatisticsReport r = [] {
        // In the list orders() returns, first() is the partner pair and last() is the warehouse
        // pair that commonPairs() appends at the end.
        StatisticsReport o =
            orders("frmCKJHDCount", "采购订货单统计表", "mmCKJHDCount", "生成采购订单统计报表出错,请重试：",
                   BillKind::purchaseOrder(), "供应商", "供应商编码", "供应商名称");
        // This window takes a typed warehouse too.
        o.pairs.last().pickOnly = false;
        return o;
    }();
    return r;
}

const StatisticsReport &StatisticsReport::customerOrders()
{
    static const StatisticsReport r = [] {
        StatisticsReport o =
            orders("frmSXCHDCount", "客户订单统计表", "mmSXCHDCount", "生成客户订单统计报表出错,请重试：",
                   BillKind::customerOrder(), "客户名称", "客户编码", "客户名称");
        o.pairs.first().pickOnly = true;
        return o;
    }();
    return r;
}

// cbbType is created only when there are several groupings; otherwise it stays null. View and
// print are hidden. The columns are set here for the starting grouping, so the grid has headers
// before any query.
TfrmStatisticsReport::TfrmStatisticsReport(const StatisticsReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
    btnView->hide();
    btnPrint->hide();
    if (report.groupings.size() > 1) {
        Label3 = new QLabel(u("统计类型"), tsLeft);
        Label3->setObjectName(QStringLiteral("Label3"));
        cbbType = new QComboBox(tsLeft); // a list: nothing can be typed
        cbbType->setObjectName(QStringLiteral("cbbType"));
        cbbType->addItems({report.partyItem, u("按经手人统计"), u("按商品统计")});
        filterLayout()->addWidget(Label3, 0, 0);
        filterLayout()->addWidget(cbbType, 0, 1);
    }
    addFilterPairs(report.pairs);
    addStateOptions();
    ReportGrid::setColumns(DBGrid, report.columns(chosenGrouping()));
    connect(btnCount, &QPushButton::clicked, this, &TfrmStatisticsReport::RefreshRecord);
    // Every page opened, the columns fit their contents.
    connect(DBGrid->model(), &QAbstractItemModel::rowsInserted, this, [this] { AutoFitGridColumns(*DBGrid->view()); });
}

BillStatistics::Grouping TfrmStatisticsReport::chosenGrouping() const
{
    // QList::value returns the fallback for an out-of-range index, such as -1 from an empty combo.
    // groupings must not be empty, since first() is evaluated on every call.
    return m_report.groupings.value(cbbType ? cbbType->currentIndex() : 0, m_report.groupings.first());
}

void TfrmStatisticsReport::FormShow()
{
    showReportFirstTime(std::nullopt);
}

void TfrmStatisticsReport::RefreshRecord()
{
    const StatisticsReport &report = m_report;
    // The pairs that narrow one kind alone.
    const auto ownPair = [&](const FilterPair &p) {
        for (const StatisticsReport::Kind &k : report.kinds)
            if (qstrcmp(p.spec().checkName, k.checkName) == 0)
                return true;
        return false;
    };
    BillStatistics::Query query;
    query.grouping = chosenGrouping();
    const QList<ReportColumn> columns = report.columns(query.grouping);
    // The columns are reset before querying because the grouping may have changed since the last
    // refresh.
    ReportGrid::setColumns(DBGrid, columns);
    const std::optional<ReportGrid::PairConditions> conditions =
        ReportGrid::beginRefresh(*this, columns, report.failureText, [&](const FilterPair &p) { return !ownPair(p); });
    if (!conditions)
        return;
    query.lineSums = report.lineSums;
    query.days = DatePeriod{dDate1->date(), dDate2->date()};
    query.approved = chosenApproval();
    query.header = conditions->header;
    query.lines = conditions->lines;
    for (const StatisticsReport::Kind &k : report.kinds) {
        BillStatistics::Side side{k.kind};
        // A non-empty checkName gives the side its own condition from the pair of that name, so an
        // issue type narrows only the issue rows.
        if (*k.checkName)
            side.own = pair(QLatin1String(k.checkName))->condition(*dm());
        query.sides << side;
    }
    openReport([&](Tdm &dm) { return BillStatistics::rows(dm, query); }, report.failureText);
}

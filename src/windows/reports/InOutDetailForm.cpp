/*
 * Describes three stock movement ledgers (by goods, by trading partner and by department) as
 * InOutDetailReport records, and runs a TfrmInOutDetailReport from one of them. Each record is
 * built once inside a function-local static: its columns come from ReportColumns in the order they
 * are added, and its filter pairs come from ledgerPairs. The window applies the columns and pairs
 * when it is created. RefreshRecord resets paging, reapplies the formats and opens
 * StockMovements::ledgerPages with the days, the chosen approval state and terms taken from the
 * filter pairs. PrintRecord prints the whole result with the days.
 */
#include "windows/reports/InOutDetailForm.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/ReportPairs.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

// The goods texts every ledger shows last.
const QList<ColumnPick> kGoodsTail = {
    {"SPDW", QStringLiteral("单位")}, {"SPCOLOR"}, {"SPPINPAI", QStringLiteral("品牌")}, {"SPSN"}};

// The ledgers' pairs: the handler as typed, the goods, the warehouse (picks only), then the
// ledger's own.
QList<FilterPairSpec> ledgerPairs(const std::optional<FilterPairSpec> &own)
{
    // The handler pair matches BILLMAN. It uses the typed text as it stands rather than a picked
    // value.
    FilterPairSpec handler = ReportPairs::handler(std::nullopt, QStringLiteral("BILLMAN"));
    handler.value = FilterPairSpec::Value::AsTyped;
    QList<FilterPairSpec> pairs{handler};
    pairs << ReportPairs::pickedGoodsPairs();
    pairs << ReportPairs::warehouse(QStringLiteral("CKNAME"), "btnCK", "cbbCK", QStringLiteral("仓库选择"));
    // The ledger's own pair, when given, comes after the goods and warehouse pairs. The stock
    // ledger has none.
    if (own)
        pairs << *own;
    return pairs;
}

} // namespace

const InOutDetailReport &InOutDetailReport::stock()
{
    // The lambda runs once, on the first call. Later calls return the same object.
    static const InOutDetailReport report = [] {
        InOutDetailReport r;
        r.ledger = MovementLedger::Stock;
        r.formName = QStringLiteral("frmInOutDetail");
        r.caption = QStringLiteral("库存出入明细报表");
        r.rightsKey = QStringLiteral("mmJXCDetail");
        r.failureText = QStringLiteral("生成商品出入库明细报表错误,请重试：");
        r.printType = btInOutDetail;
        // Columns appear in call order. Here that is warehouse, number, handler, the own STYPE
        // column, the quantity change and goods fields, the goods tail, then approval state and
        // date last.
        r.columns = ReportColumns()
                        .header({{"CKNAME"}, {"BILLCODE"}, {"BILLMAN"}})
                        .own("STYPE", "单据类型")
                        .lines({{"SPQTY", QStringLiteral("数量变动")}, {"SPCODE"}, {"SPNAME"}, {"SPKG"}})
                        .lines(kGoodsTail)
                        .header({{"ISSH"}, {"DDATE"}})
                        .columns();
        r.pairs = ledgerPairs(std::nullopt);
        return r;
    }();
    return report;
}

const InOutDetailReport &InOutDetailReport::partner()
{
    static const InOutDetailReport report = [] {
        InOutDetailReport r;
        r.ledger = MovementLedger::Partner;
        r.formName = QStringLiteral("frmInOutDetailByUnit");
        r.caption = QStringLiteral("往来单位出入库明细");
        r.rightsKey = QStringLiteral("mmInOutDetailByUnit");
        r.failureText = QStringLiteral("生成往来单位出入库明细报表错误,请重试：");
        r.printType = btInOutDetailByUnit;
        // The partner ledger titles CUSCODE and CUSNAME as trading partner (往来单位) code and name,
        // and the order number column as 订单号码.
        r.columns = ReportColumns()
                        .header({{"CKNAME"},
                                 {"BILLCODE"},
                                 {"CUSCODE", QStringLiteral("往来单位编码")},
                                 {"CUSNAME", QStringLiteral("往来单位名称")},
                                 {"DBILLCODE", QStringLiteral("订单号码")},
                                 {"MYBILLCODE"},
                                 {"DDATE"},
                                 {"BILLMAN"}})
                        .own("STYPE", "单据类型")
                        .header({{"ISSH"}, {"SHMAN"}})
                        .lines({{"SPQTY"},
                                {"SPCODE"},
                                {"SPNAME"},
                                {"SPPRICE"},
                                ReportPicks::discount(),
                                {"JKPRICE"},
                                {"SPMONEY"},
                                {"SPNOTE"},
                                {"SPKG"}})
                        .lines(kGoodsTail)
                        .columns();
        // The partner pair filters CUSNAME and, given no dictionary filter (std::nullopt), draws
        // its choices from no one document kind.
        r.pairs =
            ledgerPairs(ReportPairs::partner(QStringLiteral("客户名称"), std::nullopt, QStringLiteral("CUSNAME")));
        return r;
    }();
    return report;
}

const InOutDetailReport &InOutDetailReport::department()
{
    static const InOutDetailReport report = [] {
        InOutDetailReport r;
        r.ledger = MovementLedger::Department;
        r.formName = QStringLiteral("frmInOutDetailByDept");
        r.caption = QStringLiteral("部门出入明细表");
        r.rightsKey = QStringLiteral("mmInOutDetailByDept");
        // This failure text is the same as the stock ledger's.
        r.failureText = QStringLiteral("生成商品出入库明细报表错误,请重试：");
        r.printType = btInOutDetailByDept;
        // The department name comes first, as an own column, ahead of the document columns.
        r.columns = ReportColumns()
                        .own("CLASSNAME", "部门名称")
                        .header({{"CKNAME"}, {"BILLCODE", QStringLiteral("单据编码")}, {"DDATE"}, {"BILLMAN"}})
                        .own("STYPE", "单据类型")
                        .header({{"ISSH"}, {"SHMAN"}, {"MYBILLCODE"}})
                        .lines({{"SPQTY"}, {"SPCODE"}, {"SPNAME"}, {"SPKG"}, {"SPPRICE"}, {"SPMONEY"}, {"SPNOTE"}})
                        .lines(kGoodsTail)
                        .columns();
        // The department pair filters on DEPTID.
        r.pairs = ledgerPairs(ReportPairs::department(QStringLiteral("DEPTID")));
        return r;
    }();
    return report;
}

// m_report is a reference to one of the statics above, which outlive every window.
TfrmInOutDetailReport::TfrmInOutDetailReport(const InOutDetailReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
    // A ledger has nothing to drill into, so the view button is hidden.
    btnView->hide();
    ReportGrid::setColumns(DBGrid, report.columns);
    addFilterPairs(report.pairs);
    addStateOptions();
    connect(btnCount, &QPushButton::clicked, this, &TfrmInOutDetailReport::RefreshRecord);
}

void TfrmInOutDetailReport::FormShow()
{
    showGoodsReportFirstTime();
}

void TfrmInOutDetailReport::RefreshRecord()
{
    // Paging is reset before the data module check, so it is reset even when no query runs.
    initPage();
    if (!dm())
        return;
    // Formats are applied again on every refresh, before the new result opens.
    ReportGrid::setFormats(DBGrid, m_report.columns);
    // The days and the approval state are read from the controls when the refresh runs. The terms
    // come from the pairs' current values.
    openReport(StockMovements::ledgerPages(m_report.ledger, DatePeriod{dDate1->date(), dDate2->date()},
                                           chosenApproval(), ReportGrid::movementTerms(filterPairs())),
               m_report.failureText);
}

void TfrmInOutDetailReport::PrintRecord()
{
    // Prints with the dates as they stand now, which may differ from those of the last refresh.
    ReportGrid::printWholeResult(*this, m_report.printType, DatePeriod{dDate1->date(), dDate2->date()});
}

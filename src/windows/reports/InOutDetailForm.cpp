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

using F = ReportFormat;

ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false)
{
    return reportColumn(field, caption, format, sum);
}

// The ledgers' pairs: the handler as typed, the goods, the warehouse (picks only), then the
// ledger's own.
QList<FilterPairSpec> ledgerPairs(const std::optional<FilterPairSpec> &own)
{
    FilterPairSpec handler = ReportPairs::handler(std::nullopt, QStringLiteral("BILLMAN"));
    handler.value = FilterPairSpec::Value::AsTyped;
    QList<FilterPairSpec> pairs{handler};
    pairs << ReportPairs::pickedGoodsPairs();
    pairs << ReportPairs::warehouse(QStringLiteral("CKNAME"), "btnCK", "cbbCK", QStringLiteral("仓库选择"));
    if (own)
        pairs << *own;
    return pairs;
}

} // namespace

const InOutDetailReport &InOutDetailReport::stock()
{
    static const InOutDetailReport report = [] {
        InOutDetailReport r;
        r.ledger = MovementLedger::Stock;
        r.formName = QStringLiteral("frmInOutDetail");
        r.caption = QStringLiteral("库存出入明细报表");
        r.rightsKey = QStringLiteral("mmJXCDetail");
        r.failureText = QStringLiteral("生成商品出入库明细报表错误,请重试：");
        r.printType = btInOutDetail;
        r.columns = {col("CKNAME", "仓库名称"),
                     col("BILLCODE", "单据编号"),
                     col("BILLMAN", "经手人"),
                     col("STYPE", "单据类型"),
                     col("SPQTY", "数量变动", F::Count, true),
                     col("SPCODE", "商品编码"),
                     col("SPNAME", "商品名称"),
                     col("SPKG", "规格型号"),
                     col("SPDW", "单位"),
                     col("SPCOLOR", "颜色"),
                     col("SPPINPAI", "品牌"),
                     col("SPSN", "条形码"),
                     col("ISSH", "审核状态"),
                     col("DDATE", "业务日期")};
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
        r.columns = {col("CKNAME", "仓库名称"),
                     col("BILLCODE", "单据编号"),
                     col("CUSCODE", "往来单位编码"),
                     col("CUSNAME", "往来单位名称"),
                     col("DBILLCODE", "订单号码"),
                     col("MYBILLCODE", "自定义单号"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("STYPE", "单据类型"),
                     col("ISSH", "审核状态"),
                     col("SHMAN", "审核人"),
                     col("SPQTY", "数量", F::Count, true),
                     col("SPCODE", "商品编码"),
                     col("SPNAME", "商品名称"),
                     col("SPPRICE", "单价", F::Price),
                     col("JK", "折扣", F::Price),
                     col("JKPRICE", "折后价", F::Price),
                     col("SPMONEY", "金额", F::Money, true),
                     col("SPNOTE", "备注说明"),
                     col("SPKG", "规格型号"),
                     col("SPDW", "单位"),
                     col("SPCOLOR", "颜色"),
                     col("SPPINPAI", "品牌"),
                     col("SPSN", "条形码")};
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
        r.failureText = QStringLiteral("生成商品出入库明细报表错误,请重试：");
        r.printType = btInOutDetailByDept;
        r.columns = {col("CLASSNAME", "部门名称"),
                     col("CKNAME", "仓库名称"),
                     col("BILLCODE", "单据编码"),
                     col("DDATE", "业务日期"),
                     col("BILLMAN", "经手人"),
                     col("STYPE", "单据类型"),
                     col("ISSH", "审核状态"),
                     col("SHMAN", "审核人"),
                     col("MYBILLCODE", "自定义单号"),
                     col("SPQTY", "数量", F::Count, true),
                     col("SPCODE", "商品编码"),
                     col("SPNAME", "商品名称"),
                     col("SPKG", "规格型号"),
                     col("SPPRICE", "单价", F::Price),
                     col("SPMONEY", "金额", F::Money, true),
                     col("SPNOTE", "备注说明"),
                     col("SPDW", "单位"),
                     col("SPCOLOR", "颜色"),
                     col("SPPINPAI", "品牌"),
                     col("SPSN", "条形码")};
        r.pairs = ledgerPairs(ReportPairs::department(QStringLiteral("DEPTID")));
        return r;
    }();
    return report;
}

TfrmInOutDetailReport::TfrmInOutDetailReport(const InOutDetailReport &report, QWidget *parent)
    : TfrmBaseQueryLeftManager(report.rightsKey, parent), m_report(report)
{
    setObjectName(report.formName);
    setWindowTitle(report.caption);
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
    initPage();
    if (!dm())
        return;
    ReportGrid::setFormats(DBGrid, m_report.columns);
    openReport(StockMovements::ledgerPages(m_report.ledger, DatePeriod{dDate1->date(), dDate2->date()},
                                           chosenApproval(), ReportGrid::movementTerms(filterPairs())),
               m_report.failureText);
}

void TfrmInOutDetailReport::PrintRecord()
{
    ReportGrid::printWholeResult(*this, m_report.printType, DatePeriod{dDate1->date(), dDate2->date()});
}

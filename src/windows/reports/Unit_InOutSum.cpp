/*
 * Sums stock movements per goods and warehouse over a span of days. The column list is built once
 * and shared by the constructor and RefreshRecord. The constructor adds the picked-goods pairs, a
 * warehouse pair and a red note below them, and ties btnCount to RefreshRecord. RefreshRecord
 * resets the page and stops when there is no data module; otherwise it turns the filter pairs into
 * movement terms and passes the days and terms to StockMovements::summary through openReport.
 */
#include "windows/reports/Unit_InOutSum.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/reports/StockMovements.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/ReportPairs.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

using F = ReportFormat;

// Same as reportColumn plus a text colour; when none is given the colour stays a default, invalid
// QColor.
ReportColumn col(const char *field, const char *caption, F format = F::Plain, bool sum = false, QColor text = {})
{
    ReportColumn c = reportColumn(field, caption, format, sum);
    c.text = text;
    return c;
}

} // namespace

const QList<ReportColumn> &TfrmInOutSum::columns()
{
    static const QList<ReportColumn> list = [] {
        // Blue marks the period's totals in, green (0, 128, 64) the totals out, and red the net
        // and the current stock.
        const QColor in(Qt::blue);
        const QColor out(0, 128, 64);
        const QColor net(Qt::red);
        // qty and money columns are summed; the assembly and disassembly columns at the end are
        // built through col() without the sum flag.
        auto qty = [](const char *f, const char *c, QColor t = {}) { return col(f, c, F::Count, true, t); };
        auto money = [](const char *f, const char *c, QColor t = {}) { return col(f, c, F::Money, true, t); };
        return QList<ReportColumn>{col("SPCODE", "商品编码"),
                                   col("SPNAME", "商品名称"),
                                   col("SPKG", "规格型号"),
                                   col("SPDW", "单位"),
                                   col("SPCOLOR", "颜色"),
                                   col("SPPINPAI", "品牌"),
                                   col("SPSN", "条形码"),
                                   col("CKNAME", "仓库名称"),
                                   qty("CKJHQTY", "采购进货总数量"),
                                   money("CKJHMONEY", "采购进货总金额"),
                                   qty("CKTHQTY", "采购退货总数量"),
                                   money("CKTHMONEY", "采购退货总金额"),
                                   qty("SXCHQTY", "销售出货总数量"),
                                   money("SXCHMONEY", "销售出货总金额"),
                                   qty("SXTHQTY", "销售退货总数量"),
                                   money("SXTHMONEY", "销售退货总金额"),
                                   qty("SPRKQTY", "其它入库总数量"),
                                   money("SPRKMONEY", "其它入库总金额"),
                                   qty("SPCKQTY", "其它出库总数量"),
                                   money("SPCKMONEY", "其它出库总金额"),
                                   qty("LRCHQTY", "领用出库总数量"),
                                   money("LRCHMONEY", "领用出库总金额"),
                                   qty("LRTHQTY", "领用退回总数量"),
                                   money("LRTHMONEY", "领用退回总金额"),
                                   qty("SCRKQTY", "生产入库总数量"),
                                   money("SCRKMONEY", "生产入库总金额"),
                                   qty("KCPDQTY", "盘点损溢总数量"),
                                   qty("CKDBINQTY", "调货入库总数量"),
                                   money("CKDBINMONEY", "调货入库总金额"),
                                   qty("CKDBOUTQTY", "调货出库总数量"),
                                   money("CKDBOUTMONEY", "调货出库总金额"),
                                   qty("RKQTY", "本期入库总数量", in),
                                   money("RKMONEY", "本期入库总金额", in),
                                   qty("CKQTY", "本期出库总数量", out),
                                   money("CKMONEY", "本期出库总金额", out),
                                   qty("THISQTY", "本期结余总数量", net),
                                   qty("NOWQTY", "现有库存数量", net),
                                   col("SPZZINQTY", "组装入库数量汇总", F::Count),
                                   col("SPZZINMONEY", "组装入库金额汇总", F::Money),
                                   col("SPZZOUTQTY", "组装出库数量汇总", F::Count),
                                   col("SPZZOUTMONEY", "组装出库金额汇总", F::Money),
                                   col("SPCXINQTY", "拆卸入库数量汇总", F::Count),
                                   col("SPCXINMONEY", "拆卸入库金额汇总", F::Money),
                                   col("SPCXOUTQTY", "拆卸出库数量汇总", F::Count),
                                   col("SPCXOUTMONEY", "拆卸出库金额汇总", F::Money)};
    }();
    return list;
}

TfrmInOutSum::TfrmInOutSum(QWidget *parent) : TfrmBaseQueryLeftManager(QStringLiteral("mmInOutSum"), parent)
{
    setObjectName(QStringLiteral("frmInOutSum"));
    setWindowTitle(QStringLiteral("进出存汇总"));
    btnView->hide();
    btnPrint->hide();
    ReportGrid::setColumns(DBGrid, columns());
    QList<FilterPairSpec> pairs = ReportPairs::pickedGoodsPairs();
    pairs << ReportPairs::warehouse(QStringLiteral("CKNAME"), "btnCK", "cbbCK", QStringLiteral("仓库选择"));
    addFilterPairs(pairs);
    Label3 = new QLabel(QStringLiteral("未审核单据不在汇总范围"), tsLeft);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setStyleSheet(QStringLiteral("color: red;"));
    // Placed at rowCount() after addFilterPairs, so it lands on a new row below every pair and
    // spans both columns.
    filterLayout()->addWidget(Label3, filterLayout()->rowCount(), 0, 1, 2);
    connect(btnCount, &QPushButton::clicked, this, &TfrmInOutSum::RefreshRecord);
}

void TfrmInOutSum::FormShow()
{
    showGoodsReportFirstTime();
}

void TfrmInOutSum::RefreshRecord()
{
    // initPage runs before the dm() check, so the page is reset even when nothing is queried.
    initPage();
    if (!dm())
        return;
    ReportGrid::setFormats(DBGrid, columns());
    const DatePeriod days{dDate1->date(), dDate2->date()};
    // The terms come from the current filter pairs; days and terms are captured by reference for
    // the summary call.
    const QList<MovementTerm> terms = ReportGrid::movementTerms(filterPairs());
    openReport([&](Tdm &dm) { return StockMovements::summary(dm, days, terms); },
               QStringLiteral("生成商品进出存汇总表出错,请重试："));
}

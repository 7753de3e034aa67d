/*
 * Drives the stock movement ledgers (stock, partner and department detail, and the movement
 * summary) as a user does, through buttons, filter pairs and state radio buttons, and checks what
 * their grids hold. Each window loads on show() from the fixture's documents, so the first page is
 * already in the grid before any button is pressed. shown() reduces the current page to "number
 * warehouse quantity" strings so that whole pages compare in order. The printing test swaps
 * TfrmBillReport's report runner for one that records what it is handed, and restores the previous
 * runner afterwards. The summary test checks that its declared columns cover every sum
 * StockMovements computes.
 */
#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "engine/reports/StockMovements.h"
#include "support/FormTesting.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/reports/InOutDetailForm.h"
#include "windows/reports/LineDetailReportForm.h"
#include "windows/reports/Unit_InOutSum.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The movement ledger windows on the report fixture, driven as a user does.

namespace {

// What the view needs to show the column's values (its rows on screen) whole.
int contentWidth(QAbstractItemView &view, int column)
{
    // The width test scrolls its row into view first so that this hint takes that row into
    // account.
    return view.sizeHintForColumn(column);
}

// shown() reads the grid's data set rather than its display text, so column order, hidden columns
// and formatting do not change what is compared.
class InOutReportsTest : public ReportWindowFixture {
protected:
    // "number warehouse quantity" of every row shown, in order.
    static QStringList shown(const TfrmBaseQueryManager &window)
    {
        QStringList rows;
        // The data set holds only the page the grid currently shows.
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(data.value(i, QStringLiteral("BILLCODE")).toString().trimmed(),
                             data.value(i, QStringLiteral("CKNAME")).toString().trimmed(),
                             DbDecimal::fromDb(data.value(i, QStringLiteral("SPQTY"))).toString());
        return rows;
    }
};

TEST_F(InOutReportsTest, StockLedgerListsTheMonthsMovementsInDateOrderAndFollowsItsFilters)
{
    TfrmInOutDetail window;
    window.show();
    // The title and the hidden view button depend only on the window kind.
    EXPECT_EQ(window.windowTitle(), u("库存出入明细报表"));
    EXPECT_FALSE(window.btnView->isVisibleTo(&window));
    // The period opens on 2024-05-01, which keeps June's delivery XS3 out of the first load.
    EXPECT_EQ(window.dDate1->date(), QDate(2024, 5, 1));
    // No btnCount click is needed here, because show() has already run the default query.
    const QStringList all = shown(window);
    // May's approved movements, the first days first; June's delivery stays out.
    ASSERT_GE(all.size(), 20);
    // Lines keep their line order within a document; deliveries count negative and receipts such
    // as JH1 positive.
    EXPECT_EQ(all.mid(0, 3), (QStringList{u("XS1 总仓 -1"), u("XS1 总仓 -2"), u("XS1 总仓 -3")}));
    EXPECT_EQ(all.mid(3, 2), (QStringList{u("JH1 总仓 1"), u("JH1 总仓 2")}));
    EXPECT_FALSE(all.join(QLatin1Char(',')).contains(QStringLiteral("XS3")));

    // The issuing side of the transfer alone, under the warehouse and goods filters.
    tick(window, "btnCK", u("总仓"));
    // These filters take effect only when btnCount reruns the query.
    tick(window, "btnSpCode", QStringLiteral("G1"));
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    // The transfer DB1 gives two movements, out of 总仓 and into 分仓; the warehouse filter keeps only
    // the first.
    EXPECT_TRUE(shown(window).contains(u("DB1 总仓 -1")));
    EXPECT_FALSE(shown(window).contains(u("DB1 分仓 1")));

    // Unapproved documents only, drawn red; a handler typed with a trailing blank finds nothing.
    window.pair(QStringLiteral("btnCK"))->check()->setChecked(false);
    window.pair(QStringLiteral("btnSpCode"))->check()->setChecked(false);
    // RadioButton2 selects unapproved documents only, so XS2 appears and the approved XS1 drops
    // out.
    QTest::mouseClick(window.RadioButton2, Qt::LeftButton);
    const QStringList unapproved = shown(window);
    EXPECT_TRUE(unapproved.contains(u("XS2 分仓 -1")));
    EXPECT_FALSE(unapproved.contains(u("XS1 总仓 -1")));
    // In this ledger the handler is compared as typed, so the trailing blank matches no row; the
    // sales-delivery line window trims it instead.
    tick(window, "btnMan", u("张三 "));
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    EXPECT_TRUE(shown(window).isEmpty());
}

TEST_F(InOutReportsTest, PartnerAndDepartmentLedgersFilterByTheirOwnPair)
{
    TfrmInOutDetailByUnit partner;
    partner.show();
    EXPECT_EQ(partner.windowTitle(), u("往来单位出入库明细"));
    // Finding O'Neil's rows shows that the apostrophe reaches the query intact; his sales, receipt
    // and return all appear.
    tick(partner, "btnUnit", QStringLiteral("O'Neil"));
    QTest::mouseClick(partner.btnCount, Qt::LeftButton);
    EXPECT_EQ(shown(partner), (QStringList{u("XS1 总仓 -1"), u("XS1 总仓 -2"), u("XS1 总仓 -3"), u("JH1 总仓 1"),
                                           u("JH1 总仓 2"), u("TH1 分仓 -1")}));

    TfrmInOutDetailByDept department;
    department.show();
    // The department text is the id and name joined by ')', here built from kDeptStore.
    tick(department, "btnDept", QStringLiteral("%1)%2").arg(kDeptStore).arg(u("仓储部")));
    // RadioButton3 covers all states, so the unapproved LR2 and LT2 appear next to LT1; issues
    // count negative and returns positive.
    department.RadioButton3->click();
    EXPECT_EQ(shown(department), (QStringList{u("LR2 总仓 -1"), u("LT1 总仓 1"), u("LT2 总仓 1")}));
    const DataSet &rows = department.DBGrid->model()->dataSet();
    // Each row carries its department's name in CLASSNAME.
    EXPECT_EQ(rows.value(0, QStringLiteral("CLASSNAME")).toString(), u("仓储部"));
}

TEST_F(InOutReportsTest, LedgersShowWholeNumbersAndDates)
{
    // This number is longer than the fixture's codes, so the number column has to widen to fit it.
    const QString code = QStringLiteral("XS.20240502-00001");
    addDocument(BillKind::salesDelivery(), code, QDate(2024, 5, 2), true, tradeHeader("K2", "张三", "总仓"),
                {line("G1")});
    const struct {
        const char *ledger;
        std::function<std::unique_ptr<TfrmBaseQueryManager>()> open;
    } ledgers[] = {
        {"stock", [] { return std::make_unique<TfrmInOutDetail>(); }},
        {"partner", [] { return std::make_unique<TfrmInOutDetailByUnit>(); }},
        {"delivery lines", [] { return std::make_unique<TfrmSXCHDetail>(); }},
    };
    for (const auto &l : ledgers) {
        SCOPED_TRACE(l.ledger);
        const std::unique_ptr<TfrmBaseQueryManager> window = l.open();
        window->show();
        DataGrid *grid = window->DBGrid;
        const DataSetModel *model = grid->model();
        // fieldValue takes a data-set row, so each view row r is mapped through dataRow first; the
        // loop stops at the first match.
        int row = -1;
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (model->fieldValue(model->dataRow(r), QStringLiteral("BILLCODE")).toString().trimmed() == code)
                row = r;
        ASSERT_GE(row, 0);
        // Scrolling brings the row on screen, so the content width measured below includes it.
        grid->view()->scrollTo(model->index(row, 0));
        for (const char *field : {"BILLCODE", "DDATE"}) {
            const int column = model->columnOfField(QLatin1String(field));
            ASSERT_GE(column, 0) << field;
            // Neither the number nor the date may be cut off in any of the three ledgers.
            EXPECT_GE(grid->columnWidth(column), contentWidth(*grid->view(), column)) << field;
        }
    }
}

TEST_F(InOutReportsTest, PrintingHandsOverEveryRowAndTheDays)
{
    // With four rows per page the grid holds four rows, while printing must hand over the whole
    // result.
    globals().iPageSize = 4;
    // Adds one REPORTS row of the ledger's type for the print dialog to list.
    execSql(QStringLiteral(
                "INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) VALUES ('T', 1, TRUE, ?, 'x')"),
            {int(btInOutDetail)});
    std::vector<ReportData> runs;
    // The recording runner keeps a copy of each ReportData and returns an empty outcome;
    // setReportRun hands back the runner it replaced.
    const ReportRun previous = TfrmBillReport::setReportRun(
        [&](const QByteArray &, RunMode, const ReportData &data, const QString &, QWidget *) {
            runs.push_back(data);
            return RunOutcome{};
        });
    TfrmInOutDetail window;
    window.show();
    ASSERT_EQ(window.DBGrid->model()->rowCount(), 4);
    ScriptedResponder responder;
    // The responder presses btnYes on the report dialog, which calls the runner, and then closes
    // the dialog.
    responder.answerBy([](QDialog &dialog) {
        QTest::mouseClick(static_cast<TfrmBillReport &>(dialog).btnYes, Qt::LeftButton);
        dialog.reject();
    });
    QTest::mouseClick(window.btnPrint, Qt::LeftButton);
    // The runner is restored before the asserts, because a failing ASSERT returns from the test
    // early.
    TfrmBillReport::setReportRun(previous);
    ASSERT_EQ(runs.size(), 1u);
    // The handed-over detail holds more than twenty rows against the four on screen, and its dates
    // are the window's period.
    EXPECT_GT(runs[0].detail.rowCount(), 20);
    EXPECT_EQ(runs[0].beginDate.date(), QDate(2024, 5, 1));
    EXPECT_EQ(runs[0].endDate.date(), QDate(2024, 5, 31));
}

TEST_F(InOutReportsTest, SummaryShowsEveryMovementsColumnsAndPagesTheRowsItComputed)
{
    QStringList shownColumns;
    // Every sum column StockMovements computes for the summary must appear among the window's
    // declared fields.
    for (const ReportColumn &c : TfrmInOutSum::columns())
        shownColumns << c.field;
    for (const QString &sum : StockMovements::summarySumColumns())
        EXPECT_TRUE(shownColumns.contains(sum)) << sum.toStdString();

    // Two rows a page, so paging has to move through rows the window already computed.
    globals().iPageSize = 2;
    TfrmInOutSum window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u("进出存汇总"));
    // The summary shows no print button.
    EXPECT_FALSE(window.btnPrint->isVisibleTo(&window));
    auto rowsShown = [&] {
        QStringList rows;
        const DataSet &data = window.DBGrid->model()->dataSet();
        for (int i = 0; i < data.rowCount(); ++i)
            rows << data.value(i, QStringLiteral("SPCODE")).toString() + QLatin1Char(' ') +
                        data.value(i, QStringLiteral("CKNAME")).toString();
        return rows;
    };
    // May's rows in goods code and warehouse order, two a page.
    EXPECT_EQ(rowsShown(), (QStringList{u("G1 分仓"), u("G1 总仓")}));
    QTest::mouseClick(window.btnNextPage, Qt::LeftButton);
    EXPECT_EQ(rowsShown(), (QStringList{u("G2 分仓"), u("G2 总仓")}));
    // wholeResult gives every computed row, whatever page is shown.
    const std::optional<DataSet> whole = window.wholeResult();
    ASSERT_TRUE(whole.has_value());
    // G1 to G3 in both warehouses, and G3 once more in 总仓 under the texts the assembly's
    // product header carries.
    EXPECT_EQ(whole->rowCount(), 7);
    // The net columns are drawn red, title and cells.
    const int net = window.DBGrid->model()->columnOfField(QStringLiteral("THISQTY"));
    // THISQTY is the net column; red is checked on its header and on its first cell.
    EXPECT_EQ(window.DBGrid->model()->headerData(net, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::red));
    EXPECT_EQ(window.DBGrid->model()->index(0, net).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

    // A warehouse filter narrows to its rows.
    FilterPair *warehouse = window.pair(QStringLiteral("btnCK"));
    // The box is ticked and the text typed by hand; the filter applies at btnCount.
    warehouse->check()->setChecked(true);
    warehouse->combo()->setEditText(u("分仓"));
    QTest::mouseClick(window.btnCount, Qt::LeftButton);
    // 分仓 holds G1, G2 and G3 once each, which gives three rows.
    EXPECT_EQ(window.wholeResult()->rowCount(), 3);
}

} // namespace

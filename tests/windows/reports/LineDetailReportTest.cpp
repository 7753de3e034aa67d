/*
 * Drives the line-detail report windows, which show one row per document line together with its
 * header fields, through their state radio buttons, filter pairs, paging, export and view buttons,
 * and checks the rows against the fixture's documents. TfrmLineDetailReport is built from a
 * LineDetailReport kind, which supplies its caption and filter pair specs. Named windows such as
 * TfrmSXCHDetail open a fixed kind: TfrmSXCHDetail lists the same rows as salesDelivery().
 * shownLines() reduces the current page to "number/line" keys so whole pages compare in order.
 * Every dialog a click raises (message box, entry form, file dialog) is answered by a
 * ScriptedResponder that has to exist before that click.
 */
#include "engine/core/DataSetModel.h"
#include "engine/masterdata/Workbook.h"
#include "support/FormTesting.h"
#include "support/ReportWindowFixture.h"
#include "support/ScriptedResponder.h"
#include "windows/documents/UnitBaseBillForm.h"
#include "windows/reports/LineDetailReportForm.h"
#include "windows/widgets/DataGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

// The line-detail report windows on the report fixture, driven as a user does.

namespace {

// Shared by all the line-detail tests; only the row reader is added to the report fixture.
class LineDetailReportTest : public ReportWindowFixture {
protected:
    // "number/line" of every row shown, in order.
    static QStringList shownLines(const TfrmLineDetailReport &window)
    {
        QStringList lines;
        // Only the page currently in the grid is read, so the paging tests join calls across
        // pages.
        const DataSet &rows = window.DBGrid->model()->dataSet();
        for (int i = 0; i < rows.rowCount(); ++i)
            lines << rows.value(i, QStringLiteral("BILLCODE")).toString().trimmed() + QLatin1Char('/') +
                         rows.value(i, QStringLiteral("SH")).toString();
        return lines;
    }
};

TEST_F(LineDetailReportTest, OpensOnTheMonthsApprovedLinesOfItsKindInDateNumberAndLineOrder)
{
    TfrmSXCHDetail window;
    window.show();
    EXPECT_EQ(window.windowTitle(), u("销售送货明细表"));
    EXPECT_EQ(window.btnView->text(), u("    查看    "));
    // This window offers no print button.
    EXPECT_FALSE(window.btnPrint->isVisibleTo(&window));
    // The default period is the whole of May 2024.
    EXPECT_EQ(window.dDate1->date(), QDate(2024, 5, 1));
    EXPECT_EQ(window.dDate2->date(), QDate(2024, 5, 31));
    // A 3-line delivery gives three rows, each with its header; returns and June stay out.
    EXPECT_EQ(shownLines(window), (QStringList{"XS1/1", "XS1/2", "XS1/3"}));
    const DataSet &rows = window.DBGrid->model()->dataSet();
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Each line row also carries header fields: the partner, the header's own number as
        // BILLCODE_1, and a non-null CLASSID.
        EXPECT_EQ(rows.value(i, QStringLiteral("CUSNAME")).toString(), QStringLiteral("O'Neil"));
        EXPECT_EQ(rows.value(i, QStringLiteral("BILLCODE_1")).toString(), QStringLiteral("XS1"));
        EXPECT_EQ(rows.value(i, QStringLiteral("CLASSID")).isNull(), false);
    }
    // lbCount reports the number of rows on the current page, here 3.
    EXPECT_EQ(window.lbCount->text(), u("当前3条"));

    // The state options reload: the unapproved delivery alone, then both, the draft in red.
    window.RadioButton2->click();
    // RadioButton2 reloads at once with the unapproved delivery only.
    EXPECT_EQ(shownLines(window), (QStringList{"XS2/1"}));
    window.RadioButton3->click();
    // RadioButton3 reloads with both states.
    EXPECT_EQ(shownLines(window), (QStringList{"XS1/1", "XS1/2", "XS1/3", "XS2/1"}));
    DataSetModel *model = window.DBGrid->model();
    // The unapproved row gets red through ForegroundRole, while approved rows return no colour and
    // so keep the view's default.
    EXPECT_EQ(model->data(model->index(3, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>().isValid());
}

TEST_F(LineDetailReportTest, EachKindListsOnlyItsOwnDocumentsAndOpensThemInTheirForms)
{
    // Each case pairs a kind with its approved rows and with its rows under all states.
    struct Case {
        const LineDetailReport &report;
        QStringList approved;
        QStringList all;
    } cases[] = {
        {LineDetailReport::salesDelivery(), {"XS1/1", "XS1/2", "XS1/3"}, {"XS1/1", "XS1/2", "XS1/3", "XS2/1"}},
        {LineDetailReport::salesReturn(), {"XT1/1"}, {"XT1/1", "XT2/1"}},
        {LineDetailReport::purchaseReceipt(), {"JH1/1", "JH1/2"}, {"JH1/1", "JH1/2", "JH2/1", "JH2/2"}},
        {LineDetailReport::purchaseReturn(), {"TH1/1"}, {"TH1/1", "TH2/1"}},
        {LineDetailReport::billOfMaterials(), {"BOM1/1", "BOM1/2"}, {"BOM1/1", "BOM1/2", "BOM2/1", "BOM2/2"}},
        {LineDetailReport::disassembly(), {"CX1/1", "CX1/2"}, {"CX1/1", "CX1/2", "CX2/1", "CX2/2"}},
        {LineDetailReport::assembly(), {"ZZ1/1", "ZZ1/2"}, {"ZZ1/1", "ZZ1/2", "ZZ2/1", "ZZ2/2"}},
        {LineDetailReport::otherReceipt(), {"RK1/1", "RK1/2"}, {"RK1/1", "RK1/2", "RK2/1", "RK2/2"}},
        {LineDetailReport::otherIssue(), {"CK1/1"}, {"CK1/1", "CK2/1"}},
        {LineDetailReport::stockTake(), {"PD1/1"}, {"PD1/1", "PD2/1"}},
        {LineDetailReport::transfer(), {"DB1/1"}, {"DB1/1", "DB2/1"}},
        {LineDetailReport::materialIssue(), {"LR1/1", "LR1/2"}, {"LR1/1", "LR1/2", "LR2/1"}},
        {LineDetailReport::materialReturn(), {"LT1/1"}, {"LT1/1", "LT2/1"}},
        {LineDetailReport::productionReceipt(), {"SC1/1"}, {"SC1/1", "SC2/1"}},
        {LineDetailReport::purchaseOrder(), {"JHD1/1"}, {"JHD1/1", "JHD2/1"}},
        {LineDetailReport::customerOrder(), {"XSD1/1", "XSD1/2"}, {"XSD1/1", "XSD1/2", "XSD2/1", "XSD2/2"}},
    };
    // The table has to cover every kind LineDetailReport::all() returns, so a kind added there
    // fails here until it gets a case.
    ASSERT_EQ(std::size(cases), size_t(LineDetailReport::all().size()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report.caption.toStdString());
        // The generic window is built straight from the kind.
        TfrmLineDetailReport window(c.report);
        window.show();
        EXPECT_EQ(shownLines(window), c.approved);
        window.RadioButton3->click();
        EXPECT_EQ(shownLines(window), c.all);

        // "查看" opens the current row's document read-only in the kind's entry form.
        window.DBGrid->view()->selectRow(window.DBGrid->model()->rowCount() - 1);
        QString shown;
        bool readOnly = false;
        {
            ScriptedResponder responder;
            // The responder runs while the entry form is shown; it records the code and whether
            // saving is possible, then rejects the form.
            responder.answerBy([&](QDialog &dialog) {
                auto *form = qobject_cast<TfrmBaseBillForm *>(&dialog);
                // A failing ASSERT returns only from this lambda, which leaves shown empty so the
                // checks after the click fail as well.
                ASSERT_NE(form, nullptr) << dialog.metaObject()->className();
                shown = form->edtCode->text();
                readOnly = !form->btnSave->isEnabled();
                dialog.reject();
            });
            // btnView opens the document of the selected row, here the last one.
            window.btnView->click();
        }
        // The expected document number is the part of the last key before '/'.
        EXPECT_EQ(shown, c.all.last().section(QLatin1Char('/'), 0, 0));
        // Read-only means btnSave is disabled.
        EXPECT_TRUE(readOnly);
    }
}

TEST_F(LineDetailReportTest, TheFixtureLeftTheStockOfItsApprovedDocuments)
{
    // Reads the quantity STOCKINFO holds for one warehouse and goods code.
    auto stock = [&](const char *warehouse, const char *goods) {
        return scalar(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                      {u(warehouse), QLatin1String(goods)})
            .toInt();
    };
    // G3 in 总仓: -3 delivered (XS1), +1 produced (SC1), +2 assembled (ZZ1); in 分仓: -1 taken apart.
    EXPECT_EQ(stock("总仓", "G3"), 0);
    // Stock can go below zero when more leaves a warehouse than entered it.
    EXPECT_EQ(stock("分仓", "G3"), -1);
    // G1 in 分仓: +1 transferred in (DB1), -1 taken by the assembly (ZZ1).
    EXPECT_EQ(stock("分仓", "G1"), 0);
}

TEST_F(LineDetailReportTest, FamilyFiltersTestTheirOwnColumns)
{
    // Each case gives what it shows, the kind, the filter settings and the rows btnCount should
    // leave.
    struct Case {
        const char *what;
        const LineDetailReport &report;
        std::function<void(TfrmLineDetailReport &)> set;
        QStringList lines;
    } cases[] = {
        {"the product filter keeps the whole assembly",
         LineDetailReport::assembly(),
         [](TfrmLineDetailReport &w) { tick(w, "btnSpCode", QStringLiteral("G3")); },
         {"ZZ1/1", "ZZ1/2"}},
        {"the class tests the material",
         LineDetailReport::assembly(),
         [](TfrmLineDetailReport &w) { tick(w, "btnClass", u("9003)果汁")); },
         {"ZZ1/1"}},
        {"the warehouse is the product's",
         LineDetailReport::assembly(),
         [](TfrmLineDetailReport &w) { tick(w, "btnCK", u("分仓")); },
         {}},
        {"the disassembly's product warehouse",
         LineDetailReport::disassembly(),
         [](TfrmLineDetailReport &w) { tick(w, "btnCK", u("分仓")); },
         {"CX1/1", "CX1/2"}},
        {"a transfer by its receiving warehouse",
         LineDetailReport::transfer(),
         [](TfrmLineDetailReport &w) {
             // All states are chosen because the transfer under test may be unapproved; only DB1
             // receives into 分仓.
             w.RadioButton3->setChecked(true);
             tick(w, "btnInCK", u("分仓"));
         },
         {"DB1/1"}},
        {"a transfer by its issuing warehouse",
         LineDetailReport::transfer(),
         [](TfrmLineDetailReport &w) {
             // Only DB2, which is unapproved, issues from 分仓.
             w.RadioButton3->setChecked(true);
             tick(w, "btnOutCK", u("分仓"));
         },
         {"DB2/1"}},
        {"the department is exact",
         LineDetailReport::materialIssue(),
         [](TfrmLineDetailReport &w) {
             // LR2 is unapproved, which is why all states are needed; its department 仓储部 must
             // match exactly, which keeps out LR1's 销售部.
             w.RadioButton3->setChecked(true);
             tick(w, "btnDept", u("9102)仓储部"));
         },
         {"LR2/1"}},
        {"the person who took the goods",
         LineDetailReport::materialIssue(),
         [](TfrmLineDetailReport &w) { tick(w, "btnLRMan", u("王五")); },
         {"LR1/1", "LR1/2"}},
        {"the type of an other receipt",
         LineDetailReport::otherReceipt(),
         [](TfrmLineDetailReport &w) { tick(w, "btnRkType", u("报损出库")); },
         {}},
        {"an order's partner",
         LineDetailReport::customerOrder(),
         [](TfrmLineDetailReport &w) { tick(w, "btnUnit", u("东方商行")); },
         {"XSD1/1", "XSD1/2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmLineDetailReport window(c.report);
        window.show();
        c.set(window);
        // The responder exists before btnCount so that any box the query raises is answered
        // instead of blocking the test.
        ScriptedResponder boxes;
        window.btnCount->click();
        EXPECT_EQ(shownLines(window), c.lines);
    }
}

TEST_F(LineDetailReportTest, LinesShowTheirOwnWarehouseDeliveredQuantityAndDepartment)
{
    // Reads values through the model's data(), so the formatting the grid applies is what gets
    // compared.
    auto column = [](const TfrmLineDetailReport &w, const char *field) {
        QStringList values;
        const DataSet &rows = w.DBGrid->model()->dataSet();
        for (int i = 0; i < rows.rowCount(); ++i)
            values << w.DBGrid->model()
                          ->data(w.DBGrid->model()->index(i, w.DBGrid->model()->columnOfField(QLatin1String(field))))
                          .toString();
        return values;
    };
    {
        TfrmSPZZDetail assembly;
        assembly.show();
        // An assembly shows the product's warehouse in CKNAME on every line and each line's own
        // warehouse in CKNAME_1.
        EXPECT_EQ(column(assembly, "CKNAME"), (QStringList{u("总仓"), u("总仓")}));
        EXPECT_EQ(column(assembly, "CKNAME_1"), (QStringList{u("分仓"), u("总仓")}));
    }
    {
        // CountSet is the quantity format; "0.00" makes 2 show as "2.00".
        globals().CountSet = QStringLiteral("0.00");
        TfrmSXCHDDetail orders;
        orders.show();
        // The undelivered line shows 0.
        EXPECT_EQ(column(orders, "SPDHQTY"), (QStringList{QStringLiteral("2.00"), QStringLiteral("0.00")}));
    }
    {
        TfrmLRCHDetail issues;
        issues.show();
        // Both LR1 lines show their header's department.
        EXPECT_EQ(column(issues, "CLASSNAME"), (QStringList{u("销售部"), u("销售部")}));
        // A deleted department hides its documents.
        execSql(QStringLiteral("DELETE FROM ZLEMPLOYEECLASS WHERE ID = ?"), {kDeptSales});
        // btnRefresh reruns the query; once the department row is deleted, the documents under it
        // drop out.
        issues.btnRefresh->click();
        EXPECT_EQ(shownLines(issues), QStringList());
    }
}

TEST_F(LineDetailReportTest, EveryStatementOpensWithAllPairsTickedUnderEachState)
{
    for (const LineDetailReport *report : LineDetailReport::all()) {
        SCOPED_TRACE(report->caption.toStdString());
        TfrmLineDetailReport window(*report);
        window.show();
        // Ticks every pair the kind declares, giving class pairs an existing "id)name" item and
        // every other pair "x".
        for (const FilterPairSpec &spec : report->pairs)
            tick(window, spec.checkName,
                 spec.value == FilterPairSpec::Value::GoodsClass ? u("9001)食品")
                 : spec.value == FilterPairSpec::Value::ClassId  ? u("9101)销售部")
                                                                 : u("x"));
        // Each state click reloads the window, so every state runs together with all of the kind's
        // filters.
        for (QRadioButton *state : {window.RadioButton1, window.RadioButton2, window.RadioButton3}) {
            ScriptedResponder errors;
            state->click();
            // The text of the first box is printed only when a box appeared, so the failure shows
            // the error.
            EXPECT_TRUE(errors.shown().empty()) << (errors.shown().empty() ? "" : errors.shown()[0].text.toStdString());
            // The grid stays open but empty, because "x" matches nothing.
            EXPECT_TRUE(window.DBGrid->isOpen());
            EXPECT_EQ(window.DBGrid->model()->rowCount(), 0);
        }
    }
}

TEST_F(LineDetailReportTest, FilterPairsBindTheirValues)
{
    // Each case sets filters on the sales-delivery window and gives the rows btnCount should
    // leave.
    struct Case {
        const char *what;
        std::function<void(TfrmLineDetailReport &)> set;
        QStringList lines;
    } cases[] = {
        {"an unticked pair with text is ignored",
         [](TfrmLineDetailReport &w) {
             w.pair(QStringLiteral("btnSpCode"))->combo()->setEditText(QStringLiteral("G9"));
         },
         {"XS1/1", "XS1/2", "XS1/3"}},
        {"a ticked blank pair is ignored",
         [](TfrmLineDetailReport &w) { tick(w, "btnUnit", QStringLiteral("   ")); },
         {"XS1/1", "XS1/2", "XS1/3"}},
        {"O'Neil matches his own rows",
         [](TfrmLineDetailReport &w) { tick(w, "btnUnit", QStringLiteral("O'Neil")); },
         {"XS1/1", "XS1/2", "XS1/3"}},
        {"a partner with a trailing blank matches nothing",
         [](TfrmLineDetailReport &w) { tick(w, "btnUnit", QStringLiteral("O'Neil ")); },
         {}},
        {"the handler's name is trimmed",
         [](TfrmLineDetailReport &w) { tick(w, "btnMan", u("张三 ")); },
         {"XS1/1", "XS1/2", "XS1/3"}},
        {"a goods filter keeps single lines",
         [](TfrmLineDetailReport &w) { tick(w, "btnSpCode", QStringLiteral("G2")); },
         {"XS1/2"}},
        {"a barcode filter", [](TfrmLineDetailReport &w) { tick(w, "btnSn", QStringLiteral("690003")); }, {"XS1/3"}},
        {"a class two levels up finds its goods",
         [](TfrmLineDetailReport &w) { tick(w, "btnClass", u("9001)食品")); },
         {"XS1/1", "XS1/3"}},
        {"a class below finds only its own",
         [](TfrmLineDetailReport &w) { tick(w, "btnClass", u("9003)果汁")); },
         {"XS1/1"}},
        {"the warehouse is the header's",
         [](TfrmLineDetailReport &w) {
             // All states are needed because XS2 is unapproved, and only XS2 is in 分仓.
             tick(w, "btnCK", u("分仓"));
             w.RadioButton3->setChecked(true);
         },
         {"XS2/1"}},
        {"both date bounds are included",
         [](TfrmLineDetailReport &w) {
             w.RadioButton3->setChecked(true);
             // Only XS2 and XS3 fall on these two days, while XS1 lies before them.
             w.dDate1->setDate(QDate(2024, 5, 31));
             w.dDate2->setDate(QDate(2024, 6, 1));
         },
         {"XS2/1", "XS3/1"}},
        {"a start after the end gives nothing",
         [](TfrmLineDetailReport &w) {
             // A start after the end returns no rows, and no box appears.
             w.dDate1->setDate(QDate(2024, 6, 1));
             w.dDate2->setDate(QDate(2024, 5, 1));
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmSXCHDetail window;
        window.show();
        c.set(window);
        ScriptedResponder boxes;
        window.btnCount->click();
        // None of these filters may raise a box, not even those with empty results.
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(shownLines(window), c.lines);
    }
}

TEST_F(LineDetailReportTest, TheClassIsTheGoodsCurrentOneAndPicksOnly)
{
    // Moved to 饮料 after the delivery was saved: found under its new class.
    execSql(QStringLiteral("UPDATE ZLSPINFO SET CLASSID = ? WHERE SPCODE = 'G2'"), {kDrinks});
    TfrmSXCHDetail window;
    window.show();
    // XS1/1 is found as well, because G1's class 9003 lies below 9002 and a class filter includes
    // the classes beneath it.
    tick(window, "btnClass", u("9002)饮料"));
    window.btnCount->click();
    EXPECT_EQ(shownLines(window), (QStringList{"XS1/1", "XS1/2"}));

    // Typing into the class and warehouse combos is discarded.
    for (const char *check : {"btnClass", "btnCK"}) {
        FilterPair *pair = window.pair(QLatin1String(check));
        pair->combo()->setEditText(QString());
        pair->combo()->setFocus();
        // The keys typed into a pick-only combo leave its text empty.
        QTest::keyClicks(pair->combo(), QStringLiteral("12"));
        EXPECT_EQ(pair->combo()->currentText(), QString()) << check;
    }
    // The warehouse list offers every warehouse.
    FilterPair *warehouse = window.pair(QStringLiteral("btnCK"));
    // The popup is opened so that the list is filled before it is searched.
    warehouse->combo()->showPopup();
    EXPECT_GE(warehouse->combo()->findText(u("分仓")), 0);
    warehouse->combo()->hidePopup();
    // A combo is enabled only while its box is ticked.
    FilterPair *goods = window.pair(QStringLiteral("btnSpName"));
    // btnSpName starts unticked, so its combo stays disabled until the box is clicked.
    EXPECT_FALSE(goods->combo()->isEnabled());
    goods->check()->click();
    EXPECT_TRUE(goods->combo()->isEnabled());
}

TEST_F(LineDetailReportTest, PagesMoveByTheRowsPerPageAndExportCoversTheWholeResult)
{
    for (int sh = 4; sh <= 120; ++sh)
        addTradeLine(QStringLiteral("XS1"), sh, QStringLiteral("G1"));
    TfrmSXCHDetail window;
    window.show();
    // With 50 rows a page, the pages hold 50, 50 and then 20.
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 50);
    QStringList all = shownLines(window);
    window.btnNextPage->click();
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 50);
    all << shownLines(window);
    window.btnNextPage->click();
    EXPECT_EQ(window.lbPage->text(), u("第3页"));
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 20);
    all << shownLines(window);
    window.btnNextPage->click();
    // The page after the last one is empty.
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 0);
    // Another click does not move past that empty page; the label stays on page 4.
    window.btnNextPage->click();
    EXPECT_EQ(window.lbPage->text(), u("第4页"));
    // Every line once, in line order.
    QStringList expected;
    for (int sh = 1; sh <= 120; ++sh)
        expected << QStringLiteral("XS1/%1").arg(sh);
    EXPECT_EQ(all, expected);

    // Whatever page was shown before, btnRefresh returns to page 1.
    window.btnUpPage->click();
    window.btnRefresh->click();
    EXPECT_EQ(window.lbPage->text(), u("第1页"));
    EXPECT_EQ(window.lbCount->text(), u("当前50条"));

    // The export writes all 120 lines in the columns as shown; the grid keeps its page.
    DataSetModel *model = window.DBGrid->model();
    // Hiding CUSADDR and moving SPNAME to the front changes the export's columns, which follow the
    // grid's visible order.
    window.DBGrid->setColumnVisible(model->columnOfField(QStringLiteral("CUSADDR")), false);
    window.DBGrid->moveColumn(model->columnOfField(QStringLiteral("SPNAME")), 0);
    const QString target = folder() + QStringLiteral("/lines.xls");
    {
        ScriptedResponder responder;
        // The file dialog is given the target path and accepted.
        responder.answerBy([&](QDialog &dialog) {
            static_cast<QFileDialog &>(dialog).selectFile(target);
            dialog.done(QDialog::Accepted);
        });
        // The two message boxes after the file dialog are answered Yes, then No.
        responder.answerYes().answerNo();
        window.btnExcel->click();
    }
    // Exporting leaves the grid on its page of 50.
    EXPECT_EQ(window.DBGrid->model()->rowCount(), 50);
    // Read back as text, the sheet holds all 120 lines under the grid's captions: SPNAME first,
    // and CUSADDR's 联系地址 missing.
    const DataSet sheet = Workbook::open(target).readSheet(0, SheetValues::Text);
    EXPECT_EQ(sheet.rowCount(), 120);
    EXPECT_EQ(sheet.columnIndex(u("商品名称")), 0);
    EXPECT_LT(sheet.columnIndex(u("联系地址")), 0);
    EXPECT_GE(sheet.columnIndex(u("联系电话")), 0);
    EXPECT_EQ(window.lbCount->text(), u("当前50条"));
}

TEST_F(LineDetailReportTest, PagesFollowEachOtherAcrossDocumentsForwardAndBack)
{
    // 40 receipts over four days, their numbers out of date order, 1 to 5 lines of G1/G2/G3.
    for (int i = 0; i < 40; ++i) {
        // Numbers come from (i*7)%40: i=0 gives JH900, i=1 JH907, i=6 JH902. Since 7 and 40 share
        // no factor, each of JH900 to JH939 occurs once, but out of date order.
        const QString code = QStringLiteral("JH9%1").arg((i * 7) % 40, 2, 10, QLatin1Char('0'));
        QList<QVariantMap> lines;
        // Document i gets i%5+1 lines, so 1 to 5 of them, with goods cycling G1, G2, G3 by line.
        for (int n = 0; n <= i % 5; ++n)
            lines << line(n % 3 == 0 ? "G1" : n % 3 == 1 ? "G2" : "G3");
        // Dates cycle over May 20 to 23.
        addDocument(BillKind::purchaseReceipt(), code, QDate(2024, 5, 20 + i % 4), true,
                    tradeHeader("K2", "张三", "总仓"), lines);
    }
    // Seven rows a page, so with no filter or with G2, pages break inside documents.
    globals().iPageSize = 7;
    // With G3 every document has exactly one line: each page ends where a document ends.
    for (const char *goods : {"", "G2", "G3"}) {
        SCOPED_TRACE(goods);
        TfrmCKJHDetail window;
        window.show();
        // An empty goods name means no goods filter.
        if (*goods)
            tick(window, "btnSpCode", QLatin1String(goods));
        window.btnCount->click();
        // The whole result in its order, as export reads it.
        const std::optional<DataSet> whole = window.wholeResult();
        ASSERT_TRUE(whole);
        QStringList expected;
        for (int i = 0; i < whole->rowCount(); ++i)
            expected << whole->value(i, QStringLiteral("BILLCODE")).toString() + QLatin1Char('/') +
                            whole->value(i, QStringLiteral("SH")).toString();
        QList<QStringList> pages{shownLines(window)};
        // A page shorter than 7 is the last one; when the result fills its pages exactly, one more
        // click yields an empty page, which is kept too.
        while (window.DBGrid->model()->rowCount() == 7) {
            window.btnNextPage->click();
            pages << shownLines(window);
        }
        QStringList forward;
        for (const QStringList &page : pages) {
            EXPECT_LE(page.size(), 7);
            forward << page;
        }
        // No row may be lost or repeated at a page boundary.
        EXPECT_EQ(forward, expected);
        // Back again page by page: each shows what it showed before.
        for (int page = int(pages.size()) - 2; page >= 0; --page) {
            window.btnUpPage->click();
            EXPECT_EQ(shownLines(window), pages[page]) << page;
        }
    }
}

TEST_F(LineDetailReportTest, AnEmptyResultWarnsAndViewOpensTheDocumentReadOnly)
{
    TfrmSXCHDetail window;
    window.show();
    // January 2023 holds no documents, so the grid is empty.
    window.dDate1->setDate(QDate(2023, 1, 1));
    window.dDate2->setDate(QDate(2023, 1, 31));
    window.btnCount->click();
    {
        ScriptedResponder responder;
        // Three Yes answers cover the three warnings expected below.
        responder.answerYes().answerYes().answerYes();
        window.btnView->click();
        window.btnExcel->click();
        // Double-clicking the empty grid gives the same warning as btnView.
        QTest::mouseDClick(window.DBGrid->view()->viewport(), Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 3u);
        EXPECT_EQ(responder.shown()[0].text, u("没有数据可查看。"));
        EXPECT_EQ(responder.shown()[1].text, u("没有数据可导出。"));
        EXPECT_EQ(responder.shown()[2].text, u("没有数据可查看。"));
    }

    window.dDate1->setDate(QDate(2024, 5, 1));
    window.dDate2->setDate(QDate(2024, 5, 31));
    window.btnCount->click();
    // Row 1 is XS1's second line, so viewing it opens XS1.
    window.DBGrid->view()->selectRow(1);
    QString shownCode;
    bool readOnly = false;
    {
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            auto &form = static_cast<TfrmBaseBillForm &>(dialog);
            shownCode = form.edtCode->text();
            readOnly = !form.btnSave->isEnabled();
            dialog.reject();
        });
        window.btnView->click();
    }
    EXPECT_EQ(shownCode, QStringLiteral("XS1"));
    EXPECT_TRUE(readOnly);
    // The grid still holds its three rows after the form closes.
    EXPECT_EQ(shownLines(window).size(), 3);
}

TEST_F(LineDetailReportTest, CaptionsComeFromTheDictionaryTheKindsWinning)
{
    // A ZLSPINFO row with a NULL FLAG names a goods field for every window, while 'SXCH' rows name
    // BUSBILL fields for this kind only.
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('ZLSPINFO', 'SPNAME', ?, NULL)"),
            {u("品名")});
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('ZLSPINFO', 'SPCODE', ?, NULL)"),
            {u("货号")});
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('BUSBILL', 'SPCODE', ?, 'SXCH')"),
            {u("商品货号")});
    // The trailing blank is stored here and is gone from the check box caption checked below.
    execSql(QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME, FLAG) VALUES "
                           "('BUSBILL', 'CUSNAME', ?, 'SXCH')"),
            {u("购货单位 ")});
    // fdMemField holds the dictionary the windows read captions from, so it is reloaded before the
    // window is built.
    dm().fdMemField = dm().query(QStringLiteral("SELECT * FROM SYSFIELDINFO"));
    TfrmSXCHDetail window;
    window.show();
    // Finds a column's title by its field; when the field is not shown, the result is an empty
    // string.
    auto title = [&](const char *field) {
        for (int c = 0; c < window.DBGrid->columnCount(); ++c)
            if (window.DBGrid->columnField(c) == QLatin1String(field))
                return window.DBGrid->columnTitle(c);
        return QString();
    };
    EXPECT_EQ(title("SPNAME"), u("品名"));
    // For SPCODE the kind's BUSBILL caption wins over the ZLSPINFO one in the grid.
    EXPECT_EQ(title("SPCODE"), u("商品货号"));
    EXPECT_EQ(window.pair(QStringLiteral("btnUnit"))->check()->text(), u("购货单位"));
    // The goods code pair takes the ZLSPINFO caption, since the kind names SPCODE only for the
    // grid column.
    EXPECT_EQ(window.pair(QStringLiteral("btnSpCode"))->check()->text(), u("货号"));
    // The handler pair has no dictionary row and keeps its own caption.
    EXPECT_EQ(window.pair(QStringLiteral("btnMan"))->check()->text(), u("经手人"));
}

} // namespace

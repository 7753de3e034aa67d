/*
 * Tests barcode label lists and the label print window. Plain tests check that BarcodeLabels adds
 * only picked goods with a non-blank barcode, one label each, and that printRows repeats each row
 * by its print count with its edited texts. The fixture adds four goods, three with valid EAN-13
 * barcodes. It also swaps the report run of TfrmBillReport for one that records each ReportData
 * and renders the report to a PDF in a temporary directory; TearDown puts the previous run back.
 * The window tests pick goods, edit counts and a name in the grid, print, and read the PDF's text
 * through the pdftotext program.
 */
#include "engine/masterdata/BarcodeLabels.h"
#include "engine/core/Decimal.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"
#include "support/DmTest.h"
#include "support/FormTesting.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_PrintBarCode.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/widgets/DataGrid.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using FormTesting::q;

// A valid EAN-13: the twelve digits and their check digit.
QString ean13(const QString &twelve)
{
    // Weights alternate 1, 3, 1, 3 from the first digit. The check digit raises the sum to a
    // multiple of ten. For example, a sum of 97 gives (10 - 7) % 10 = 3, and a sum of 90 gives 0.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).digitValue()) * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// String values of one named column, one per row in row order.
QStringList column(const DataSet &rows, const char *name)
{
    QStringList values;
    for (int i = 0; i < rows.rowCount(); ++i)
        values << rows.value(i, QLatin1String(name)).toString();
    return values;
}

// Goods rows as the picker hands them over.
DataSet chosenGoods(const QList<std::pair<const char *, const char *>> &codeAndBarcode)
{
    // Besides code and barcode, each row gets the same fixed texts, price 12.5 and quantity 7.
    DataSet rows({QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                  QStringLiteral("SPPINPAI"), QStringLiteral("SPCOLOR"), QStringLiteral("SPDW"), QStringLiteral("SPSN"),
                  QStringLiteral("SPOUTPRICE"), QStringLiteral("SPNOTE"), QStringLiteral("SPQTY")});
    for (const auto &[code, sn] : codeAndBarcode)
        rows.appendRow(
            {q(code), q("名称") + q(code), q("规格"), q("品牌"), q("红"), q("个"), q(sn), 12.5, q("备注"), 7.0});
    return rows;
}

TEST(BarcodeLabels, OnlyGoodsWithABarcodeEnterTheListWithOneLabelEach)
{
    DataSet list = BarcodeLabels::emptyList();
    EXPECT_EQ(
        BarcodeLabels::addGoods(list, chosenGoods({{"S1", "690001"}, {"S2", ""}, {"S3", "  "}, {"S1", "690001"}})), 2);
    EXPECT_EQ(column(list, "SpCode"), (QStringList{q("S1"), q("S1")})); // the same item may come twice
    EXPECT_EQ(list.value(0, q("SpName")).toString(), q("名称S1"));
    EXPECT_EQ(list.value(0, q("Spkg")).toString(), q("规格"));
    EXPECT_EQ(list.value(0, q("SpSn")).toString(), q("690001"));
    // The price comes back as a Decimal equal to fromUnits(125000) for the 12.5 given.
    EXPECT_EQ(list.value(0, q("SpOutPrice")).value<Decimal>(), Decimal::fromUnits(125000));
    // Every added goods starts at one label.
    EXPECT_EQ(list.value(0, q("SpPrintQty")).toInt(), 1);
}

TEST(BarcodeLabels, EachRowGivesAsManyLabelsAsItsCountWithItsEditedTexts)
{
    struct Case {
        const char *name;
        QList<int> counts;
        QStringList codes; // of the print rows
    } cases[] = {
        {"three of one, one of the next", {3, 1}, {q("S1"), q("S1"), q("S1"), q("S2")}},
        {"a count of 0 and of -1 give none", {0, -1, 2}, {q("S3"), q("S3")}},
        {"all zero: no labels", {0, 0}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Goods S1, S2, ... are added one by one with the same barcode. Row i then gets its count
        // and a changed name.
        DataSet list = BarcodeLabels::emptyList();
        for (int i = 0; i < c.counts.size(); ++i) {
            const QString code = QStringLiteral("S%1").arg(i + 1);
            BarcodeLabels::addGoods(list, chosenGoods({{code.toUtf8().constData(), "690001"}}));
            list.setValue(i, q("SpPrintQty"), c.counts[i]);
            list.setValue(i, q("SpName"), q("改过的") + code);
        }
        // printRows repeats each row as many times as its count, so a count of 0 or -1 adds no
        // rows.
        const DataSet labels = BarcodeLabels::printRows(list);
        EXPECT_EQ(column(labels, "SpCode"), c.codes);
        EXPECT_EQ(labels.columns(), (QStringList{q("SpCode"), q("SpName"), q("SpKg"), q("SpPinPai"), q("SpColor"),
                                                 q("SpDW"), q("SpSN"), q("SpOutPrice"), q("SpNote"), q("SpPrintQty")}));
        for (int row = 0; row < labels.rowCount(); ++row) {
            const QString code = labels.value(row, q("SpCode")).toString();
            EXPECT_EQ(labels.value(row, q("SpName")).toString(), q("改过的") + code);
            // Each label carries its own row's count, found by the code's number: S3 maps to
            // counts[2].
            EXPECT_EQ(labels.value(row, q("SpPrintQty")).toInt(), c.counts[code.mid(1).toInt() - 1]);
        }
    }
}

class PrintBarCodeWindow : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // S003 has no barcode, so choosing all four goods in the picker yields three label rows.
        goods("S001", "苹果", ean13(q("690123456789")));
        goods("S002", "香蕉", ean13(q("690123456790")));
        goods("S003", "没有条码的梨", QString());
        goods("S004", "芒果", ean13(q("690123456791")));
        // Printing is routed here. Each ReportData is recorded, preview mode is required, and the
        // laid-out template is written to the temporary PDF instead of being shown. The previous
        // run is kept so TearDown can restore it.
        m_previousRun = TfrmBillReport::setReportRun(
            [this](const QByteArray &bytes, RunMode mode, const ReportData &data, const QString &, QWidget *) {
                runs.push_back(data);
                EXPECT_EQ(mode, RunMode::Preview);
                ReportRenderer::writePdf(layoutReport(TemplateXml::read(bytes), data), pdf);
                return RunOutcome{};
            });
    }
    void TearDown() override
    {
        TfrmBillReport::setReportRun(m_previousRun);
        DmTest::TearDown();
    }
    void goods(const char *code, const char *name, const QString &sn)
    {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE, SPSN, SPOUTPRICE) "
                               "VALUES (?, ?, 0, TRUE, ?, 3.5)"),
                {q(code), q(name), sn});
    }
    // Answers the goods picker by choosing every row it lists.
    static ScriptedResponder::Driver chooseAll()
    {
        return [](QDialog &dialog) {
            auto &picker = dynamic_cast<TfrmSelectSp &>(dialog);
            QTest::mouseClick(picker.btnSelectAll, Qt::LeftButton);
            QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
        };
    }
    // Types into a cell of the label grid as the operator does.
    static void edit(TfrmPrintBarCode &w, int row, const char *field, const QString &text)
    {
        QTableView *view = w.DBGridEh1->view();
        // Opens the editor of the grid cell in the field's column. A spin box gets the text as key
        // presses, a line edit gets it inserted, and Return commits the edit to the data set.
        const QModelIndex index = view->model()->index(row, w.DBGridEh1->model()->columnOfField(QLatin1String(field)));
        view->setCurrentIndex(index);
        view->edit(index);
        QWidget *editor = view->indexWidget(index);
        ASSERT_NE(editor, nullptr);
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->selectAll();
            QTest::keyClicks(spin, text);
        } else {
            auto *line = qobject_cast<QLineEdit *>(editor);
            ASSERT_NE(line, nullptr);
            line->selectAll();
            line->insert(text); // typed Chinese arrives through the input method, not as key presses
        }
        QTest::keyClick(editor, Qt::Key_Return);
    }

    // dir is declared before pdf, so it exists when pdf is initialised. It removes the PDF when
    // the fixture ends.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    std::vector<ReportData> runs;
    ReportRun m_previousRun;
};

TEST_F(PrintBarCodeWindow, SevenLabelsOfChosenGoodsPrintThreeAcrossWithTheirBarcodes)
{
    TfrmPrintBarCode w;
    w.show();
    ScriptedResponder responder;
    responder.answerBy(chooseAll());
    // Add opens the goods picker, and chooseAll picks every goods it lists.
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    const DataSet &list = w.DBGridEh1->model()->dataSet();
    EXPECT_EQ(column(list, "SpCode"), (QStringList{q("S001"), q("S002"), q("S004")})); // the pear has no barcode

    // The window is activated so typed keys reach the grid's editors.
    FormTesting::activate(&w);
    edit(w, 0, "SpPrintQty", q("3"));
    edit(w, 1, "SpPrintQty", q("2"));
    edit(w, 2, "SpPrintQty", q("2"));
    edit(w, 0, "SpName", q("特价苹果"));
    // The counts total 3 + 2 + 2 = 7 labels.
    ASSERT_EQ(list.value(0, q("SpPrintQty")).toInt(), 3);

    responder.answerBy(
        [](QDialog &dialog) { QTest::mouseClick(dynamic_cast<TfrmBillReport &>(dialog).btnYes, Qt::LeftButton); });
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(responder.unexpected().empty());
    ASSERT_EQ(runs.size(), 1u);
    // A single report run with seven master rows and seven detail rows, one per label.
    EXPECT_EQ(runs[0].detail.rowCount(), 7);
    EXPECT_EQ(runs[0].master.rowCount(), 7);
    // The goods item keeps its own name; only the labels changed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME FROM ZLSPINFO WHERE SPCODE = 'S001'")).toString(), q("苹果"));

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // NFKC normalisation lets the extracted PDF text be compared with plain strings.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    EXPECT_EQ(printed.count(q("特价苹果")), 3) << printed.toStdString();
    EXPECT_EQ(printed.count(q("香蕉")), 2);
    EXPECT_EQ(printed.count(q("芒果")), 2);
    const QStringList lines = printed.split(QLatin1Char('\n'));
    // Three labels side by side: the first row of labels names three goods on one line.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.count(q("特价苹果")) == 3;
    })) << printed.toStdString();
    // The barcodes' digits are printed under their bars (in groups, so read without blanks).
    const QString unspaced = printed.simplified().remove(QLatin1Char(' '));
    int barcodes = 0;
    // Each check digit is recomputed by ean13. The three barcodes should appear 3 + 2 + 2 = 7
    // times in all.
    for (const char *twelve : {"690123456789", "690123456790", "690123456791"})
        barcodes += int(unspaced.count(ean13(q(twelve))));
    EXPECT_EQ(barcodes, 7) << printed.toStdString();

    // The list stays for another print; emptying it leaves nothing to print.
    EXPECT_EQ(list.rowCount(), 3);
    QTest::mouseClick(w.btnClear, Qt::LeftButton);
    EXPECT_EQ(w.DBGridEh1->model()->dataSet().rowCount(), 0);
}

TEST_F(PrintBarCodeWindow, AnEmptyListWarnsAndOpensNoPrintManager)
{
    TfrmPrintBarCode w;
    ScriptedResponder responder;
    // Yes dismisses the empty-list warning.
    responder.answerYes();
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].title, q("系统警告"));
    EXPECT_EQ(responder.shown()[0].text, q("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。"));
    EXPECT_TRUE(runs.empty());

    // A picker closed without a choice adds nothing.
    responder.answerNo();
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(w.DBGridEh1->model()->dataSet().rowCount(), 0);
}

} // namespace

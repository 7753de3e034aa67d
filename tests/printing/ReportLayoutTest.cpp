/*
 * Checks how report templates become prepared pages and back again. layoutReport is given a
 * template, a master and detail DataSet and a ReportEnvironment, and the tests read the texts and
 * rectangles of the resulting page items. Small builders put templates together from bands and
 * text objects, and data from numbered detail rows; plainEnvironment supplies the company texts
 * and the two callbacks that templates may call. Further tests round-trip a template through
 * TemplateXml, check the reason templateProblem gives for refusing a bad file, and print a shipped
 * template to PDF, reading it back with the external pdftotext tool.
 */
#include "printing/ReportLayout.h"
#include "printing/ReportRenderer.h"
#include "printing/ReportRunner.h"
#include "printing/ReportTemplate.h"
#include "printing/ReportValue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TemplateObject textObject(const QString &name, const QString &text, QRectF rect)
{
    TemplateObject o;
    o.name = name;
    o.text = text;
    o.rect = rect;
    return o;
}

// objects is moved into the band. dataset stays empty for bands that are not bound to rows, such
// as the page header and footer.
TemplateBand band(TemplateBand::Kind kind, double height, QList<TemplateObject> objects, const QString &dataset = {})
{
    TemplateBand b;
    b.kind = kind;
    b.height = height;
    b.dataset = dataset;
    b.objects = std::move(objects);
    return b;
}

// A page of 140 mm usable height: header 10, column header 10, details of 10, footer 10.
ReportTemplate listTemplate(int rowsPerPage, const QString &padTo = {})
{
    ReportTemplate t;
    // Usable height is 160 less the two 10 mm margins, so 140. Header, column header and footer
    // take 30 of it, which leaves 110 mm, room for 11 detail rows of 10 mm.
    t.page.paper = {100, 160};
    t.page.margins = {10, 10, 10, 10};
    t.bands << band(TemplateBand::Kind::PageHeader, 10, {textObject(QStringLiteral("head"), q("第[Page#]/[TotalPages#]页"), {0, 0, 80, 10})});
    t.bands << band(TemplateBand::Kind::ColumnHeader, 10, {textObject(QStringLiteral("cols"), q("名称"), {0, 0, 80, 10})});
    // Each detail row prints its line number and the NAME of the current row of the dataset named
    // 从表, which the layout fills from ReportData::detail.
    TemplateBand detail = band(TemplateBand::Kind::Detail, 10, {textObject(QStringLiteral("line"), q("[Line#]:[从表.NAME]"), {0, 0, 80, 10})}, q("从表"));
    detail.rowsPerPage = rowsPerPage;
    detail.padTo = padTo;
    t.bands << detail;
    t.bands << band(TemplateBand::Kind::PageFooter, 10, {textObject(QStringLiteral("foot"), q("页脚"), {0, 0, 80, 10})});
    return t;
}

// The master gets a single bill row. Detail rows are named N1 to Ncount, so line n prints as
// "n:Nn".
ReportData rows(int count)
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE")});
    data.master.appendRow({QStringLiteral("XS.1")});
    data.detail = DataSet({QStringLiteral("NAME")});
    for (int i = 1; i <= count; ++i)
        data.detail.appendRow({QStringLiteral("N%1").arg(i)});
    return data;
}

QStringList texts(const PreparedPage &page)
{
    QStringList out;
    for (const PageItem &item : page.items)
        out << item.text;
    return out;
}

ReportEnvironment plainEnvironment()
{
    ReportEnvironment environment;
    environment.texts.insert(QStringLiteral("COMPANYNAME"), q("东方\"五金\"商行"));
    environment.texts.insert(QStringLiteral("COMPANYADDRESS"), q("南京路1号"));
    environment.texts.insert(QStringLiteral("COMPANYPHONE"), QStringLiteral("021-1"));
    // The callbacks stand in for the money-to-words and depot-name lookups. They return marked
    // text, so a test can see that each one was called and with which argument.
    environment.smallToBig = [](const ReportValue &v) { return QStringLiteral("BIG(") + v.toText() + QLatin1Char(')'); };
    environment.depotName = [](int id) { return QStringLiteral("部门%1").arg(id); };
    return environment;
}

TEST(ReportLayout, DetailRowsArePaddedSplitIntoPagesUnderRepeatedHeaders)
{
    struct Case {
        const char *name;
        int lines, rowsPerPage;
        const char *padTo;
        int pages;
        QStringList firstPage;
    } cases[] = {
        {"3 lines padded to 10 fit one page", 3, 10, "SumRow", 1,
         {q("第1/1页"), q("名称"), q("1:N1"), q("2:N2"), q("3:N3"), q(""), q(""), q(""), q(""), q(""), q(""), q(""), q("页脚")}},
        {"23 lines at 10 a page", 23, 10, "", 3, {}},
        {"no lines", 0, 0, "", 1, {q("第1/1页"), q("名称"), q("页脚")}},
        {"as many as fit: 11 rows of 10 mm", 13, 0, "", 2, {}},
    };
    // Tracing the cases: 3 lines padded to 10 leave seven empty detail rows on one page. 23 lines
    // at 10 a page split as 10, 10 and 3 over three pages. With no lines the page still carries
    // the header, column header and footer. 13 lines with no fixed count fill the 11 rows that
    // fit, then put 2 on page two.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedReport report =
            layoutReport(listTemplate(c.rowsPerPage, QString::fromLatin1(c.padTo)), rows(c.lines), plainEnvironment());
        ASSERT_EQ(report.pages.size(), c.pages);
        if (!c.firstPage.isEmpty()) {
            EXPECT_EQ(texts(report.pages[0]), c.firstPage);
        }
        // Headers repeat on every page, and [TotalPages#] shows the final page count even on the
        // first page.
        for (int p = 0; p < c.pages; ++p) {
            const QStringList page = texts(report.pages[p]);
            EXPECT_EQ(page.first(), q("第%1/%2页").arg(p + 1).arg(c.pages)); // header on every page
            EXPECT_EQ(page[1], q("名称"));                                    // column header too
            EXPECT_EQ(page.last(), q("页脚"));
        }
    }
    // The last of 23 lines is line 23 on page 3; every page's footer sits at its foot.
    const PreparedReport report = layoutReport(listTemplate(10), rows(23), plainEnvironment());
    EXPECT_TRUE(texts(report.pages[2]).contains(q("23:N23")));
    // A full page of ten rows ends its details at 130. The footer's 140 is the 160 mm paper less
    // the 10 mm bottom margin and the 10 mm footer, so the footer sits at the page foot rather
    // than straight after the last row.
    EXPECT_DOUBLE_EQ(report.pages[1].items.last().rect.top(), 140);
}

TEST(ReportLayout, LabelsGoSideBySideAndGrowingTextPushesItsBand)
{
    ReportTemplate labels;
    labels.page.paper = {90, 200};
    labels.page.margins = {0, 0, 0, 0};
    TemplateBand label = band(TemplateBand::Kind::Detail, 20, {textObject(QStringLiteral("code"), q("[NAME]"), {0, 0, 30, 20})}, q("从表"));
    label.columns = 3;
    labels.bands << label;
    // Three 30 mm columns fill the 90 mm width. Seven rows run left to right, then down in 20 mm
    // steps, so the seventh starts a third line at 0,40.
    const PreparedReport sheet = layoutReport(labels, rows(7), plainEnvironment());
    ASSERT_EQ(sheet.pages.size(), 1);
    QList<QPointF> places;
    for (const PageItem &item : sheet.pages[0].items)
        places << item.rect.topLeft();
    EXPECT_EQ(places, (QList<QPointF>{{0, 0}, {30, 0}, {60, 0}, {0, 20}, {30, 20}, {60, 20}, {0, 40}}));

    ReportTemplate growing;
    growing.page.paper = {100, 200};
    growing.page.margins = {0, 0, 0, 0};
    TemplateObject note = textObject(QStringLiteral("note"), q("[从表.NAME]"), {0, 0, 20, 5});
    note.wordWrap = true;
    note.canGrow = true;
    // Items of each row come in template order, note then below. Items 0 and 1 therefore belong to
    // the long first row, and items 2 and 3 to the short one.
    growing.bands << band(TemplateBand::Kind::Detail, 10,
                          {note, textObject(QStringLiteral("below"), q("签收"), {0, 5, 20, 5})}, q("从表"));
    ReportData data = rows(0);
    // Forty-two characters wrapped in a 20 mm wide box make the note grow past the band's 10 mm,
    // as the EXPECT_GT checks.
    data.detail.appendRow({QString(q("很长的备注文字")).repeated(6)});
    data.detail.appendRow({QStringLiteral("x")});
    const PreparedReport grown = layoutReport(growing, data, plainEnvironment());
    const QList<PageItem> &items = grown.pages[0].items;
    const QRectF first = items[0].rect;
    EXPECT_GT(first.height(), 10);
    EXPECT_DOUBLE_EQ(items[1].rect.top(), first.bottom());               // what lay below moves down
    EXPECT_DOUBLE_EQ(items[2].rect.top(), items[1].rect.bottom());       // the next row starts below
    EXPECT_DOUBLE_EQ(items[3].rect.top(), items[2].rect.top() + 5);      // an ungrown row keeps its shape
}

TEST(ReportLayout, VariablesAndFunctionsReachTheText)
{
    ReportTemplate t;
    t.bands << band(TemplateBand::Kind::Title, 10,
                    {textObject(QStringLiteral("a"), q("[CompanyName]|[RecordCount]|[SumRow]|[SmallToBig(1234.5)]|[GetDepotName(3)]"),
                                {0, 0, 100, 10})});
    // [RecordCount] counts the three detail rows, SmallToBig and GetDepotName pass their arguments
    // to the environment callbacks, and the company name keeps its quotes.
    const PreparedReport report = layoutReport(t, rows(3), plainEnvironment());
    EXPECT_EQ(report.pages[0].items[0].text, q("东方\"五金\"商行|3|10|BIG(1234.5)|部门3"));

    // An error names the object and its expression.
    t.bands[0].objects[0].text = q("[NoSuchThing]");
    // layoutReport is expected to throw TemplateError for an unknown name. If it returns normally,
    // a failure is recorded instead of the test stopping.
    try {
        layoutReport(t, rows(1), plainEnvironment());
        ADD_FAILURE() << "no error";
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("a"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NoSuchThing"))) << e.message().toStdString();
    }
}

TEST(TemplateXml, ATemplateSurvivesItsFileAndABadFileIsRefusedWithItsReason)
{
    ReportTemplate t = listTemplate(10, QStringLiteral("SumRow"));
    t.page.landscape = true;
    t.bands[0].objects[0].font.bold = true;
    t.bands[0].objects[0].frame = FrameAll;
    t.bands[0].objects[0].format = QStringLiteral("0.00");
    TemplateObject code;
    code.kind = TemplateObject::Kind::Barcode;
    code.barcodeType = QStringLiteral("EAN13");
    code.text = q("[从表.SPSN]");
    code.rect = {1, 2, 30, 10};
    t.bands[2].objects << code;
    // The comparison uses operator==, so every field set here must survive a write and a read:
    // landscape, bold font, frame, format and the barcode object added to the detail band.
    EXPECT_EQ(TemplateXml::read(TemplateXml::write(t)), t);

    const QByteArray good = TemplateXml::write(t);
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"not ours", QByteArray("<html><body/></html>"), "不是报表格式文件"},
        {"not XML", QByteArray("\x01\x02binary"), "不是报表格式文件"},
        {"empty", QByteArray(), "不是报表格式文件"},
        {"truncated", good.left(good.size() / 2), "不完整"},
        {"too large", QByteArray(TemplateXml::kMaxBytes + 1, ' '), "8 MB"},
        {"unknown band", QByteArray("<velmo-report version=\"1\"><band kind=\"chart\"/></velmo-report>"), "未知的区域"},
        {"unknown object", QByteArray("<velmo-report version=\"1\"><band kind=\"title\"><script/></band></velmo-report>"), "未知的对象"},
        {"newer version", QByteArray("<velmo-report version=\"9\"/>"), "版本"},
    };
    // Only checks that each reason contains the expected phrase. The good file must give an empty
    // string.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(templateProblem(c.bytes).contains(q(c.reason))) << templateProblem(c.bytes).toStdString();
    }
    EXPECT_TRUE(templateProblem(good).isEmpty());
}

TEST(ReportRenderer, TheDefaultDeliveryTemplatePrintsItsDocumentToPdf)
{
    // The template is read from the reports folder beside the schema directory, which is given at
    // build time as VELMO_SCHEMA_DIR.
    QFile file(QStringLiteral(VELMO_SCHEMA_DIR "/../reports/00-btSXCH.fr3"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const ReportTemplate report = TemplateXml::read(file.readAll());

    ReportData data;
    // The columns of the delivery's header and lines the template reads.
    data.master = DataSet({QStringLiteral("BILLCODE"), QStringLiteral("CUSNAME"), QStringLiteral("CUSADDR"),
                           QStringLiteral("CUSPHONE"), QStringLiteral("CKNAME"), QStringLiteral("BILLMAN"),
                           QStringLiteral("DDATE"), QStringLiteral("YSMONEY"), QStringLiteral("BILLQTY"),
                           QStringLiteral("YHMONEY"), QStringLiteral("BILLNOTE"), QStringLiteral("OPERMAN"),
                           QStringLiteral("SHMAN")});
    // The values mix text, a QDate and doubles, so the PDF check also sees money with two decimal
    // places (1234.50) and the date as 2024-03-15.
    data.master.appendRow({QStringLiteral("XS.20240315-00001"), q("华东商贸"), q("上海路1号"), QStringLiteral("021-2"),
                           q("总仓"), q("张三"), QDate(2024, 3, 15), 1234.5, 3.0, 0.0, QString(), q("王经理"), QString()});
    data.detail = DataSet({QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"), QStringLiteral("SPDW"),
                           QStringLiteral("SPQTY"), QStringLiteral("JKPRICE"), QStringLiteral("SPMONEY"),
                           QStringLiteral("SPNOTE")});
    data.detail.appendRow({QStringLiteral("S002"), q("钢笔"), QString(), q("支"), 3.0, 411.5, 1234.5, QString()});
    ReportEnvironment environment = plainEnvironment();
    // Fixed words replace the BIG(...) callback, so the printed amount in words is known in
    // advance.
    environment.smallToBig = [](const ReportValue &) { return q("壹仟贰佰叁拾肆元伍角"); };
    const PreparedReport prepared = layoutReport(report, data, environment);
    ASSERT_EQ(prepared.pages.size(), 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("delivery.pdf"));
    ReportRenderer::writePdf(prepared, pdf);
    QProcess text;
    // Needs pdftotext on the PATH. The "-" argument sends the extracted text to standard output,
    // and the test fails if the tool does not finish within 30 seconds.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    // The PDF names some ideographs by their compatibility forms (radicals); NFKC reads them back.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const QString &expected : {q("东方\"五金\"商行").normalized(QString::NormalizationForm_KC), QStringLiteral("XS.20240315-00001"), q("壹仟贰佰叁拾肆元伍角"),
                                    q("华东商贸"), QStringLiteral("1234.50"), QStringLiteral("2024-03-15")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
}

} // namespace

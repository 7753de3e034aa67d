/*
 * Tests the report engine end to end. layoutReport turns a ReportTemplate, its ReportData and a
 * ReportEnvironment into a PreparedReport, whose pages hold items with evaluated text and
 * rectangles. TemplateXml writes and reads template files, and templateProblem gives the reason a
 * file is refused. ReportRenderer and ReportPrinting then turn a prepared report into PDF. The
 * helpers build a four-band list template and data of one master row and N detail rows, so each
 * expectation can be counted in 10 mm rows.
 */
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"
#include "engine/printing/ReportValue.h"
#include "windows/printing/ReportPrinting.h"
#include "windows/printing/ReportRunner.h"

#include "support/DeliveryPrint.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

// Every non-ASCII expectation goes through this, so literals and the engine's output compare as
// the same UTF-8 text.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

TemplateObject textObject(const QString &name, const QString &text, QRectF rect)
{
    // Only name, text and rect are set; every other field keeps the TemplateObject default.
    TemplateObject o;
    o.name = name;
    o.text = text;
    o.rect = rect;
    return o;
}

TemplateBand band(TemplateBand::Kind kind, double height, QList<TemplateObject> objects, const QString &dataset = {})
{
    // The dataset stays empty unless it is given, as it is for the header and footer bands here.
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
    // Paper 160 mm high less margins of 10 and 10 leaves 140 mm; header, column header and footer
    // take 30, so 110 mm hold 11 detail rows when rowsPerPage is 0.
    t.page.paper = {100, 160};
    t.page.margins = {10, 10, 10, 10};
    // Page numbering is part of the header text, so each page shows its own number against the
    // total, e.g. page 2 of 3.
    t.bands << band(TemplateBand::Kind::PageHeader, 10,
                    {textObject(QStringLiteral("head"), q("第[Page#]/[TotalPages#]页"), {0, 0, 80, 10})});
    t.bands << band(TemplateBand::Kind::ColumnHeader, 10,
                    {textObject(QStringLiteral("cols"), q("名称"), {0, 0, 80, 10})});
    // Each detail row renders its line number and its NAME, so the third row reads "3:N3".
    TemplateBand detail =
        band(TemplateBand::Kind::Detail, 10,
             {textObject(QStringLiteral("line"), q("[Line#]:[从表.NAME]"), {0, 0, 80, 10})}, q("从表"));
    detail.rowsPerPage = rowsPerPage;
    detail.padTo = padTo;
    t.bands << detail;
    t.bands << band(TemplateBand::Kind::PageFooter, 10,
                    {textObject(QStringLiteral("foot"), q("页脚"), {0, 0, 80, 10})});
    return t;
}

// A single master row and count detail rows named N1 to Ncount; a count of 0 leaves the detail set
// empty.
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

// Texts come in item order, which the checks below take as band order: header first, footer last.
QStringList texts(const PreparedPage &page)
{
    QStringList out;
    for (const PageItem &item : page.items)
        out << item.text;
    return out;
}

// smallToBig wraps its value in BIG(...) and depotName prefixes the id, so each callback's use can
// be seen in the output text.
ReportEnvironment plainEnvironment()
{
    ReportEnvironment environment;
    environment.texts.insert(QStringLiteral("COMPANYNAME"), q("东方\"五金\"商行"));
    environment.texts.insert(QStringLiteral("COMPANYADDRESS"), q("南京路1号"));
    environment.texts.insert(QStringLiteral("COMPANYPHONE"), QStringLiteral("021-1"));
    environment.smallToBig = [](const ReportValue &v) {
        return QStringLiteral("BIG(") + v.toText() + QLatin1Char(')');
    };
    environment.depotName = [](int id) { return QStringLiteral("部门%1").arg(id); };
    return environment;
}

TEST(ReportLayout, DetailRowsArePaddedSplitIntoPagesUnderRepeatedHeaders)
{
    // Traces: 3 lines padded to 10 give three filled rows and seven empty ones; 23 lines at 10 a
    // page give pages of 10, 10 and 3; no lines still give one page of header, column header and
    // footer; 13 lines at 0 a page fill 11 rows, then 2 on a second page.
    struct Case {
        const char *name;
        int lines, rowsPerPage;
        const char *padTo;
        int pages;
        QStringList firstPage;
    } cases[] = {
        {"3 lines padded to 10 fit one page",
         3,
         10,
         "SumRow",
         1,
         {q("第1/1页"), q("名称"), q("1:N1"), q("2:N2"), q("3:N3"), q(""), q(""), q(""), q(""), q(""), q(""), q(""),
          q("页脚")}},
        {"23 lines at 10 a page", 23, 10, "", 3, {}},
        {"no lines", 0, 0, "", 1, {q("第1/1页"), q("名称"), q("页脚")}},
        {"as many as fit: 11 rows of 10 mm", 13, 0, "", 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedReport report =
            layoutReport(listTemplate(c.rowsPerPage, QString::fromLatin1(c.padTo)), rows(c.lines), plainEnvironment());
        // ASSERT rather than EXPECT, because the page loop below indexes up to c.pages.
        ASSERT_EQ(report.pages.size(), c.pages);
        if (!c.firstPage.isEmpty()) {
            EXPECT_EQ(texts(report.pages[0]), c.firstPage);
        }
        // Checked on every page, so a header or footer printed only once fails here.
        for (int p = 0; p < c.pages; ++p) {
            const QStringList page = texts(report.pages[p]);
            EXPECT_EQ(page.first(), q("第%1/%2页").arg(p + 1).arg(c.pages)); // header on every page
            EXPECT_EQ(page[1], q("名称"));                                   // column header too
            EXPECT_EQ(page.last(), q("页脚"));
        }
    }
    // The last of 23 lines is line 23 on page 3; every page's footer sits at its foot.
    const PreparedReport report = layoutReport(listTemplate(10), rows(23), plainEnvironment());
    EXPECT_TRUE(texts(report.pages[2]).contains(q("23:N23")));
    // Page 2 is full (10 rows end at 10+10+10+100 = 130 mm), yet its footer is at 140 mm, which is
    // 160 less the bottom margin and the footer height: the footer is pinned to the foot of the
    // page, not placed after the last row.
    EXPECT_DOUBLE_EQ(report.pages[1].items.last().rect.top(), 140);
}

TEST(ReportLayout, LabelsGoSideBySideAndGrowingTextPushesItsBand)
{
    ReportTemplate labels;
    labels.page.paper = {90, 200};
    labels.page.margins = {0, 0, 0, 0};
    TemplateBand label = band(TemplateBand::Kind::Detail, 20,
                              {textObject(QStringLiteral("code"), q("[NAME]"), {0, 0, 30, 20})}, q("从表"));
    // Three columns of 30 mm fill the 90 mm width exactly, so 7 labels run across three rows at 0,
    // 20 and 40 mm, and the last row holds one label.
    label.columns = 3;
    labels.bands << label;
    const PreparedReport sheet = layoutReport(labels, rows(7), plainEnvironment());
    ASSERT_EQ(sheet.pages.size(), 1);
    QList<QPointF> places;
    for (const PageItem &item : sheet.pages[0].items)
        places << item.rect.topLeft();
    EXPECT_EQ(places, (QList<QPointF>{{0, 0}, {30, 0}, {60, 0}, {0, 20}, {30, 20}, {60, 20}, {0, 40}}));

    ReportTemplate growing;
    growing.page.paper = {100, 200};
    growing.page.margins = {0, 0, 0, 0};
    // The note is only 5 mm high and 20 mm wide, and it may wrap and grow; the signature object
    // sits directly under it at 5 mm.
    TemplateObject note = textObject(QStringLiteral("note"), q("[从表.NAME]"), {0, 0, 20, 5});
    note.wordWrap = true;
    note.canGrow = true;
    growing.bands << band(TemplateBand::Kind::Detail, 10,
                          {note, textObject(QStringLiteral("below"), q("签收"), {0, 5, 20, 5})}, q("从表"));
    ReportData data = rows(0);
    // The repeated text is far wider than 20 mm, so it must wrap onto several lines and make the
    // note taller.
    data.detail.appendRow({QString(q("很长的备注文字")).repeated(6)});
    data.detail.appendRow({QStringLiteral("x")});
    const PreparedReport grown = layoutReport(growing, data, plainEnvironment());
    const QList<PageItem> &items = grown.pages[0].items;
    const QRectF first = items[0].rect;
    EXPECT_GT(first.height(), 10);
    EXPECT_DOUBLE_EQ(items[1].rect.top(), first.bottom());          // what lay below moves down
    EXPECT_DOUBLE_EQ(items[2].rect.top(), items[1].rect.bottom());  // the next row starts below
    // The second row's note holds "x", does not grow, and keeps the template's 5 mm offset to the
    // object below it.
    EXPECT_DOUBLE_EQ(items[3].rect.top(), items[2].rect.top() + 5); // an ungrown row keeps its shape
}

TEST(ReportLayout, VariablesAndFunctionsReachTheText)
{
    ReportTemplate t;
    // Each field of the single expression line tests one source: an environment text, the record
    // count, SumRow, the smallToBig callback and the depotName callback.
    t.bands << band(TemplateBand::Kind::Title, 10,
                    {textObject(QStringLiteral("a"),
                                q("[CompanyName]|[RecordCount]|[SumRow]|[SmallToBig(1234.5)]|[GetDepotName(3)]"),
                                {0, 0, 100, 10})});
    const PreparedReport report = layoutReport(t, rows(3), plainEnvironment());
    // Three detail rows give RecordCount 3, and SumRow comes out as 10 here; the quotes in the
    // company name pass through unescaped.
    EXPECT_EQ(report.pages[0].items[0].text, q("东方\"五金\"商行|3|10|BIG(1234.5)|部门3"));

    // An error names the object and its expression.
    t.bands[0].objects[0].text = q("[NoSuchThing]");
    // Either outcome is checked: no exception counts as a failure, and the message must name both
    // the object "a" and the unknown expression.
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
    // Landscape, bold, a frame, a format and a barcode object in the detail band each move a field
    // off its default, so the round trip covers them; the comparison relies on ReportTemplate's
    // equality.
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
    EXPECT_EQ(TemplateXml::read(TemplateXml::write(t)), t);

    const QByteArray good = TemplateXml::write(t);
    // Each case pairs bytes with a substring its refusal must contain; the oversized case is one
    // byte over kMaxBytes, and its reason names the limit in megabytes.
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
        {"unknown object",
         QByteArray("<velmo-report version=\"1\"><band kind=\"title\"><script/></band></velmo-report>"), "未知的对象"},
        {"newer version", QByteArray("<velmo-report version=\"9\"/>"), "版本"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(templateProblem(c.bytes).contains(q(c.reason))) << templateProblem(c.bytes).toStdString();
    }
    // A well-formed file gives an empty problem string.
    EXPECT_TRUE(templateProblem(good).isEmpty());
}

// The most memory the process has held so far, in megabytes.
long peakMegabytes()
{
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes; it is a high-water
    // mark and never falls.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// A template of one title band; the attributes and content of its text object, the band's
// attributes and the page's are given.
QByteArray templateWith(const QString &text, const char *textAttributes = "", const char *bandAttributes = "",
                        const char *pageAttributes = "")
{
    // The arguments fill page, band and text attributes in that order; only the text is
    // HTML-escaped, so attribute strings must already be well-formed XML.
    return QStringLiteral("<velmo-report version=\"1\"><page %1/><band kind=\"title\" %2>"
                          "<text name=\"合计\" %3>%4</text></band></velmo-report>")
        .arg(QLatin1String(pageAttributes), QLatin1String(bandAttributes), QLatin1String(textAttributes),
             text.toHtmlEscaped())
        .toUtf8();
}

QString chainOf(const char *term, int n)
{
    // chainOf("1+", 3) gives "1+1+1+1", which is n+1 terms.
    return QString::fromUtf8(term).repeated(n) + u'1';
}

// Every number is checked before it is used, nothing may follow the root, and expressions no run
// could work out are refused with the object that holds them; whatever the size, the reason is
// short enough for a message box.
TEST(TemplateXml, HostileTemplatesAreRefusedWithTheirReason)
{
    const long before = peakMegabytes();
    const QString plain = q("[主表.BILLCODE]");
    // Each within the limit of one expression, together more than a run keeps.
    const QString manyTerms = QStringLiteral("[%1][%1][%2]").arg(chainOf("1+", 249998), chainOf("1+", 9));
    // The cases cover versions that are too new or invalid, numbers that are non-finite, negative,
    // fractional or out of range, content after the root, deep nesting, SUM inside SUM, and term
    // counts. Each reason must be found and stay under 300 characters.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"version 1e300", "<velmo-report version=\"1e300\"/>", "比本程序新"},
        {"version 3e9", "<velmo-report version=\"3e9\"/>", "比本程序新"},
        {"version nan", "<velmo-report version=\"nan\"/>", "版本“nan”无效"},
        {"version -1", "<velmo-report version=\"-1\"/>", "版本“-1”无效"},
        {"paper width nan", templateWith(plain, "", "", "width=\"nan\""), "page 的属性 width 的值“nan”"},
        {"paper height infinite", templateWith(plain, "", "", "height=\"inf\""), "page 的属性 height 的值“inf”"},
        {"negative margin", templateWith(plain, "", "", "left=\"-5\""), "page 的属性 left 的值“-5”不是 0 至 500"},
        {"negative band height", templateWith(plain, "", "height=\"-10\""), "band 的属性 height"},
        {"rows a page 3e9", templateWith(plain, "", "rows-per-page=\"3e9\""), "rows-per-page"},
        {"columns 1e300", templateWith(plain, "", "columns=\"1e300\""), "columns"},
        {"columns 2.5", templateWith(plain, "", "columns=\"2.5\""), "1 至 100 之间的整数"},
        {"object size nan", templateWith(plain, "w=\"nan\""), "text 的属性 w 的值“nan”"},
        {"negative font size", templateWith(plain, "size=\"-9\""), "size"},
        {"infinite line width", templateWith(plain, "line-width=\"inf\""), "line-width"},
        {"align 1e300", templateWith(plain, "align=\"1e300\""), "align"},
        {"frame 3e9", templateWith(plain, "frame=\"3e9\""), "frame"},
        {"a second root of a newer version", "<velmo-report version=\"1\"/><velmo-report version=\"9\"/>",
         "根元素之后"},
        {"text after the root", "<velmo-report version=\"1\"/> 9", "根元素之后"},
        {"15,000 nested parentheses", templateWith(u'[' + QString(15000, u'(') + u'1' + QString(15000, u')') + u']'),
         "对象 合计"},
        {"60,000 unary minus signs", templateWith(u'[' + QString(60000, u'-') + QStringLiteral("1]")),
         "嵌套超过 100 层"},
        {"SUM 14 deep", templateWith(u'[' + QStringLiteral("SUM(").repeated(14) + u'1' + QString(14, u')') + u']'),
         "SUM 不能用在 SUM 之内"},
        {"pad-to nested too deep",
         templateWith(plain, "", QStringLiteral("pad-to=\"%1\"").arg(QString(200, u'(')).toLatin1().constData()),
         "pad-to 的表达式"},
        {"one expression of 250,000 terms and more", templateWith(u'[' + chainOf("1+", 250000) + u']'),
         "超过 250000 项"},
        {"expressions of 500,000 terms and more", templateWith(manyTerms), "共超过 500000 项"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString problem = templateProblem(c.bytes);
        EXPECT_TRUE(problem.contains(q(c.reason))) << problem.toStdString();
        EXPECT_LT(problem.size(), 300) << "a message box shows it";
    }
    // Reading every hostile case must raise peak memory by less than 512 MB in total.
    EXPECT_LT(peakMegabytes() - before, 512);

    // What the reader cannot judge: pad-to's value is known only when the report runs.
    ReportTemplate padded = listTemplate(0, QStringLiteral("SumRow * 1001"));
    try {
        layoutReport(padded, rows(1), plainEnvironment());
        ADD_FAILURE() << "laid out";
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains(q("超过 10000 行"))) << e.message().toStdString();
    }
    padded.bands[2].padTo = QStringLiteral("SumRow * 10");
    // 10 × 10 = 100 rows at 11 a page need 10 pages, the last one partly filled.
    EXPECT_EQ(layoutReport(padded, rows(1), plainEnvironment()).pages.size(), 10); // 11 rows a page
    // Within the padding's bound, but 910 pages of one line are more than a run paints.
    padded.bands[2].padTo = QStringLiteral("SumRow * 1000");
    try {
        layoutReport(padded, rows(1), plainEnvironment());
        ADD_FAILURE() << "laid out";
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains(q("报表的页面内容过多"))) << e.message().toStdString();
    }
}

TEST(ReportRenderer, TheDefaultDeliveryTemplatePrintsItsDocumentToPdf)
{
    const ReportTemplate report = DeliveryPrint::defaultTemplate();
    const ReportData data = DeliveryPrint::data(
        {QStringLiteral("XS.20240315-00001"), q("华东商贸"), q("上海路1号"), QStringLiteral("021-2"), q("总仓"),
         q("张三"), QDate(2024, 3, 15), 1234.5, 3.0, 0.0, QString(), q("王经理"), QString()},
        {{QStringLiteral("S002"), q("钢笔"), QString(), q("支"), 3.0, 411.5, 1234.5, QString()}});
    ReportEnvironment environment = plainEnvironment();
    // A fixed amount in words replaces the BIG(...) wrapper so its exact characters can be looked
    // for in the PDF.
    environment.smallToBig = [](const ReportValue &) { return q("壹仟贰佰叁拾肆元伍角"); };
    const PreparedReport prepared = layoutReport(report, data, environment);
    ASSERT_EQ(prepared.pages.size(), 1);

    // Exported, and printed to a file from the print dialog.
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("delivery.pdf"));
    ReportRenderer::writePdf(prepared, exported);
    const QString printedToFile = dir.filePath(QStringLiteral("printed.pdf"));
    // Printing goes through a QPrinter set to PDF output, so the print path is checked by the same
    // text extraction as the export.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printedToFile);
    ASSERT_TRUE(ReportPrinting::print(prepared, printer));
    for (const QString &pdf : {exported, printedToFile}) {
        SCOPED_TRACE(pdf.toStdString());
        QProcess text;
        // pdftotext must be on the PATH; with "-" it writes the extracted text to standard output.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // waitForFinished also returns false when the process cannot start, so a missing pdftotext
        // fails here.
        ASSERT_TRUE(text.waitForFinished(30000));
        // Exactly the characters written, though 方 and 金 share their glyphs with CJK radicals.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        // "1234.50" shows the amount printed with two decimals, and the date must come out in ISO
        // form.
        for (const QString &expected :
             {q("东方\"五金\"商行"), QStringLiteral("XS.20240315-00001"), q("壹仟贰佰叁拾肆元伍角"), q("华东商贸"),
              QStringLiteral("1234.50"), QStringLiteral("2024-03-15")})
            EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    }
}

} // namespace

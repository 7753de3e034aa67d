// The fuzz corpus's replay only shows that no input crashes; here the inputs that a reader must
// refuse are read again and their reasons checked, so a refusal cannot quietly turn into a read.
#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"

#include "support/DeliveryPrint.h"
#include "support/PrintingCorpus.h"
#include "support/XmlEncodings.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// count <line/> objects, split over two bands.
QByteArray linesTemplate(int count)
{
    const int first = count / 2;
    return QStringLiteral("<velmo-report version=\"1\"><band kind=\"title\">%1</band><band kind=\"summary\">%2</band>"
                          "</velmo-report>")
        .arg(QStringLiteral("<line/>").repeated(first), QStringLiteral("<line/>").repeated(count - first))
        .toUtf8();
}

// What a layout of the template on the document throws; empty when it lays out.
QString layoutProblem(const ReportTemplate &report, const ReportData &data)
{
    try {
        layoutReport(report, data, ReportEnvironment());
    } catch (const TemplateError &e) {
        return e.message();
    }
    return QString();
}

// A detail band of `objects` text objects, each showing its line's name `parts` times.
ReportTemplate namesTemplate(int objects, int parts)
{
    QString band;
    for (int i = 0; i < objects; ++i)
        band += QStringLiteral("<text name=\"t%1\" y=\"%1\">%2</text>")
                    .arg(i)
                    .arg(QStringLiteral("[SPNAME]").repeated(parts));
    return TemplateXml::read(
        QStringLiteral("<velmo-report version=\"1\"><band kind=\"detail\" dataset=\"从表\">%1</band></velmo-report>")
            .arg(band)
            .toUtf8());
}

} // namespace

TEST(HostileFiles, CorpusTemplatesAreRefusedWithTheirReason)
{
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"template/dtd-entity-of-4000-characters-20000-references.fr3", "文档类型定义（DOCTYPE）"},
        {"template/dtd-entity-of-4000-characters-150000-references.fr3", "文档类型定义（DOCTYPE）"},
        // Refused before the reader parses its attribute lists, which it compares each with every
        // earlier one (14 s for this one megabyte).
        {"template/dtd-attlist-1mb.fr3", "文档类型定义（DOCTYPE）"},
        {"template/date-format-of-400000-characters.fr3", "的格式超过 256 个字符"},
        {"template/10001-line-objects.fr3", "报表格式的区域和对象共超过 10000 个"},
        {"template/10001-empty-bands.fr3", "报表格式的区域和对象共超过 10000 个"},
        {"template/root-tag-100000-attributes.fr3", "报表格式文件已损坏：有元素的属性超过 64 个"},
        // The same tag in a code page the declaration names: in EBCDIC the scan of the bytes saw
        // no markup; in ISO-2022-JP a character holding the byte of '"' hid the rest in a value.
        {"template/ebcdic-ibm037-root-tag-100000-attributes.fr3", "报表格式文件已损坏：文字编码不是 UTF-8 或 UTF-16"},
        {"template/iso-2022-jp-quote-inside-a-character-100000-attributes.fr3",
         "报表格式文件已损坏：文字编码不是 UTF-8 或 UTF-16"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString problem = templateProblem(PrintingCorpus::file(c.file));
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.reason))) << problem.toStdString();
        EXPECT_LT(problem.size(), 300) << "a message box shows it";
    }
}

// A template whose start tag at one place (root, band, object) carries `extra` attributes.
QString templateWithAttributesAt(const char *place, int extra)
{
    QString more;
    for (int i = 0; i < extra; ++i)
        more += QStringLiteral(" x%1=\"%1\"").arg(i);
    const auto at = [&](const char *here) {
        return QString::fromLatin1(place) == QLatin1String(here) ? more : QString();
    };
    return QStringLiteral("<velmo-report version=\"1\"%1><band kind=\"title\" height=\"10\"%2>"
                          "<text name=\"t\" w=\"50\" h=\"5\"%3>货品名称</text></band></velmo-report>")
        .arg(at("root"), at("band"), at("object"));
}

class TemplateEncoding : public ::testing::TestWithParam<XmlEncodings::Form> {};

// Refused before the XML reader, wherever the tag it would take minutes over stands.
TEST_P(TemplateEncoding, OtherThanUtf8OrUtf16IsRefusedAsDamaged)
{
    for (const char *place : {"root", "band", "object"}) {
        SCOPED_TRACE(place);
        const QString problem = templateProblem(GetParam().write(templateWithAttributesAt(place, 100)));
        EXPECT_EQ(problem, u"报表格式文件已损坏：文字编码不是 UTF-8 或 UTF-16");
    }
}

INSTANTIATE_TEST_SUITE_P(Refused, TemplateEncoding, ::testing::ValuesIn(XmlEncodings::refused()),
                         [](const auto &info) { return std::string(info.param.name); });

class ReadableTemplateEncoding : public ::testing::TestWithParam<XmlEncodings::Form> {};

TEST_P(ReadableTemplateEncoding, ReadsWithItsTextsAndItsTagsHeldToTheLimit)
{
    const ReportTemplate report = TemplateXml::read(GetParam().write(templateWithAttributesAt("object", 0)));
    ASSERT_EQ(report.bands.size(), 1);
    ASSERT_EQ(report.bands[0].objects.size(), 1);
    EXPECT_EQ(report.bands[0].objects[0].text, u"货品名称");
    for (const char *place : {"root", "band", "object"}) {
        SCOPED_TRACE(place);
        EXPECT_EQ(templateProblem(GetParam().write(templateWithAttributesAt(place, 100))),
                  u"报表格式文件已损坏：有元素的属性超过 64 个");
    }
}

// Refused by the scan of the bytes, before the reader parses it: a subset the reader would call
// damaged gets the DOCTYPE's own reason. Inside a comment, a section or an instruction it is
// no declaration.
TEST_P(ReadableTemplateEncoding, ADocumentTypeIsRefusedBeforeTheReaderParsesIt)
{
    const QString root = QStringLiteral("<velmo-report version=\"1\"><band kind=\"title\">"
                                        "<text name=\"t\"><![CDATA[<!DOCTYPE x>]]></text></band></velmo-report>");
    const QString damagedSubset = QStringLiteral("<!DOCTYPE velmo-report [<!ATTLIST velmo-report a CDATA #BOGUS>]>");
    const struct {
        const char *name;
        QString body;
        bool refused;
    } cases[] = {
        {"a subset the reader takes as damaged", damagedSubset + root, true},
        {"after a comment and an instruction", QStringLiteral("<!-- 格式 --><?note x?>\n") + damagedSubset + root,
         true},
        {"inside a comment and an instruction", QStringLiteral("<!-- <!DOCTYPE x> --><?note <!DOCTYPE x>?>") + root,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = GetParam().write(c.body);
        if (c.refused) {
            EXPECT_EQ(templateProblem(bytes).toStdString(),
                      "报表格式文件含有文档类型定义（DOCTYPE），其中的实体可展开成极大的文本");
            continue;
        }
        const ReportTemplate report = TemplateXml::read(bytes);
        ASSERT_EQ(report.bands.size(), 1);
        ASSERT_EQ(report.bands[0].objects.size(), 1);
        EXPECT_EQ(report.bands[0].objects[0].text, u"<!DOCTYPE x>");
    }
}

INSTANTIATE_TEST_SUITE_P(Accepted, ReadableTemplateEncoding, ::testing::ValuesIn(XmlEncodings::accepted()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(HostileFiles, CorpusExpressionsAreRefusedWhenRead)
{
    const struct {
        const char *file;
        const char *reason;
    } cases[] = {
        {"expression/format-date-pattern-of-400000-characters.txt", "FORMAT 的格式超过 256 个字符"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        try {
            ReportExpression::parse(QString::fromUtf8(PrintingCorpus::file(c.file)));
            ADD_FAILURE() << "accepted";
        } catch (const ExpressionTooComplex &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
            EXPECT_LT(e.message().size(), 200) << "a message box shows it";
        }
    }
}

// The limit counts the bands and the objects of every band together.
TEST(TemplateXml, BandsAndObjectsUpToTheLimitAreReadAndOneMoreIsRefused)
{
    const int lines = TemplateXml::kMaxObjects - 2; // and two bands
    const ReportTemplate report = TemplateXml::read(linesTemplate(lines));
    ASSERT_EQ(report.bands.size(), 2);
    EXPECT_EQ(report.bands[0].objects.size() + report.bands[1].objects.size(), lines);
    const QString problem = templateProblem(linesTemplate(lines + 1));
    EXPECT_TRUE(problem.contains(u"区域和对象共超过 10000 个")) << problem.toStdString();
}

// Refused whatever it declares, even with no entity in it.
TEST(TemplateXml, ADocumentTypeDefinitionIsRefused)
{
    for (const char *bytes : {"<!DOCTYPE velmo-report><velmo-report version=\"1\"/>",
                              "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"x\">]><velmo-report version=\"1\"/>"}) {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(templateProblem(bytes).contains(u"文档类型定义")) << templateProblem(bytes).toStdString();
    }
}

// A format repeated over the parts of one text: the template reads, its layout is refused as soon
// as the object's text passes its bound, not after gigabytes.
TEST(HostileFiles, ACorpusTemplateWhoseTextExpandsWithoutBoundIsRefusedWhenLaidOut)
{
    const ReportTemplate report =
        TemplateXml::read(PrintingCorpus::file("template/detail-text-20000-date-parts-256-char-format.fr3"));
    const QString problem = layoutProblem(report, DeliveryPrint::datedNames(30));
    EXPECT_TRUE(problem.contains(QStringLiteral("的文本超过 %1 个字符").arg(kMaxExpandedText)))
        << problem.toStdString();
}

// The report's text is bounded as a whole: objects each well inside their own bound add up.
TEST(ReportLayout, TheTextOfAWholeReportIsBoundedHoweverItIsSpreadOverObjects)
{
    const int perObject = 1000; // 40,000 characters an object a line
    const struct {
        const char *name;
        int objects, lines;
        const char *problem;
    } cases[] = {
        {"one object over its bound", 1, 1, "对象 t0 的文本超过 65536 个字符"},
        {"20 objects on 30 lines: 24 million characters", 20, 30, "报表的文本共超过 16777216 个字符"},
        {"20 objects on 10 lines: 8 million characters", 20, 10, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int parts = c.objects == 1 ? 2 * perObject : perObject;
        const QString problem = layoutProblem(namesTemplate(c.objects, parts), DeliveryPrint::datedNames(c.lines));
        if (*c.problem == 0)
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
    }
}

// Templates inside the text bounds that once cost minutes and gigabytes to paint and export: each
// is refused for its cost, or laid out with its texts cut to their frames and printed whole.
TEST(HostileFiles, CorpusTemplatesThatCostMuchAreRefusedOrPrintedWhole)
{
    const struct {
        const char *file;
        const char *problem;
    } cases[] = {
        {"template/detail-8-date-texts-latin-and-chinese-inside-the-text-bounds.fr3", ""},
        {"template/title-16-plain-texts-alternating-latin-and-chinese-of-1-mb.fr3", ""},
        {"template/detail-8-growing-date-texts-latin-and-chinese.fr3", "报表的页面内容过多"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ReportTemplate report = TemplateXml::read(PrintingCorpus::file(c.file));
        PreparedReport prepared;
        try {
            prepared = layoutReport(report, DeliveryPrint::datedNames(30), ReportEnvironment());
        } catch (const TemplateError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.problem))) << e.message().toStdString();
            EXPECT_LT(e.message().size(), 300) << "a message box shows it";
            continue;
        }
        ASSERT_EQ(*c.problem, 0) << "laid out";
        for (const PreparedPage &page : prepared.pages)
            for (const PageItem &item : page.items)
                EXPECT_LT(item.text.size(), 10000) << "cut to its frame";
        PrintingCorpus::expectPrintedWhole(prepared);
    }
}

// Laid out, its rows are padded to 5,000 columns: 112 million cells, once a 563 MB RTF file built
// in memory. Each table export refuses it with its reason and leaves no file; a layout that
// refuses its pages' cost first leaves nothing to export.
TEST(HostileFiles, ACorpusTableOfThousandsOfColumnsIsRefusedByEveryTableExport)
{
    const ReportTemplate report =
        TemplateXml::read(PrintingCorpus::file("template/table-5000-columns-750-rows-30-pages.fr3"));
    PreparedReport prepared;
    try {
        prepared = layoutReport(report, DeliveryPrint::datedNames(30), ReportEnvironment());
    } catch (const TemplateError &e) {
        EXPECT_TRUE(e.message().contains(u"报表的页面内容过多")) << e.message().toStdString();
        return;
    }
    const QTemporaryDir dir;
    const struct {
        const char *file;
        void (*write)(const PreparedReport &, const QString &);
        const char *reason;
    } cases[] = {
        {"report.rtf", ReportRenderer::writeRtf, "（5000 列），超出导出的上限 4194304 个"},
        {"report.html", ReportRenderer::writeHtml, "（5000 列），超出导出的上限 4194304 个"},
        {"report.xls", ReportRenderer::writeXls, "报表有 5000 列，超出 .xls 工作表的上限 256 列"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        try {
            c.write(prepared, path);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.reason))) << e.what();
        }
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

// Templates that once crashed the program (bands on every page taller than the page), made pages
// or drawing for nothing (empty detail bands a page high, barcodes over the page) or took
// gigabytes (more texts with totals than a run kept read): on one line and on twenty each is
// refused with its reason, or laid out and printed whole.
TEST(HostileFiles, CorpusTemplatesOfBandsBarcodesAndManyTextsAreRefusedOrPrintedWhole)
{
    const auto lines = [](int count) {
        QList<QVariantList> detail;
        for (int i = 0; i < count; ++i)
            detail.append({QStringLiteral("690123456789%1").arg(i % 10), QStringLiteral("商品"), QString(),
                           QStringLiteral("个"), 2, 3.5, 7, QString()});
        return DeliveryPrint::data({QStringLiteral("XS.1"), QStringLiteral("东方商行"), QString(), QString(),
                                    QStringLiteral("总仓"), QString(), QDate(2026, 12, 15), 7 * count, 2 * count, 0,
                                    QString(), QString(), QString()},
                                   detail);
    };
    const struct {
        const char *file;
        const char *problem; // on 20 lines, and on 1 unless it lays out there
    } cases[] = {
        {"template/headers-taller-than-page-a4.fr3", "每页都要打印的页眉（150 毫米）、列标题（150 毫米）共高 300 毫米"},
        {"template/two-page-headers-a4.fr3", "每页都要打印的页眉（150 毫米）、页眉（150 毫米）"},
        {"template/header-object-below-its-band.fr3", "每页都要打印的页眉（2005 毫米）"},
        {"template/detail-bands-1000-empty.fr3", "报表的页面内容过多"},
        {"template/barcodes-400-over-the-page.fr3", "报表的页面内容过多"},
        {"template/totals-in-1100-texts.fr3", "报表的页面内容过多"},
        {"template/texts-1100-without-totals.fr3", "报表的页面内容过多"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ReportTemplate report = TemplateXml::read(PrintingCorpus::file(c.file));
        for (const int count : {1, 20}) {
            SCOPED_TRACE(count);
            const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, lines(count));
            if (outcome.problem.isEmpty() && count == 1) {
                PrintingCorpus::expectPrintedWhole(outcome.report);
                continue;
            }
            EXPECT_TRUE(outcome.problem.contains(QString::fromUtf8(c.problem))) << outcome.problem.toStdString();
            EXPECT_LT(outcome.problem.size(), 300) << "a message box shows it";
        }
    }
}

// The corpus's detail bands that each start a page for every line: one band and four (a form's
// copies) print a page a line each (a band's first line goes under the last of the band before,
// where it has room), printed whole with every export; 90 bands of a rule and 50 of the goods code
// print a single line on a page or two and are refused for their cost on more.
TEST(HostileFiles, CorpusTemplatesOfManyBandsEachALineAPageAreRefusedPastFourCopies)
{
    const int lineCounts[] = {1, 30, 100, 1000};
    const struct {
        const char *file;
        int pages[4]; // on each of lineCounts; 0: refused
    } cases[] = {
        {"template/detail-bands-1-rule-each-line-a-page.fr3", {1, 30, 100, 1000}},
        {"template/detail-bands-4-rules-each-line-a-page.fr3", {1, 117, 397, 3997}},
        {"template/detail-bands-90-rules-each-line-a-page.fr3", {1, 0, 0, 0}},
        {"template/detail-bands-50-codes-each-line-a-page.fr3", {2, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const ReportTemplate report = TemplateXml::read(PrintingCorpus::file(c.file));
        for (int i = 0; i < 4; ++i) {
            const int lines = lineCounts[i];
            SCOPED_TRACE(lines);
            const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, DeliveryPrint::numberedGoods(lines));
            if (c.pages[i] == 0) {
                EXPECT_TRUE(outcome.problem.contains(u"报表的页面内容过多")) << outcome.problem.toStdString();
                continue;
            }
            ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
            EXPECT_EQ(outcome.report.pages.size(), c.pages[i]);
            if (lines <= 30)
                PrintingCorpus::expectPrintedWhole(outcome.report);
        }
    }
}

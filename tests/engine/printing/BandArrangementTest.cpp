// How bands share the pages: the bands printed on every page leave room for the others or the
// template is refused, saying which bands take how much; no arrangement lays itself out without
// end; every pass of a band over the rows, every page a row starts in a band beyond its first and
// every barcode's area are paid for.
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportTemplate.h"

#include "support/DeliveryPrint.h"
#include "support/PrintingCorpus.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Kind = TemplateBand::Kind;

const QString kNoRoom = QStringLiteral("每页都要打印的");
const QString kTooCostly = QStringLiteral("报表的页面内容过多");

struct Band {
    Kind kind;
    double height;
    // A line at this height in the band (below its foot when larger than its height); else a
    // text of the row's goods code at its top.
    double lineAt = -1;
    int rowsPerPage = 0;
    int columns = 1;
    bool growsToThePage = false; // its text grows to the printable height
};

ReportTemplate arranged(QSizeF paper, const QList<Band> &bands, QMarginsF margins = {10, 10, 10, 10})
{
    ReportTemplate report;
    report.page.paper = paper;
    report.page.margins = margins;
    for (const Band &b : bands) {
        TemplateBand band;
        band.kind = b.kind;
        band.height = b.height;
        band.rowsPerPage = b.rowsPerPage;
        band.columns = b.columns;
        if (b.kind == Kind::Detail)
            band.dataset = QStringLiteral("从表");
        TemplateObject o;
        if (b.lineAt >= 0) {
            o.kind = TemplateObject::Kind::Line;
            o.rect = {0, b.lineAt, 10, 5};
        } else {
            o.name = QStringLiteral("code");
            o.rect = {0, 0, 40, qMin(b.height, 5.0)};
            o.text = b.kind == Kind::Detail ? QStringLiteral("[从表.SPNAME]") : QStringLiteral("[主表.BILLCODE]");
            if (b.growsToThePage) {
                o.text = QStringLiteral("[主表.BILLCODE]\n").repeated(2000);
                o.canGrow = o.wordWrap = true;
            }
        }
        band.objects << o;
        report.bands << band;
    }
    return report;
}

// Laid out on `lines` dated names in `pages` pages, or (pages 0) refused for its cost.
void expectPagesOrRefused(const ReportTemplate &report, int lines, int pages)
{
    const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, lines);
    if (pages == 0) {
        EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
        return;
    }
    ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    EXPECT_EQ(outcome.report.pages.size(), pages);
}

} // namespace

// Each arrangement on 1 and on 30 lines: laid out (with its pages on 30 lines), or refused with a
// message naming the bands on every page and their heights, as laid out and, where the designed
// heights show it already, as the designer says while they are set.
TEST(BandArrangements, NoneLaysItselfOutWithoutEndAndThoseLeavingNoRoomAreRefusedWithTheRoom)
{
    const QSizeF a3(297, 420), a4(210, 297), a5(148, 210), label(100, 150);
    const struct {
        const char *name;
        ReportTemplate report;
        int pages;           // on 30 lines; 0: refused for want of room
        const char *message; // a part of the refusal
        bool designed;       // refused by the designed heights already
    } cases[] = {
        {"A4: page header 150 + column header 150",
         arranged(a4, {{Kind::PageHeader, 150}, {Kind::ColumnHeader, 150}, {Kind::Detail, 8}}), 0,
         "页眉（150 毫米）、列标题（150 毫米）共高 300 毫米，\n页面的可打印高度（纸高减去上下边距）只有 277 毫米，"
         "放不下高 8 毫米的明细区",
         true},
        {"A4: two page headers of 150, no column header",
         arranged(a4, {{Kind::PageHeader, 150}, {Kind::PageHeader, 150}, {Kind::Detail, 8}}), 0,
         "页眉（150 毫米）、页眉（150 毫米）", true},
        {"A4: title, page header 139, column header 139, master and footer",
         arranged(a4, {{Kind::Title, 20},
                       {Kind::PageHeader, 139},
                       {Kind::Master, 10},
                       {Kind::ColumnHeader, 139},
                       {Kind::Detail, 8},
                       {Kind::PageFooter, 5}}),
         0, "页眉（139 毫米）、列标题（139 毫米）、页脚（5 毫米）共高 283 毫米", true},
        {"A5: five column headers of 40",
         arranged(a5, {{Kind::ColumnHeader, 40},
                       {Kind::ColumnHeader, 40},
                       {Kind::ColumnHeader, 40},
                       {Kind::ColumnHeader, 40},
                       {Kind::ColumnHeader, 40},
                       {Kind::Detail, 8}}),
         0, "可打印高度（纸高减去上下边距）只有 190 毫米", true},
        {"A4: a page header of 10 holding a line at 2000",
         arranged(a4, {{Kind::PageHeader, 10, 2000}, {Kind::ColumnHeader, 0}, {Kind::Detail, 8}}), 0,
         "页眉（2005 毫米）", true},
        {"A4: a page header whose text grows to the page",
         arranged(a4, {{Kind::PageHeader, 10, -1, 0, 1, true}, {Kind::Detail, 8}}), 0, "放不下高 8 毫米的明细区",
         false},
        {"A4: a page footer taller than the page", arranged(a4, {{Kind::Detail, 8}, {Kind::PageFooter, 300}}), 0,
         "页脚（300 毫米）", true},
        {"A4: a summary of 250 under a page header of 50",
         arranged(a4, {{Kind::PageHeader, 50}, {Kind::Detail, 8}, {Kind::Summary, 250}}), 0,
         "放不下高 250 毫米的合计区", true},
        {"A4: page header, master and page footer of 100 each",
         arranged(a4, {{Kind::PageHeader, 100}, {Kind::Master, 100}, {Kind::PageFooter, 100}}), 0,
         "放不下高 100 毫米的主表区", true},
        {"label: a page header of 20 over labels of 130 a page",
         arranged(label, {{Kind::PageHeader, 20}, {Kind::Detail, 130, -1, 1}}, {2, 2, 2, 2}), 0,
         "可打印高度（纸高减去上下边距）只有 146 毫米", true},
        {"A3: a page header of 10 over rows of 395, one a page",
         arranged(a3, {{Kind::PageHeader, 10}, {Kind::Detail, 395, -1, 1}}), 0, "放不下高 395 毫米的明细区", true},

        // Arrangements that leave room print as they always did.
        {"A4: page header, column header, rows and page footer",
         arranged(a4, {{Kind::PageHeader, 30}, {Kind::ColumnHeader, 10}, {Kind::Detail, 8}, {Kind::PageFooter, 10}}), 2,
         "", false},
        {"A4: a title of 200 before the page header",
         arranged(a4, {{Kind::Title, 200}, {Kind::PageHeader, 50}, {Kind::Detail, 8}}), 2, "", false},
        {"A4: a title of 250 pushes the page header on to the next page",
         arranged(a4, {{Kind::Title, 250}, {Kind::PageHeader, 50}, {Kind::Detail, 8}}), 3, "", false},
        {"A4: a master of 250 pushes the column header and the rows on to the next page",
         arranged(a4, {{Kind::Master, 250}, {Kind::ColumnHeader, 30}, {Kind::Detail, 8}, {Kind::Summary, 20}}), 3, "",
         false},
        {"A4: rows taller than the page print cut, one a page",
         arranged(a4, {{Kind::PageHeader, 10}, {Kind::Detail, 300}}), 31, "", false},
        {"A5: five rows a page under both headers",
         arranged(a5, {{Kind::PageHeader, 40}, {Kind::ColumnHeader, 40}, {Kind::Detail, 20, -1, 5}}), 6, "", false},
        {"A3: rows three across", arranged(a3, {{Kind::ColumnHeader, 20}, {Kind::Detail, 100, -1, 0, 3}}), 4, "",
         false},
        {"label: one label a page under a page header",
         arranged(label, {{Kind::PageHeader, 20}, {Kind::Detail, 120, -1, 1}}, {2, 2, 2, 2}), 30, "", false},
        {"1 x 1 mm without margins, headers of 0: rows taller than the page print cut, one a page",
         arranged({1, 1}, {{Kind::PageHeader, 0}, {Kind::ColumnHeader, 0}, {Kind::Detail, 8}}, {}), 30, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixedBandsProblem(c.report).contains(kNoRoom), c.designed)
            << fixedBandsProblem(c.report).toStdString();
        for (const int lines : {1, 30}) {
            SCOPED_TRACE(lines);
            const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, lines);
            if (c.pages == 0) {
                EXPECT_TRUE(outcome.problem.contains(kNoRoom) && outcome.problem.contains(QString::fromUtf8(c.message)))
                    << outcome.problem.toStdString();
                EXPECT_LT(outcome.problem.size(), 300) << "a message box shows it";
                continue;
            }
            ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
            if (lines == 30) {
                EXPECT_EQ(outcome.report.pages.size(), c.pages);
            }
        }
    }
}

// Paper whose margins leave nothing to print on is refused when the template is read for a run,
// and by the layout of a template made otherwise. The designer reads it as written, to mend it;
// every other fault of the page is refused for the designer too.
TEST(BandArrangements, APageWhoseMarginsLeaveNoRoomIsRefusedWhenRead)
{
    const struct {
        const char *name;
        const char *page;
        const char *problem; // empty: read
        bool designed;       // the designer reads it
    } cases[] = {
        {"A4, top 150 and bottom 147", R"(width="210" height="297" top="150" bottom="147")", "上下边距共 297 毫米",
         true},
        {"1 x 1 mm with the usual margins", R"(width="1" height="1")", "左右边距共 20 毫米", true},
        {"landscape A4, left and right 150",
         R"(width="210" height="297" orientation="landscape" left="150" right="147")", "页面宽 297 毫米", true},
        {"1 x 1 mm without margins", R"(width="1" height="1" left="0" top="0" right="0" bottom="0")", "", true},
        {"a label of 40 x 30 mm, margins of 2", R"(width="40" height="30" left="2" top="2" right="2" bottom="2")", "",
         true},
        {"A4, top 150, bottom 147 and a negative left", R"(width="210" height="297" left="-1" top="150" bottom="147")",
         "属性 left 的值“-1”", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = QStringLiteral("<velmo-report version=\"1\"><page %1/>"
                                                "<band kind=\"detail\" height=\"0\" dataset=\"从表\"/></velmo-report>")
                                     .arg(QString::fromUtf8(c.page))
                                     .toUtf8();
        const QString problem = templateProblem(bytes);
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        EXPECT_EQ(problem.isEmpty(), *c.problem == 0);
        try {
            const ReportTemplate designed = TemplateXml::read(bytes, TemplateXml::ReadFor::Design);
            EXPECT_TRUE(c.designed);
            // What the designer says of the page is what the run refused, and its layout refuses it alike.
            EXPECT_EQ(pageProblem(designed.page), problem);
            if (!problem.isEmpty()) {
                EXPECT_EQ(DeliveryPrint::layOut(designed, 1).problem, problem);
            }
        } catch (const TemplateError &e) {
            EXPECT_FALSE(c.designed) << e.message().toStdString();
            EXPECT_EQ(e.message(), problem);
        }
    }
    ReportTemplate noRoom = arranged({210, 297}, {{Kind::Detail, 8}}, {10, 150, 10, 147});
    EXPECT_TRUE(DeliveryPrint::layOut(noRoom, 1).problem.contains(u"没有留下打印的位置"));
}

// Every band goes over all the rows again: each pass pays for the rows it places, and a row pays
// for the first page it starts in each band that places something for it, none in an empty band;
// so a template of a few bands over the lines prints and one of many empty bands is refused before
// it makes its pages.
TEST(BandArrangements, EveryPassOverTheRowsPaysForItsRowsAndItsPages)
{
    const QSizeF a4(210, 297);
    const auto bands = [&](int count, double height) {
        QList<Band> list;
        for (int i = 0; i < count; ++i)
            list << Band{Kind::Detail, height};
        return arranged(a4, list);
    };
    const auto empty = [&](int count, double height) {
        ReportTemplate report = bands(count, height);
        for (TemplateBand &band : report.bands)
            band.objects.clear();
        return report;
    };
    const struct {
        const char *name;
        ReportTemplate report;
        int lines;
        int pages; // 0: refused for its cost
    } cases[] = {
        {"one band of the lines", bands(1, 8), 300, 9},
        {"the lines, then their notes", bands(2, 8), 300, 18},
        {"three bands over the lines", bands(3, 8), 300, 27},
        {"a page a row, once", bands(1, 277), 300, 300},
        {"1,000 empty bands a page high, 30 lines", empty(1000, 277), 30, 0},
        {"1,000 empty bands a page high, 1 line", empty(1000, 277), 1, 0},
        {"1,000 empty bands of 1 mm, 300 lines", empty(1000, 1), 300, 0},
        {"9,999 empty bands of 0 mm, 300 lines", empty(9999, 0), 300, 0},
        {"3,000 empty bands of 200 mm, 1 line", empty(3000, 200), 1, 0},
        {"3,000 empty bands of 200 mm, 30 lines", empty(3000, 200), 30, 0},
        {"3 bands a page high, 30 lines", bands(3, 277), 30, 90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectPagesOrRefused(c.report, c.lines, c.pages);
    }
}

// Copies of the lines, each a detail band over them (a customer's copy, a stub, a delivery note):
// each copy prints its pages as the lines alone would, on any paper, under headers or none, and
// is never refused for them.
TEST(BandArrangements, EachCopyOfTheLinesPrintsItsPagesAsOneCopyDoes)
{
    const QSizeF a4(210, 297), a5(148, 210);
    const struct {
        const char *name;
        QSizeF paper;
        bool headers; // a page header of 20 and a column header of 10
        double height;
        int rowsPerPage;
        int linesAPage;
    } cases[] = {
        {"A4, a line a page", a4, false, 150, 1, 1},
        {"A4, a line a page under headers", a4, true, 150, 1, 1},
        {"A4, a line a page high", a4, false, 277, 0, 1},
        {"A4, a line a page high under headers", a4, true, 247, 0, 1},
        {"A4, four lines a page", a4, false, 60, 4, 4},
        {"A4, four lines a page by their height, under headers", a4, true, 60, 0, 4},
        {"A5, a line a page", a5, false, 100, 1, 1},
        {"A5, a line a page under headers", a5, true, 100, 1, 1},
        {"A5, four lines a page", a5, false, 40, 4, 4},
        {"A5, four lines a page under headers", a5, true, 40, 4, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const int copies : {1, 2, 3, 4}) {
            QList<Band> bands;
            if (c.headers)
                bands << Band{Kind::PageHeader, 20} << Band{Kind::ColumnHeader, 10};
            for (int i = 0; i < copies; ++i)
                bands << Band{Kind::Detail, c.height, -1, c.rowsPerPage};
            const ReportTemplate report = arranged(c.paper, bands);
            for (const int lines : {100, 1000}) {
                SCOPED_TRACE(testing::Message() << copies << " copies of " << lines << " lines");
                expectPagesOrRefused(report, lines, copies * ((lines + c.linesAPage - 1) / c.linesAPage));
            }
        }
    }
}

// Bands of the lines past the copies a form carries, each starting a page for every line (by its
// rows a page or by its height), whatever little it holds: a rule, an empty text, a line of no
// size. The lines pay for the pages of four; the pages of the others come from the run's bound,
// so such a template prints only the few pages that bound buys, or is refused; on one line, bands
// a line a page all go on its one page.
TEST(BandArrangements, BandsOfTheLinesPastFourCopiesPayForTheirPagesFromTheBound)
{
    enum class Holds { Rule, EmptyText, LineOfNoSize };
    const auto bands = [](int count, Holds holds, bool pageHigh) {
        ReportTemplate report;
        report.page.paper = {210, 297};
        report.page.margins = {10, 10, 10, 10};
        TemplateBand band;
        band.kind = Kind::Detail;
        band.dataset = QStringLiteral("从表");
        band.height = pageHigh ? 277 : 2;
        band.rowsPerPage = pageHigh ? 0 : 1;
        TemplateObject o;
        o.kind = holds == Holds::EmptyText ? TemplateObject::Kind::Text : TemplateObject::Kind::Line;
        o.rect = holds == Holds::Rule ? QRectF(0, 0, 1, 0) : holds == Holds::EmptyText ? QRectF(0, 0, 40, 2) : QRectF();
        band.objects << o;
        for (int i = 0; i < count; ++i)
            report.bands << band;
        return report;
    };
    const struct {
        const char *name;
        Holds holds;
    } kinds[] = {
        {"a rule", Holds::Rule}, {"an empty text", Holds::EmptyText}, {"a line of no size", Holds::LineOfNoSize}};
    for (const auto &kind : kinds) {
        for (const bool pageHigh : {false, true}) {
            for (const int count : {1, 2, 3, 4, 5, 10, 90, 4999}) {
                const ReportTemplate report = bands(count, kind.holds, pageHigh);
                for (const int lines : {1, 30, 100, 1000}) {
                    SCOPED_TRACE(testing::Message()
                                 << count << " bands of " << kind.name
                                 << (pageHigh ? ", a page high, on " : ", a line a page, on ") << lines << " lines");
                    const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, lines);
                    if (!outcome.problem.isEmpty()) {
                        EXPECT_GT(count, 4) << outcome.problem.toStdString();
                        EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
                        continue;
                    }
                    // A band's first line goes on under the last of the band before, where it has room.
                    EXPECT_EQ(outcome.report.pages.size(),
                              pageHigh ? qsizetype(count) * lines : qsizetype(count) * (lines - 1) + 1);
                    // Past the pages of four copies, only what the bound buys at an A4 page each.
                    const qint64 bought = (ReportCost::kBase + ReportCost::kPerRow * lines) / ReportCost::kA4Page;
                    EXPECT_LE(outcome.report.pages.size(), qint64(qMin(count, 4)) * lines + bought);
                    // What the bound let past four copies paints and exports whole.
                    if (count > 4)
                        PrintingCorpus::expectPrintedWhole(outcome.report);
                }
            }
        }
    }
    // A few bands past four on a line or two are what the bound buys; 90 are not.
    expectPagesOrRefused(bands(5, Holds::Rule, false), 2, 6);
    expectPagesOrRefused(bands(10, Holds::EmptyText, true), 2, 20);
    expectPagesOrRefused(bands(90, Holds::Rule, false), 2, 0);
    expectPagesOrRefused(bands(90, Holds::LineOfNoSize, true), 1, 0);
}

// The corpus's customer's copy and stub of every line, each line a page: the copies follow each
// other, the stub of the first line under the customer's copy of the last, where it has room.
TEST(BandArrangements, TheCorpusTemplateOfTwoCopiesPrintsEveryLineOnAPageOfEachCopy)
{
    const ReportTemplate report =
        TemplateXml::read(PrintingCorpus::file("template/detail-bands-2-copies-of-each-line-one-a-page.fr3"));
    for (const int lines : {31, 100, 1000}) {
        SCOPED_TRACE(lines);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, DeliveryPrint::numberedGoods(lines));
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        // On each page, the copies it shows and their lines.
        QList<QStringList> expected(2 * lines - 1);
        for (int i = 0; i < lines; ++i)
            expected[i] << QStringLiteral("客户联  XS.1 商品%1").arg(i);
        for (int i = 0; i < lines; ++i)
            expected[lines - 1 + i] << QStringLiteral("存根联  XS.1 商品%1").arg(i);
        ASSERT_EQ(outcome.report.pages.size(), expected.size());
        for (qsizetype p = 0; p < expected.size(); ++p) {
            const QList<PageItem> &items = outcome.report.pages[p].items;
            QStringList shown;
            for (qsizetype i = 0; i + 1 < items.size(); i += 4)
                shown << items[i].text + u' ' + items[i + 1].text;
            if (shown != expected[p]) {
                ADD_FAILURE() << "page " << p + 1 << ": " << shown.join(QStringLiteral(" / ")).toStdString();
                break;
            }
        }
    }
}

// A row whose text grows past what is left under the page header goes on to a second page after
// the one its rows-a-page started: that second page is not the row's to waive again.
TEST(BandArrangements, ARowThatStartsTwoPagesPaysForTheSecond)
{
    const QSizeF a3(297, 420);
    const ReportTemplate grown = arranged(a3, {{Kind::PageHeader, 10}, {Kind::Detail, 100, -1, 1, 1, true}});
    const ReportTemplate plain = arranged(a3, {{Kind::PageHeader, 10}, {Kind::Detail, 100, -1, 1}});
    const struct {
        const char *name;
        const ReportTemplate &report;
        int lines;
        int pages; // 0: refused for its cost
    } cases[] = {
        {"rows of 100 mm, one a page", plain, 300, 300},
        {"rows grown to the page, one a page, a few", grown, 3, 6},
        {"rows grown to the page, one a page, 300", grown, 300, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectPagesOrRefused(c.report, c.lines, c.pages);
    }
}

// A barcode pays for the area its bars are filled over: a sheet of label barcodes prints, as
// many drawn over whole pages are refused.
TEST(BandArrangements, ABarcodeIsChargedByTheAreaItIsDrawnOver)
{
    const auto barcodes = [](int count, QSizeF size) {
        ReportTemplate report;
        TemplateBand detail;
        detail.kind = Kind::Detail;
        detail.dataset = QStringLiteral("从表");
        detail.height = size.height();
        for (int i = 0; i < count; ++i) {
            TemplateObject o;
            o.kind = TemplateObject::Kind::Barcode;
            o.name = QStringLiteral("b%1").arg(i);
            o.rect = QRectF(QPointF(0, 0), size);
            o.text = QStringLiteral("[从表.SPNAME]");
            o.barcodeType = QStringLiteral("CODE128");
            detail.objects << o;
        }
        report.bands << detail;
        return report;
    };
    const struct {
        const char *name;
        ReportTemplate report;
        int lines;
        bool refused;
    } cases[] = {
        {"100 label barcodes of 40 x 15 mm", barcodes(100, {40, 15}), 1, false},
        {"10 barcodes over the page", barcodes(10, {190, 277}), 1, false},
        {"60 barcodes over the page", barcodes(60, {190, 277}), 1, true},
        {"a barcode over the page on every line of 30", barcodes(1, {190, 277}), 30, false},
        {"2 barcodes over the page on every line of 30", barcodes(2, {190, 277}), 30, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, c.lines);
        EXPECT_EQ(outcome.problem.contains(kTooCostly), c.refused) << outcome.problem.toStdString();
        if (!c.refused && outcome.problem.isEmpty() && c.lines == 1)
            PrintingCorpus::expectPrintedWhole(outcome.report);
    }
}

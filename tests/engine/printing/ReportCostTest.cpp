// What a report costs to lay out, paint and export is bounded by what its pages show: each text
// keeps what its frame shows, and one budget covers the whole run.
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"

#include "support/DeliveryPrint.h"
#include "support/GoodsProfitReport.h"

#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// One text alone on a page, painted as every output paints it.
QImage painted(const QString &text, QRectF rect, int alignment, bool wordWrap)
{
    PreparedReport report;
    report.pageSize = {rect.right() + 5, rect.bottom() + 5};
    PageItem item;
    item.rect = rect;
    item.text = text;
    item.alignment = alignment;
    item.wordWrap = wordWrap;
    report.pages << PreparedPage{{item}};
    return ReportRenderer::pageImage(report, 0, 150);
}

// `count` lines of the same width, numbered.
QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("第%1行").arg(i % 10);
    return lines.join(u'\n');
}

ReportTemplate detailTemplate(const QString &objects)
{
    return TemplateXml::read(QStringLiteral("<velmo-report version=\"1\"><band kind=\"detail\" dataset=\"从表\" "
                                            "height=\"6\">%1</band></velmo-report>")
                                 .arg(objects)
                                 .toUtf8());
}

// `count` text objects of those attributes and that text.
QString objects(int count, const char *attributes, const QString &text)
{
    QString xml;
    for (int i = 0; i < count; ++i)
        xml += QStringLiteral("<text name=\"t%1\" %2>%3</text>").arg(i).arg(QLatin1String(attributes), text);
    return xml;
}

} // namespace

// A text that fits is kept whole; of one that runs out of its frame only what can reach the frame
// is kept, where its alignment shows it, and the page shows exactly what it showed.
TEST(ReportCost, ATextKeepsWhatItsFrameShowsAndShowsWhatItShowed)
{
    const QString mixed = QStringLiteral("ab商 ").repeated(5000);
    const QString wide = q("商品货物").repeated(5000) + q("商"); // characters of one width
    const QString lines = numberedLines(3001);
    enum Kept { Whole, Start, Middle, End, Cut };
    const struct {
        const char *name;
        QString text;
        QRectF rect;
        int alignment;
        bool wordWrap;
        Kept kept;
    } cases[] = {
        {"a text that fits",
         q("XS.20240315-00001 华东商贸"),
         {5, 5, 60, 5},
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         Whole},
        {"a text many times its frame, still within what it could show",
         QStringLiteral("ab商 ").repeated(60),
         {5, 5, 40, 5},
         Qt::AlignLeft | Qt::AlignVCenter,
         false,
         Whole},
        {"a long line, left", mixed, {5, 5, 40, 5}, Qt::AlignLeft | Qt::AlignVCenter, false, Start},
        {"a long line, right", mixed, {5, 5, 40, 5}, Qt::AlignRight | Qt::AlignVCenter, false, End},
        {"a long line, centred", wide, {5, 5, 40, 5}, Qt::AlignHCenter | Qt::AlignVCenter, false, Middle},
        {"many lines, top", lines, {5, 5, 30, 12}, Qt::AlignLeft | Qt::AlignTop, false, Start},
        // Painting lays out only the lines that fill the frame, the first ones.
        {"many lines, bottom", lines, {5, 5, 30, 12}, Qt::AlignLeft | Qt::AlignBottom, false, Start},
        {"many lines, centred", lines, {5, 5, 30, 12}, Qt::AlignHCenter | Qt::AlignVCenter, false, Start},
        {"a wrapped paragraph, top", mixed, {5, 5, 40, 12}, Qt::AlignLeft | Qt::AlignTop, true, Start},
        {"a wrapped paragraph, bottom", mixed, {5, 5, 40, 12}, Qt::AlignRight | Qt::AlignBottom, true, Start},
        {"long lines, right",
         (mixed.left(3000) + u'\n').repeated(200),
         {5, 5, 40, 12},
         Qt::AlignRight | Qt::AlignTop,
         false,
         Cut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TemplateFont font;
        const QString shown = textShownIn(c.text, font, c.rect.size(), c.alignment, c.wordWrap);
        switch (c.kept) {
        case Whole:
            EXPECT_EQ(shown, c.text);
            continue;
        case Start:
            EXPECT_TRUE(c.text.startsWith(shown));
            break;
        case Middle: // as much dropped before as after
            EXPECT_EQ(shown, c.text.mid((c.text.size() - shown.size()) / 2, shown.size()));
            break;
        case End:
            EXPECT_TRUE(c.text.endsWith(shown));
            break;
        case Cut:
            break;
        }
        EXPECT_LT(shown.size(), c.text.size() / 10);
        EXPECT_TRUE(painted(shown, c.rect, c.alignment, c.wordWrap) ==
                    painted(c.text, c.rect, c.alignment, c.wordWrap));
    }
}

// Each is refused with its reason before it costs much, or laid out with its texts cut to their
// frames. The run's budget grows with the document's lines, so the same template may be both.
TEST(ReportCost, TheCostOfAReportIsBoundedForTheWholeRun)
{
    const QString tooCostly = q("报表的页面内容过多");
    const QString tooMuchText = q("报表的文本共超过 16777216 个字符");
    const QString names = QStringLiteral("[SPNAME]").repeated(1600); // 64,000 characters
    const QString word = QString(60000, u'x');                       // no place to wrap
    const struct {
        const char *name;
        ReportTemplate report;
        int lines;
        QString problem;
    } cases[] = {
        {"one object of 64,000 characters in a small frame", detailTemplate(objects(1, "w=\"40\" h=\"5\"", names)), 30,
         ""},
        {"one object as large as the page, at 1 point",
         detailTemplate(objects(1, "w=\"190\" h=\"270\" size=\"1\"", names)), 30, tooCostly},
        {"100 framed objects a line", detailTemplate(objects(100, "frame=\"15\"", QStringLiteral("[SPNAME]"))), 30, ""},
        {"600 framed objects a line", detailTemplate(objects(600, "frame=\"15\"", QStringLiteral("[SPNAME]"))), 30,
         tooCostly},
        {"a text growing past the page, on one line",
         detailTemplate(objects(1, "w=\"40\" grow=\"1\" wrap=\"1\"", names)), 1, ""},
        {"a text growing past the page, on 30 lines",
         detailTemplate(objects(1, "w=\"40\" grow=\"1\" wrap=\"1\"", names)), 30, tooCostly},
        // 60,000 characters each, worked out in both passes: 12 million on 20 lines, 18 on 30.
        {"growing texts worked out in both passes, 20 lines",
         detailTemplate(objects(5, "w=\"1\" grow=\"1\" wrap=\"1\"", word)), 20, ""},
        {"growing texts worked out in both passes, 30 lines",
         detailTemplate(objects(5, "w=\"1\" grow=\"1\" wrap=\"1\"", word)), 30, tooMuchText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, c.lines);
        if (!c.problem.isEmpty()) {
            EXPECT_TRUE(outcome.problem.contains(c.problem)) << outcome.problem.toStdString();
            continue;
        }
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        const double printable = 297 - 20;
        for (const PreparedPage &page : outcome.report.pages)
            for (const PageItem &item : page.items) {
                EXPECT_LE(item.rect.height(), printable + 0.01);
                EXPECT_LT(item.text.size(), 25000) << "cut to its frame";
            }
    }
}

// A growing text grows to the printable height of its page and keeps what that frame shows.
TEST(ReportCost, AGrowingTextGrowsToThePageAtMost)
{
    const QString names = QStringLiteral("[SPNAME]").repeated(1600);
    const DeliveryPrint::Outcome outcome =
        DeliveryPrint::layOut(detailTemplate(objects(1, "w=\"40\" grow=\"1\" wrap=\"1\"", names)), 1);
    ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    ASSERT_EQ(outcome.report.pages.size(), 1);
    const PageItem &item = outcome.report.pages[0].items.at(0);
    EXPECT_NEAR(item.rect.height(), 297 - 20, 0.01);
    const QString whole(64000, QChar(u'货'));
    EXPECT_EQ(item.text, textShownIn(whole, item.font, item.rect.size(), item.alignment, true));
    EXPECT_LT(item.text.size(), whole.size());
    EXPECT_TRUE(whole.startsWith(item.text));
}

// A growing text is worked out once for its row, and again when its band goes on to a new page.
TEST(ReportCost, AGrowingTextThatGoesOnToANewPageShowsThatPage)
{
    const DeliveryPrint::Outcome outcome =
        DeliveryPrint::layOut(detailTemplate(objects(1, "w=\"40\" grow=\"1\" wrap=\"1\"", q("第[Page#]页"))), 60);
    ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    ASSERT_EQ(outcome.report.pages.size(), 2);
    for (int page = 0; page < 2; ++page)
        for (const PageItem &item : outcome.report.pages[page].items)
            EXPECT_EQ(item.text, QStringLiteral("第%1页").arg(page + 1));
}

// The goods profit report with a column of each line's share of the total amount: the total does
// not depend on the line, so it is worked out once and the report of 20,000 lines lays out as the
// report without the column does, and shows each share.
TEST(ReportCost, AShareOfTheTotalOnEveryLineIsWorkedOutOnce)
{
    const QString reports = QStringLiteral(VELMO_SCHEMA_DIR "/../reports");
    const ReportTemplate plain = GoodsProfitReport::read(reports, false);
    const ReportTemplate shares = GoodsProfitReport::read(reports, true);
    ASSERT_FALSE(plain.bands.isEmpty());
    ASSERT_TRUE(std::any_of(shares.bands.cbegin(), shares.bands.cend(), [](const TemplateBand &band) {
        return std::any_of(band.objects.cbegin(), band.objects.cend(),
                           [](const TemplateObject &o) { return o.text == GoodsProfitReport::kShareOfTotal; });
    }));
    const int lines = 20000;
    const ReportData data = GoodsProfitReport::lines(lines, [](int i) { return i == 0 ? 10000.0 : 10.0; });

    const DeliveryPrint::Outcome withShares = DeliveryPrint::layOut(shares, data, DeliveryPrint::company());
    ASSERT_TRUE(withShares.problem.isEmpty()) << withShares.problem.toStdString();
    const DeliveryPrint::Outcome without = DeliveryPrint::layOut(plain, data, DeliveryPrint::company());
    ASSERT_TRUE(without.problem.isEmpty()) << without.problem.toStdString();
    EXPECT_EQ(withShares.report.pages.size(), without.report.pages.size());

    // The first line holds 10,000 of 209,990; every other 10.
    QStringList shown;
    for (const PreparedPage &page : withShares.report.pages)
        for (const PageItem &item : page.items)
            if (item.number && qAbs(item.rect.left() - 227) < 0.5) // the column at 217 mm, beside a 10 mm margin
                shown << item.text;
    ASSERT_EQ(shown.size(), lines);
    EXPECT_EQ(shown.first(), QStringLiteral("4.76"));
    EXPECT_EQ(shown.last(), QStringLiteral("0.00"));
}

// More texts than a run could keep in a bounded cache, each a total of the lines and a long
// branch never worked out: each text is read once a run and paid for once, so the template lays
// out on more lines as it does on one (read on every line it would be refused), and every text
// shows the total. The same texts without the total lay out alike.
TEST(ReportCost, ATemplatesTextsAreReadOnceARunHoweverManyTheyAre)
{
    const int texts = 1100;
    const auto many = [&](bool total) {
        QString xml;
        const QString never = QStringLiteral("+1").repeated(100);
        for (int i = 0; i < texts; ++i)
            xml += QStringLiteral("<text name=\"t%1\" w=\"20\" h=\"4\" grow=\"1\">[%2 + IIF(false, %1%3, 0)]</text>")
                       .arg(i)
                       .arg(total ? QStringLiteral("SUM(从表.SPMONEY)") : QStringLiteral("从表.SPMONEY"), never);
        return detailTemplate(xml);
    };
    const auto lines = [](int count) {
        ReportData data;
        data.master = DataSet({QStringLiteral("BILLCODE")});
        data.master.appendRow({QStringLiteral("XS.1")});
        data.detail = DataSet({QStringLiteral("SPMONEY")});
        for (int i = 0; i < count; ++i)
            data.detail.appendRow({1.25 * (i + 1)});
        return data;
    };
    for (const bool total : {true, false}) {
        for (const int count : {1, 3, 6}) {
            SCOPED_TRACE(testing::Message() << (total ? "totals" : "lines") << " on " << count);
            const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(many(total), lines(count));
            ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
            QSet<QString> shown;
            qsizetype items = 0;
            for (const PreparedPage &page : outcome.report.pages)
                for (const PageItem &item : page.items) {
                    shown << item.text;
                    ++items;
                }
            EXPECT_EQ(items, qsizetype(texts) * count);
            // 1.25 + 2.50 + ... : the total of the lines, or each line's own amount.
            const QString sum = Decimal::fromUnits(12500 * count * (count + 1) / 2).toString();
            if (total)
                EXPECT_EQ(shown, QSet<QString>{sum});
            else
                EXPECT_EQ(shown.size(), count);
        }
    }
}

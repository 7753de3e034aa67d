// Pictures and pages cost what drawing and writing them costs: a picture by the pixels it decodes
// to (once for the run) and by the area it is drawn over, a page at least what any page costs to
// write; and a large page is painted a part at a time.
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"

#include "support/DeliveryPrint.h"
#include "support/PrintingCorpus.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QByteArray filled(QSize size, const char *format = "PNG", QImage::Format pixels = QImage::Format_RGB32)
{
    QImage image(size, pixels);
    image.fill(0);
    return encoded(image, format);
}

QByteArray noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate());
    return encoded(image, "PNG");
}

TemplateObject picture(const QByteArray &bytes, QRectF rect, int index = 0)
{
    TemplateObject o;
    o.kind = TemplateObject::Kind::Picture;
    o.name = QStringLiteral("p%1").arg(index);
    o.rect = rect;
    o.picture = bytes;
    return o;
}

// A page of A4 without margins whose title band holds the objects.
ReportTemplate titled(const QList<TemplateObject> &objects)
{
    ReportTemplate report;
    report.page.margins = QMarginsF();
    TemplateBand title;
    title.kind = TemplateBand::Kind::Title;
    title.height = 297;
    title.objects = objects;
    report.bands << title;
    return report;
}

// `count` pictures of those bytes, each over that rectangle.
ReportTemplate pictures(int count, const QByteArray &bytes, QRectF rect)
{
    QList<TemplateObject> objects;
    for (int i = 0; i < count; ++i)
        objects << picture(bytes, rect, i);
    return titled(objects);
}

// The largest difference of a colour channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

QList<PageItem> picturesOf(const PreparedReport &report)
{
    QList<PageItem> items;
    for (const PreparedPage &page : report.pages)
        for (const PageItem &item : page.items)
            if (item.kind == TemplateObject::Kind::Picture)
                items << item;
    return items;
}

const QString kTooCostly = QStringLiteral("报表的页面内容过多");

// Six pictures of about 2000 x 2000 pixels, each of other bytes, each over the whole page.
ReportTemplate sixPagesOfPixels()
{
    QList<TemplateObject> objects;
    for (int i = 0; i < 6; ++i)
        objects << picture(filled({2000, 2000 - i}), {0, 0, 210, 297}, i);
    return titled(objects);
}

} // namespace

// A picture pays for the pixels it is held at (no more than its place shows at kHeldPictureDpi)
// and for the area of the paper it is drawn over, however few pixels it has; its decoding counts
// against the run's picture pixels alone, whatever the lines. One whose size its header does not
// declare is not decoded at all.
TEST(PicturesAndPages, APictureIsChargedByItsPixelsAndTheAreaItIsDrawnOver)
{
    const QByteArray pixel = filled({1, 1});
    const struct {
        const char *name;
        ReportTemplate report;
        int lines;
        QString problem; // empty: laid out
    } cases[] = {
        {"one pixel drawn over the whole page twenty times", pictures(20, pixel, {0, 0, 210, 297}), 30, kTooCostly},
        {"the same over 20 mm squares", pictures(20, pixel, {0, 0, 20, 20}), 30, ""},
        {"the same over the whole page, all but a corner off the paper", pictures(20, pixel, {200, 287, 210, 297}), 30,
         ""},
        {"a picture of 5000 x 5000 pixels on a document of one line",
         pictures(1, filled({5000, 5000}, "PNG", QImage::Format_Mono), {0, 0, 20, 20}), 1, ""},
        {"the same over the whole page",
         pictures(1, filled({5000, 5000}, "PNG", QImage::Format_Mono), {0, 0, 210, 297}), 1, ""},
        {"six pictures of 2000 x 2000 pixels, each another, over the whole page", sixPagesOfPixels(), 1, kTooCostly},
        {"one of 6000 x 6000 on a long document: more than a run decodes",
         pictures(1, filled({6000, 6000}, "PNG", QImage::Format_Mono), {0, 0, 20, 20}), 6000,
         QStringLiteral("报表的图片共超过 3355 万像素")},
        {"an icon file, whose header declares no size", pictures(1, filled({16, 16}, "ICNS"), {0, 0, 20, 20}), 30,
         QStringLiteral("对象 p0 的图片（icns 格式）要解码后才能得知大小")},
        {"bytes that are no picture", pictures(1, "no picture at all", {0, 0, 20, 20}), 30, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, c.lines);
        if (!c.problem.isEmpty()) {
            EXPECT_TRUE(outcome.problem.contains(c.problem)) << outcome.problem.toStdString();
            EXPECT_LT(outcome.problem.size(), 300) << "a message box shows it";
            continue;
        }
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        const TemplateObject &object = c.report.bands[0].objects[0];
        // Held at no more pixels than its place shows at the finest resolution it is drawn at.
        const QSize most(qCeil(object.rect.width() * kHeldPictureDpi / 25.4),
                         qCeil(object.rect.height() * kHeldPictureDpi / 25.4));
        const QImage expected = QImage::fromData(object.picture);
        for (const PageItem &item : picturesOf(outcome.report)) {
            EXPECT_EQ(item.image.size(), expected.size().boundedTo(most));
            EXPECT_TRUE(item.picture.isEmpty()) << "painting does not decode it again";
        }
    }
}

// Every place a picture is drawn, on every page, and every object of the same bytes share one
// decoded image; the PDF holds it once.
TEST(PicturesAndPages, APictureIsDecodedOncePerRun)
{
    const QByteArray logo = noise(200);
    const QByteArray other = filled({30, 20});
    ReportTemplate report = titled({picture(logo, {0, 0, 40, 20}, 0), picture(other, {50, 0, 30, 20}, 1)});
    report.bands[0].height = 30;
    TemplateBand detail;
    detail.dataset = QStringLiteral("从表");
    detail.height = 50;
    detail.objects << picture(logo, {0, 0, 40, 20}, 2);
    report.bands << detail;

    const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, 30);
    ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
    ASSERT_GT(outcome.report.pages.size(), 2);
    QSet<qint64> logos, others;
    for (const PageItem &item : picturesOf(outcome.report))
        (item.image.size() == QSize(200, 200) ? logos : others) << item.image.cacheKey();
    EXPECT_EQ(logos.size(), 1);
    EXPECT_EQ(others.size(), 1);
    EXPECT_NE(*logos.begin(), *others.begin());
    EXPECT_EQ(picturesOf(outcome.report).size(), 2 + 30);

    // The noise does not compress: 31 copies would take 31 times its bytes.
    const QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    ReportRenderer::writePdf(outcome.report, pdf);
    EXPECT_LT(QFileInfo(pdf).size(), 3 * logo.size());
}

// A photo as a camera takes it (4608 x 3456), inserted as the delivery's logo at 26 x 20 mm, prints
// on a delivery of one line: decoded once, within the run's picture pixels whatever the lines, and
// held at what its place shows, so that every output draws it cheaply. Stretched over a place of
// other proportions it is held at what each side shows.
TEST(PicturesAndPages, ACameraPhotoAsLogoPrintsOnADeliveryOfOneLine)
{
    QImage photo(4608, 3456, QImage::Format_RGB32);
    photo.fill(QColor(180, 40, 40));
    const QByteArray jpeg = encoded(photo, "JPG");
    photo = QImage();
    const QList<QVariantList> line = {
        {QStringLiteral("S001"), QStringLiteral("商品一"), QString(), QStringLiteral("个"), 1.0, 2.0, 2.0, QString()}};
    const ReportData data = DeliveryPrint::data({QStringLiteral("XS.1"), QStringLiteral("华东商贸"), QString(),
                                                 QString(), QStringLiteral("总仓"), QStringLiteral("张三"),
                                                 QDate(2026, 12, 15), 2.0, 1.0, 0.0, QString(), QString(), QString()},
                                                line);
    const struct {
        const char *name;
        QRectF place;
        QSize held;
    } cases[] = {
        {"a logo of 26 x 20 mm", {2, 0, 26, 20}, {308, 237}},
        {"stretched to 150 x 10 mm", {2, 0, 150, 10}, {1772, 119}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportTemplate report = DeliveryPrint::defaultTemplate();
        ASSERT_EQ(report.bands[0].kind, TemplateBand::Kind::Title);
        report.bands[0].objects << picture(jpeg, c.place);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(report, data, DeliveryPrint::company());
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        const QList<PageItem> logos = picturesOf(outcome.report);
        ASSERT_EQ(logos.size(), 1);
        EXPECT_EQ(logos[0].image.size(), c.held);
        EXPECT_EQ(logos[0].image.pixelColor(c.held.width() / 2, c.held.height() / 2).red() / 10, 18);
        PrintingCorpus::expectPrintedWhole(outcome.report);
    }
}

// The pages that the data's rows fill are paid for by the rows, however few of them a page holds:
// a label sheet prints 5,000 labels at 1, 2 or 4 to an A4 and one to a carton label. Pages the rows
// do not ask for (padding) and what a page larger than A3 costs beyond an A3 still come out of the
// run's bound.
TEST(PicturesAndPages, PagesTheRowsFillArePaidForByTheRows)
{
    // The default goods label as a user lays it out: a label a band, `across` to a row.
    const auto labels = [](QSizeF paper, double labelHeight, int across = 1) {
        const double width = (paper.width() - 20) / across;
        return TemplateXml::read(QStringLiteral(R"(<velmo-report version="1">
<page width="%1" height="%2" left="10" top="10" right="10" bottom="10"/>
<band kind="detail" height="%3" dataset="从表" columns="%4">
<rect name="border" x="1" y="1" w="%5" h="%6"/>
<text name="name" x="3" y="3" w="%5" h="11" size="20" bold="1">[从表.SPNAME]</text>
<text name="model" x="3" y="15" w="%5" h="6">规格：[从表.SPKG]    单位：[从表.SPDW]</text>
<text name="code" x="3" y="21" w="%5" h="6">编码：[从表.SPCODE]</text>
<text name="price" x="3" y="27" w="%5" h="6" format="0.00">售价：¥[从表.SPOUTPRICE]</text>
<barcode name="barcode" x="3" y="34" w="60" h="22" type="EAN13" show-text="1">[从表.SPSN]</barcode>
</band>
</velmo-report>)")
                                     .arg(paper.width())
                                     .arg(paper.height())
                                     .arg(labelHeight)
                                     .arg(across)
                                     .arg(width - 4)
                                     .arg(labelHeight - 2)
                                     .toUtf8());
    };
    const auto goods = [](int count) {
        ReportData data;
        data.master = DataSet({QStringLiteral("BILLCODE")});
        data.master.appendRow({QStringLiteral("BQ.1")});
        data.detail = DataSet({QStringLiteral("SPNAME"), QStringLiteral("SPKG"), QStringLiteral("SPDW"),
                               QStringLiteral("SPCODE"), QStringLiteral("SPOUTPRICE"), QStringLiteral("SPSN")});
        for (int i = 0; i < count; ++i)
            data.detail.appendRow({QStringLiteral("商品%1").arg(i), QStringLiteral("500g"), QStringLiteral("袋"),
                                   QStringLiteral("SP%1").arg(i, 5, 10, QLatin1Char('0')), 12.5,
                                   QStringLiteral("690123456789%1").arg(i % 10)});
        return data;
    };
    const QSizeF a4(210, 297);
    const struct {
        const char *name;
        ReportTemplate report;
        int rows;
        int pages; // 0: refused for its cost
    } cases[] = {
        {"A4, 1 label a page", labels(a4, 270), 5000, 5000},
        {"A4, 2 labels a page", labels(a4, 138), 5000, 2500},
        {"A4, 4 labels a page, 2 across", labels(a4, 138, 2), 5000, 1250},
        {"100 x 150 mm, 1 a page", labels({100, 150}, 125), 5000, 5000},
        {"A3, 1 a page", labels({297, 420}, 390), 2000, 2000},
        {"1 m square, 1 a page", labels({1000, 1000}, 970), 100, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, goods(c.rows));
        if (c.pages == 0) {
            EXPECT_TRUE(outcome.problem.contains(kTooCostly)) << outcome.problem.toStdString();
            continue;
        }
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        EXPECT_EQ(outcome.report.pages.size(), c.pages);
    }
}

// A page costs at least what a page of the PDF and a JPEG file cost, however small.
TEST(PicturesAndPages, APageCostsAtLeastWhatWritingItCosts)
{
    const auto tinyPages = [](int pages) {
        ReportTemplate report;
        report.page.paper = {1, 1};
        report.page.margins = QMarginsF();
        TemplateBand detail;
        detail.dataset = QStringLiteral("从表");
        detail.height = 1;
        detail.rowsPerPage = 1;
        detail.padTo = QString::number(pages);
        report.bands << detail;
        return report;
    };
    const struct {
        const char *name;
        ReportTemplate report;
        QString problem;
    } cases[] = {
        {"a page a line", tinyPages(30), ""},
        {"700 pages of a square millimetre", tinyPages(700), kTooCostly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DeliveryPrint::Outcome outcome = DeliveryPrint::layOut(c.report, 30);
        if (c.problem.isEmpty())
            EXPECT_EQ(outcome.report.pages.size(), 30) << outcome.problem.toStdString();
        else
            EXPECT_TRUE(outcome.problem.contains(c.problem)) << outcome.problem.toStdString();
    }
}

// A part of a page painted alone shows what the whole page's image shows there, items that only
// reach into it included: the same pixels, but for a level of antialiasing where the part's edge
// cuts a slanting line.
TEST(PicturesAndPages, APartOfAPageShowsWhatTheWholePageShowsThere)
{
    PreparedReport report;
    report.pageSize = {80, 60};
    PreparedPage page;
    PageItem text;
    text.rect = {5, 5, 50, 8};
    text.text = QStringLiteral("华东商贸 XS.20240315");
    text.frame = FrameAll;
    text.lineWidth = 0.5;
    PageItem line;
    line.kind = TemplateObject::Kind::Line;
    line.rect = {5, 20, 70, 30};
    line.lineWidth = 1;
    PageItem photo;
    photo.kind = TemplateObject::Kind::Picture;
    photo.rect = {40, 30, 30, 25};
    photo.image = QImage::fromData(noise(40));
    PageItem barcode;
    barcode.kind = TemplateObject::Kind::Barcode;
    barcode.rect = {5, 40, 30, 15};
    barcode.text = QStringLiteral("6901234567892");
    barcode.barcodeType = QStringLiteral("EAN13");
    page.items = {text, line, photo, barcode};
    report.pages << page;

    const double dpi = 150;
    const QImage whole = ReportRenderer::pageImage(report, 0, dpi);
    ASSERT_EQ(whole.size(), ReportRenderer::pageSizeAt(report, dpi));
    const struct {
        const char *name;
        QRect part;
    } cases[] = {
        {"inside, cutting through the text and its frame", {50, 20, 200, 40}},
        {"through the lower half of the text's frame line", {0, 77, 300, 20}},
        {"just below the barcode", {0, 326, 250, 28}},
        {"across the picture's edge and the page's corner", {380, 250, 200, 200}},
        {"the whole page", {0, 0, whole.width(), whole.height()}},
        {"off the page", {whole.width() + 10, 0, 50, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage part = ReportRenderer::pageImage(report, 0, dpi, c.part);
        const QRect shown = c.part & whole.rect();
        EXPECT_EQ(part.size(), shown.size());
        if (!shown.isEmpty()) {
            EXPECT_LE(largestDifference(part, whole.copy(shown)), 2);
        }
    }
}

// Templates whose pictures and pages once cost seconds to minutes: each is refused for its cost
// with its reason, or printed whole (every export, and its page at the preview's largest zoom a
// window's part at a time). A page of 31 A4s' area is paid for by a document of some hundred lines.
TEST(PicturesAndPages, CorpusTemplatesOfPicturesAndPagesAreRefusedOrPrintedWhole)
{
    const QString unknownSize = QStringLiteral("要解码后才能得知大小");
    const struct {
        const char *file;
        int lines;
        QString problem;
    } cases[] = {
        {"template/pic-icns-5600-once.fr3", 30, unknownSize},
        {"template/pic-mng-5600-once.fr3", 30, unknownSize},
        {"template/pic-1px-stretched-9999.fr3", 30, kTooCostly},
        {"template/pages-1mm-30000.fr3", 30, kTooCostly},
        {"template/page-1390mm.fr3", 30, kTooCostly},
        {"template/page-1390mm.fr3", 300, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.lines);
        const DeliveryPrint::Outcome outcome =
            DeliveryPrint::layOut(TemplateXml::read(PrintingCorpus::file(c.file)), c.lines);
        if (!c.problem.isEmpty()) {
            EXPECT_TRUE(outcome.problem.contains(c.problem)) << outcome.problem.toStdString();
            EXPECT_LT(outcome.problem.size(), 300) << "a message box shows it";
            continue;
        }
        ASSERT_TRUE(outcome.problem.isEmpty()) << outcome.problem.toStdString();
        PrintingCorpus::expectPrintedWhole(outcome.report);
    }
}

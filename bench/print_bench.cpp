// Times the report engine: a 200-line delivery laid out and its first page painted for the
// preview, a 10,000-row report laid out, and the costliest reports a template can make laid out,
// painted and exported whole. No database: the rows are made here.
#include "engine/core/ChineseFont.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"
#include "engine/printing/ReportValue.h"

#include "support/GoodsProfitReport.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <stdexcept>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

ReportEnvironment environment()
{
    ReportEnvironment e;
    for (const char *name : {"COMPANYNAME", "COMPANYADDRESS", "COMPANYPHONE"})
        e.texts.insert(QLatin1String(name), QStringLiteral("东方商行"));
    e.smallToBig = [](const ReportValue &v) { return v.toText(); };
    e.depotName = [](int) { return QString(); };
    return e;
}

ReportData delivery(int lines, int nameLength = 0)
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE"), QStringLiteral("CUSNAME"), QStringLiteral("CUSADDR"),
                           QStringLiteral("CUSPHONE"), QStringLiteral("CKNAME"), QStringLiteral("BILLMAN"),
                           QStringLiteral("DDATE"), QStringLiteral("YSMONEY"), QStringLiteral("BILLQTY"),
                           QStringLiteral("YHMONEY"), QStringLiteral("BILLNOTE"), QStringLiteral("OPERMAN"),
                           QStringLiteral("SHMAN")});
    data.master.appendRow({QStringLiteral("XS.20240315-00001"), QStringLiteral("华东商贸"), QString(), QString(),
                           QStringLiteral("总仓"), QStringLiteral("张三"), QDate(2024, 3, 15), 12345.5, 400.0, 0.0,
                           QString(), QString(), QString()});
    data.detail = DataSet({QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                           QStringLiteral("SPDW"), QStringLiteral("SPQTY"), QStringLiteral("JKPRICE"),
                           QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE")});
    for (int i = 0; i < lines; ++i)
        data.detail.appendRow({QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')),
                               nameLength > 0 ? QString(nameLength, QChar(u'货')) : QStringLiteral("商品%1").arg(i),
                               QString(), QStringLiteral("个"), 2.0, 3.5, 7.0, QString()});
    return data;
}

ReportTemplate deliveryTemplate()
{
    QFile file(QStringLiteral(VELMO_REPORTS_DIR "/00-btSXCH.fr3"));
    file.open(QIODevice::ReadOnly);
    return TemplateXml::read(file.readAll());
}

void PreviewDelivery200Lines(benchmark::State &state)
{
    const ReportTemplate report = deliveryTemplate();
    const ReportData data = delivery(200);
    const ReportEnvironment env = environment();
    for (auto _ : state) {
        const PreparedReport prepared = layoutReport(report, data, env);
        benchmark::DoNotOptimize(ReportRenderer::pageImage(prepared, 0, 96));
    }
}

void PrepareReport10000Rows(benchmark::State &state)
{
    ReportTemplate report;
    TemplateBand detail;
    detail.kind = TemplateBand::Kind::Detail;
    detail.height = 6;
    detail.dataset = QStringLiteral("从表");
    double x = 0;
    for (const char *field : {"SPCODE", "SPNAME", "SPQTY", "JKPRICE", "SPMONEY"}) {
        TemplateObject o;
        o.text = QStringLiteral("[从表.%1]").arg(QLatin1String(field));
        o.rect = {x, 0, 38, 6};
        o.frame = FrameAll;
        detail.objects << o;
        x += 38;
    }
    report.bands << detail;
    const ReportData data = delivery(10000);
    const ReportEnvironment env = environment();
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutReport(report, data, env));
}

// A template whose texts repeat a 256-character date format until they would hold hundreds of
// millions of characters, laid out on a 30-line document: how long until it is refused. Arg 0:
// one object of 20,000 parts (the runaway file of the fuzz corpus); arg 1: the same spread over
// 400 objects of 150 parts (some 60,000 characters each), each inside its own bound.
void RefuseRunawayTemplateText(benchmark::State &state)
{
    ReportTemplate report;
    if (state.range(0) == 0) {
        QFile file(QStringLiteral(VELMO_FUZZ_CORPUS "/template/detail-text-20000-date-parts-256-char-format.fr3"));
        file.open(QIODevice::ReadOnly);
        report = TemplateXml::read(file.readAll());
    } else {
        TemplateBand detail;
        detail.kind = TemplateBand::Kind::Detail;
        detail.dataset = QStringLiteral("从表");
        for (int i = 0; i < 400; ++i) {
            TemplateObject o;
            o.text = QStringLiteral("[DDATE]").repeated(150);
            o.format = QStringLiteral("dddd MMMM ").repeated(26).left(256);
            detail.objects << o;
        }
        report.bands << detail;
    }
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE")});
    data.master.appendRow({QStringLiteral("XS.1")});
    data.detail = DataSet({QStringLiteral("DDATE")});
    for (int i = 0; i < 30; ++i)
        data.detail.appendRow({QDate(2026, 12, 14)});
    const ReportEnvironment env = environment();
    for (auto _ : state) {
        try {
            layoutReport(report, data, env);
            state.SkipWithError("laid out");
        } catch (const TemplateError &) {
        }
    }
}

// Lays the report out, paints every page as the preview does and writes every export; scrolled:
// every page painted again at the preview's largest zoom, in parts of a window's size, as the
// preview paints it scrolled over from end to end.
void runWhole(const ReportTemplate &report, const ReportData &data, const ReportEnvironment &env, const QString &dir,
              bool scrolled = false)
{
    const PreparedReport prepared = layoutReport(report, data, env);
    for (int i = 0; i < prepared.pages.size(); ++i)
        benchmark::DoNotOptimize(ReportRenderer::pageImage(prepared, i, 96));
    if (scrolled) {
        const double dpi = ReportCost::kScreenDpi * ReportCost::kLargestZoom;
        const QSize page = ReportRenderer::pageSizeAt(prepared, dpi);
        const QSize window(1000, 700);
        for (int i = 0; i < prepared.pages.size(); ++i)
            for (int y = 0; y < page.height(); y += window.height())
                for (int x = 0; x < page.width(); x += window.width())
                    benchmark::DoNotOptimize(ReportRenderer::pageImage(prepared, i, dpi, QRect(QPoint(x, y), window)));
    }
    ReportRenderer::writePdf(prepared, dir + QStringLiteral("/report.pdf"));
    ReportRenderer::writeJpeg(prepared, dir + QStringLiteral("/report.jpg"));
    ReportRenderer::writeRtf(prepared, dir + QStringLiteral("/report.rtf"));
    ReportRenderer::writeHtml(prepared, dir + QStringLiteral("/report.html"));
    ReportRenderer::writeXls(prepared, dir + QStringLiteral("/report.xls"));
}

ReportTemplate corpusTemplate(const char *name)
{
    QFile file(QStringLiteral(VELMO_FUZZ_CORPUS "/template/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return TemplateXml::read(file.readAll());
}

// The run's bound on a 30-line document, less a tenth, less a page: what a made-up template spends.
constexpr qint64 kSpent = (ReportCost::kBase + 30 * ReportCost::kPerRow) * 9 / 10 - ReportCost::kA4Page;

// What a picture drawn over that many square millimetres of the page spends for its area.
qint64 drawnUnits(double mm2)
{
    return qint64(std::ceil(mm2 * ReportCost::kDrawnPixelsPerMm2)) / ReportCost::kDrawnPixelsPerUnit;
}

TemplateBand bandOf(TemplateBand::Kind kind, double height)
{
    TemplateBand band;
    band.kind = kind;
    band.height = height;
    if (kind == TemplateBand::Kind::Detail)
        band.dataset = QStringLiteral("从表");
    return band;
}

// Title objects of 190 x 20 mm at 9 points, each as full as its frame shows of the text repeated,
// whose characters cost that much each.
ReportTemplate fullFrames(const QString &repeated, double perCharacter = ReportCost::kShownChar)
{
    const qint64 perObject = 600 * 14; // characters a line, lines
    ReportTemplate report;
    TemplateBand title = bandOf(TemplateBand::Kind::Title, 260);
    const qint64 count = kSpent / qint64(ReportCost::kItem + perObject * perCharacter);
    for (qint64 i = 0; i < count; ++i) {
        TemplateObject o;
        o.name = QStringLiteral("t%1").arg(i);
        o.rect = {0, double(i % 12) * 20, 190, 20};
        QString line = repeated.repeated(600 / repeated.size() + 1).left(600);
        o.text = (line + u'\n').repeated(14).chopped(1);
        title.objects << o;
    }
    report.bands << title;
    return report;
}

// A noise picture of that many pixels a side, as PNG bytes; another seed, other pixels.
QByteArray noisePng(int side, quint32 seed = 7)
{
    QImage image(side, side, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A letter of each of 16 scripts, less those no installed font draws (paid for by kind 14).
QString mixedScripts()
{
    QString letters;
    for (const QChar c : QStringLiteral("a商אاกकཀႠሀᎠកഅஅあ가Ա"))
        if (!ChineseFont::searchedInVain(c.script()))
            letters += c;
    return letters;
}

// A letter of the first script that no installed font draws; empty when every one has a font.
QString letterSearchedInVain()
{
    for (const QChar c : QStringLiteral("कকਕકକகకಕകකកހܐߊ"))
        if (ChineseFont::searchedInVain(c.script()))
            return QString(c);
    return QString();
}

ReportTemplate worstOfKind(int kind)
{
    switch (kind) {
    case 0:
        return corpusTemplate("detail-8-date-texts-latin-and-chinese-inside-the-text-bounds.fr3");
    case 1:
        return corpusTemplate("title-16-plain-texts-alternating-latin-and-chinese-of-1-mb.fr3");
    case 2:
        return corpusTemplate("detail-8-growing-date-texts-latin-and-chinese.fr3");
    case 3:
        return fullFrames(QStringLiteral("a商"));
    case 4:
        return fullFrames(QStringLiteral("ab1 "));
    case 13: {
        const QString letters = mixedScripts();
        double others = 0; // letters paying kOtherScriptChar
        for (const QChar c : letters)
            others += c.unicode() >= 0x0370 && c.script() != QChar::Script_Han &&
                      c.script() != QChar::Script_Hiragana && c.script() != QChar::Script_Hangul;
        return fullFrames(letters, ReportCost::kShownChar + others / letters.size() * ReportCost::kOtherScriptChar);
    }
    default:
        break;
    }
    ReportTemplate report;
    if (kind == 5) { // framed cells on every row
        TemplateBand detail = bandOf(TemplateBand::Kind::Detail, 6);
        const qint64 count = kSpent / 30 / (ReportCost::kItem + 6 * ReportCost::kShownChar);
        for (qint64 i = 0; i < count; ++i) {
            TemplateObject o;
            o.rect = {double(i % 19) * 10, 0, 10, 6};
            o.text = QStringLiteral("[SPCODE]");
            o.frame = FrameAll;
            detail.objects << o;
        }
        report.bands << detail;
    } else if (kind == 6) { // barcodes of 80 characters on every row
        TemplateBand detail = bandOf(TemplateBand::Kind::Detail, 20);
        const qint64 count = kSpent / 30 / (ReportCost::kItem + ReportCost::kBarcode + 80 * ReportCost::kBarcodeChar);
        for (qint64 i = 0; i < count; ++i) {
            TemplateObject o;
            o.kind = TemplateObject::Kind::Barcode;
            o.rect = {double(i % 4) * 47, 0, 45, 18};
            o.text = QStringLiteral("[SPCODE]").repeated(13) + QStringLiteral("ABCDEFGHIJKLMNO");
            o.barcodeType = QStringLiteral("CODE128");
            detail.objects << o;
        }
        report.bands << detail;
    } else if (kind == 7) { // pictures of noise, each another
        TemplateBand title = bandOf(TemplateBand::Kind::Title, 260);
        // Held whole: their places show 700 pixels each way at the resolution pictures are held at.
        const int side = 700;
        const QRectF place(0, 0, 60, 60);
        const qint64 count = kSpent / (ReportCost::kItem + qint64(side) * side / ReportCost::kPixelsPerUnit +
                                       drawnUnits(place.width() * place.height()));
        for (qint64 i = 0; i < count; ++i) {
            TemplateObject o;
            o.kind = TemplateObject::Kind::Picture;
            o.rect = place.translated(double(i % 3) * 60, double(i / 3 % 4) * 60);
            o.picture = noisePng(side, quint32(i));
            title.objects << o;
        }
        report.bands << title;
    } else if (kind == 11) { // a picture of one pixel drawn over the whole page, again and again
        TemplateBand title = bandOf(TemplateBand::Kind::Title, 297);
        report.page.margins = QMarginsF();
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(QColor(20, 40, 200, 100));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        const qint64 count = kSpent / (ReportCost::kItem + drawnUnits(210 * 297));
        for (qint64 i = 0; i < count; ++i) {
            TemplateObject o;
            o.kind = TemplateObject::Kind::Picture;
            o.rect = {0, 0, 210, 297};
            o.picture = png;
            title.objects << o;
        }
        report.bands << title;
    } else if (kind == 12) { // the smallest pages, as many as the bound allows
        TemplateBand detail = bandOf(TemplateBand::Kind::Detail, 1);
        detail.rowsPerPage = 1;
        detail.padTo = QString::number(kSpent / ReportCost::kPage);
        report.bands << detail;
        report.page.paper = {1, 1};
        report.page.margins = QMarginsF();
    } else if (kind == 14) { // a letter no installed font draws, in as many sizes as the bound pays for
        TemplateBand title = bandOf(TemplateBand::Kind::Title, 260);
        const QString letter = letterSearchedInVain();
        const qint64 count = letter.isEmpty() ? 0 : kSpent / (ReportCost::kSearchInVain + ReportCost::kFamilyName);
        // Sizes no earlier repetition used: the process keeps the fonts it searched.
        static int repetition = 0;
        const double firstSize = 9 + double(count * repetition++);
        for (qint64 i = 0; i < count; ++i) {
            TemplateObject o;
            o.rect = {0, double(i) * 10, 40, 10};
            o.text = letter;
            o.font.pointSize = firstSize + double(i);
            title.objects << o;
        }
        report.bands << title;
    } else if (kind == 15) { // a SUM of as many fields as the bound pays for, on every row
        TemplateBand detail = bandOf(TemplateBand::Kind::Detail, 6);
        // Worked out on each of 30 rows over 30 rows (it reads the line it stands on, so it is
        // worked out anew on each): each field and its product 900 times.
        const qint64 fields = kSpent * ReportCost::kTermsPerUnit / 900 / 3;
        TemplateObject o;
        o.text =
            QStringLiteral("[SUM(") + QStringLiteral("从表.SPQTY*Line#+").repeated(fields).chopped(1) + u')' + u']';
        detail.objects << o;
        report.bands << detail;
    } else if (kind == 8) { // a page a row
        TemplateBand detail = bandOf(TemplateBand::Kind::Detail, 6);
        detail.rowsPerPage = 1;
        TemplateObject o;
        o.text = QStringLiteral("[SPCODE]");
        detail.objects << o;
        report.bands << detail;
        // The rows pay for the pages they start up to an A3 each; the bound pays for the rest.
        const double pageCost = double(kSpent + 30 * ReportCost::kPageOfRows) / 31;
        const double area = (1 + (pageCost - ReportCost::kA4Page) / ReportCost::kA4BeyondTheFirst) * 210 * 297;
        report.page.paper = {std::sqrt(area), std::sqrt(area)};
    } else if (kind == 10) { // barcodes whose data is too long to encode, drawn as its text
        TemplateBand title = bandOf(TemplateBand::Kind::Title, 260);
        const QString data = QStringLiteral("a商").repeated(4000);
        const qint64 count =
            kSpent / (ReportCost::kItem + ReportCost::kBarcode + data.size() * ReportCost::kBarcodeChar);
        for (qint64 i = 0; i < count; ++i) {
            TemplateObject o;
            o.kind = TemplateObject::Kind::Barcode;
            o.rect = {0, double(i % 6) * 40, 190, 38};
            o.text = data;
            o.barcodeType = QStringLiteral("CODE128");
            title.objects << o;
        }
        report.bands << title;
    } else { // one page as large as the bound allows
        TemplateBand title = bandOf(TemplateBand::Kind::Title, 10);
        TemplateObject o;
        o.text = QStringLiteral("[BILLCODE]");
        title.objects << o;
        report.bands << title;
        const double area = (1 + double(kSpent) / ReportCost::kA4BeyondTheFirst) * 210 * 297;
        report.page.paper = {std::sqrt(area), std::sqrt(area)};
    }
    return report;
}

// The costliest reports laid out on a 30-line delivery of 40-character names, every page painted
// as the preview paints it, and written to PDF, JPEG, RTF, HTML and the spreadsheet: arg 0 the
// fuzz corpus's 8 date texts alternating Latin and Chinese, 1 its 1 MB of plain texts alternating
// them in lines that are not wrapped, 2 its 8 growing date texts; then made-up templates that
// spend nine tenths of the run's bound on one kind of thing each: 3 characters alternating Latin
// and Chinese, 4 plain characters, 5 framed cells, 6 barcodes, 7 noise pictures (each another), 8
// a page a row on the largest paper the bound pays for, 9 the area of one page, 10 barcodes whose data is too long to encode (their boxes show it
// as text), 11 a one-pixel picture drawn over the page (its pages also scrolled over at the
// preview's largest zoom, which its area pays for), 12 pages of a square millimetre, 13 characters
// cycling through the scripts installed fonts draw, 14 a letter of a script no installed font draws
// in one size after another (none when every script has a font), 15 a SUM of many fields times the
// line on every row.
// A template refused for its cost shows as an error ("refused").
void CostOfTheWorstReports(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const ReportTemplate report = worstOfKind(kind);
    const ReportData data = delivery(30, 40);
    const ReportEnvironment env = environment();
    const QTemporaryDir dir;
    for (auto _ : state) {
        try {
            runWhole(report, data, env, dir.path(), kind == 11);
        } catch (const TemplateError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            state.SkipWithError("refused");
            break;
        } catch (const std::runtime_error &e) {
            std::fprintf(stderr, "%s\n", e.what());
            state.SkipWithError("an export failed");
            break;
        }
    }
}

// Ordinary reports the run's bound must never refuse. Labels: arg 0 the labels to an A4 (1, 2 or
// 8, 4 across), arg 1 the labels; 5,000 are laid out and their first page painted, 500 also
// painted whole and exported whole. A refused run shows as an error ("refused").
void LabelSheet(benchmark::State &state)
{
    const int perPage = int(state.range(0));
    const int count = int(state.range(1));
    const int across = perPage > 2 ? 4 : 1;
    const double height = 277.0 / (perPage / across);
    const double width = 190.0 / across;
    const ReportTemplate report = TemplateXml::read(QStringLiteral(R"(<velmo-report version="1">
<page width="210" height="297" left="10" top="10" right="10" bottom="10"/>
<band kind="detail" height="%1" dataset="从表" columns="%2">
<rect name="border" x="1" y="1" w="%3" h="%4"/>
<text name="name" x="3" y="3" w="%3" h="6" size="12" bold="1">[从表.SPNAME]</text>
<text name="code" x="3" y="10" w="%3" h="5">编码：[从表.SPCODE]  [从表.SPDW]</text>
<text name="price" x="3" y="16" w="%3" h="5" format="0.00">售价：¥[从表.JKPRICE]</text>
<barcode name="barcode" x="3" y="22" w="%5" h="14" type="EAN13" show-text="1">[从表.SPCODE]</barcode>
</band>
</velmo-report>)")
                                                        .arg(height)
                                                        .arg(across)
                                                        .arg(width - 4)
                                                        .arg(height - 2)
                                                        .arg(qMin(40.0, width - 6))
                                                        .toUtf8());
    ReportData data = delivery(count);
    for (int i = 0; i < count; ++i)
        data.detail.setValue(i, QStringLiteral("SPCODE"), QStringLiteral("690123456789%1").arg(i % 10));
    const ReportEnvironment env = environment();
    const QTemporaryDir dir;
    for (auto _ : state) {
        try {
            if (count > 1000)
                benchmark::DoNotOptimize(ReportRenderer::pageImage(layoutReport(report, data, env), 0, 96));
            else
                runWhole(report, data, env, dir.path());
        } catch (const TemplateError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            state.SkipWithError("refused");
            break;
        }
    }
}

// The default delivery with a camera's photo (4608 x 3456 JPEG) as its logo at 26 x 20 mm, on arg
// lines: laid out, painted and exported whole.
void PhotoLogoDelivery(benchmark::State &state)
{
    ReportTemplate report = deliveryTemplate();
    QImage photo(4608, 3456, QImage::Format_RGB32);
    photo.fill(QColor(180, 40, 40));
    TemplateObject logo;
    logo.kind = TemplateObject::Kind::Picture;
    logo.name = QStringLiteral("logo");
    logo.rect = {2, 0, 26, 20};
    QBuffer buffer(&logo.picture);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", 85);
    report.bands[0].objects << logo;
    const ReportData data = delivery(int(state.range(0)));
    const ReportEnvironment env = environment();
    const QTemporaryDir dir;
    for (auto _ : state) {
        try {
            runWhole(report, data, env, dir.path());
        } catch (const TemplateError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            state.SkipWithError("refused");
            break;
        }
    }
}

// The goods profit report on arg 1 rows laid out: arg 0 = 0 as it ships, 1 with its cost price
// column showing each row's share of the total amount, [从表.SPMONEY * 100 / SUM(从表.SPMONEY)].
void GoodsProfitShareOfTotal(benchmark::State &state)
{
    const ReportTemplate report = GoodsProfitReport::read(QStringLiteral(VELMO_REPORTS_DIR), state.range(0) == 1);
    const ReportData data = GoodsProfitReport::lines(int(state.range(1)), [](int i) { return 10.0 + i % 7; });
    const ReportEnvironment env = environment();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(layoutReport(report, data, env));
        } catch (const TemplateError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            state.SkipWithError("refused");
            break;
        }
    }
}

// The corpus's templates of band arrangements, texts and barcodes that once crashed, took
// gigabytes or made pages for nothing, on a delivery of arg 1 lines: laid out, painted and
// exported whole, or refused ("refused"). arg 0: 0 headers taller than the page, 1 two page
// headers of 150 mm, 2 a header holding a line far below it, 3 1,000 empty detail bands a page
// high, 4 400 barcodes over the page, 5 1,100 texts each with a total and a long branch never
// worked out, 6 the same texts without the total, 7 two copies of every line, each line on a page
// of its own in each (an ordinary template that must print, also on 1,000 lines). peak_MB is the
// process's peak: run one at a time (--benchmark_filter) to read it for one template.
void HostileCorpusTemplate(benchmark::State &state)
{
    static const char *const files[] = {
        "headers-taller-than-page-a4.fr3",  "two-page-headers-a4.fr3",
        "header-object-below-its-band.fr3", "detail-bands-1000-empty.fr3",
        "barcodes-400-over-the-page.fr3",   "totals-in-1100-texts.fr3",
        "texts-1100-without-totals.fr3",    "detail-bands-2-copies-of-each-line-one-a-page.fr3",
    };
    const ReportData data = delivery(int(state.range(1)));
    const ReportEnvironment env = environment();
    const QTemporaryDir dir;
    for (auto _ : state) {
        try {
            runWhole(corpusTemplate(files[state.range(0)]), data, env, dir.path());
        } catch (const TemplateError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            state.SkipWithError("refused");
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

// Detail bands that each start a page for every line, on a delivery of arg 1 lines: arg 0 0 one
// band of a rule (the ordinary print of a line a page), 1 four such bands (a form's four copies),
// 2 90 of them, 3 50 bands of the goods code, 4 99 bands of an empty text, 5 4,999 bands a page
// high of a line of no size. Laid out, and up to 1,000 lines painted and exported whole; a refused
// one shows refused=1 and its time is the time to its refusal, to set beside template 0's on the
// same lines. layout_ms is the layout alone.
void ManyCopiesOfEveryLine(benchmark::State &state)
{
    const auto identicalBands = [](int count, double height, int rowsPerPage, TemplateObject::Kind kind, QRectF rect) {
        ReportTemplate report;
        TemplateBand band = bandOf(TemplateBand::Kind::Detail, height);
        band.dataset = QStringLiteral("从表");
        band.rowsPerPage = rowsPerPage;
        TemplateObject o;
        o.kind = kind;
        o.rect = rect;
        band.objects << o;
        for (int i = 0; i < count; ++i)
            report.bands << band;
        return report;
    };
    ReportTemplate report;
    switch (state.range(0)) {
    case 0:
        report = corpusTemplate("detail-bands-1-rule-each-line-a-page.fr3");
        break;
    case 1:
        report = corpusTemplate("detail-bands-4-rules-each-line-a-page.fr3");
        break;
    case 2:
        report = corpusTemplate("detail-bands-90-rules-each-line-a-page.fr3");
        break;
    case 3:
        report = corpusTemplate("detail-bands-50-codes-each-line-a-page.fr3");
        break;
    case 4:
        report = identicalBands(99, 2, 1, TemplateObject::Kind::Text, {0, 0, 40, 2});
        break;
    default:
        report = identicalBands(4999, 277, 0, TemplateObject::Kind::Line, {});
        break;
    }
    const int lines = int(state.range(1));
    const ReportData data = delivery(lines);
    const ReportEnvironment env = environment();
    const QTemporaryDir dir;
    for (auto _ : state) {
        QElapsedTimer layout;
        layout.start();
        const auto tookLayout = [&] { state.counters["layout_ms"] = double(layout.nsecsElapsed()) / 1e6; };
        try {
            const PreparedReport prepared = layoutReport(report, data, env);
            tookLayout();
            state.counters["pages"] = double(prepared.pages.size());
            if (lines <= 1000)
                runWhole(report, data, env, dir.path());
        } catch (const TemplateError &) {
            tookLayout();
            state.counters["refused"] = 1;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

BENCHMARK(PreviewDelivery200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PrepareReport10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(RefuseRunawayTemplateText)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

BENCHMARK(CostOfTheWorstReports)
    ->DenseRange(0, 15)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

BENCHMARK(LabelSheet)
    ->Args({1, 5000})
    ->Args({2, 5000})
    ->Args({8, 5000})
    ->Args({2, 500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(PhotoLogoDelivery)
    ->Arg(1)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(HostileCorpusTemplate)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {1, 20, 100}})
    ->Args({7, 1000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(ManyCopiesOfEveryLine)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {1, 30, 100, 1000, 5000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(GoodsProfitShareOfTotal)
    ->Args({0, 20000})
    ->Args({1, 5000})
    ->Args({1, 20000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

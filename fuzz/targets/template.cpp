// The template reader on any bytes, read as the designer reads them; a run reads the same template
// or refuses it for its margins alone. A refusal is a TemplateError; a template it accepts must be
// one XML document to its end whose version is not newer than ours, hold only numbers a layout
// can work with, be written and read back, and have expressions that work out or are refused as
// a run would refuse them (over a document held in memory). Then it is run as a print runs it on
// a delivery of 30 lines: laid out (or refused, a TemplateError), every page painted (and a window
// of it at the preview's largest zoom) and written to every export (PDF, JPEG, RTF, HTML, xls; an
// export may refuse a report too large for it), so a template that is accepted but costs too much
// in any output shows as a time-out.
#include "FixedRows.h"
#include "InputFile.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"

#include <QFile>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// One well-formed document with one root element, whose version is not newer than ours.
void checkDocument(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    int roots = 0;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && depth++ == 0) {
            ++roots;
            const QStringView version = xml.attributes().value(QLatin1String("version"));
            if (!version.isEmpty()) {
                bool ok = false;
                const double value = version.toDouble(&ok);
                require(ok && value <= ReportTemplate::kVersion);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    require(!xml.hasError() && roots == 1);
}

bool finite(double value)
{
    return std::isfinite(value);
}

void checkNumbers(const ReportTemplate &report)
{
    const TemplatePage &page = report.page;
    require(finite(page.paper.width()) && finite(page.paper.height()));
    require(page.paper.width() > 0 && page.paper.height() > 0);
    for (double margin : {page.margins.left(), page.margins.top(), page.margins.right(), page.margins.bottom()})
        require(finite(margin) && margin >= 0);
    for (const TemplateBand &band : report.bands) {
        require(finite(band.height) && band.height >= 0);
        require(band.rowsPerPage >= 0 && band.columns >= 1);
        for (const TemplateObject &o : band.objects) {
            require(finite(o.rect.x()) && finite(o.rect.y()) && finite(o.rect.width()) && finite(o.rect.height()));
            require(finite(o.font.pointSize) && o.font.pointSize > 0);
            require(finite(o.lineWidth) && o.lineWidth >= 0);
            require(o.frame >= 0 && o.frame <= FrameAll && o.alignment >= 0);
        }
    }
}

// What a run does with the expressions: every [part] of a text or barcode, and the pad-to value.
void workOut(const ReportTemplate &report)
{
    const FixedRows rows;
    for (const TemplateBand &band : report.bands) {
        try {
            if (!band.padTo.trimmed().isEmpty())
                ReportExpression::parse(band.padTo).evaluate(rows);
        } catch (const ExpressionError &) {
        }
        for (const TemplateObject &o : band.objects) {
            if (o.kind != TemplateObject::Kind::Text && o.kind != TemplateObject::Kind::Barcode)
                continue;
            try {
                expandText(o.text, rows, o.format);
            } catch (const ExpressionError &) {
            }
        }
    }
}

// A delivery of 30 lines in the columns FixedRows names, with the company's name and the two
// functions a print provides.
const ReportData &delivery()
{
    static const ReportData data = [] {
        ReportData d;
        d.master = DataSet(
            {QStringLiteral("BILLCODE"), QStringLiteral("DDATE"), QStringLiteral("RATE"), QStringLiteral("SPCODE")});
        d.master.appendRow({QStringLiteral("XS.20240301-00001"), QDate(2024, 3, 1), 3, QStringLiteral("M1")});
        d.detail = DataSet({QStringLiteral("SPCODE"), QStringLiteral("SPQTY"), QStringLiteral("PRICE"),
                            QStringLiteral("NOTE"), QStringLiteral("DUEDATE")});
        for (int row = 0; row < 30; ++row)
            d.detail.appendRow({QStringLiteral("A%1").arg(row + 1),
                                row % 3 == 1 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(2.5 * (row + 1)),
                                1234.5, QVariant(), QDateTime(QDate(2024, 3, 1 + row % 28), QTime(8, 30))});
        return d;
    }();
    return data;
}

const ReportEnvironment &environment()
{
    static const ReportEnvironment environment = [] {
        ReportEnvironment e;
        e.texts.insert(QStringLiteral("COMPANYNAME"), QStringLiteral("O'Brien [1] \"商行\""));
        e.smallToBig = [](const ReportValue &amount) {
            return QStringLiteral("SmallToBig:") + amount.toText().left(40);
        };
        e.depotName = [](int id) { return QStringLiteral("GetDepotName:%1").arg(id); };
        return e;
    }();
    return environment;
}

// Painting needs the program's fonts: one application for the whole run, without a screen.
void needApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char *argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv); // NOLINT: lives as long as the process
    }
}

void print(const ReportTemplate &report)
{
    PreparedReport prepared;
    try {
        prepared = layoutReport(report, delivery(), environment());
    } catch (const TemplateError &) {
        return;
    }
    require(!prepared.pages.isEmpty());
    // Pages at a low resolution: what it costs to draw them is what the texts and objects cost.
    for (int page = 0; page < prepared.pages.size(); ++page)
        ReportRenderer::pageImage(prepared, page, 24);
    // The preview at its largest zoom paints what its window shows of a page: a screen's worth
    // at the page's middle, where a large page's objects are as likely as anywhere.
    const double zoomed = ReportCost::kScreenDpi * ReportCost::kLargestZoom;
    const QSize whole = ReportRenderer::pageSizeAt(prepared, zoomed);
    const QRect window(QPoint(whole.width() / 2, whole.height() / 2) - QPoint(640, 400), QSize(1280, 800));
    for (int page = 0; page < prepared.pages.size(); ++page)
        ReportRenderer::pageImage(prepared, page, zoomed, window);
    // Every export into the one folder of the run, each file replacing the last input's. A report
    // an export cannot hold (too many cells for a table, too many rows for a sheet) is refused
    // with a reason; the file it would have replaced is left as it was.
    const auto exportTo = [&](const char *name, const std::function<void(const QString &)> &write) {
        try {
            write(inputFolder().filePath(QLatin1String(name)));
        } catch (const std::runtime_error &e) {
            require(e.what()[0] != 0);
        }
    };
    exportTo("report.pdf", [&](const QString &file) { ReportRenderer::writePdf(prepared, file); });
    exportTo("report.jpg", [&](const QString &file) {
        // One file a page: removed again, so a long run does not fill the disk.
        for (const QString &page : ReportRenderer::writeJpeg(prepared, file))
            QFile::remove(page);
    });
    exportTo("report.rtf", [&](const QString &file) { ReportRenderer::writeRtf(prepared, file); });
    exportTo("report.html", [&](const QString &file) { ReportRenderer::writeHtml(prepared, file); });
    exportTo("report.xls", [&](const QString &file) { ReportRenderer::writeXls(prepared, file); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ReportTemplate report;
        try {
            report = TemplateXml::read(bytes, TemplateXml::ReadFor::Design);
        } catch (const TemplateError &) {
            return 0;
        }
        checkDocument(bytes);
        checkNumbers(report);
        // A run reads the same template, or refuses it for its margins alone.
        const QString pageRefusal = pageProblem(report.page);
        try {
            require(TemplateXml::read(bytes) == report && pageRefusal.isEmpty());
        } catch (const TemplateError &e) {
            require(!pageRefusal.isEmpty() && e.message() == pageRefusal);
        }
        // What the designer saves, it takes back.
        TemplateXml::read(TemplateXml::write(report), TemplateXml::ReadFor::Design);
        workOut(report);
        needApplication();
        print(report);
        // The program's event loop lets Qt's font cache drop the fonts no longer used; a run of
        // many inputs, each with fonts of its own, would otherwise keep every one.
        QCoreApplication::processEvents();
    } catch (...) {
        std::abort();
    }
    return 0;
}

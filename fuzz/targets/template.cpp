// The template reader on any bytes. A refusal is a TemplateError; a template it accepts must be
// one XML document to its end whose version is not newer than ours, hold only numbers a layout
// can work with, be written and read back, and have expressions that work out or are refused as
// a run would refuse them (over a document held in memory).
#include "FixedRows.h"
#include "engine/printing/ReportTemplate.h"

#include <QXmlStreamReader>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ReportTemplate report;
        try {
            report = TemplateXml::read(bytes);
        } catch (const TemplateError &) {
            return 0;
        }
        checkDocument(bytes);
        checkNumbers(report);
        // What the designer saves, the reader takes back.
        TemplateXml::read(TemplateXml::write(report));
        workOut(report);
    } catch (...) {
        std::abort();
    }
    return 0;
}

/*
 * Converts a report template to and from an XML document whose root element is kRoot and holds one
 * page element and a sequence of band elements, each with object child elements. Reading goes
 * through the private Reader class. Reader pulls elements one level at a time with next(), counts
 * the nesting depth, and turns each element's attributes into TemplatePage, TemplateBand and
 * TemplateObject fields. It uses defaults for absent attributes and throws TemplateError on
 * anything unknown or malformed. Writing emits the same names through the shared kBands and
 * kObjects tables and leaves out several optional attributes when they hold their default values.
 */
#include "printing/ReportTemplate.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace TemplateXml {

namespace {

const QString kRoot = QStringLiteral("velmo-report");

// One entry of a name table: the text used in the XML, and the enum value cast to int. Lookups
// search the table linearly in both directions.
struct Named {
    const char *name;
    int value;
};

// Band kind names for the band element's kind attribute. A kind that has no entry here makes
// read() reject the band and makes write() emit an empty kind.
constexpr Named kBands[] = {
    {"title", int(TemplateBand::Kind::Title)},         {"page-header", int(TemplateBand::Kind::PageHeader)},
    {"master", int(TemplateBand::Kind::Master)},       {"column-header", int(TemplateBand::Kind::ColumnHeader)},
    {"detail", int(TemplateBand::Kind::Detail)},       {"summary", int(TemplateBand::Kind::Summary)},
    {"page-footer", int(TemplateBand::Kind::PageFooter)},
};
// Object kinds by element name: inside a band, the child element's own name selects the object
// kind.
constexpr Named kObjects[] = {
    {"text", int(TemplateObject::Kind::Text)},       {"line", int(TemplateObject::Kind::Line)},
    {"rect", int(TemplateObject::Kind::Rect)},       {"picture", int(TemplateObject::Kind::Picture)},
    {"barcode", int(TemplateObject::Kind::Barcode)},
};

// Linear lookup by name. A return of -1 means the name is not in the table, and every caller here
// turns that into a TemplateError.
template <std::size_t N>
int valueOf(const Named (&table)[N], QStringView name)
{
    for (const Named &n : table)
        if (name == QLatin1String(n.name))
            return n.value;
    return -1;
}

// Reverse lookup. An int with no entry gives an empty string.
template <std::size_t N>
QString nameOf(const Named (&table)[N], int value)
{
    for (const Named &n : table)
        if (n.value == value)
            return QLatin1String(n.name);
    return QString();
}

double number(const QXmlStreamAttributes &a, const char *name, double fallback)
{
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw TemplateError(QStringLiteral("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), text.toString()));
    return value;
}

// Only "1" or "true" count as set, so any other non-empty text, such as "yes", reads as false.
// Only an absent or empty attribute takes the fallback.
bool flag(const QXmlStreamAttributes &a, const char *name, bool fallback)
{
    const QStringView text = a.value(QLatin1String(name));
    return text.isEmpty() ? fallback : text == QLatin1String("1") || text == QLatin1String("true");
}

// Unlike number() and flag(), an attribute that is present but empty yields an empty string rather
// than the fallback.
QString text(const QXmlStreamAttributes &a, const char *name, const QString &fallback = QString())
{
    return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : fallback;
}

// A single-use pull parser over one byte array. m_depth counts the open start elements, so nesting
// deeper than kMaxDepth is refused.
class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_xml(bytes) {}

    ReportTemplate read()
    {
        // The first next() must land on the root start element. Otherwise the input is malformed
        // or has a different root.
        if (!next() || m_xml.hasError() || m_xml.name() != kRoot)
            throw TemplateError(QStringLiteral("不是报表格式文件"));
        // A missing version reads as 0 and is accepted, and only versions newer than kVersion are
        // refused. A fraction truncates, so 2.7 becomes 2.
        const int version = int(number(m_xml.attributes(), "version", 0));
        if (version > ReportTemplate::kVersion)
            throw TemplateError(QStringLiteral("报表格式的版本（%1）比本程序新，请升级程序").arg(version));
        ReportTemplate report;
        // Here next() returns true at each child start element and false at the root's end tag or
        // at the end of input.
        while (next()) {
            if (m_xml.name() == QLatin1String("page"))
                report.page = page();
            else if (m_xml.name() == QLatin1String("band"))
                report.bands << band();
            else
                throw TemplateError(QStringLiteral("未知的元素：") + m_xml.name().toString());
        }
        // Input cut off mid-document ends the loop at atEnd() with an error set, and finish()
        // turns that into a TemplateError instead of returning a partial template.
        finish();
        return report;
    }

private:
    // The next child element of the current one; false at its end.
    bool next()
    {
        // Skips text, comments and other tokens. A start element raises the depth and is returned
        // unread, so the caller must consume it. An end element lowers the depth and ends the
        // level. Reaching atEnd, which also happens on a parse error, returns false.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (++m_depth > kMaxDepth)
                    throw TemplateError(QStringLiteral("报表格式嵌套过深"));
                return true;
            }
            if (token == QXmlStreamReader::EndElement) {
                --m_depth;
                return false;
            }
        }
        return false;
    }
    void finish()
    {
        if (m_xml.hasError())
            throw TemplateError(QStringLiteral("报表格式文件不完整或已损坏：") + m_xml.errorString());
    }
    // Consumes up to the current element's end tag and requires that the element has no children.
    // The loop body runs at most once, because it throws on the first child.
    void skipEnd()
    {
        while (next())
            throw TemplateError(QStringLiteral("未知的元素：") + m_xml.name().toString());
    }

    // Defaults are 210 by 297 with margins of 10. A zero or negative paper size is refused, but
    // margins are taken as they stand. Any orientation other than the exact text landscape,
    // including none, reads as portrait.
    TemplatePage page()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        TemplatePage p;
        p.paper = {number(a, "width", 210), number(a, "height", 297)};
        if (p.paper.width() <= 0 || p.paper.height() <= 0)
            throw TemplateError(QStringLiteral("纸张大小无效"));
        p.landscape = text(a, "orientation") == QLatin1String("landscape");
        p.margins = {number(a, "left", 10), number(a, "top", 10), number(a, "right", 10), number(a, "bottom", 10)};
        skipEnd();
        return p;
    }

    TemplateBand band()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        // An absent kind attribute gives an empty name, which matches no entry, so it is refused
        // like an unknown kind.
        const int kind = valueOf(kBands, a.value(QLatin1String("kind")));
        if (kind < 0)
            throw TemplateError(QStringLiteral("未知的区域：") + a.value(QLatin1String("kind")).toString());
        TemplateBand b;
        b.kind = TemplateBand::Kind(kind);
        b.height = number(a, "height", 10);
        b.dataset = text(a, "dataset");
        b.padTo = text(a, "pad-to");
        // rows-per-page defaults to 0. columns is clamped to at least 1, so columns="0" or "-3"
        // reads as 1.
        b.rowsPerPage = int(number(a, "rows-per-page", 0));
        b.columns = qMax(1, int(number(a, "columns", 1)));
        // Every child element must be an object kind from kObjects.
        while (next()) {
            const int objectKind = valueOf(kObjects, m_xml.name());
            if (objectKind < 0)
                throw TemplateError(QStringLiteral("未知的对象：") + m_xml.name().toString());
            b.objects << object(TemplateObject::Kind(objectKind));
        }
        return b;
    }

    TemplateObject object(TemplateObject::Kind kind)
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        TemplateObject o;
        o.kind = kind;
        o.name = text(a, "name");
        // The rectangle defaults to origin 0,0 and size 10 by 5. Font family, point size,
        // alignment and line width default to whatever a fresh TemplateObject holds.
        o.rect = {number(a, "x", 0), number(a, "y", 0), number(a, "w", 10), number(a, "h", 5)};
        o.font.family = text(a, "font", o.font.family);
        o.font.pointSize = number(a, "size", o.font.pointSize);
        o.font.bold = flag(a, "bold", false);
        o.font.italic = flag(a, "italic", false);
        o.font.underline = flag(a, "underline", false);
        o.alignment = int(number(a, "align", o.alignment));
        o.wordWrap = flag(a, "wrap", false);
        o.canGrow = flag(a, "grow", false);
        o.frame = int(number(a, "frame", 0));
        o.lineWidth = number(a, "line-width", o.lineWidth);
        o.format = text(a, "format");
        o.barcodeType = text(a, "type");
        o.barcodeText = flag(a, "show-text", true);
        // readElementText consumes through the object's end tag without going through next(), so
        // the depth that next() added for this element is undone by hand. A child element inside
        // an object sets a reader error, and finish() reports it.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        --m_depth;
        finish();
        // Picture content is base64 text decoded to bytes. Every other kind keeps its text as
        // written.
        if (kind == TemplateObject::Kind::Picture)
            o.picture = QByteArray::fromBase64(content.toLatin1());
        else
            o.text = content;
        return o;
    }

    QXmlStreamReader m_xml;
    int m_depth = 0;
};

} // namespace

// Refuses input larger than kMaxBytes, and input that is only whitespace, before any parsing
// starts.
ReportTemplate read(const QByteArray &bytes)
{
    if (bytes.size() > kMaxBytes)
        throw TemplateError(QStringLiteral("报表格式文件超过 8 MB"));
    if (bytes.trimmed().isEmpty())
        throw TemplateError(QStringLiteral("不是报表格式文件"));
    return Reader(bytes).read();
}

// Writes the current kVersion, then the page with all of its attributes, then each band and its
// objects in list order, which read() restores in the same order.
QByteArray write(const ReportTemplate &report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    xml.writeAttribute(QStringLiteral("version"), QString::number(ReportTemplate::kVersion));
    // Every numeric attribute goes through QString::number, whose default format keeps six
    // significant digits: 123.4567 is written as 123.457.
    const auto num = [&](const char *name, double value) { xml.writeAttribute(QLatin1String(name), QString::number(value)); };
    xml.writeStartElement(QStringLiteral("page"));
    num("width", report.page.paper.width());
    num("height", report.page.paper.height());
    xml.writeAttribute(QStringLiteral("orientation"), report.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    num("left", report.page.margins.left());
    num("top", report.page.margins.top());
    num("right", report.page.margins.right());
    num("bottom", report.page.margins.bottom());
    xml.writeEndElement();
    for (const TemplateBand &b : report.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        // A kind with no entry in kBands writes an empty kind, which read() then refuses.
        xml.writeAttribute(QStringLiteral("kind"), nameOf(kBands, int(b.kind)));
        num("height", b.height);
        if (!b.dataset.isEmpty())
            xml.writeAttribute(QStringLiteral("dataset"), b.dataset);
        if (!b.padTo.isEmpty())
            xml.writeAttribute(QStringLiteral("pad-to"), b.padTo);
        if (b.rowsPerPage > 0)
            num("rows-per-page", b.rowsPerPage);
        if (b.columns > 1)
            num("columns", b.columns);
        for (const TemplateObject &o : b.objects) {
            xml.writeStartElement(nameOf(kObjects, int(o.kind)));
            if (!o.name.isEmpty())
                xml.writeAttribute(QStringLiteral("name"), o.name);
            num("x", o.rect.x());
            num("y", o.rect.y());
            num("w", o.rect.width());
            num("h", o.rect.height());
            // A default-constructed object supplies the values that frame and line width are
            // compared against, so only values that differ from it are written.
            const TemplateObject plain;
            // Font, alignment, wrap, grow and format are written for text objects only. For other
            // kinds, read() falls back to defaults for them.
            if (o.kind == TemplateObject::Kind::Text) {
                xml.writeAttribute(QStringLiteral("font"), o.font.family);
                num("size", o.font.pointSize);
                if (o.font.bold)
                    num("bold", 1);
                if (o.font.italic)
                    num("italic", 1);
                if (o.font.underline)
                    num("underline", 1);
                num("align", o.alignment);
                if (o.wordWrap)
                    num("wrap", 1);
                if (o.canGrow)
                    num("grow", 1);
                if (!o.format.isEmpty())
                    xml.writeAttribute(QStringLiteral("format"), o.format);
            }
            if (o.frame != plain.frame)
                num("frame", o.frame);
            if (o.lineWidth != plain.lineWidth)
                num("line-width", o.lineWidth);
            if (o.kind == TemplateObject::Kind::Barcode) {
                xml.writeAttribute(QStringLiteral("type"), o.barcodeType);
                // show-text is always written for barcodes, including when it is on, as 1 or 0.
                num("show-text", o.barcodeText ? 1 : 0);
            }
            // Picture bytes are stored as base64 character data, which matches the decoding in
            // Reader::object.
            if (o.kind == TemplateObject::Kind::Picture)
                xml.writeCharacters(QString::fromLatin1(o.picture.toBase64()));
            else if (!o.text.isEmpty())
                xml.writeCharacters(o.text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace TemplateXml

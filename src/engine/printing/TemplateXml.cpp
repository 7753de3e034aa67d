/*
 * Reads and writes the XML form of a report template. read first checks the raw bytes for size,
 * emptiness, attribute and namespace counts, encoding and any document type definition. It then
 * hands them to Reader, which walks the root's children with a QXmlStreamReader, building the
 * page, the bands and each band's objects. Along the way it checks every number against the
 * designer's ranges and keeps running totals of nesting depth, bands plus objects, and expression
 * terms. write uses the same kBands and kObjects tables for element and kind names. It leaves out
 * several attributes that hold their defaults, and read supplies those again as fallbacks.
 */
#include "engine/printing/ReportTemplate.h"

#include "engine/core/XmlStartTagLimits.h"
#include "engine/printing/ReportExpression.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace TemplateXml {

namespace {

// The root element's name; read refuses a document whose first element has any other name.
const QString kRoot = QStringLiteral("velmo-report");

// A name to enum value pair, so one lookup serves both band kinds and object kinds.
struct Named {
    const char *name;
    int value;
};

// Each kind appears once, so nameOf gives back exactly the name valueOf accepts for it.
constexpr Named kBands[] = {
    {"title", int(TemplateBand::Kind::Title)},
    {"page-header", int(TemplateBand::Kind::PageHeader)},
    {"master", int(TemplateBand::Kind::Master)},
    {"column-header", int(TemplateBand::Kind::ColumnHeader)},
    {"detail", int(TemplateBand::Kind::Detail)},
    {"summary", int(TemplateBand::Kind::Summary)},
    {"page-footer", int(TemplateBand::Kind::PageFooter)},
};
constexpr Named kObjects[] = {
    {"text", int(TemplateObject::Kind::Text)},       {"line", int(TemplateObject::Kind::Line)},
    {"rect", int(TemplateObject::Kind::Rect)},       {"picture", int(TemplateObject::Kind::Picture)},
    {"barcode", int(TemplateObject::Kind::Barcode)},
};

// A linear search; an unknown or empty name gives -1, which every caller turns into an error.
template<std::size_t N>
int valueOf(const Named (&table)[N], QStringView name)
{
    for (const Named &n : table)
        if (name == QLatin1String(n.name))
            return n.value;
    return -1;
}

// An empty string for a value the table lacks.
template<std::size_t N>
QString nameOf(const Named (&table)[N], int value)
{
    for (const Named &n : table)
        if (n.value == value)
            return QLatin1String(n.name);
    return QString();
}

// What a number attribute may hold: the designer's ranges. Lengths are millimetres.
struct Range {
    double min;
    double max;
    bool whole = false;
};
constexpr Range kPaper{1, 2000};
constexpr Range kMargin{0, 500};
// A band may be zero millimetres high.
constexpr Range kBandHeight{0, 2000};
constexpr Range kRowsPerPage{0, 10000, true};
constexpr Range kColumns{1, 100, true};
constexpr Range kPlace{-1000, 2000};
constexpr Range kExtent{-2000, 2000}; // a line may run up or left
constexpr Range kFontSize{1, 200};
constexpr Range kAlignment{0, 0x1ff, true}; // Qt's horizontal and vertical alignment flags
constexpr Range kFrame{0, FrameAll, true};
constexpr Range kLineWidth{0, 10};

// The attribute's number, or fallback when it is absent; refused unless finite and in range.
double number(const QXmlStreamAttributes &a, QStringView element, const char *name, double fallback, Range range)
{
    // An absent attribute and one present but empty both read as empty here, and both take the
    // fallback.
    const QStringView text = a.value(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        throw TemplateError(QStringLiteral("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), excerpt(text)));
    // Written so that NaN fails too.
    const bool inRange = value >= range.min && value <= range.max;
    // Example: columns="0" fails because kColumns starts at 1, and columns="101" fails because it
    // ends at 100.
    if (!inRange || (range.whole && value != std::floor(value)))
        throw TemplateError(QStringLiteral("%1 的属性 %2 的值“%3”不是 %4 至 %5 之间的%6")
                                .arg(element.toString(), QLatin1String(name), excerpt(text), QString::number(range.min),
                                     QString::number(range.max),
                                     range.whole ? QStringLiteral("整数") : QStringLiteral("数")));
    return value;
}

int whole(const QXmlStreamAttributes &a, QStringView element, const char *name, int fallback, Range range)
{
    // The cast drops nothing for a read value, since a whole range admits only integers well
    // inside int.
    return int(number(a, element, name, fallback, range));
}

// Only "1" and "true" read as true. Any other present value, such as "yes" or "0", reads false; an
// absent or empty attribute gives the fallback.
bool flag(const QXmlStreamAttributes &a, const char *name, bool fallback)
{
    const QStringView text = a.value(QLatin1String(name));
    return text.isEmpty() ? fallback : text == QLatin1String("1") || text == QLatin1String("true");
}

// A text kept from the file, refused when it holds a character XML cannot carry (the reader lets
// a NUL through; the template could then not be saved and read again).
QString kept(QStringView text)
{
    // A valid surrogate pair is stepped over as one character. A lone surrogate fails, because
    // 0xD800 to 0xDFFF lies outside every allowed range.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        if (pair) {
            ++i;
            continue;
        }
        const bool allowed =
            c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
        // Example: a NUL (0) or U+FFFE is refused, with its code printed as four upper-case hex
        // digits.
        if (!allowed)
            throw TemplateError(QStringLiteral("报表格式文件含有无效字符（U+%1）")
                                    .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    }
    return text.toString();
}

// Unlike number and flag, this tells absent from empty, so font="" gives an empty family rather
// than the fallback.
QString text(const QXmlStreamAttributes &a, const char *name, const QString &fallback = QString())
{
    return a.hasAttribute(QLatin1String(name)) ? kept(a.value(QLatin1String(name))) : fallback;
}

// No template has a document type definition. Refused before the reader parses it (Qt's reader
// compares each attribute list it declares with every earlier one) and before any of its entities
// is used, since the reader would expand each reference (a few kilobytes can make gigabytes).
TemplateError documentTypeRefused()
{
    return TemplateError(QStringLiteral("报表格式文件含有文档类型定义（DOCTYPE），其中的实体可展开成极大的文本"));
}

// A single forward pass over the document. m_depth counts open elements so next() can bound
// nesting. m_objects and m_terms are totals over the whole template, not per band.
class Reader {
public:
    Reader(const QByteArray &bytes, ReadFor purpose) : m_xml(bytes), m_for(purpose) {}

    ReportTemplate read()
    {
        // The first next() must land on the root's start tag; an empty or broken document fails
        // here.
        if (!next() || m_xml.hasError() || m_xml.name() != kRoot)
            throw TemplateError(QStringLiteral("不是报表格式文件"));
        // Read while the reader still stands on the root's start tag, before any child moves it
        // on.
        version();
        ReportTemplate report;
        while (next()) {
            // A second page element replaces the first.
            if (m_xml.name() == QLatin1String("page")) {
                report.page = page();
            } else if (m_xml.name() == QLatin1String("band")) {
                counted();
                report.bands << band();
            } else {
                throw TemplateError(QStringLiteral("未知的元素：") + excerpt(m_xml.name()));
            }
        }
        // On a parse error the reader reports atEnd, so next() just returns false; this turns that
        // quiet stop into an error.
        finish();
        afterRoot();
        return report;
    }

private:
    // The next child element of the current one; false at its end.
    bool next()
    {
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            // read() refuses every one from the bytes first; this stays should the reader see one.
            if (token == QXmlStreamReader::DTD)
                throw documentTypeRefused();
            if (token == QXmlStreamReader::StartElement) {
                if (++m_depth > kMaxDepth)
                    throw TemplateError(QStringLiteral("报表格式嵌套过深"));
                return true;
            }
            // The closing of the current element ends the caller's loop over its children.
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
    // A page takes no children: the first child element found is refused.
    void skipEnd()
    {
        while (next())
            throw TemplateError(QStringLiteral("未知的元素：") + excerpt(m_xml.name()));
    }

    // One more band or object. Each costs a few hundred bytes to keep, however few of the file's
    // bytes it takes (an empty <line/> is seven).
    void counted()
    {
        // Counted before the band or object is parsed, so the limit holds however small each
        // element is.
        if (++m_objects > kMaxObjects)
            throw TemplateError(QStringLiteral("报表格式的区域和对象共超过 %1 个").arg(kMaxObjects));
    }

    // A whole number; a newer one than ours is refused, since this program would misread the file.
    void version()
    {
        // An absent version is accepted, and so is any whole number up to ours.
        const QStringView text = m_xml.attributes().value(QLatin1String("version"));
        if (text.isEmpty())
            return;
        bool ok = false;
        const double value = text.toDouble(&ok);
        // Example: "1.5" and "-1" are invalid, while "2" passes here and is refused below as newer
        // than kVersion 1.
        if (!ok || !(value >= 0) || value != std::floor(value)) // NaN and infinity fail too
            throw TemplateError(QStringLiteral("报表格式的版本“%1”无效").arg(excerpt(text)));
        if (value > ReportTemplate::kVersion)
            throw TemplateError(QStringLiteral("报表格式的版本（%1）比本程序新，请升级程序").arg(excerpt(text)));
    }

    // Only blanks, comments and processing instructions may follow the root element: whatever
    // else follows (a second root of another version) is not what this program would read.
    void afterRoot()
    {
        // Comments, processing instructions, blank text and the end of the document pass. A second
        // element, a DOCTYPE, non-blank text or a parse error do not.
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (m_xml.hasError() || token == QXmlStreamReader::StartElement || token == QXmlStreamReader::DTD ||
                (token == QXmlStreamReader::Characters && !m_xml.isWhitespace()))
                throw TemplateError(QStringLiteral("报表格式文件在根元素之后还有内容"));
        }
    }

    TemplatePage page()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString element = QStringLiteral("page");
        TemplatePage p;
        p.paper = {number(a, element, "width", 210, kPaper), number(a, element, "height", 297, kPaper)};
        // Only the exact value "landscape" turns the paper; any other value, or none, leaves it
        // portrait.
        p.landscape = text(a, "orientation") == QLatin1String("landscape");
        p.margins = {number(a, element, "left", 10, kMargin), number(a, element, "top", 10, kMargin),
                     number(a, element, "right", 10, kMargin), number(a, element, "bottom", 10, kMargin)};
        // Checked for both purposes but enforced only for a run; the designer keeps such paper so
        // its page setup can mend it.
        if (const QString problem = pageProblem(p); !problem.isEmpty() && m_for == ReadFor::Run)
            throw TemplateError(problem);
        skipEnd();
        return p;
    }

    TemplateBand band()
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        // A missing kind attribute reads as empty, which no table entry matches, so it is refused
        // as unknown.
        const int kind = valueOf(kBands, a.value(QLatin1String("kind")));
        if (kind < 0)
            throw TemplateError(QStringLiteral("未知的区域：") + excerpt(a.value(QLatin1String("kind"))));
        const QString element = QStringLiteral("band");
        TemplateBand b;
        b.kind = TemplateBand::Kind(kind);
        b.height = number(a, element, "height", 10, kBandHeight);
        b.dataset = text(a, "dataset");
        b.padTo = text(a, "pad-to");
        b.rowsPerPage = whole(a, element, "rows-per-page", 0, kRowsPerPage);
        b.columns = whole(a, element, "columns", 1, kColumns);
        // A blank pad-to is not parsed. The captureless lambda converts to the function pointer
        // checkExpression takes.
        if (!b.padTo.trimmed().isEmpty())
            checkExpression(QStringLiteral("pad-to"), b.padTo,
                            [](const QString &e) { return ReportExpression::parse(e).terms(); });
        while (next()) {
            const int objectKind = valueOf(kObjects, m_xml.name());
            if (objectKind < 0)
                throw TemplateError(QStringLiteral("未知的对象：") + excerpt(m_xml.name()));
            counted();
            b.objects << object(TemplateObject::Kind(objectKind));
        }
        return b;
    }

    TemplateObject object(TemplateObject::Kind kind)
    {
        const QXmlStreamAttributes a = m_xml.attributes();
        const QString element = m_xml.name().toString();
        TemplateObject o;
        o.kind = kind;
        o.name = text(a, "name");
        // Width and height may be negative within kExtent; x and y have their own narrower range
        // kPlace.
        o.rect = {number(a, element, "x", 0, kPlace), number(a, element, "y", 0, kPlace),
                  number(a, element, "w", 10, kExtent), number(a, element, "h", 5, kExtent)};
        // Absent keeps the default family; present but empty gives an empty family.
        o.font.family = text(a, "font", o.font.family);
        o.font.pointSize = number(a, element, "size", o.font.pointSize, kFontSize);
        o.font.bold = flag(a, "bold", false);
        o.font.italic = flag(a, "italic", false);
        o.font.underline = flag(a, "underline", false);
        o.alignment = whole(a, element, "align", o.alignment, kAlignment);
        o.wordWrap = flag(a, "wrap", false);
        o.canGrow = flag(a, "grow", false);
        o.frame = whole(a, element, "frame", 0, kFrame);
        o.lineWidth = number(a, element, "line-width", o.lineWidth, kLineWidth);
        o.format = text(a, "format");
        // The object's name goes in front of formatProblem's reason.
        if (const QString problem = formatProblem(o.format); !problem.isEmpty())
            throw TemplateError(QStringLiteral("对象 %1 的%2").arg(o.nameInMessages(), problem));
        o.barcodeType = text(a, "type");
        o.barcodeText = flag(a, "show-text", true);
        // readElementText consumes the end tag itself, so next() never sees it and the depth is
        // lowered here by hand. A child element inside an object makes the reader fail, and finish
        // reports that.
        const QString content = kept(m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
        --m_depth;
        finish();
        // The picture's bytes are stored as base64 text; every other kind keeps the content as its
        // text.
        if (kind == TemplateObject::Kind::Picture)
            o.picture = QByteArray::fromBase64(content.toLatin1());
        else
            o.text = content;
        // Only text and barcode objects carry expressions in their content; lines, rectangles and
        // pictures are not parsed.
        if (kind == TemplateObject::Kind::Text || kind == TemplateObject::Kind::Barcode)
            checkExpression(QStringLiteral("对象 ") + o.nameInMessages(), o.text, &parseTextParts);
        return o;
    }

    // Refuses an expression no run could work out (see ExpressionTooComplex), naming where it is,
    // and expressions that hold more terms together than a run keeps. Plain mistakes stay for the
    // run to report, so a template saved with one still opens in the designer.
    void checkExpression(const QString &where, const QString &expression, int (*parse)(const QString &))
    {
        try {
            // parse returns the expression's term count. An expression that throws ExpressionError
            // adds nothing to the total.
            m_terms += parse(expression);
        } catch (const ExpressionTooComplex &e) {
            throw TemplateError(QStringLiteral("%1 的表达式“%2”：%3").arg(where, excerpt(expression), e.message()));
        } catch (const ExpressionError &) {
            // A plain mistake: the run reports it.
        }
        // Checked after each expression, so the terms of all bands and objects add up against one
        // limit.
        if (m_terms > kMaxTerms)
            throw TemplateError(QStringLiteral("报表格式的表达式共超过 %1 项").arg(kMaxTerms));
    }

    QXmlStreamReader m_xml;
    ReadFor m_for;
    int m_depth = 0;
    int m_objects = 0;
    qint64 m_terms = 0;
};

} // namespace

ReportTemplate read(const QByteArray &bytes, ReadFor purpose)
{
    // Checked before any parsing, so an oversized file costs nothing to refuse.
    if (bytes.size() > kMaxBytes)
        throw TemplateError(QStringLiteral("报表格式文件超过 8 MB"));
    if (bytes.trimmed().isEmpty())
        throw TemplateError(QStringLiteral("不是报表格式文件"));
    // Before the XML reader, which takes time by the square of a tag's attributes and of a
    // DOCTYPE's attribute lists.
    XmlStartTagLimits scan(kMaxAttributes, kMaxNamespaces);
    // Each fault the scan finds ends the read with its own message; only None goes on.
    switch (scan.scan(bytes)) {
    case XmlStartTagLimits::Fault::TooManyAttributes:
        throw TemplateError(QStringLiteral("报表格式文件已损坏：有元素的属性超过 %1 个").arg(kMaxAttributes));
    case XmlStartTagLimits::Fault::TooManyNamespaces:
        throw TemplateError(QStringLiteral("报表格式文件已损坏：命名空间声明超过 %1 个").arg(kMaxNamespaces));
    case XmlStartTagLimits::Fault::UnsupportedEncoding:
        throw TemplateError(QStringLiteral("报表格式文件已损坏：文字编码不是 UTF-8 或 UTF-16"));
    case XmlStartTagLimits::Fault::None:
        break;
    }
    // A declaration seen in the bytes is refused before the reader gets to parse it.
    if (scan.declarationSeen())
        throw documentTypeRefused();
    return Reader(bytes, purpose).read();
}

QByteArray write(const ReportTemplate &report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The indentation this adds is whitespace between elements, which next() passes over when
    // reading back.
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(kRoot);
    // Always the current version, whatever version the template was read from.
    xml.writeAttribute(QStringLiteral("version"), QString::number(ReportTemplate::kVersion));
    // QString::number writes 'g' with six significant digits, so 210 is written "210" and
    // 12.3456789 as "12.3457".
    const auto num = [&](const char *name, double value) {
        xml.writeAttribute(QLatin1String(name), QString::number(value));
    };
    xml.writeStartElement(QStringLiteral("page"));
    // The paper is written as portrait width and height; orientation says whether it is turned.
    num("width", report.page.paper.width());
    num("height", report.page.paper.height());
    xml.writeAttribute(QStringLiteral("orientation"),
                       report.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    num("left", report.page.margins.left());
    num("top", report.page.margins.top());
    num("right", report.page.margins.right());
    num("bottom", report.page.margins.bottom());
    xml.writeEndElement();
    for (const TemplateBand &b : report.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("kind"), nameOf(kBands, int(b.kind)));
        num("height", b.height);
        if (!b.dataset.isEmpty())
            xml.writeAttribute(QStringLiteral("dataset"), b.dataset);
        if (!b.padTo.isEmpty())
            xml.writeAttribute(QStringLiteral("pad-to"), b.padTo);
        // Left out when equal to read's fallbacks, 0 and 1.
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
            // A default object: frame and line width are written only where they differ from it.
            const TemplateObject plain;
            // Font, alignment, wrap, grow and format are written for text objects only; other
            // kinds read back the fallbacks for them.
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
            // show-text is written as 1 or 0 because flag reads "0" as false and an absent
            // attribute as true.
            if (o.kind == TemplateObject::Kind::Barcode) {
                xml.writeAttribute(QStringLiteral("type"), o.barcodeType);
                num("show-text", o.barcodeText ? 1 : 0);
            }
            // Picture bytes go out as base64 characters, which object() decodes. Other content is
            // written as character data and escaped by the writer.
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

QString bandKindName(TemplateBand::Kind kind)
{
    // Names for messages and the designer; a value outside the enum gives an empty string.
    switch (kind) {
    case TemplateBand::Kind::Title:
        return QStringLiteral("标题");
    case TemplateBand::Kind::PageHeader:
        return QStringLiteral("页眉");
    case TemplateBand::Kind::Master:
        return QStringLiteral("主表");
    case TemplateBand::Kind::ColumnHeader:
        return QStringLiteral("列标题");
    case TemplateBand::Kind::Detail:
        return QStringLiteral("明细");
    case TemplateBand::Kind::Summary:
        return QStringLiteral("合计");
    case TemplateBand::Kind::PageFooter:
        return QStringLiteral("页脚");
    }
    return QString();
}

QString pageProblem(const TemplatePage &page)
{
    // size() swaps width and height for landscape before the margins are taken off.
    const QSizeF size = page.size();
    const QMarginsF &m = page.margins;
    const auto mm = [](double v) { return QString::number(v, 'g', 6); };
    // Example: a 210 mm wide page with left and right margins of 110 and 100 leaves 0 mm, and is
    // refused.
    if (size.width() - m.left() - m.right() <= 0)
        return QStringLiteral("页面宽 %1 毫米，左右边距共 %2 毫米，没有留下打印的位置。请在页面设置中减小页边距")
            .arg(mm(size.width()), mm(m.left() + m.right()));
    if (size.height() - m.top() - m.bottom() <= 0)
        return QStringLiteral("页面高 %1 毫米，上下边距共 %2 毫米，没有留下打印的位置。请在页面设置中减小页边距")
            .arg(mm(size.height()), mm(m.top() + m.bottom()));
    return QString();
}

QString TemplateObject::nameInMessages() const
{
    return name.isEmpty() ? QStringLiteral("(未命名)") : excerpt(name);
}

// The template is read as for a run, so paper leaving nothing to print on also counts. The result
// is thrown away; only a TemplateError's message is kept.
QString templateProblem(const QByteArray &templateBytes)
{
    try {
        TemplateXml::read(templateBytes);
    } catch (const TemplateError &e) {
        return e.message();
    }
    return QString();
}

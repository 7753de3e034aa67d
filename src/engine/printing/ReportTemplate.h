#pragma once

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <stdexcept>

// A report template of our own: paper, bands from top to bottom, and the objects of each band.
// Lengths are millimetres; an object's rectangle is relative to its band's top left corner.

struct TemplateFont {
    QString family = QStringLiteral("DejaVu Sans"); // Latin from it, Chinese from ChineseFont's face
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TemplateFont &) const = default;
};

// Which sides of a text object carry a frame line.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct TemplateObject {
    enum class Kind { Text, Line, Rect, Picture, Barcode };
    Kind kind = Kind::Text;
    QString name;
    QRectF rect; // a line runs from the top left to the bottom right corner
    // Text: its content with [expression] parts; a barcode: the expression of its data.
    QString text;
    TemplateFont font;
    int alignment = 0x81; // Qt::AlignLeft | Qt::AlignVCenter
    bool wordWrap = false;
    bool canGrow = false; // the object (and its band) grows to show all of a wrapped text
    int frame = FrameNone;
    double lineWidth = 0.2; // frames, lines and rectangles
    QString format;         // "0.00" or a date pattern, applied to each [expression] value
    QByteArray picture;     // PNG or JPEG bytes
    QString barcodeType;    // "EAN13", "CODE128", ...
    bool barcodeText = true;
    bool operator==(const TemplateObject &) const = default;

    // The object as messages name it: its name, shortened, or "(未命名)".
    QString nameInMessages() const;
};

struct TemplateBand {
    enum class Kind { Title, PageHeader, Master, ColumnHeader, Detail, Summary, PageFooter };
    Kind kind = Kind::Detail;
    double height = 10;
    QString dataset;     // master and detail bands: "主表" / "从表"
    QString padTo;       // detail: an expression; the band is repeated empty up to that many rows
    int rowsPerPage = 0; // detail: at most that many rows a page (0: as many as fit)
    int columns = 1;     // detail: that many records side by side (label sheets)
    QList<TemplateObject> objects;
    bool operator==(const TemplateBand &) const = default;
};

struct TemplatePage {
    QSizeF paper = {210, 297}; // portrait width and height
    bool landscape = false;
    QMarginsF margins = {10, 10, 10, 10};
    bool operator==(const TemplatePage &) const = default;
    // Width and height as printed.
    QSizeF size() const { return landscape ? paper.transposed() : paper; }
};

struct ReportTemplate {
    static constexpr int kVersion = 1;
    TemplatePage page;
    QList<TemplateBand> bands;
    bool operator==(const ReportTemplate &) const = default;
};

// The name messages and the designer give a band kind ("页眉", "明细", ...).
QString bandKindName(TemplateBand::Kind kind);

// Why the paper and its margins leave no printable area ("页边距……"); empty when they leave some.
QString pageProblem(const TemplatePage &page);

// A template that cannot be read; the message says why.
class TemplateError : public std::runtime_error {
public:
    explicit TemplateError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

namespace TemplateXml {
inline constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
inline constexpr int kMaxDepth = 32;
// The terms of all the template's expressions together: what a run keeps parsed.
inline constexpr int kMaxTerms = 500000;
// The bands and the objects of all bands together: the largest default template has 6 bands and
// 44 objects.
inline constexpr int kMaxObjects = 10000;
// Attributes of one element (a text object writes at most 17) and namespace declarations in
// scope (a template has none).
inline constexpr int kMaxAttributes = 64;
inline constexpr int kMaxNamespaces = 16;
// What a template is read for. The designer takes paper whose margins leave nothing to print on,
// says why and lets its page setup mend it; a run (preview, print, export, import) refuses it.
enum class ReadFor { Run, Design };
// Reads a template file; throws TemplateError naming the problem: too large, not a template of
// ours, truncated or damaged, a document type definition (DOCTYPE), nested too deep, an element
// with more attributes than kMaxAttributes or more namespaces in scope than kMaxNamespaces, more bands
// and objects than kMaxObjects, an unknown band or object, a version that is newer or no whole
// number, a number that is not finite or outside what the designer offers, a format that
// formatProblem() refuses, anything but blanks and comments after the root element, or an
// expression that could never be worked out (ExpressionTooComplex, naming the object), and, read
// for a run, paper whose margins leave nothing to print on (pageProblem).
ReportTemplate read(const QByteArray &bytes, ReadFor purpose = ReadFor::Run);
QByteArray write(const ReportTemplate &report);
} // namespace TemplateXml

// Why the bytes are no template of ours ("不是报表格式文件", "文件不完整", ...); empty when they load.
QString templateProblem(const QByteArray &templateBytes);

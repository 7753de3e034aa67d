#include "engine/printing/ReportRenderer.h"

#include "engine/core/WholeFileWriter.h"
#include "engine/core/XlsWriter.h"
#include "engine/printing/BarcodeDrawing.h"
#include "engine/printing/PdfToUnicode.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

namespace ReportRenderer {

namespace {

QRectF toDevice(const QRectF &mm, double dpi)
{
    const double k = dpi / 25.4;
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The file replaced whole or left as it was; the reason is thrown.
void writeFile(const QString &file, const QByteArray &bytes)
{
    QString error;
    if (!writeWholeFile(file, bytes, &error))
        fail(error);
}

// Objects whose left edges (tops) lie within this of the first of them share a column (row) of
// a worksheet, millimetres.
constexpr double kSameEdge = 0.5;

// The edges in ascending order, as the first edge of each group that lies within kSameEdge.
std::vector<double> edgeGroups(std::vector<double> edges)
{
    std::sort(edges.begin(), edges.end());
    std::vector<double> groups;
    for (const double edge : edges)
        if (groups.empty() || edge - groups.back() > kSameEdge)
            groups.push_back(edge);
    return groups;
}

int groupOf(const std::vector<double> &groups, double edge)
{
    return int(std::upper_bound(groups.begin(), groups.end(), edge) - groups.begin()) - 1;
}

struct SheetCell {
    QString text;
    std::optional<ShownNumber> number;
};
using SheetRow = std::map<int, SheetCell>; // by column

using SheetPage = std::vector<SheetRow>;

// The report as the rows of a table, page by page: every text object in the column of its left
// edge among those of all the report's text objects, so each value stays under its header and a
// blank stays a blank cell; rows from the tops of the objects; rows with nothing to show left out.
std::vector<SheetPage> sheetPages(const PreparedReport &report, int &columns)
{
    std::vector<double> lefts;
    for (const PreparedPage &page : report.pages)
        for (const PageItem &item : page.items)
            if (item.kind == TemplateObject::Kind::Text)
                lefts.push_back(item.rect.left());
    const std::vector<double> columnEdges = edgeGroups(std::move(lefts));
    columns = int(columnEdges.size());

    std::vector<SheetPage> pages;
    for (const PreparedPage &page : report.pages) {
        std::vector<double> tops;
        for (const PageItem &item : page.items)
            if (item.kind == TemplateObject::Kind::Text)
                tops.push_back(item.rect.top());
        const std::vector<double> rowEdges = edgeGroups(std::move(tops));
        std::vector<SheetRow> pageRows(rowEdges.size());
        for (const PageItem &item : page.items) {
            if (item.kind != TemplateObject::Kind::Text || item.text.trimmed().isEmpty())
                continue;
            SheetCell &cell =
                pageRows[std::size_t(groupOf(rowEdges, item.rect.top()))][groupOf(columnEdges, item.rect.left())];
            if (cell.text.isEmpty()) {
                cell = SheetCell{item.text, item.number};
            } else { // objects overlapping in one cell share it as text
                cell.text += QLatin1Char(' ') + item.text;
                cell.number.reset();
            }
        }
        SheetPage &rows = pages.emplace_back();
        for (SheetRow &row : pageRows)
            if (!row.empty())
                rows.push_back(std::move(row));
    }
    return pages;
}

// The cells a table export writes: every row of every page padded to the report's columns.
qint64 tableCells(const std::vector<SheetPage> &pages, int columns)
{
    qint64 rows = 0;
    for (const SheetPage &page : pages)
        rows += qint64(page.size());
    return rows * columns;
}

// Refuses a table too large to export before its file is touched: a blank cell costs its markup
// however little the page shows (a row at the report's far right edge pads every row to it).
void checkTableCells(const std::vector<SheetPage> &pages, int columns)
{
    const qint64 cells = tableCells(pages, columns);
    if (cells > kMaxTableCells)
        fail(QStringLiteral("报表的表格有 %1 个单元格（%2 列），超出导出的上限 %3 个")
                 .arg(cells)
                 .arg(columns)
                 .arg(kMaxTableCells));
}

// A row's shown texts, one for each of the columns, blank where it has no object.
template<typename Cell>
void forEachCell(const SheetRow &row, int columns, Cell cell)
{
    static const QString blank;
    auto next = row.begin();
    for (int column = 0; column < columns; ++column) {
        if (next != row.end() && next->first == column) {
            cell(column, next->second.text);
            ++next;
        } else {
            cell(column, blank);
        }
    }
}

// A file written as it goes, whole or not at all: the bytes are gathered in a buffer that is
// handed on each time it holds a chunk, so no export holds its whole file in memory.
class StreamedFile {
public:
    explicit StreamedFile(const QString &file) : m_file(file)
    {
        if (!m_file.open())
            fail(m_file.errorText());
        m_buffer.reserve(kChunk + kChunk / 4);
    }

    QByteArray &buffer() { return m_buffer; }
    // Hands the buffer on once it holds a chunk; called after each cell, so a long row is not
    // held whole either.
    void pass()
    {
        if (m_buffer.size() >= kChunk)
            flush();
    }
    void commit()
    {
        flush();
        if (!m_file.commit())
            fail(m_file.errorText());
    }

private:
    static constexpr qsizetype kChunk = 256 * 1024;

    void flush()
    {
        if (!m_file.write(m_buffer))
            fail(m_file.errorText());
        m_buffer.resize(0);
    }

    WholeFileWriter m_file;
    QByteArray m_buffer;
};

} // namespace

void paintPage(QPainter &painter, const PreparedPage &page, double dpi)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const std::optional<QRectF> clip =
        painter.hasClipping() ? std::optional<QRectF>(painter.clipBoundingRect()) : std::nullopt;
    for (const PageItem &item : page.items) {
        const QRectF r = toDevice(item.rect, dpi);
        const double penWidth = qMax(1.0, item.lineWidth * dpi / 25.4);
        // Texts, pictures and barcodes stay inside their boxes, lines within their pen's width.
        const double reach = penWidth + 2;
        if (clip && !clip->intersects(r.normalized().adjusted(-reach, -reach, reach, reach)))
            continue;
        QPen pen(Qt::black);
        pen.setWidthF(penWidth);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case TemplateObject::Kind::Text: {
            painter.setFont(qFontOf(item.font));
            const int flags = item.alignment | (item.wordWrap ? Qt::TextWordWrap : 0);
            const double pad = 0.5 * dpi / 25.4;
            painter.drawText(r.adjusted(pad, 0, -pad, 0), flags, item.text);
            if (item.frame & FrameLeft)
                painter.drawLine(r.topLeft(), r.bottomLeft());
            if (item.frame & FrameTop)
                painter.drawLine(r.topLeft(), r.topRight());
            if (item.frame & FrameRight)
                painter.drawLine(r.topRight(), r.bottomRight());
            if (item.frame & FrameBottom)
                painter.drawLine(r.bottomLeft(), r.bottomRight());
            break;
        }
        case TemplateObject::Kind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case TemplateObject::Kind::Rect:
            painter.drawRect(r);
            break;
        case TemplateObject::Kind::Picture: {
            // A laid out report's pictures are decoded already; a page made of a template's objects
            // alone (the designer's) decodes a picture whose size is known before decoding.
            const QImage image =
                item.image.isNull() && !item.picture.isEmpty() ? readPicture(item.picture) : item.image;
            if (!image.isNull())
                painter.drawImage(r, image);
            break;
        }
        case TemplateObject::Kind::Barcode: {
            const std::optional<BarcodeType> type = barcodeTypeFromName(item.barcodeType);
            drawBarcode(painter, r, type.value_or(BarcodeType::Code128), item.text, item.barcodeText);
            break;
        }
        }
    }
    painter.restore();
}

QSize pageSizeAt(const PreparedReport &report, double dpi)
{
    return QSize(qRound(report.pageSize.width() * dpi / 25.4), qRound(report.pageSize.height() * dpi / 25.4));
}

QImage pageImage(const PreparedReport &report, int page, double dpi)
{
    const QSize size = pageSizeAt(report, dpi);
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    if (page >= 0 && page < report.pages.size()) {
        QPainter painter(&image);
        paintPage(painter, report.pages[page], dpi);
    }
    return image;
}

QImage pageImage(const PreparedReport &report, int page, double dpi, const QRect &part)
{
    const QRect shown = part & QRect(QPoint(0, 0), pageSizeAt(report, dpi));
    QImage image(shown.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    if (!shown.isEmpty() && page >= 0 && page < report.pages.size()) {
        // Shifted by whole pixels, the part shows the pixels of the whole page's image (a slanting
        // line that the part's edge cuts may differ by a level of its antialiasing).
        QPainter painter(&image);
        painter.translate(-shown.topLeft());
        painter.setClipRect(shown);
        paintPage(painter, report.pages[page], dpi);
    }
    return image;
}

QPageLayout pageLayoutOf(const PreparedReport &report)
{
    const QSizeF size = report.pageSize;
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

bool paintPages(const PreparedReport &report, QPagedPaintDevice &device, double dpi)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, report.pages[i], dpi);
    }
    return painter.end();
}

void writePdf(const PreparedReport &report, const QString &file)
{
    // Written in memory first: the text maps are corrected before the file exists.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageLayout(pageLayoutOf(report));
        if (!paintPages(report, writer, writer.resolution()))
            fail(QStringLiteral("无法写入文件：") + file);
    }
    QByteArray pdf = buffer.data();
    PdfToUnicode::repair(pdf);
    writeFile(file, pdf);
}

QStringList jpegFiles(const PreparedReport &report, const QString &file)
{
    if (report.pages.size() == 1)
        return {file};
    const QFileInfo info(file);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    QStringList files;
    for (int i = 0; i < report.pages.size(); ++i)
        files << info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_%1.").arg(i + 1) + suffix;
    return files;
}

QStringList writeJpeg(const PreparedReport &report, const QString &file)
{
    const QStringList files = jpegFiles(report, file);
    WholeFileSet set;
    for (int i = 0; i < files.size(); ++i) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!pageImage(report, i, ReportCost::kJpegDpi).save(&buffer, "JPG", 90))
            fail(QStringLiteral("无法生成图片：") + files[i]);
        if (!set.add(files[i], jpeg))
            fail(set.errorText());
    }
    if (!set.commit())
        fail(set.errorText());
    return files;
}

void writeHtml(const PreparedReport &report, const QString &file)
{
    int columns = 0;
    const std::vector<SheetPage> pages = sheetPages(report, columns);
    checkTableCells(pages, columns);
    StreamedFile out(file);
    QByteArray &html = out.buffer();
    html += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    for (const SheetPage &page : pages) {
        html += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n";
        for (const SheetRow &row : page) {
            html += "<tr>";
            forEachCell(row, columns, [&](int, const QString &text) {
                html += "<td>";
                html += text.toHtmlEscaped().toUtf8();
                html += "</td>";
                out.pass();
            });
            html += "</tr>\n";
        }
        html += "</table><br>\n";
    }
    html += "</body></html>\n";
    out.commit();
}

void writeRtf(const PreparedReport &report, const QString &file)
{
    // Rows of text with a tab between columns, a blank cell as an empty field; every character
    // beyond ASCII as its Unicode escape, written straight into the bytes.
    const auto escape = [](QByteArray &rtf, const QString &text) {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == u'\\' || u == u'{' || u == u'}') {
                rtf += '\\';
                rtf += char(u);
            } else if (u < 128) {
                rtf += char(u);
            } else {
                rtf += "\\u";
                rtf += QByteArray::number(qint16(u));
                rtf += '?';
            }
        }
    };
    int columns = 0;
    const std::vector<SheetPage> pages = sheetPages(report, columns);
    checkTableCells(pages, columns);
    StreamedFile out(file);
    QByteArray &rtf = out.buffer();
    rtf += "{\\rtf1\\ansi\\deff0\n";
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            rtf += "\\page\n";
        for (const SheetRow &row : pages[p]) {
            forEachCell(row, columns, [&](int column, const QString &text) {
                if (column > 0)
                    rtf += "\\tab ";
                escape(rtf, text);
                out.pass();
            });
            rtf += "\\par\n";
        }
    }
    rtf += "}\n";
    out.commit();
}

void writeXls(const PreparedReport &report, const QString &file)
{
    int columns = 0;
    std::vector<SheetRow> rows;
    for (SheetPage &page : sheetPages(report, columns))
        std::move(page.begin(), page.end(), std::back_inserter(rows));
    const QString problem = XlsSizeProblem(QStringLiteral("报表"), qint64(rows.size()), XlsWriter::kMaxRows, columns);
    if (!problem.isEmpty())
        fail(problem);
    XlsWriter writer(QStringLiteral("Report"));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (const auto &[column, cell] : rows[r]) {
            if (cell.number)
                writer.setNumber(int(r), column, double(cell.number->value.units()) / double(Decimal::kUnit),
                                 cell.number->decimals);
            else
                writer.setText(int(r), column, cell.text);
        }
    writer.save(file);
}

} // namespace ReportRenderer

#pragma once

#include "engine/printing/ReportLayout.h"

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

// Paints prepared pages; every output (screen, printer, PDF, images) goes through paintPage.
// Printing itself (QPrinter) is the windows' side: ReportPrinting.
namespace ReportRenderer {

// Paints a page with its top left corner at the painter's origin, on a device of that resolution.
// A painter that clips skips the items that lie wholly outside its clip.
void paintPage(QPainter &painter, const PreparedPage &page, double dpi);
// The page as an image on white paper.
QImage pageImage(const PreparedReport &report, int page, double dpi);
// The part of that image (its pixels, clipped to the page's), painted alone: a part of a large
// page zoomed in costs what the part shows.
QImage pageImage(const PreparedReport &report, int page, double dpi, const QRect &part);
// The page's size in pixels at that resolution.
QSize pageSizeAt(const PreparedReport &report, double dpi);
// The paper of the report's pages, without margins.
QPageLayout pageLayoutOf(const PreparedReport &report);
// Paints every page on a device whose paper is already set, one page of it each; false when
// the device could not be started or finished.
bool paintPages(const PreparedReport &report, QPagedPaintDevice &device, double dpi);

// Exports; each throws std::runtime_error with the reason when the file cannot be written whole
// (a file it was replacing then keeps its old bytes).
void writePdf(const PreparedReport &report, const QString &file);
// One JPEG a page: the file name itself for one page, else name_1.jpg, name_2.jpg, ... The pages
// are put in place all or none: a failure leaves every file of those names as it was.
QStringList writeJpeg(const PreparedReport &report, const QString &file);
// The files writeJpeg writes for the report under that name.
QStringList jpegFiles(const PreparedReport &report, const QString &file);
// The texts of every page in reading order, as a table per page (HTML) or rows (RTF), written as
// they go. Every row is padded to the report's columns (a column for each left edge of its text
// objects); a report whose rows times columns come to more than kMaxTableCells is refused before
// the file is touched ("报表的表格有 112500000 个单元格（5000 列），超出导出的上限 4194304 个").
inline constexpr qint64 kMaxTableCells = 4 * 1024 * 1024;
void writeHtml(const PreparedReport &report, const QString &file);
void writeRtf(const PreparedReport &report, const QString &file);
// One worksheet, page after page: a row for each height at which text objects show something,
// a column for each left edge of the report's text objects, so every value stands under its
// header and a blank stays a blank cell; a text showing one number is a number cell showing
// its decimals. A report with more rows or columns than a sheet holds is refused before the
// file is touched ("报表有 70000 行，超出 .xls 工作表的上限 65536 行").
void writeXls(const PreparedReport &report, const QString &file);

} // namespace ReportRenderer

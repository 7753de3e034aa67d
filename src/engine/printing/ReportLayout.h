#pragma once

#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportJob.h"
#include "engine/printing/ReportTemplate.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// The font of a template object, its Chinese in the program's face (ChineseFont).
QFont qFontOf(const TemplateFont &font);

// One thing to draw on a prepared page, at its place on the page (millimetres from the paper's
// top left corner), with its text already evaluated.
struct PageItem {
    TemplateObject::Kind kind = TemplateObject::Kind::Text;
    QRectF rect;
    QString text; // text objects: what prints; barcodes: their data
    // A text object that shows one number and nothing else: that number, which an export writes
    // as a number rather than as its text.
    std::optional<ShownNumber> number;
    TemplateFont font;
    int alignment = 0x81;
    bool wordWrap = false;
    int frame = FrameNone;
    double lineWidth = 0.2;
    QByteArray picture;
    // A picture decoded once by its layout, shared by every place and every output that draws it
    // (painting decodes `picture` only when this is null).
    QImage image;
    QString barcodeType;
    bool barcodeText = true;

    // The object as drawn with its band's top left corner at origin (millimetres on the page),
    // with its text as written (as far as its frame shows it) or none.
    static PageItem of(const TemplateObject &object, QPointF origin, bool withText = true);
};

struct PreparedPage {
    QList<PageItem> items;
};

// A report laid out once, painted the same way on every output.
struct PreparedReport {
    QSizeF pageSize; // millimetres
    QList<PreparedPage> pages;
};

// Values a template reads besides its datasets: "SumRow", "RecordCount", the report period and
// the company's data, and the two functions it may call.
struct ReportEnvironment {
    QHash<QString, QString> texts; // upper-case name -> text (company data)
    int sumRow = 10;
    // SmallToBig(amount): the amount in Chinese capitals; GetDepotName(id): a department's name.
    std::function<QString(const ReportValue &)> smallToBig;
    std::function<QString(int)> depotName;

    // The settings' company data, MoneyToChinese and the data module's department names.
    static ReportEnvironment standard();
};

// The characters of text one run of a report may work out, all its objects' texts in both passes
// of its layout together (a printed document holds a few hundred thousand): a template repeating
// a long format over many small objects must not take gigabytes.
inline constexpr qsizetype kMaxReportText = 16 * 1024 * 1024;

// What laying a report out, painting its pages and exporting them may cost, in units of about a
// microsecond of the slowest work of each kind (measured in Release, see bench/print_bench's
// CostOfTheWorstReports): what its pages show, not what its texts hold. A report of many data rows
// legitimately shows more, so the bound grows with the rows.
namespace ReportCost {
inline constexpr qint64 kBase = 1000000;
inline constexpr qint64 kPerRow = 8000;
// Each thing shown, painted on the screen and into the PDF and the JPEG images and written to the
// three table exports: a character (as if each were a font run of its own), a character of a
// growing text measured, an object placed (its frame lines), a barcode and each character of its
// data (data a barcode cannot encode shows as one line of text scaled into its box, shaped whole),
// a picture by the pixels it is held at once (scaled to what it is drawn at, embedded in the PDF
// once; decoding it counts against kMaxReportPicturePixels alone) and by the pixels it is drawn
// over wherever it is placed, a page by its area (a page of A4's area rasterised and
// compressed as a JPEG; each A4 of area beyond the first costs more, as images that large are
// fresh memory touched page by page) and at least what any page costs (a page of the PDF, a JPEG
// file).
inline constexpr qint64 kShownChar = 4;
inline constexpr qint64 kMeasuredChar = 3;
// A character of a script other than Latin and those of the Chinese face (Chinese, kana, Hangul),
// shown or measured, besides kShownChar or kMeasuredChar: shaped by rules of its own, each change
// of script a run of its own, often from another font.
inline constexpr qint64 kOtherScriptChar = 4;
// A family name the run had not met: resolved to an installed family (ChineseFont::installedFamily).
inline constexpr qint64 kFamilyName = 300;
// A font (family, size, style) showing a script no installed font draws (ChineseFont::
// searchedInVain): every installed font is loaded and refused, on each output; once a run for each
// such font and script.
inline constexpr qint64 kSearchInVain = 500000;
// Expressions worked out: so many terms (each value, name, operation and call, every row of a SUM
// or COUNT again) a unit.
inline constexpr qint64 kTermsPerUnit = 2;
// Each template text and expression read, once a run: so many of its terms a unit.
inline constexpr qint64 kTermsReadPerUnit = 1;
inline constexpr qint64 kItem = 40;
// A row placed by a detail band, of the data or padding, by each band that goes over the rows,
// whatever the band holds.
inline constexpr qint64 kRowPlaced = kItem;
inline constexpr qint64 kBarcode = 2000;
inline constexpr qint64 kBarcodeChar = 40;
// A barcode's bars are filled over the area it is drawn over, at every resolution that rasterises
// it (see kDrawnPixelsPerMm2): so many of those pixels a unit (a barcode over a whole A4 page took
// 18.7 ms to paint and export, 14.6 million such pixels).
inline constexpr qint64 kBarcodeDrawnPixelsPerUnit = 768;
inline constexpr qint64 kPixelsPerUnit = 16;
inline constexpr qint64 kA4Page = 40000;
inline constexpr qint64 kA4BeyondTheFirst = 100000;
inline constexpr qint64 kPage = 2500;
// A page that detail rows start is what the data asks for: its rows pay for it, up to what a page
// of A3 (the largest paper office printers take) costs, a page for each detail band that prints
// the row (each copy of the lines). Only a larger page's excess is paid from the run's bound, so a
// template cannot make much from few rows by its paper alone.
inline constexpr qint64 kPageOfRows = kA4Page + kA4BeyondTheFirst;
// The copies of the lines a printed form carries (the customer's, a stub, the warehouse's and the
// accountant's): a row pays for the pages of at most so many detail bands that print it. Pages
// that more bands start for it are paid from the run's bound like any other, so that a band's
// pages cannot come for free as many times over as a template has bands.
inline constexpr int kCopiesOfTheLines = 4;

// The resolutions pages are rasterised at: the preview at its zoom (at most kLargestZoom, where it
// paints only what its window shows) and the JPEG export.
inline constexpr double kScreenDpi = 96;
inline constexpr double kLargestZoom = 4;
inline constexpr double kJpegDpi = 150;
// A picture is drawn over its area on the screen at the usual and the largest zoom and in the
// JPEG, however few its own pixels: the pixels of a square millimetre at those resolutions.
inline constexpr double kDrawnPixelsPerMm2 =
    (kScreenDpi * kScreenDpi * (1 + kLargestZoom * kLargestZoom) + kJpegDpi * kJpegDpi) / (25.4 * 25.4);
inline constexpr qint64 kDrawnPixelsPerUnit = 128;
} // namespace ReportCost

// The most pixels the pictures of one run may decode, all of them together: what decoding them
// costs, once a run, however many rows the document has (a camera's photo has 12 to 24 million).
inline constexpr qint64 kMaxReportPicturePixels = 32 * 1024 * 1024;

// A laid out picture is held at no more pixels than its largest place shows at this resolution:
// what a printer needs of a photo (the JPEG export draws at half of it, the preview at its largest
// zoom a little enlarged), so that a picture over a whole A4 is held at 8.7 million pixels.
inline constexpr double kHeldPictureDpi = 300;

// A template's picture decoded, when its header declares its size and that size is at most
// maxPixels; else a null image (a format whose size shows only once it is decoded whole is not
// decoded at all).
QImage readPicture(const QByteArray &bytes, qint64 maxPixels = kMaxReportPicturePixels);

// What a text object shows of a text in a frame of that size (millimetres): the text itself when
// it could fit, else only its first lines, as many as can reach the frame (painting lays out no
// more, whatever the vertical alignment), and of each line the part that can reach it (at its
// start, middle or end as the horizontal alignment places it); the rest is cut where it leaves the
// frame. Painting clips a text to its frame, so what shows stays as it was. The bound takes no
// character narrower than a tenth of the font's size and no line lower than half of it, so a text
// that fits is never cut.
QString textShownIn(const QString &text, const TemplateFont &font, QSizeF frame, int alignment, bool wordWrap);

// Lays the template out on the data: title and page header, the master band on the current
// master row, column headers on every page, the detail band once per "从表" row (padded with
// empty rows up to its pad-to value, at most its rows a page, its columns across), the summary,
// and the page footer at the foot of every page. Throws TemplateError naming the object and the
// expression that failed, for a pad-to value over 10,000 rows, for an object's text longer than
// kMaxExpandedText, for more than kMaxReportText characters of text in all, for a picture whose
// header does not declare its size, for pictures of more than kMaxReportPicturePixels pixels in all
// for pages that would cost more than ReportCost::kBase + kPerRow a detail row (the first page
// each detail band that places something for a row starts for it paid by the row, see
// kPageOfRows, and each row placed by each detail band paid for),
// for paper whose margins leave nothing to print on (pageProblem) and for bands printed on every
// page that leave no room for the band to follow them, at their designed heights
// (fixedBandsProblem) or as filled. Each text and expression is read once a run and paid for
// when read. Each picture is decoded once into its items' image,
// scaled down to what its largest place shows at kHeldPictureDpi. Each text keeps what its
// frame shows (textShownIn); a growing text grows to the printable height of the page at most.
// Why the bands printed on every page (the page headers and footers, and the column headers above
// detail rows) leave no room, at their designed heights, for a master, detail or summary band
// that must follow them on a page of its own; empty when they leave room. A band taller than the
// printable height itself is not theirs to make room for: it prints cut, as on any page.
QString fixedBandsProblem(const ReportTemplate &report);

PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data,
                            const ReportEnvironment &environment = ReportEnvironment::standard());

#pragma once

#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportJob.h"
#include "engine/printing/ReportTemplate.h"

#include <QFont>
#include <QHash>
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
// a picture by its pixels, a page of A4's area by its area (rasterised and compressed as a JPEG).
inline constexpr qint64 kShownChar = 4;
inline constexpr qint64 kMeasuredChar = 3;
inline constexpr qint64 kItem = 40;
inline constexpr qint64 kBarcode = 2000;
inline constexpr qint64 kBarcodeChar = 40;
inline constexpr qint64 kPixelsPerUnit = 16;
inline constexpr qint64 kA4Page = 40000;
} // namespace ReportCost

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
// kMaxExpandedText, for more than kMaxReportText characters of text in all and for pages that
// would cost more than ReportCost::kBase + kPerRow a detail row. Each text keeps what its
// frame shows (textShownIn); a growing text grows to the printable height of the page at most.
PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data,
                            const ReportEnvironment &environment = ReportEnvironment::standard());

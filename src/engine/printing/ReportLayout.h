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
    // its text as written.
    static PageItem of(const TemplateObject &object, QPointF origin);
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

// The characters of text one layout of a report may work out, all its objects' texts together
// (a printed document holds a few hundred thousand): a template repeating a long format over
// many small objects must not take gigabytes.
inline constexpr qsizetype kMaxReportText = 16 * 1024 * 1024;

// Lays the template out on the data: title and page header, the master band on the current
// master row, column headers on every page, the detail band once per "从表" row (padded with
// empty rows up to its pad-to value, at most its rows a page, its columns across), the summary,
// and the page footer at the foot of every page. Throws TemplateError naming the object and the
// expression that failed, for a pad-to value over 10,000 rows, for an object's text longer than
// kMaxExpandedText and for more than kMaxReportText characters of text in all.
PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data,
                            const ReportEnvironment &environment = ReportEnvironment::standard());

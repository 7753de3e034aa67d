#include "engine/printing/ReportLayout.h"

#include "engine/core/ChineseFont.h"
#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportValue.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QSet>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

const QString kMaster = QStringLiteral("主表");
const QString kDetail = QStringLiteral("从表");

// Text is measured at a fixed resolution, so a report lays out alike on every output.
constexpr double kMeasureDpi = 300;

// The most rows a detail band is padded to.
constexpr qint64 kMaxPadTo = 10000;

double pxToMm(double px)
{
    return px * 25.4 / kMeasureDpi;
}

double mmToPx(double mm)
{
    return mm * kMeasureDpi / 25.4;
}

// The height a wrapped text needs in a width, millimetres.
double textHeight(const QString &text, const TemplateFont &font, double widthMm, int alignment)
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(int(kMeasureDpi / 0.0254));
        image.setDotsPerMeterY(int(kMeasureDpi / 0.0254));
        return image;
    }();
    const QFontMetricsF metrics(qFontOf(font), &device);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, mmToPx(widthMm), 1e7), alignment | Qt::TextWordWrap, text);
    return pxToMm(bounds.height()) + 0.5;
}

// The narrowest character and the lowest line a text can have, in ems of its font: generous, so
// that a text that fits its frame is never cut (the narrowest real advances are about 0.25 em,
// real lines above 1 em).
constexpr double kNarrowestAdvanceEm = 0.1;
constexpr double kLowestLineEm = 0.5;

// The ranges of `count` characters kept when `keep` of them can show at the start, in the middle
// (as many dropped before as after, so a centred line stays where it was) or at the end.
struct ShownAt {
    bool start = false, middle = false, end = false;
};
QList<std::pair<qsizetype, qsizetype>> keptRanges(qsizetype count, qsizetype keep, ShownAt at)
{
    if (count <= keep)
        return {{0, count}};
    QList<std::pair<qsizetype, qsizetype>> ranges;
    if (at.start)
        ranges.append({0, keep});
    if (at.middle) {
        const qsizetype dropped = qMax<qsizetype>(0, (count - keep) / 2 - 1);
        ranges.append({dropped, count - dropped});
    }
    if (at.end)
        ranges.append({count - keep, count});
    std::sort(ranges.begin(), ranges.end());
    QList<std::pair<qsizetype, qsizetype>> merged;
    for (const auto &range : ranges) {
        if (!merged.isEmpty() && range.first <= merged.last().second)
            merged.last().second = qMax(merged.last().second, range.second);
        else
            merged.append(range);
    }
    return merged;
}

// The characters of a line kept where it may show; a cut never splits a surrogate pair.
void appendKept(QString &out, QStringView line, qsizetype keep, ShownAt at)
{
    for (auto [from, to] : keptRanges(line.size(), keep, at)) {
        if (from > 0 && line[from].isLowSurrogate())
            --from;
        if (to < line.size() && line[to].isLowSurrogate())
            ++to;
        out += line.mid(from, to - from);
    }
}

bool hasRightToLeft(QStringView line)
{
    for (const QChar c : line) {
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

class RunBudget;

// A band's height for a row that grows nothing: its own, or as far as its objects reach.
double designedHeight(const TemplateBand &band)
{
    double height = band.height;
    for (const TemplateObject &o : band.objects)
        height = qMax(height, o.rect.bottom());
    return height;
}

QString millimetres(double mm)
{
    return QString::number(std::round(mm * 10) / 10, 'f', std::abs(mm - std::round(mm)) < 0.05 ? 0 : 1);
}

// Why the bands every page repeats (fixed: each kind and height) leave no room on the printable
// height for a band of `needed` height of kind `needing` (none: for anything at all).
QString noRoomMessage(const QList<std::pair<TemplateBand::Kind, double>> &fixed, double printable,
                      std::optional<TemplateBand::Kind> needing, double needed)
{
    QStringList bands;
    double total = 0;
    for (const auto &[kind, height] : fixed) {
        bands << QStringLiteral("%1（%2 毫米）").arg(bandKindName(kind), millimetres(height));
        total += height;
    }
    const QString lacking =
        needing ? QStringLiteral("放不下高 %1 毫米的%2区").arg(millimetres(needed), bandKindName(*needing))
                : QStringLiteral("没有给其他区域留下位置");
    // In lines a message box can show beside each other.
    return QStringLiteral("每页都要打印的%1共高 %2 毫米，\n页面的可打印高度（纸高减去上下边距）只有 %3 毫米，%4。\n"
                          "请在报表设计中减小这些区域的高度、区域中对象的位置或页边距")
        .arg(bands.join(QStringLiteral("、")), millimetres(total), millimetres(printable), lacking);
}

class LayoutContext : public ExpressionContext {
public:
    // The run's budget pays for the terms its expressions work out.
    LayoutContext(const ReportData &data, const ReportEnvironment &environment, RunBudget &budget)
        : m_data(data), m_environment(environment), m_budget(budget)
    {
    }

    int detailRow = -1;
    int line = 0;
    int page = 1;
    int pages = 0;

    std::optional<ReportValue> field(const QString &dataset, const QString &name, std::optional<int> row) const override
    {
        const bool master = dataset.compare(kMaster, Qt::CaseInsensitive) == 0;
        const bool detail = dataset.compare(kDetail, Qt::CaseInsensitive) == 0;
        if (detail || (!master && m_data.detail.columnIndex(name) >= 0)) {
            if (m_data.detail.columnIndex(name) < 0)
                return std::nullopt;
            const int r = row.value_or(detailRow);
            if (r < 0 || r >= m_data.detail.rowCount())
                return ReportValue();
            return ReportValue::fromVariant(m_data.detail.value(r, name));
        }
        if (m_data.master.columnIndex(name) < 0)
            return std::nullopt;
        const int r = row.value_or(m_data.masterRow);
        if (r < 0 || r >= m_data.master.rowCount())
            return ReportValue();
        return ReportValue::fromVariant(m_data.master.value(r, name));
    }

    int rowCount(const QString &dataset) const override
    {
        return dataset.compare(kMaster, Qt::CaseInsensitive) == 0 ? qMin(1, m_data.master.rowCount())
                                                                  : m_data.detail.rowCount();
    }

    std::optional<ReportValue> variable(const QString &name) const override
    {
        const QString key = name.toUpper();
        if (key == QLatin1String("SUMROW"))
            return ReportValue(Decimal::fromInt(m_environment.sumRow));
        if (key == QLatin1String("RECORDCOUNT"))
            return ReportValue(Decimal::fromInt(m_data.detail.rowCount()));
        if (key == QLatin1String("DBEGINDATE"))
            return ReportValue(m_data.beginDate);
        if (key == QLatin1String("DENDDATE"))
            return ReportValue(m_data.endDate);
        const auto it = m_environment.texts.constFind(key);
        if (it != m_environment.texts.constEnd())
            return ReportValue(*it);
        return std::nullopt;
    }

    std::optional<ReportValue> callUserFunction(const QString &name, const QList<ReportValue> &args) const override
    {
        if (args.size() != 1)
            return std::nullopt;
        if (name.compare(QLatin1String("SmallToBig"), Qt::CaseInsensitive) == 0 && m_environment.smallToBig)
            return ReportValue(m_environment.smallToBig(args[0]));
        if (name.compare(QLatin1String("GetDepotName"), Qt::CaseInsensitive) == 0 && m_environment.depotName) {
            const Decimal id = args[0].toDecimal().value_or(Decimal());
            return ReportValue(m_environment.depotName(int(id.units() / Decimal::kUnit)));
        }
        return std::nullopt;
    }

    int lineNumber() const override { return line; }
    int pageNumber() const override { return page; }
    int totalPages() const override { return pages; }

    void workedOut(int terms) const override;

    // The data stays as it is for the whole pass.
    AggregateValues *aggregateValues() const override { return &m_aggregates; }

private:
    const ReportData &m_data;
    const ReportEnvironment &m_environment;
    RunBudget &m_budget;
    mutable qint64 m_termsUnpaid = 0; // fewer than ReportCost::kTermsPerUnit
    mutable AggregateValues m_aggregates;
};

// What a run may still spend; one for both passes of a layout.
class RunBudget {
public:
    explicit RunBudget(qint64 cost) : m_costLeft(cost) {}

    qsizetype textLeft = kMaxReportText;
    // The family names the run's texts named, and its fonts that searched every installed font in
    // vain for the characters of a script: each is paid for once a run.
    QSet<QString> familyNames;
    QSet<QString> searchesInVain;
    qint64 picturePixelsLeft = kMaxReportPicturePixels;

    void spend(qint64 units)
    {
        if (units > m_costLeft)
            refuse();
        m_costLeft -= units;
    }
    // Units a later pass will spend: refused as soon as they pass what is left.
    void plan(qint64 units)
    {
        m_planned += units;
        if (m_planned > m_costLeft)
            refuse();
    }

    // The run's texts and expressions, each read once and paid for when read (reading one costs
    // more than working it out). They stay for the whole run, so that the aggregates a pass keeps
    // stay where they were kept and a template's texts never pile up.
    const ParsedText &text(const QString &source) { return read(m_texts, source); }
    const ReportExpression &expression(const QString &source) { return read(m_expressions, source); }

private:
    template<typename Parsed>
    const Parsed &read(std::unordered_map<QString, Parsed> &kept, const QString &source)
    {
        auto found = kept.find(source);
        if (found == kept.end()) {
            found = kept.emplace(source, Parsed::parse(source)).first;
            spend(1 + found->second.terms() / ReportCost::kTermsReadPerUnit);
        }
        return found->second;
    }

    [[noreturn]] static void refuse()
    {
        throw TemplateError(QStringLiteral("报表的页面内容过多（文本、对象、图片和页数超过一次能生成的上限），"
                                           "不能生成。请检查报表格式中对象的文本、数量、图片和每页行数"));
    }

    qint64 m_costLeft;
    qint64 m_planned = 0;
    std::unordered_map<QString, ParsedText> m_texts;
    std::unordered_map<QString, ReportExpression> m_expressions;
};

void LayoutContext::workedOut(int terms) const
{
    m_termsUnpaid += terms;
    m_budget.spend(m_termsUnpaid / ReportCost::kTermsPerUnit);
    m_termsUnpaid %= ReportCost::kTermsPerUnit;
}

// Scripts drawn at the cost of Latin: Chinese and the scripts the program's Chinese face draws
// with it, and the characters that take the script around them.
bool costsAsLatin(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

constexpr double kA4Area = 210.0 * 297.0;

class Layout {
public:
    // counting: the first pass, which finds how many pages there are and needs only heights.
    Layout(const ReportTemplate &report, LayoutContext &context, RunBudget &budget, bool counting)
        : m_context(context), m_budget(budget), m_counting(counting)
    {
        const QSizeF size = report.page.size();
        m_result.pageSize = size;
        m_left = report.page.margins.left();
        m_top = report.page.margins.top();
        m_width = size.width() - m_left - report.page.margins.right();
        m_bottom = size.height() - report.page.margins.bottom();
        // Every page looks up the bands it repeats, which a template may hide among thousands.
        for (const TemplateBand &band : report.bands)
            m_bandsOfKind[std::size_t(band.kind)] << &band;
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::PageFooter))
            m_footerHeight += band->height;
        const double a4s = size.width() * size.height() / kA4Area;
        m_pageCost = qMax<qint64>(ReportCost::kPage, qint64(qMin(a4s, 1.0) * ReportCost::kA4Page +
                                                            qMax(a4s - 1, 0.0) * ReportCost::kA4BeyondTheFirst));
        for (const TemplateBand &band : report.bands)
            for (const TemplateObject &o : band.objects)
                if (o.kind == TemplateObject::Kind::Picture && !o.picture.isEmpty()) {
                    QSizeF &largest = m_largestPlace[o.picture];
                    largest = largest.expandedTo(o.rect.normalized().size());
                }
    }

    PreparedReport run()
    {
        startPage();
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::Title))
            place(*band, false);
        placeRepeated(TemplateBand::Kind::PageHeader, nullptr);
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::Master))
            place(*band, false);
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::Detail))
            details(*band);
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::Summary))
            place(*band, false);
        finishPage();
        return m_result;
    }

private:
    // A band filled for one row: how much each growing text grows, with its text, and the height.
    struct Filled {
        QList<double> growth;
        QList<QString> texts; // growing texts as worked out, empty for the others
        QList<std::optional<ShownNumber>> numbers;
        double height = 0;
        int page = 0; // the page it was worked out on
    };
    struct FilledBand {
        const TemplateBand *band;
        Filled filled;
    };

    const QList<const TemplateBand *> &bandsOf(TemplateBand::Kind kind) const
    {
        return m_bandsOfKind[std::size_t(kind)];
    }

    // What the layout pass pays for the pages and rows it places; the counting pass pays its own
    // small share and makes sure the layout pass can pay, so that pages and rows without end are
    // refused before either pass makes them.
    void payForPlacing(qint64 units)
    {
        if (m_counting) {
            m_budget.spend(1);
            m_budget.plan(units);
        } else {
            m_budget.spend(units);
        }
    }

    // forRow: the data row a detail band starts a page for. The row pays for the first page each
    // band starts for it (up to ReportCost::kPageOfRows), in at most ReportCost::kCopiesOfTheLines
    // bands, so every copy of the lines a form carries prints as one does; a page it moves on to
    // again within a band, and the pages of the bands past those, are paid from the run's budget.
    void startPage(int forRow = -1)
    {
        // A band goes over its rows in order: a row started a page in it already only if it was
        // the last to.
        bool paidByTheRow = false;
        if (forRow > m_lastRowToStartAPage) {
            m_lastRowToStartAPage = forRow;
            if (std::size_t(forRow) >= m_bandsPaidForByRow.size())
                m_bandsPaidForByRow.resize(std::size_t(forRow) + 1, 0);
            quint8 &paid = m_bandsPaidForByRow[std::size_t(forRow)];
            paidByTheRow = paid < ReportCost::kCopiesOfTheLines;
            if (paidByTheRow)
                ++paid;
        }
        payForPlacing(m_pageCost - (paidByTheRow ? qMin(m_pageCost, ReportCost::kPageOfRows) : 0));
        m_result.pages.append(PreparedPage{});
        m_context.page = int(m_result.pages.size());
        m_y = m_top;
    }
    void finishPage()
    {
        double y = m_bottom - m_footerHeight;
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::PageFooter)) {
            put(*band, fill(*band, false), y, m_left, false);
            y += band->height;
        }
    }

    // The bands of a kind filled on the current page, one under another.
    QList<FilledBand> filledBands(TemplateBand::Kind kind) const
    {
        QList<FilledBand> filled;
        for (const TemplateBand *band : bandsOf(kind))
            filled.append({band, fill(*band, false)});
        return filled;
    }
    void putBands(const QList<FilledBand> &bands)
    {
        for (const FilledBand &b : bands) {
            put(*b.band, b.filled, m_y, m_left, false);
            m_y += b.filled.height;
        }
    }
    static double heightOf(const QList<FilledBand> &bands)
    {
        double height = 0;
        for (const FilledBand &b : bands)
            height += b.filled.height;
        return height;
    }

    // Whether that much more fits on the current page above the page footers; anything fits at
    // the top of a page, where it would fit no better on the next.
    bool fits(double height) const { return m_y + height <= m_bottom - m_footerHeight + 1e-6 || m_y <= m_top + 1e-6; }

    // The bands of a kind repeated at the top of every page below what the current page holds, or
    // a new page, which places them, when they do not fit; needing: the band to follow them.
    void placeRepeated(TemplateBand::Kind kind, const TemplateBand *needing, int forRow = -1)
    {
        const QList<FilledBand> bands = filledBands(kind);
        if (fits(heightOf(bands)))
            putBands(bands);
        else
            newPage(m_inDetails, needing, forRow);
    }

    // A new page with the bands repeated at its top (the page headers, and the column headers
    // while detail rows print), placed as they come whatever their height: a page break there
    // could only lead to another. Refused when they and the page footers leave no room for the
    // band to follow them as it is designed, unless that band is taller than the printable height
    // itself (it prints cut, as it would on any page).
    void newPage(bool withColumnHeaders, const TemplateBand *needing, int forRow = -1)
    {
        finishPage();
        startPage(forRow);
        QList<FilledBand> repeated = filledBands(TemplateBand::Kind::PageHeader);
        if (withColumnHeaders)
            repeated << filledBands(TemplateBand::Kind::ColumnHeader);
        putBands(repeated);
        const double needed = needing ? designedHeight(*needing) : 0;
        const double room = m_bottom - m_footerHeight - m_y;
        if (room + 1e-6 >= needed || needed > m_bottom - m_top + 1e-6)
            return;
        QList<std::pair<TemplateBand::Kind, double>> fixed;
        for (const FilledBand &b : repeated)
            fixed.append({b.band->kind, b.filled.height});
        for (const TemplateBand *band : bandsOf(TemplateBand::Kind::PageFooter))
            fixed.append({band->kind, band->height});
        throw TemplateError(
            noRoomMessage(fixed, m_bottom - m_top, needing ? std::optional(needing->kind) : std::nullopt, needed));
    }

    // Places a band at the current height, on a new page when it does not fit.
    void place(const TemplateBand &band, bool empty, double x = -1)
    {
        const Filled filled = fill(band, empty);
        if (!fits(filled.height))
            newPage(m_inDetails, &band);
        put(band, filled, m_y, x < 0 ? m_left : x, empty);
        m_y += filled.height;
    }

    void details(const TemplateBand &band)
    {
        const int rows = m_context.rowCount(band.dataset.isEmpty() ? kDetail : band.dataset);
        int padded = rows;
        if (!band.padTo.trimmed().isEmpty()) {
            const ReportValue pad = evaluate(band.padTo, QStringLiteral("pad-to"));
            const qint64 to = pad.toDecimal().value_or(Decimal()).units() / Decimal::kUnit;
            // Padding is for a form's fixed number of lines; millions of empty rows would never end.
            if (to > kMaxPadTo)
                throw TemplateError(QStringLiteral("pad-to 的表达式“%1”的值 %2 超过 %3 行")
                                        .arg(excerpt(band.padTo), QString::number(to), QString::number(kMaxPadTo)));
            padded = int(std::max<qint64>(rows, to));
        }
        m_inDetails = true;
        m_lastRowToStartAPage = -1;
        // A band that places nothing for its rows prints none of them: its pages are not theirs.
        const bool printsItsRows = !band.objects.isEmpty();
        placeRepeated(TemplateBand::Kind::ColumnHeader, &band, rows > 0 && printsItsRows ? 0 : -1);
        const int across = qMax(1, band.columns);
        const double columnWidth = m_width / across;
        int onPage = 0;
        QList<Filled> filled;
        for (int first = 0; first < padded; first += across) {
            // Rows of the data (not padding) that go on to a new page pay for it.
            const int forRow = first < rows && printsItsRows ? first : -1;
            if (band.rowsPerPage > 0 && onPage == band.rowsPerPage) {
                newPage(true, &band, forRow);
                onPage = 0;
            }
            double height = 0;
            filled.clear();
            for (int i = first; i < qMin(first + across, padded); ++i) {
                setRow(i, rows);
                filled << fill(band, i >= rows);
                height = qMax(height, filled.last().height);
            }
            if (!fits(height)) {
                newPage(true, &band, forRow);
                onPage = 0;
            }
            for (int i = first; i < qMin(first + across, padded); ++i) {
                setRow(i, rows);
                put(band, filled[i - first], m_y, m_left + (i - first) * columnWidth, i >= rows);
                // Every pass of a band over the rows pays for each row it places, data or padding,
                // whatever the band holds.
                payForPlacing(ReportCost::kRowPlaced);
            }
            m_y += height;
            ++onPage;
        }
        m_context.detailRow = -1;
        m_context.line = 0;
        m_inDetails = false;
    }

    void setRow(int index, int rows)
    {
        m_context.detailRow = index < rows ? index : -1;
        m_context.line = index < rows ? index + 1 : 0;
    }

    ReportValue evaluate(const QString &expression, const QString &where) const
    {
        try {
            return m_budget.expression(expression).evaluate(m_context);
        } catch (const ExpressionError &e) {
            throw TemplateError(QStringLiteral("%1 的表达式“%2”：%3").arg(where, excerpt(expression), e.message()));
        }
    }
    // Every text worked out counts against the report's bound, the ones measured as well as the
    // ones kept, in both passes: all take the time.
    QString expand(const TemplateObject &object, std::optional<ShownNumber> *shownNumber = nullptr) const
    {
        const bool reportBound = m_budget.textLeft < kMaxExpandedText;
        try {
            QString text =
                m_budget.text(object.text)
                    .expand(m_context, object.format, shownNumber, reportBound ? m_budget.textLeft : kMaxExpandedText);
            m_budget.textLeft -= text.size();
            return text;
        } catch (const ExpandedTextTooLong &) {
            if (reportBound)
                throw TemplateError(
                    QStringLiteral("报表的文本共超过 %1 个字符，不能生成。请检查报表格式中对象的文本和格式")
                        .arg(kMaxReportText));
            throw TemplateError(
                QStringLiteral("对象 %1 的文本超过 %2 个字符").arg(object.nameInMessages()).arg(kMaxExpandedText));
        } catch (const ExpressionError &e) {
            throw TemplateError(QStringLiteral("对象 %1 的表达式“%2”：%3")
                                    .arg(object.nameInMessages(), excerpt(object.text), e.message()));
        }
    }

    // The band for the current row: each growing text worked out and measured as far as a frame
    // of the printable page's height shows it, so it grows to the page at most.
    Filled fill(const TemplateBand &band, bool empty) const
    {
        Filled filled;
        filled.page = m_context.page;
        filled.growth.resize(band.objects.size(), 0.0);
        filled.texts.resize(band.objects.size());
        filled.numbers.resize(band.objects.size());
        if (!empty) {
            const double pageHeight = qMax(0.0, m_bottom - m_top);
            for (int i = 0; i < band.objects.size(); ++i) {
                const TemplateObject &o = band.objects[i];
                if (o.kind != TemplateObject::Kind::Text || !o.canGrow)
                    continue;
                filled.texts[i] = expand(o, &filled.numbers[i]);
                const QString measured =
                    textShownIn(filled.texts[i], o.font, QSizeF(o.rect.width(), pageHeight), Qt::AlignTop, true);
                m_budget.spend(textCost(measured, o.font, ReportCost::kMeasuredChar));
                const double height = qMin(pageHeight, textHeight(measured, o.font, o.rect.width(), o.alignment));
                filled.growth[i] = qMax(0.0, height - o.rect.height());
            }
        }
        filled.height = band.height;
        for (int i = 0; i < band.objects.size(); ++i) {
            const TemplateObject &o = band.objects[i];
            filled.height = qMax(filled.height, o.rect.bottom() + shiftOf(band, filled.growth, o) + filled.growth[i]);
        }
        return filled;
    }
    // What a text costs to show in a font: each character (more for one of a script shaped by
    // rules of its own), a family name the run had not met (resolved to an installed family), and
    // each script the font would search every installed font for in vain, once a run for each font
    // (a barcode's text is drawn at one size, scaled to its box).
    qint64 textCost(const QString &text, const TemplateFont &font, qint64 perCharacter, bool scaled = false) const
    {
        qint64 cost = text.size() * perCharacter;
        if (!m_budget.familyNames.contains(font.family)) {
            m_budget.familyNames.insert(font.family);
            cost += ReportCost::kFamilyName;
        }
        std::bitset<QChar::ScriptCount> met;
        for (qsizetype i = 0; i < text.size(); ++i) {
            char32_t c = text[i].unicode();
            if (c < 0x0370) // Latin and the marks every font has
                continue;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            }
            const QChar::Script script = QChar::script(c);
            if (costsAsLatin(script))
                continue;
            cost += ReportCost::kOtherScriptChar;
            if (met.test(script))
                continue;
            met.set(script);
            if (!ChineseFont::searchedInVain(script))
                continue;
            const QString search = QStringLiteral("%1|%2|%3|%4|%5")
                                       .arg(ChineseFont::installedFamily(font.family))
                                       .arg(scaled ? -1.0 : font.pointSize, 0, 'g', 17)
                                       .arg(int(font.bold))
                                       .arg(int(font.italic))
                                       .arg(int(script));
            if (!m_budget.searchesInVain.contains(search)) {
                m_budget.searchesInVain.insert(search);
                cost += ReportCost::kSearchInVain;
            }
        }
        return cost;
    }

    // Objects below a grown one move down by its growth.
    static double shiftOf(const TemplateBand &band, const QList<double> &growth, const TemplateObject &object)
    {
        double shift = 0;
        for (int i = 0; i < band.objects.size(); ++i)
            if (growth[i] > 0 && band.objects[i].rect.bottom() <= object.rect.top() + 0.01)
                shift = qMax(shift, growth[i]);
        return shift;
    }

    void put(const TemplateBand &band, Filled filled, double y, double x, bool empty)
    {
        if (m_counting) {
            m_budget.spend(band.objects.size());
            return;
        }
        // A band that went on to a new page works its texts out again: they may show its number.
        if (filled.page != m_context.page)
            filled = fill(band, empty);
        PreparedPage &page = m_result.pages.last();
        for (int i = 0; i < band.objects.size(); ++i) {
            const TemplateObject &o = band.objects[i];
            PageItem item = PageItem::of(o, QPointF(x, y + shiftOf(band, filled.growth, o)), false);
            item.rect.setHeight(o.rect.height() + filled.growth[i]);
            qint64 cost = ReportCost::kItem;
            if (o.kind == TemplateObject::Kind::Text) {
                // Frames that reach the band's foot reach its grown foot too.
                if (std::abs(o.rect.bottom() - band.height) < 0.01)
                    item.rect.setBottom(y + filled.height);
                if (!empty) {
                    QString text = o.canGrow ? filled.texts[i] : expand(o, &item.number);
                    if (o.canGrow)
                        item.number = filled.numbers[i];
                    item.text = textShownIn(text, o.font, item.rect.size(), o.alignment, o.wordWrap);
                    cost += textCost(item.text, o.font, ReportCost::kShownChar);
                }
            } else if (o.kind == TemplateObject::Kind::Barcode) {
                if (empty)
                    continue;
                item.text = expand(o);
                cost += ReportCost::kBarcode + textCost(item.text, o.font, ReportCost::kBarcodeChar, true) +
                        drawnPixels(item.rect) / ReportCost::kBarcodeDrawnPixelsPerUnit;
            } else if (o.kind == TemplateObject::Kind::Picture) {
                item.image = picture(o);
                item.picture = QByteArray(); // decoded (or unreadable): painting never decodes it again
                if (!item.image.isNull())
                    cost += drawnPixels(item.rect) / ReportCost::kDrawnPixelsPerUnit;
            }
            m_budget.spend(cost);
            page.items << item;
        }
    }

    // An object's picture, decoded once for the run: the objects of the same bytes share one
    // decode, held at no more pixels than the largest of their places shows at kHeldPictureDpi and
    // paid for by those. Its pixels are counted against kMaxReportPicturePixels before it is
    // decoded, as many as its header declares; a picture whose header declares no size would be
    // decoded whole before its cost were known, and is refused. Bytes that are no picture draw
    // nothing.
    QImage picture(const TemplateObject &o)
    {
        const auto known = m_pictureOf.constFind(&o);
        if (known != m_pictureOf.cend())
            return *known;
        auto same = m_pictures.constFind(o.picture);
        if (same == m_pictures.cend())
            same = m_pictures.insert(o.picture, decode(o));
        m_pictureOf.insert(&o, *same);
        return *same;
    }
    QImage decode(const TemplateObject &o)
    {
        if (o.picture.isEmpty())
            return QImage();
        QBuffer buffer;
        buffer.setData(o.picture);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (!reader.canRead())
            return QImage();
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty())
            throw TemplateError(QStringLiteral("对象 %1 的图片（%2 格式）要解码后才能得知大小，不能生成。"
                                               "请在报表设计中重新插入这张图片")
                                    .arg(o.nameInMessages(), QString::fromLatin1(reader.format())));
        countDecodedPixels(qint64(size.width()) * size.height());
        const QSize held = heldSize(size, m_largestPlace.value(o.picture));
        // Every output draws the pixels held, and the PDF embeds them.
        m_budget.spend(qint64(held.width()) * held.height() / ReportCost::kPixelsPerUnit);
        // A reader that decodes at a smaller scale (JPEG's) never makes the whole picture; any
        // other decodes it whole, and it is scaled down after.
        const bool scaledByReader = held != size && reader.supportsOption(QImageIOHandler::ScaledSize);
        if (scaledByReader)
            reader.setScaledSize(held);
        QImage image = reader.read();
        // A header that declared fewer pixels than its picture holds pays for the rest.
        if (!scaledByReader)
            countDecodedPixels(
                qMax<qint64>(0, qint64(image.width()) * image.height() - qint64(size.width()) * size.height()));
        if (image.isNull())
            return image;
        const QSize shown = heldSize(image.size(), m_largestPlace.value(o.picture));
        m_budget.spend(qMax<qint64>(0, qint64(shown.width()) * shown.height() - qint64(held.width()) * held.height()) /
                       ReportCost::kPixelsPerUnit);
        if (image.size() != shown)
            image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Held and drawn in the painter's own format: 4 bytes a pixel, whatever the file's depth,
        // and no conversion at each of its places.
        if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32_Premultiplied)
            return image;
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
    // A picture's pixels, each way no more than a place of that size (millimetres) shows at
    // kHeldPictureDpi: pictures are drawn stretched over their place.
    static QSize heldSize(QSize pixels, QSizeF place)
    {
        const auto most = [](double mm) { return qMax(1, int(std::ceil(mm * kHeldPictureDpi / 25.4))); };
        return QSize(qMin(pixels.width(), most(place.width())), qMin(pixels.height(), most(place.height())));
    }
    void countDecodedPixels(qint64 pixels)
    {
        if (pixels > m_budget.picturePixelsLeft)
            throw TemplateError(QStringLiteral("报表的图片共超过 %1 万像素，不能生成。请在报表设计中换用较小的图片")
                                    .arg(kMaxReportPicturePixels / 10000));
        m_budget.picturePixelsLeft -= pixels;
    }
    // The pixels a picture is drawn over where it lies on the paper, at every resolution that
    // rasterises it.
    qint64 drawnPixels(const QRectF &rect) const
    {
        const QRectF onPaper = rect.normalized() & QRectF(QPointF(0, 0), m_result.pageSize);
        return qint64(std::ceil(onPaper.width() * onPaper.height() * ReportCost::kDrawnPixelsPerMm2));
    }

    LayoutContext &m_context;
    RunBudget &m_budget;
    const bool m_counting;
    std::array<QList<const TemplateBand *>, std::size_t(TemplateBand::Kind::PageFooter) + 1> m_bandsOfKind;
    PreparedReport m_result;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_footerHeight = 0, m_y = 0;
    qint64 m_pageCost = 0;
    bool m_inDetails = false;
    // The last data row that started a page in the detail band being placed; -1 before any.
    int m_lastRowToStartAPage = -1;
    // For each data row that started a page, in how many detail bands it paid for its page (at
    // most ReportCost::kCopiesOfTheLines): a byte for each row of the data.
    std::vector<quint8> m_bandsPaidForByRow;
    QHash<const TemplateObject *, QImage> m_pictureOf;
    QHash<QByteArray, QImage> m_pictures;
    // For each picture's bytes, the largest place (millimetres each way) an object draws it over.
    QHash<QByteArray, QSizeF> m_largestPlace;
};

} // namespace

QImage readPicture(const QByteArray &bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels)
        return QImage();
    const QImage image = reader.read();
    return qint64(image.width()) * image.height() > maxPixels ? QImage() : image;
}

PageItem PageItem::of(const TemplateObject &o, QPointF origin, bool withText)
{
    PageItem item;
    item.kind = o.kind;
    item.rect = o.rect.translated(origin);
    if (withText)
        item.text = o.kind == TemplateObject::Kind::Text
                        ? textShownIn(o.text, o.font, o.rect.size(), o.alignment, o.wordWrap)
                        : o.text;
    item.font = o.font;
    item.alignment = o.alignment;
    item.wordWrap = o.wordWrap;
    item.frame = o.frame;
    item.lineWidth = o.lineWidth;
    item.picture = o.picture;
    item.barcodeType = o.barcodeType;
    item.barcodeText = o.barcodeText;
    return item;
}

QFont qFontOf(const TemplateFont &f)
{
    // The family as installed, so that its spellings share one font and one search for missing
    // characters.
    QFont font = ChineseFont::withChinese(QFont(ChineseFont::installedFamily(f.family)));
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

ReportEnvironment ReportEnvironment::standard()
{
    ReportEnvironment environment;
    const Settings &g = globals();
    const std::pair<const char *, QString> company[] = {
        {"COMPANYNAME", g.CompanyName}, {"COMPANYPHONE", g.CompanyPhone}, {"COMPANYFAX", g.CompanyFax},
        {"COMPANYMAN", g.CompanyMan},   {"COMPANYEMAIL", g.CompanyEmail}, {"COMPANYADDRESS", g.CompanyAddr},
        {"COMPANYURL", g.CompanyURL},   {"COMPANYYB", g.CompanyYB},       {"COMPANYNOTE", g.CompanyNote},
    };
    for (const auto &[name, value] : company)
        environment.texts.insert(QLatin1String(name), value);
    environment.smallToBig = [](const ReportValue &amount) {
        return MoneyToChinese(amount.toDecimal().value_or(Decimal()));
    };
    environment.depotName = [](int id) { return dm() ? dm()->GetDepotName(id) : QString(); };
    return environment;
}

QString textShownIn(const QString &text, const TemplateFont &font, QSizeF frame, int alignment, bool wordWrap)
{
    const double em = font.pointSize * 25.4 / 72;
    if (!(em > 0))
        return text;
    const qsizetype perLine = qsizetype(std::min(1e6, std::abs(frame.width()) / (kNarrowestAdvanceEm * em))) + 2;
    const qsizetype lines = qsizetype(std::min(1e6, std::abs(frame.height()) / (kLowestLineEm * em))) + 2;
    if (text.size() <= perLine * lines)
        return text;

    const int horizontal = alignment & Qt::AlignHorizontal_Mask;
    const ShownAt across{(horizontal & (Qt::AlignLeft | Qt::AlignJustify)) ||
                             !(horizontal & (Qt::AlignRight | Qt::AlignHCenter)),
                         bool(horizontal & Qt::AlignHCenter), bool(horizontal & Qt::AlignRight)};

    // Painting lays out a text's lines only until they fill its frame, then aligns them: whatever
    // the vertical alignment, what shows is the first lines.
    QString shown;
    qsizetype start = 0;
    for (qsizetype line = 0; line < lines && start <= text.size(); ++line) {
        qsizetype end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        const QStringView part = QStringView(text).mid(start, end - start);
        if (wordWrap) {
            // A paragraph wraps into lines of at most perLine characters.
            appendKept(shown, part, perLine * lines, ShownAt{true, false, false});
        } else {
            // A line shows from where its alignment puts it (from both ends when right-to-left
            // text may turn it round).
            ShownAt where = across;
            if (part.size() > perLine && hasRightToLeft(part))
                where.start = where.end = true;
            appendKept(shown, part, perLine, where);
        }
        if (end < text.size())
            shown += text[end];
        start = end + 1;
    }
    return shown;
}

QString fixedBandsProblem(const ReportTemplate &report)
{
    const QSizeF size = report.page.size();
    const double printable = size.height() - report.page.margins.top() - report.page.margins.bottom();
    QList<std::pair<TemplateBand::Kind, double>> everyPage, withColumnHeaders;
    for (const TemplateBand::Kind kind :
         {TemplateBand::Kind::PageHeader, TemplateBand::Kind::ColumnHeader, TemplateBand::Kind::PageFooter})
        for (const TemplateBand &band : report.bands)
            if (band.kind == kind) {
                const double height = kind == TemplateBand::Kind::PageFooter ? band.height : designedHeight(band);
                withColumnHeaders.append({kind, height});
                if (kind != TemplateBand::Kind::ColumnHeader)
                    everyPage.append({kind, height});
            }
    for (const TemplateBand &band : report.bands) {
        if (band.kind != TemplateBand::Kind::Master && band.kind != TemplateBand::Kind::Detail &&
            band.kind != TemplateBand::Kind::Summary)
            continue;
        const auto &fixed = band.kind == TemplateBand::Kind::Detail ? withColumnHeaders : everyPage;
        double taken = 0;
        for (const auto &f : fixed)
            taken += f.second;
        const double needed = designedHeight(band);
        if (needed <= printable + 1e-6 && taken + needed > printable + 1e-6)
            return noRoomMessage(fixed, printable, band.kind, needed);
    }
    return QString();
}

PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data, const ReportEnvironment &environment)
{
    if (const QString problem = pageProblem(report.page); !problem.isEmpty())
        throw TemplateError(problem);
    if (const QString problem = fixedBandsProblem(report); !problem.isEmpty())
        throw TemplateError(problem);
    // The first pass counts the pages for TotalPages#, the second lays them out with it; both
    // spend from the run's one budget.
    RunBudget budget(ReportCost::kBase + ReportCost::kPerRow * data.detail.rowCount());
    LayoutContext counting(data, environment, budget);
    const int pages = int(Layout(report, counting, budget, true).run().pages.size());
    LayoutContext context(data, environment, budget);
    context.pages = pages;
    return Layout(report, context, budget, false).run();
}

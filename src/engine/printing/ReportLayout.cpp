#include "engine/printing/ReportLayout.h"

#include "engine/core/ChineseFont.h"
#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/printing/ReportExpression.h"
#include "engine/printing/ReportValue.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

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

class LayoutContext : public ExpressionContext {
public:
    LayoutContext(const ReportData &data, const ReportEnvironment &environment)
        : m_data(data), m_environment(environment)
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

private:
    const ReportData &m_data;
    const ReportEnvironment &m_environment;
};

class Layout {
public:
    Layout(const ReportTemplate &report, LayoutContext &context) : m_report(report), m_context(context)
    {
        const QSizeF size = report.page.size();
        m_result.pageSize = size;
        m_left = report.page.margins.left();
        m_top = report.page.margins.top();
        m_width = size.width() - m_left - report.page.margins.right();
        m_bottom = size.height() - report.page.margins.bottom();
        for (const TemplateBand &band : report.bands)
            if (band.kind == TemplateBand::Kind::PageFooter)
                m_footerHeight += band.height;
    }

    PreparedReport run()
    {
        startPage();
        for (const TemplateBand &band : bandsOf(TemplateBand::Kind::Title))
            place(band, false);
        placePageHeaders();
        for (const TemplateBand &band : bandsOf(TemplateBand::Kind::Master))
            place(band, false);
        for (const TemplateBand &band : bandsOf(TemplateBand::Kind::Detail))
            details(band);
        for (const TemplateBand &band : bandsOf(TemplateBand::Kind::Summary))
            place(band, false);
        finishPage();
        return m_result;
    }

private:
    QList<TemplateBand> bandsOf(TemplateBand::Kind kind) const
    {
        QList<TemplateBand> bands;
        for (const TemplateBand &band : m_report.bands)
            if (band.kind == kind)
                bands << band;
        return bands;
    }

    void startPage()
    {
        m_result.pages.append(PreparedPage{});
        m_context.page = int(m_result.pages.size());
        m_y = m_top;
    }
    void placePageHeaders()
    {
        for (const TemplateBand &band : bandsOf(TemplateBand::Kind::PageHeader))
            place(band, false);
    }
    void finishPage()
    {
        double y = m_bottom - m_footerHeight;
        for (const TemplateBand &band : bandsOf(TemplateBand::Kind::PageFooter)) {
            put(band, y, m_left, false);
            y += band.height;
        }
    }
    void newPage(bool withColumnHeaders)
    {
        finishPage();
        startPage();
        placePageHeaders();
        if (withColumnHeaders)
            for (const TemplateBand &band : bandsOf(TemplateBand::Kind::ColumnHeader))
                place(band, false);
    }

    // Places a band at the current height, on a new page when it does not fit.
    void place(const TemplateBand &band, bool empty, double x = -1)
    {
        const double height = heightOf(band, empty);
        if (m_y + height > m_bottom - m_footerHeight + 1e-6 && m_y > m_top + 1e-6)
            newPage(m_inDetails);
        put(band, m_y, x < 0 ? m_left : x, empty);
        m_y += height;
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
        for (const TemplateBand &header : bandsOf(TemplateBand::Kind::ColumnHeader))
            place(header, false);
        const int across = qMax(1, band.columns);
        const double columnWidth = m_width / across;
        int onPage = 0;
        for (int first = 0; first < padded; first += across) {
            if (band.rowsPerPage > 0 && onPage == band.rowsPerPage) {
                newPage(true);
                onPage = 0;
            }
            double height = 0;
            for (int i = first; i < qMin(first + across, padded); ++i) {
                setRow(i, rows);
                height = qMax(height, heightOf(band, i >= rows));
            }
            if (m_y + height > m_bottom - m_footerHeight + 1e-6 && m_y > m_top + 1e-6) {
                newPage(true);
                onPage = 0;
            }
            for (int i = first; i < qMin(first + across, padded); ++i) {
                setRow(i, rows);
                put(band, m_y, m_left + (i - first) * columnWidth, i >= rows);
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
            return ReportExpression::parse(expression).evaluate(m_context);
        } catch (const ExpressionError &e) {
            throw TemplateError(QStringLiteral("%1 的表达式“%2”：%3").arg(where, excerpt(expression), e.message()));
        }
    }
    // Every text worked out counts against the report's bound, the ones measured as well as the
    // ones kept: both take the time.
    QString expand(const TemplateObject &object, std::optional<ShownNumber> *shownNumber = nullptr) const
    {
        const bool reportBound = m_textLeft < kMaxExpandedText;
        try {
            QString text = expandText(object.text, m_context, object.format, shownNumber,
                                      reportBound ? m_textLeft : kMaxExpandedText);
            m_textLeft -= text.size();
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

    // How much each growing text object of the band grows for the current row (0 for the others).
    QList<double> growthOf(const TemplateBand &band, bool empty) const
    {
        QList<double> growth(band.objects.size(), 0.0);
        if (empty)
            return growth;
        for (int i = 0; i < band.objects.size(); ++i) {
            const TemplateObject &o = band.objects[i];
            if (o.kind == TemplateObject::Kind::Text && o.canGrow)
                growth[i] = qMax(0.0, textHeight(expand(o), o.font, o.rect.width(), o.alignment) - o.rect.height());
        }
        return growth;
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

    double heightOf(const TemplateBand &band, bool empty) const
    {
        double height = band.height;
        const QList<double> growth = growthOf(band, empty);
        for (int i = 0; i < band.objects.size(); ++i) {
            const TemplateObject &o = band.objects[i];
            height = qMax(height, o.rect.bottom() + shiftOf(band, growth, o) + growth[i]);
        }
        return height;
    }

    void put(const TemplateBand &band, double y, double x, bool empty)
    {
        PreparedPage &page = m_result.pages.last();
        const double height = heightOf(band, empty);
        const QList<double> growth = growthOf(band, empty);
        for (int i = 0; i < band.objects.size(); ++i) {
            const TemplateObject &o = band.objects[i];
            PageItem item = PageItem::of(o, QPointF(x, y + shiftOf(band, growth, o)));
            item.rect.setHeight(o.rect.height() + growth[i]);
            item.text.clear();
            if (o.kind == TemplateObject::Kind::Text) {
                if (!empty)
                    item.text = expand(o, &item.number);
                // Frames that reach the band's foot reach its grown foot too.
                if (std::abs(o.rect.bottom() - band.height) < 0.01)
                    item.rect.setBottom(y + height);
            } else if (o.kind == TemplateObject::Kind::Barcode) {
                if (empty)
                    continue;
                item.text = expand(o);
            }
            page.items << item;
        }
    }

    const ReportTemplate &m_report;
    LayoutContext &m_context;
    PreparedReport m_result;
    double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_footerHeight = 0, m_y = 0;
    bool m_inDetails = false;
    mutable qsizetype m_textLeft = kMaxReportText;
};

} // namespace

PageItem PageItem::of(const TemplateObject &o, QPointF origin)
{
    PageItem item;
    item.kind = o.kind;
    item.rect = o.rect.translated(origin);
    item.text = o.text;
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
    QFont font = ChineseFont::withChinese(QFont(f.family));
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

PreparedReport layoutReport(const ReportTemplate &report, const ReportData &data, const ReportEnvironment &environment)
{
    // The first pass counts the pages for TotalPages#, the second lays them out with it.
    LayoutContext counting(data, environment);
    const int pages = int(Layout(report, counting).run().pages.size());
    LayoutContext context(data, environment);
    context.pages = pages;
    return Layout(report, context).run();
}

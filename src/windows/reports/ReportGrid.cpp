/*
 * Helpers that the report windows share. They turn ReportColumn descriptions into grid columns and
 * number formats, turn the ticked filter pairs into SQL conditions or movement terms, and print a
 * window's whole last result. A refresh calls beginRefresh first, which resets the page, sets the
 * formats and collects the conditions; only then does the window run its own query. None of these
 * functions keeps state: number formats come from globals() and the database from dm().
 */
#include "windows/reports/ReportGrid.h"

#include "engine/core/DataSetModel.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/reports/StockMovements.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FilterPair.h"
#include "windows/widgets/UnitBaseQueryLeftManagerForm.h"

#include <stdexcept>

namespace ReportGrid {

namespace {

// Maps a format to its display pattern from the global settings. Plain yields an empty string, but
// setFormats never passes Plain because it skips those columns.
QString formatSetting(ReportFormat format)
{
    switch (format) {
    case ReportFormat::Count:
        return globals().CountSet;
    case ReportFormat::Price:
        return globals().PriceSet;
    case ReportFormat::Money:
        return globals().MoneySet;
    case ReportFormat::Plain:
        break;
    }
    return QString();
}

} // namespace

void setColumns(DataGrid *grid, const QList<ReportColumn> &columns)
{
    QList<GridColumn> shown;
    for (const ReportColumn &c : columns) {
        // Width 0, and a footer sum only for the columns marked sum.
        shown << GridColumn{c.field, c.caption, 0, c.sum ? FooterValueType::Sum : FooterValueType::None};
        // Colours are set on the model only when at least one of them is valid, so uncoloured
        // columns leave the model untouched.
        if (c.text.isValid() || c.background.isValid())
            grid->model()->setFieldColors(c.field, c.text, c.background);
    }
    grid->setColumns(shown);
}

void setFormats(DataGrid *grid, const QList<ReportColumn> &columns)
{
    for (const ReportColumn &c : columns)
        if (c.format != ReportFormat::Plain)
            grid->model()->setDisplayFormat(c.field, formatSetting(c.format));
}

void printWholeResult(TfrmBaseQueryManager &window, TBillType type, const std::optional<DatePeriod> &days)
{
    const std::optional<DataSet> rows = window.wholeResult();
    if (!rows)
        return;
    ReportData data;
    // The same rows serve as both master and detail of the print data.
    data.master = *rows;
    data.detail = *rows;
    TfrmBillReport printer(&window);
    // Without days, the printer's dates stay as TfrmBillReport has them; with days, each date is
    // set at midnight.
    if (days) {
        printer.FBeginDate = QDateTime(days->begin, QTime(0, 0));
        printer.FEndDate = QDateTime(days->end, QTime(0, 0));
    }
    printer.ShowReport(type, data);
}

PairConditions pairConditions(const std::vector<std::unique_ptr<FilterPair>> &pairs, Tdm &dm,
                              const std::function<bool(const FilterPair &)> &include)
{
    PairConditions conditions;
    for (const auto &p : pairs)
        if (!include || include(*p))
            (p->spec().column.startsWith(QLatin1String("a.")) ? conditions.header : conditions.lines)
                .add(p->condition(dm));
    return conditions;
}

std::optional<PairConditions> beginRefresh(TfrmBaseQueryLeftManager &window, const QList<ReportColumn> &columns,
                                           const QString &failureText,
                                           const std::function<bool(const FilterPair &)> &include)
{
    window.initPage();
    if (!dm())
        return std::nullopt;
    setFormats(window.DBGrid, columns);
    try {
        // The conditions are built inside the try because reading the goods classes can throw. On
        // failure the model is closed so that the previous rows do not remain under the error.
        return pairConditions(window.filterPairs(), *dm(), include);
    } catch (const std::exception &e) {
        window.DBGrid->model()->close();
        ShowError(failureText + errorText(e), QStringLiteral("错误提示"));
        return std::nullopt;
    }
}

QList<MovementTerm> movementTerms(const std::vector<std::unique_ptr<FilterPair>> &pairs)
{
    QList<MovementTerm> terms;
    for (const auto &pair : pairs) {
        const std::optional<QString> value = pair->value();
        if (!value)
            continue;
        switch (pair->spec().value) {
        case FilterPairSpec::Value::AsTyped:
            // The value is kept untrimmed, with the third field set to true.
            terms << MovementTerm{pair->spec().column, *value, true};
            break;
        case FilterPairSpec::Value::GoodsClass:
        case FilterPairSpec::Value::Approval:
            // These two kinds have no movement term; passing one of them throws out of the whole
            // call.
            throw std::logic_error("a movement report has no goods-class or approval filter");
        case FilterPairSpec::Value::ClassId: {
            bool isId = false;
            // The id is the text before the first ')': "12)Tools" gives 12. Text without a leading
            // number adds no term at all.
            const int id = value->section(QLatin1Char(')'), 0, 0).trimmed().toInt(&isId);
            if (isId)
                terms << MovementTerm{pair->spec().column, id};
            break;
        }
        case FilterPairSpec::Value::Trimmed:
            terms << MovementTerm{pair->spec().column, *value};
            break;
        }
    }
    return terms;
}

} // namespace ReportGrid

#pragma once

#include "engine/core/ListFilter.h"
#include "engine/printing/PrintTypes.h"
#include "windows/reports/LineDetailReport.h"

#include <QList>

#include <functional>
#include <optional>

class DataGrid;
class FilterPair;
class TfrmBaseQueryManager;
class TfrmBaseQueryLeftManager;
class Tdm;
struct MovementTerm;

// What the report windows share about their grid, filters and printing.
namespace ReportGrid {

// The report's columns in the grid, with their footer sums.
void setColumns(DataGrid *grid, const QList<ReportColumn> &columns);
// The number formats of the columns from the settings ("CountSet", "PriceSet", "MoneySet").
void setFormats(DataGrid *grid, const QList<ReportColumn> &columns);
// Prints every row of the window's last refresh with the print type, over the days when given.
void printWholeResult(TfrmBaseQueryManager &window, TBillType type, const std::optional<DatePeriod> &days);
// The conditions of the ticked pairs: those on the header (alias a) select whole documents, those
// on the lines and their goods (b, c) select lines. Throws SqlError when the goods classes cannot
// be read.
struct PairConditions {
    SqlWhere header;
    SqlWhere lines;
};
// Only the pairs that include takes, when given.
PairConditions pairConditions(const std::vector<std::unique_ptr<FilterPair>> &pairs, Tdm &dm,
                              const std::function<bool(const FilterPair &)> &include = {});
// The start of a report window's refresh: page 1, the columns' number formats and the conditions
// of the window's pairs (those include takes, when given). Nothing without a database, or after a
// failure, which was shown with failureText and left the grid empty.
std::optional<PairConditions> beginRefresh(TfrmBaseQueryLeftManager &window, const QList<ReportColumn> &columns,
                                           const QString &failureText,
                                           const std::function<bool(const FilterPair &)> &include = {});
// The terms of the ticked pairs, each on the pair's own column: a trimmed text, a text as typed
// (its length counts) or a class id.
QList<MovementTerm> movementTerms(const std::vector<std::unique_ptr<FilterPair>> &pairs);

} // namespace ReportGrid

#pragma once

#include "engine/core/UnitDm.h"

#include <QString>

class DataGrid;
class PagedQuery;
enum class FooterValueType;

// The data module's services to grids and lists: captions from the field dictionary, the saved
// column layouts and footer sums of a window's grid, and loading a page of a list under the
// wait window. None of them throws.
namespace DmGrid {

// Retitles the grid's columns from the dictionary rows that pass the filter (a later row wins);
// without a grid, the caption of the first such row.
QString GetFieldInfo(DataGrid *grid, const CaptionFilter &filter);
// Saves the grid's column order, widths and visibility to Tdm::GridLayoutPath(formName) (when it
// has columns); false when it is not saved. A layout file that cannot be written is said in
// a "系统警告" box the first time only, while the program runs.
bool SaveDBGridCol(const QString &formName, DataGrid *grid);
// Restores the saved layout; widths above 800 become the column's default width
// (DataGrid::defaultColumnWidth: 100, or what its numbers or dates need). Without a readable file
// every column gets its default width. Call once the grid has its columns.
void GetDBGridCol(const QString &formName, DataGrid *grid);
// Switches the footers of the columns titled (without regard to case) by one of the
// comma-separated captions to the type.
void DBGridEhSum(DataGrid *grid, const QString &captions, FooterValueType type);
// Loads page pageIndex ("iPageSize" rows) of a list under the wait window; a failure shows the
// error and leaves the query closed. True when the page was loaded.
bool PageQuery(PagedQuery &query, int pageIndex);

} // namespace DmGrid

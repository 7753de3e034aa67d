#pragma once

#include <QString>

class QAbstractItemModel;
class QTableView;

// Export of a list or report grid to a spreadsheet file. No spreadsheet program is automated
// here, so the export always writes the ".xls" file itself (XlsWriter).
//
// What is written: a title row with the header captions, then every row of the grid's model;
// only the columns not hidden, in the header's current (visual) order. A cell whose value (the
// edit role, else the display role) is a number (integer, floating point or Decimal) becomes a
// number cell with that unformatted value; any other cell gets its display text.

// The file name with ".xls" appended unless its extension, in lower case, is ".xls" already.
QString XlsFileName(const QString &fileName);

// False at once when the dataset is missing or empty or the trimmed file name is empty;
// otherwise the result of ExportGridToXls with the sheet name.
bool ExportGridToExcel(const QTableView &grid, const QAbstractItemModel *dataset, const QString &sheetName,
                       const QString &fileName);

// Writes the grid to XlsFileName(fileName) with the hourglass cursor and confirms with
// "数据导出成功"; true then. An empty grid returns false without a message; a failure (the file
// cannot be written, more rows or columns than a worksheet holds) shows "错误：" + the reason
// and returns false. The sheet is named XlsSheetName(sheetName).
bool ExportGridToXls(const QTableView &grid, const QString &fileName, const QString &sheetName = QString());

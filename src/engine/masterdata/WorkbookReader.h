#pragma once

#include <QStringList>

class SheetTable;

// One file format behind Workbook: lists the sheets and hands a sheet's cells to a SheetTable.
// Failures are thrown as WorkbookError.
class WorkbookReader {
public:
    virtual ~WorkbookReader() = default;
    virtual QStringList sheetNames() const = 0;
    virtual void readSheet(int index, SheetTable &table) const = 0;
};

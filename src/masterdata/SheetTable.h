#pragma once

#include "masterdata/Workbook.h"

#include <QString>
#include <QVariant>

#include <vector>

// The cells of one sheet as a reader finds them, in any order, turned into the sheet table
// that Workbook::readSheet returns. Rows and columns count from 0.
class SheetTable {
public:
    explicit SheetTable(QString sheetName);

    const QString &sheetName() const { return m_sheetName; }

    // A cell at (row, column). A null value or an empty text only widens the used columns.
    // Throws WorkbookError past the sheet limits.
    void add(int row, int column, QVariant value);
    // A cell without a value.
    void touch(int row, int column);

    // Throws WorkbookError for a repeated header, a table past Workbook::kMaxCells, or a large
    // table nearly all of empty cells.
    DataSet toDataSet(SheetValues values);

private:
    struct Cell {
        int row;
        int column;
        QVariant value;
    };

    void check(int row, int column) const;

    QString m_sheetName;
    std::vector<Cell> m_cells;
    bool m_ordered = true;
    int m_columns = 0;
    int m_lastValueRow = -1;
};

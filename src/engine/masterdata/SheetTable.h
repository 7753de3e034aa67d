#pragma once

#include "engine/masterdata/Workbook.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// The cells of one sheet as a reader finds them, in any order, turned into the sheet table
// that Workbook::readSheet returns. Rows and columns count from 0.
//
// What the table costs follows the values it holds: the rows without a value share one line,
// and a sheet whose used range would make the table larger than Workbook::kMaxCells keeps only
// its columns holding a value. A table still too large, or far larger than its values, is
// refused.
class SheetTable {
public:
    explicit SheetTable(QString sheetName);

    const QString &sheetName() const { return m_sheetName; }

    // A cell at (row, column). A null value or an empty text only widens the used columns.
    // Throws WorkbookError past the sheet limits.
    void add(int row, int column, QVariant value);
    // A cell without a value.
    void touch(int row, int column);
    // A cell whose text is the item `key` of a list read later (the shared strings of an
    // .xlsx), put in place by resolveShared.
    void addShared(int row, int column, quint32 key);

    // The keys given to addShared, ascending, each once.
    std::vector<quint32> sharedKeys() const;
    // Gives each cell of addShared its text; a cell whose text is empty is dropped as add drops
    // it. Throws WorkbookError past the sheet's text limit.
    void resolveShared(const std::function<QString(quint32 key)> &text);

    // Throws WorkbookError for a repeated header or a table past the limits above.
    DataSet toDataSet(SheetValues values);

private:
    struct Cell {
        int row;
        int column;
        QVariant value;
    };

    void check(int row, int column) const;
    void store(int row, int column, QVariant value);
    void countText(const QVariant &value);

    QString m_sheetName;
    std::vector<Cell> m_cells;
    std::vector<std::size_t> m_shared; // where the cells of addShared are in m_cells
    bool m_ordered = true;
    int m_columns = 0;
    qint64 m_textLength = 0;
};

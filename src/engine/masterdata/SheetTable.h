#pragma once

#include "engine/masterdata/Workbook.h"

#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <vector>

// The cells of one sheet as a reader finds them, in any order, turned into the sheet table
// that Workbook::readSheet returns. Rows and columns count from 0.
//
// What the table costs follows the values it holds: the rows without a value share one line,
// and a sheet whose used range would make the table larger than Workbook::kMaxCells keeps only
// its columns holding a value. A table still too large, or far larger than its values, is
// refused: too large as soon as the cells given make it so.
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

    // Gives each cell of addShared its text: read is called once, unless there is no such
    // cell, with the keys given, ascending and each once, and calls give with each key's text
    // in that order. A cell whose text is empty is dropped as add drops it. Throws
    // WorkbookError past the sheet's text limit, or when read gives fewer texts than keys.
    using Give = std::function<void(QString &&text)>;
    void resolveShared(const std::function<void(const std::vector<quint32> &keys, const Give &give)> &read);

    // Throws WorkbookError for a repeated header or a table past the limits above. The cells
    // are moved into the table, and their memory given back as the rows are made.
    DataSet toDataSet(SheetValues values);

private:
    struct Cell {
        int row;
        int column;
        QVariant value;
    };

    void check(int row, int column) const;
    void store(int row, int column, QVariant value);
    void countTable(int row, int column);
    void countText(const QVariant &value);

    QString m_sheetName;
    // A cell of addShared holds its key as a quint32 until resolveShared. In blocks, so that
    // growing never copies them all and the table takes them from the front.
    std::deque<Cell> m_cells;
    bool m_ordered = true;
    int m_columns = 0;
    // What the table costs at least with the cells stored so far: the rows after the header
    // and the columns holding a value, and the last of those rows.
    std::vector<bool> m_rowHoldsValue;
    std::vector<bool> m_columnHoldsValue;
    qint64 m_valueRows = 0;
    qint64 m_valueColumns = 0;
    int m_lastValueRow = 0;
    qint64 m_textLength = 0;
};

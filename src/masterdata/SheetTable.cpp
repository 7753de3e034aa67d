/*
 * Collects sheet cells in whatever order a reader delivers them and builds a DataSet whose first
 * sheet row gives the column names. add and touch widen the column count and check every position
 * against the workbook limits. toDataSet sorts the cells if they arrived out of order, then walks
 * them once: the header row first, then one record per later row up to the last row that held a
 * value.
 */
#include "masterdata/SheetTable.h"

#include "masterdata/WorkbookMessages.h"

#include <QSet>

#include <algorithm>

SheetTable::SheetTable(QString sheetName) : m_sheetName(std::move(sheetName)) {}

void SheetTable::check(int row, int column) const
{
    if (row < 0 || row >= Workbook::kMaxRows || column < 0 || column >= Workbook::kMaxColumns)
        throw WorkbookError(WorkbookMessages::sheetTooLarge(m_sheetName));
}

void SheetTable::touch(int row, int column)
{
    check(row, column);
    m_columns = std::max(m_columns, column + 1);
}

void SheetTable::add(int row, int column, QVariant value)
{
    touch(row, column);
    // Empty cells are not stored but still widen the columns, so a blank trailing header column
    // still gets a generated name.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    // Every stored cell lands in the table, so more of them than the table may hold can stop
    // the reading early instead of after the memory is spent.
    if (qint64(m_cells.size()) >= Workbook::kMaxCells)
        throw WorkbookError(WorkbookMessages::tooManyCells(m_sheetName));
    // Once a cell arrives at or before the last stored position, the list is marked for sorting in
    // toDataSet.
    if (!m_cells.empty()) {
        const Cell &last = m_cells.back();
        if (row < last.row || (row == last.row && column <= last.column))
            m_ordered = false;
    }
    m_lastValueRow = std::max(m_lastValueRow, row);
    m_cells.push_back({row, column, std::move(value)});
}

DataSet SheetTable::toDataSet(SheetValues values)
{
    if (m_columns == 0 || (values == SheetValues::Text && m_columns <= 1))
        return DataSet();
    // Row 0 is the header, so the last row with a value is also the record count. A last value row
    // of 5 with 3 columns gives 5 records and 15 table cells; with no stored cell, -1 becomes 0
    // records.
    const int records = std::max(0, m_lastValueRow);
    const qint64 tableCells = qint64(records) * m_columns;
    if (tableCells > Workbook::kMaxCells)
        throw WorkbookError(WorkbookMessages::tooManyCells(m_sheetName));
    // Refuses a large table that would be mostly empty: above kSparseCheckedFrom table cells,
    // there must be at least one stored cell per kMaxEmptyPerValue of them.
    if (tableCells > Workbook::kSparseCheckedFrom
        && tableCells / Workbook::kMaxEmptyPerValue > qint64(m_cells.size()))
        throw WorkbookError(WorkbookMessages::strayCells(m_sheetName));
    // A cell given twice keeps its last value: the stable order leaves it after the first.
    if (!m_ordered) {
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        m_ordered = true;
    }

    auto cell = m_cells.cbegin();
    QStringList names;
    names.reserve(m_columns);
    for (int column = 0; column < m_columns; ++column)
        names.append(QString());
    for (; cell != m_cells.cend() && cell->row == 0; ++cell)
        names[cell->column] = sheetCellText(cell->value).trimmed();
    QSet<QString> seen;
    seen.reserve(m_columns);
    for (int column = 0; column < m_columns; ++column) {
        QString &name = names[column];
        // A blank header becomes F plus its 1-based position, so column index 2 is named F3.
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(column + 1);
        // Names are compared case-folded, so a generated F3 also clashes with a header written f3.
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            throw WorkbookError(WorkbookMessages::repeatedColumn(m_sheetName, name));
        seen.insert(key);
    }

    DataSet table(names);
    for (int row = 1; row <= records; ++row) {
        QVariantList line(m_columns);
        // Because the cells are sorted, each row's cells follow on from the previous row's. Rows
        // without cells come out as all-null records.
        for (; cell != m_cells.cend() && cell->row == row; ++cell) {
            line[cell->column] = values == SheetValues::Text ? QVariant(sheetCellText(cell->value))
                                                             : cell->value;
        }
        table.appendRow(line);
    }
    return table;
}

#pragma once

#include <QSet>
#include <QString>
#include <QTableWidget>

// The line grid of the document-entry forms, addressed the way the forms count: Cells(col, row)
// with row 0 the header row (its texts are the column titles) and rows 1 to 200 the lines, so a
// document holds at most 200 lines. Column 0 holds the line number and is never editable. A
// line row is a row whose goods code (column 1) is not blank after trimming.
//
// Editing is off except in the columns the form declares editable (setEditableColumns) and
// while the grid is not read-only; the form opens the editor itself when it selects such a cell.
class BillGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kLineRows = 200;
    static constexpr int kCodeColumn = 1;
    // Widths the forms pass for a hidden column, and read back for one.
    static constexpr int kHiddenWidth = -1;

    explicit BillGrid(int colCount = 10, QWidget *parent = nullptr);

    // Rows including the header row: 201 on a fresh grid, one fewer after each deleted line.
    int RowCount() const { return rowCount() + 1; }
    int ColCount() const { return columnCount(); }
    void setColCount(int count);
    // The last row (RowCount() - 1).
    int lastRow() const { return rowCount(); }

    // Text of a cell; row 0 is the header title. Out-of-range cells read as empty.
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);
    // Empties every cell of a line row (column 0 included).
    void clearRow(int row);
    // Gives row `to` the whole contents of row `from` (column 0 included), but not its tag.
    void copyRow(int from, int to);
    // A text the program keeps with a line row, unseen; emptied with the row's cells.
    void setRowTag(int row, const QString &tag);
    QString rowTag(int row) const;

    bool isLineRow(int row) const { return !Cells(kCodeColumn, row).trimmed().isEmpty(); }
    // Line rows among rows 1 to the last.
    int lineRowCount() const;
    // The first row from the top whose goods code is blank; 0 when every row holds a line.
    int firstFreeRow() const;

    // Current cell: row counts from 1 (0 when there is none).
    int Row() const;
    int Col() const;
    void SelectCell(int col, int row);

    // Removes line row `row` (rows below move up with their contents); the grid then has one
    // row fewer. Row 0 or a row outside the grid does nothing.
    void deleteRow(int row);

    // Column width; kHiddenWidth hides the column, and a hidden column reports kHiddenWidth.
    int colWidth(int col) const;
    void setColWidth(int col, int width);

    void setEditableColumns(const QSet<int> &columns) { m_editable = columns; }
    bool isEditableColumn(int col) const { return m_editable.contains(col); }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // Opens the cell editor on the current cell when its column is editable.
    void editCurrentCell();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    QTableWidgetItem *itemAt(int col, int row, bool create);
    QSet<int> m_editable;
    bool m_readOnly = false;
};

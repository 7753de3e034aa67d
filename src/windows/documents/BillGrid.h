#pragma once

#include "engine/documents/BillLines.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTableView>

class QKeyEvent;
class QLineEdit;

// The line grid of the document-entry forms: a view of the document's lines (BillLines),
// addressed the way the forms count: Cells(col, row) with row 0 the header row (its texts are
// the column titles) and rows 1 to 200 the lines, so a document holds at most 200 lines.
// Column 0 holds the line number and is never editable. A line row is a row whose goods code
// (column 1) is not blank.
//
// Editing is off except in the columns the form declares editable (setEditableColumns) and
// while the grid is not read-only; the form opens the editor itself when it selects such a cell.
//
// A cell's editor opens with its text selected, and the first click into it keeps it so, so that
// what is typed replaces the value. A number cell takes only the number keys. What a cell
// refuses (a key, or the text its editor closes with) leaves the cell as it was and is said
// through valueRefused, never by a message box: the user is typing.
class BillGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kLineRows = BillLines::kSlots;
    static constexpr int kCodeColumn = BillLines::kCodeColumn;
    // Widths the forms pass for a hidden column, and read back for one.
    static constexpr int kHiddenWidth = -1;

    // A grid of the kind's columns; kind == nullptr prices nothing.
    explicit BillGrid(QList<LineColumn> columns, const BillKind *kind = nullptr, QWidget *parent = nullptr);
    // A grid that no kind describes: the goods columns and text columns up to colCount.
    explicit BillGrid(int colCount = 10, QWidget *parent = nullptr);

    BillLines &lines() { return *m_lines; }
    const BillLines &lines() const { return *m_lines; }
    void setColumns(QList<LineColumn> columns, const BillKind *kind);
    // Shows lines held elsewhere (a document editor's) in place of the grid's own; the column
    // widths start again from the default.
    void showLines(BillLines &lines);

    // Rows including the header row: 201 on a fresh grid, one fewer after each deleted line.
    int RowCount() const { return m_lines->slotCount() + 1; }
    int ColCount() const { return m_lines->columnCount(); }
    // The last row (RowCount() - 1).
    int lastRow() const { return m_lines->slotCount(); }

    // Text of a cell as shown; row 0 is the header title. Out-of-range cells read as empty.
    QString Cells(int col, int row) const { return m_lines->text(col, row); }
    // Types text into a cell (see BillLines::setText).
    void SetCells(int col, int row, const QString &text) { m_lines->setText(col, row, text); }
    // Empties every cell of a line row (column 0 included).
    void clearRow(int row) { m_lines->clearRow(row); }

    bool isLineRow(int row) const { return m_lines->isLine(row); }
    // Line rows among rows 1 to the last.
    int lineRowCount() const { return m_lines->lineCount(); }
    // The first row from the top whose goods code is blank; 0 when every row holds a line.
    int firstFreeRow() const { return m_lines->firstFree(); }

    // Current cell: row counts from 1 (0 when there is none).
    int Row() const;
    int Col() const;
    void SelectCell(int col, int row);

    // Removes line row `row` (rows below move up with their contents); the grid then has one
    // row fewer. Row 0 or a row outside the grid does nothing.
    void deleteRow(int row) { m_lines->removeLine(row); }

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

    // The keys a number field takes: the digits, "-" and ".", the editing and moving keys, and
    // shortcuts (Ctrl+A, Ctrl+C, ...).
    static bool isNumberKey(const QKeyEvent *key);

signals:
    // The current cell moved to (row, col), rows counting from 1.
    void currentCellChanged(int row, int col);
    // A key or a value was refused and the cell kept what it held; the message says why.
    void valueRefused(const QString &message);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void commitData(QWidget *editor) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isNumberColumn(int col) const;
    // A key the cell (col, row) does not take: said when the cell is editable. True when refused.
    bool refusesKey(const QKeyEvent *key, int col, int row);

    // The open cell editor and its cell; untouched until the user clicks or types into it.
    struct OpenEditor {
        QPointer<QWidget> widget;
        QPointer<QLineEdit> line;
        QPersistentModelIndex index;
        QString before; // the cell as it was when the editor opened
        bool untouched = false;
    };

    BillLines m_ownLines;
    BillLines *m_lines = &m_ownLines;
    QSet<int> m_editable;
    bool m_readOnly = false;
    OpenEditor m_editor;
};

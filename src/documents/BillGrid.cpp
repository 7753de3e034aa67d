/*
 * A table view over a line model that the forms address with 1-based rows and 0-based columns:
 * Row, SelectCell and the currentCellChanged signal translate between the two counts. Column
 * widths take a negative width to mean hidden. Editing passes through one override, which refuses
 * column 0, a read-only grid and any column not declared editable.
 */
#include "documents/BillGrid.h"

#include <QHeaderView>

BillGrid::BillGrid(QList<LineColumn> columns, const BillKind *kind, QWidget *parent)
    : QTableView(parent), m_lines(std::move(columns), kind)
{
    setModel(&m_lines);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setMinimumHeight(35);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
}

// The untyped constructor builds plain columns with no bill kind.
BillGrid::BillGrid(int colCount, QWidget *parent) : BillGrid(LineColumns::untyped(colCount), nullptr, parent) {}

void BillGrid::setColumns(QList<LineColumn> columns, const BillKind *kind)
{
    m_lines.setColumns(std::move(columns), kind);
}

int BillGrid::Row() const
{
    const int row = currentIndex().row();
    return row < 0 ? 0 : row + 1;
}

int BillGrid::Col() const
{
    const int col = currentIndex().column();
    return col < 0 ? 0 : col;
}

void BillGrid::SelectCell(int col, int row)
{
    // A cell outside the lines or columns is ignored, and the current cell stays where it was.
    if (row >= 1 && row <= lastRow() && col >= 0 && col < ColCount())
        setCurrentIndex(m_lines.index(row - 1, col));
}

int BillGrid::colWidth(int col) const
{
    if (col < 0 || col >= ColCount())
        return kHiddenWidth;
    return isColumnHidden(col) ? kHiddenWidth : columnWidth(col);
}

void BillGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= ColCount())
        return;
    if (width < 0) {
        setColumnHidden(col, true);
        return;
    }
    setColumnHidden(col, false);
    setColumnWidth(col, width);
}

void BillGrid::editCurrentCell()
{
    // QTableView::edit(index) calls the virtual edit override below, so column 0 is still refused
    // there.
    if (currentIndex().isValid() && !m_readOnly && m_editable.contains(currentIndex().column()))
        QTableView::edit(currentIndex());
}

bool BillGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_readOnly || !index.isValid() || index.column() == 0 || !m_editable.contains(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void BillGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Reports the same 1-based row that Row() returns.
    if (current.isValid())
        emit currentCellChanged(current.row() + 1, current.column());
}

#include "documents/BillGrid.h"

#include <QHeaderView>

BillGrid::BillGrid(int colCount, QWidget *parent) : QTableWidget(kLineRows, colCount, parent)
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setMinimumHeight(35);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
}

void BillGrid::setColCount(int count)
{
    setColumnCount(count);
}

QTableWidgetItem *BillGrid::itemAt(int col, int row, bool create)
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return nullptr;
    if (row == 0) {
        QTableWidgetItem *header = horizontalHeaderItem(col);
        if (!header && create) {
            header = new QTableWidgetItem;
            setHorizontalHeaderItem(col, header);
        }
        return header;
    }
    QTableWidgetItem *cell = item(row - 1, col);
    if (!cell && create) {
        cell = new QTableWidgetItem;
        if (col == 0)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        setItem(row - 1, col, cell);
    }
    return cell;
}

QString BillGrid::Cells(int col, int row) const
{
    if (col < 0 || col >= columnCount() || row < 0 || row > rowCount())
        return QString();
    const QTableWidgetItem *cell = row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
    return cell ? cell->text() : QString();
}

void BillGrid::SetCells(int col, int row, const QString &text)
{
    if (QTableWidgetItem *cell = itemAt(col, row, !text.isEmpty()))
        cell->setText(text);
}

void BillGrid::clearRow(int row)
{
    for (int col = 0; col < columnCount(); ++col)
        SetCells(col, row, QString());
    setRowTag(row, QString());
}

void BillGrid::setRowTag(int row, const QString &tag)
{
    if (row < 1)
        return;
    if (QTableWidgetItem *cell = itemAt(0, row, !tag.isEmpty()))
        cell->setData(Qt::UserRole, tag);
}

QString BillGrid::rowTag(int row) const
{
    const QTableWidgetItem *cell = (row >= 1 && row <= rowCount()) ? item(row - 1, 0) : nullptr;
    return cell ? cell->data(Qt::UserRole).toString() : QString();
}

void BillGrid::copyRow(int from, int to)
{
    for (int col = 0; col < columnCount(); ++col)
        SetCells(col, to, Cells(col, from));
}

int BillGrid::lineRowCount() const
{
    int lines = 0;
    for (int row = 1; row <= lastRow(); ++row)
        lines += isLineRow(row) ? 1 : 0;
    return lines;
}

int BillGrid::firstFreeRow() const
{
    for (int row = 1; row <= lastRow(); ++row)
        if (!isLineRow(row))
            return row;
    return 0;
}

int BillGrid::Row() const
{
    const int row = currentRow();
    return row < 0 ? 0 : row + 1;
}

int BillGrid::Col() const
{
    return currentColumn() < 0 ? 0 : currentColumn();
}

void BillGrid::SelectCell(int col, int row)
{
    if (row >= 1 && row <= rowCount() && col >= 0 && col < columnCount())
        setCurrentCell(row - 1, col);
}

void BillGrid::deleteRow(int row)
{
    if (row < 1 || row > rowCount())
        return;
    removeRow(row - 1);
}

int BillGrid::colWidth(int col) const
{
    if (col < 0 || col >= columnCount())
        return kHiddenWidth;
    return isColumnHidden(col) ? kHiddenWidth : columnWidth(col);
}

void BillGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= columnCount())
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
    if (currentIndex().isValid() && !m_readOnly && m_editable.contains(currentColumn()))
        QTableWidget::edit(currentIndex());
}

bool BillGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_readOnly || !index.isValid() || index.column() == 0 || !m_editable.contains(index.column()))
        return false;
    if (!itemAt(index.column(), index.row() + 1, false))
        itemAt(index.column(), index.row() + 1, true);
    return QTableWidget::edit(index, trigger, event);
}

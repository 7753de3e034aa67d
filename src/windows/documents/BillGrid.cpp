#include "windows/documents/BillGrid.h"

#include "windows/widgets/DataGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

BillGrid::BillGrid(QList<LineColumn> columns, const BillKind *kind, QWidget *parent)
    : QTableView(parent), m_ownLines(std::move(columns), kind)
{
    setModel(m_lines);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(30);
    horizontalHeader()->setMinimumHeight(35);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
    connect(m_lines, &BillLines::lineRefused, this, &BillGrid::valueRefused);
}

BillGrid::BillGrid(int colCount, QWidget *parent) : BillGrid(LineColumns::untyped(colCount), nullptr, parent) {}

void BillGrid::showLines(BillLines &lines)
{
    if (&lines == m_lines)
        return;
    disconnect(m_lines, &BillLines::lineRefused, this, &BillGrid::valueRefused);
    m_lines = &lines;
    QItemSelectionModel *const previous = selectionModel();
    setModel(m_lines);
    delete previous;
    connect(m_lines, &BillLines::lineRefused, this, &BillGrid::valueRefused);
}

void BillGrid::setColumns(QList<LineColumn> columns, const BillKind *kind)
{
    m_lines->setColumns(std::move(columns), kind);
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
    if (row >= 1 && row <= lastRow() && col >= 0 && col < ColCount())
        setCurrentIndex(m_lines->index(row - 1, col));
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
    // A document number or date shows whole, whatever width the form asks for.
    setColumnWidth(col, FittedColumnWidth(*this, m_lines->columns()[col].name, width));
}

void BillGrid::editCurrentCell()
{
    if (currentIndex().isValid() && !m_readOnly && m_editable.contains(currentIndex().column()))
        QTableView::edit(currentIndex());
}

bool BillGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_readOnly || !index.isValid() || index.column() == 0 || !m_editable.contains(index.column()))
        return false;
    QWidget *before = indexWidget(index);
    if (!QTableView::edit(index, trigger, event))
        return false;
    QWidget *editor = indexWidget(index);
    if (editor && editor != before) {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            line = editor->findChild<QLineEdit *>();
        // The view opened the editor with its text selected; a key that opened it was typed
        // over that already.
        m_editor = OpenEditor{editor, line, index, m_lines->editText(index.column(), index.row() + 1),
                              !(event && event->type() == QEvent::KeyPress)};
        if (line)
            line->installEventFilter(this);
    }
    return true;
}

bool BillGrid::isNumberKey(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    for (const QChar c : key->text()) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F; // Backspace, Tab, Enter, Escape, Delete
        if (!control && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != QLatin1Char('-') &&
            c != QLatin1Char('.'))
            return false;
    }
    return true;
}

bool BillGrid::isNumberColumn(int col) const
{
    return col >= 0 && col < ColCount() && m_lines->columns()[col].isNumber();
}

bool BillGrid::refusesKey(const QKeyEvent *key, int col, int row)
{
    if (!isNumberColumn(col) || isNumberKey(key))
        return false;
    if (!m_readOnly && m_editable.contains(col))
        emit valueRefused(QStringLiteral("%1只能输入数字、“-”和“.”。").arg(m_lines->cellName(col, row)));
    return true;
}

void BillGrid::keyPressEvent(QKeyEvent *event)
{
    // A key typed on the grid opens the cell's editor with it; one the cell refuses opens nothing
    // (nor searches the column for it).
    const QModelIndex current = currentIndex();
    if (!isEditing() && current.isValid() && refusesKey(event, current.column(), current.row() + 1)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool BillGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only input is looked at: an editor being destroyed still passes events here.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress) && m_editor.line && watched == m_editor.line) {
        switch (type) {
        case QEvent::MouseButtonPress:
            // The click that enters the cell selects its value, whatever the caret would do.
            if (m_editor.untouched && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_editor.untouched = false;
                m_editor.line->selectAll();
                return true;
            }
            m_editor.untouched = false;
            break;
        case QEvent::KeyPress: {
            m_editor.untouched = false;
            const QModelIndex index = m_editor.index;
            if (index.isValid() && refusesKey(static_cast<QKeyEvent *>(event), index.column(), index.row() + 1))
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void BillGrid::commitData(QWidget *editor)
{
    // The grid writes what its editor closes with itself, to learn why a text is refused.
    const QModelIndex index = m_editor.index;
    if (!m_editor.line || editor != m_editor.widget || !index.isValid() || indexWidget(index) != editor) {
        QTableView::commitData(editor);
        return;
    }
    const int col = index.column();
    const int row = index.row() + 1;
    QString refusal;
    if (m_lines->setText(col, row, m_editor.line->text(), &refusal))
        return;
    // What was typed meanwhile was taken as it went (the totals follow the typing): the cell goes
    // back to what it held when the editor opened.
    if (m_lines->editText(col, row) != m_editor.before)
        m_lines->setText(col, row, m_editor.before);
    if (!refusal.isEmpty())
        emit valueRefused(refusal);
}

void BillGrid::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTableView::dataChanged(topLeft, bottomRight, roles);
    // A refreshed editor the user has not touched yet still offers its whole value for typing over.
    const QModelIndex index = m_editor.index;
    if (m_editor.line && m_editor.untouched && index.isValid() && index.row() >= topLeft.row() &&
        index.row() <= bottomRight.row() && index.column() >= topLeft.column() &&
        index.column() <= bottomRight.column())
        m_editor.line->selectAll();
}

void BillGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        emit currentCellChanged(current.row() + 1, current.column());
}

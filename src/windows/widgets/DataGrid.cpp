/*
 * DataGrid joins three parts: a DataSetModel, a GridView that writes a hint over an empty grid,
 * and a GridFooter that paints the model's footer texts under the header sections. Header, scroll
 * bar and model signals repaint the footer whenever a section moves, resizes or scrolls.
 * m_hiddenWidths keeps the widths of hidden columns, because the view reports 0 for them. Dataset
 * rows are found from view rows through dataRow, since sorting changes the order shown.
 * FittedColumnWidth widens columns of the known document-number and date fields to a width
 * measured with the view's own style.
 */
#include "windows/widgets/DataGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A value at least as wide as any the system writes into a column of the field, or empty for a
// field of no such kind. The fields are known by name wherever they appear: a document number
// (a two-letter header, the day and a five-digit serial), a date, a date and time as the
// documents store it.
QString widestValue(const QString &field)
{
    // Static, so the pattern is built only once. After trimming and upper-casing, "BillCode_1"
    // becomes "BILLCODE". Only a trailing underscore followed by digits is removed.
    static const QRegularExpression repeatSuffix(QStringLiteral("_\\d+$"));
    // A statement selects a second column of the same name as NAME_1.
    const QString name = field.trimmed().toUpper().remove(repeatSuffix);
    static const QStringList numbers{QStringLiteral("BILLCODE"), QStringLiteral("DBILLCODE"),
                                     QStringLiteral("BUSBILLCODE")};
    static const QStringList dates{QStringLiteral("DDATE"), QStringLiteral("ODATE"), QStringLiteral("EMPINDATE")};
    static const QStringList moments{QStringLiteral("INPUTDATE"), QStringLiteral("LASTDATE")};
    // Matches are exact after normalising, so "BILLCODE2" (no underscore) gives an empty string
    // and keeps its width.
    if (numbers.contains(name))
        return QStringLiteral("WW.88888888-88888");
    if (dates.contains(name))
        return QStringLiteral("8888-88-88");
    if (moments.contains(name))
        return QStringLiteral("8888-88-88 88:88:88");
    return QString();
}

} // namespace

// The table view, which also writes a hint over an empty grid.
class GridView : public QTableView {
public:
    using QTableView::QTableView;
    QString emptyText;

protected:
    // The base paint runs first, so the hint is written over the empty viewport. It shows only
    // when the text is set and a model is present with zero rows, even if the model has columns.
    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        if (emptyText.isEmpty() || !model() || model()->rowCount() > 0)
            return;
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter, emptyText);
    }
};

// The footer row under the view, its cells lined up with the view's column sections.
class GridFooter : public QWidget {
public:
    GridFooter(QTableView *view, DataSetModel *model, QWidget *parent) : QWidget(parent), m_view(view), m_model(model)
    {
        // One line of the font plus 8 px of padding. The height is fixed so that the layout gives
        // all remaining height to the view.
        setFixedHeight(fontMetrics().height() + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        QHeaderView *header = m_view->horizontalHeader();
        const QWidget *viewport = m_view->viewport();
        // The viewport's left edge is mapped into the grid's coordinates, and the footer's own x
        // is subtracted. This turns it into footer coordinates, so the cells line up past the
        // view's frame.
        const int left = viewport->mapTo(parentWidget(), QPoint()).x() - x();
        // Clipping to the viewport width hides the parts of cells scrolled out at either side.
        painter.setClipRect(QRect(left, 0, viewport->width(), height()));
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            // sectionViewportPosition already accounts for horizontal scrolling and moved
            // sections. With the view scrolled by 50 px, a section at 120 px is drawn at left +
            // 70.
            const QRect cell(left + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(cell.topRight(), cell.bottomRight());
            painter.setPen(palette().color(QPalette::ButtonText));
            // The text is right-aligned, with insets of 2 px on the left and 4 px on the right, so
            // it clears the divider line drawn just before.
            painter.drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                             m_model->footerText(column));
        }
    }

private:
    QTableView *m_view;
    DataSetModel *m_model;
};

DataGrid::DataGrid(QWidget *parent) : QWidget(parent), m_model(new DataSetModel(this)), m_view(new GridView(this))
{
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = m_view->horizontalHeader();
    header->setDefaultSectionSize(kDefaultColumnWidth);
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    // No column is sorted until a title is clicked.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the current indicator, which is why the indicator was
    // cleared to -1 first.
    m_view->setSortingEnabled(true);

    m_footer = new GridFooter(m_view, m_model, this);
    // The footer stays hidden until setSumListActive(true).
    m_footer->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);

    auto repaintFooter = [this] { m_footer->update(); };
    connect(header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(header, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(header, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(m_model, &DataSetModel::footerChanged, this, repaintFooter);
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, repaintFooter);
    // New columns start at their default widths; design widths follow in setColumns.
    connect(m_model, &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex &, int first, int last) {
        // Inserting columns shifts the logical indices that key m_hiddenWidths, so the stored
        // widths no longer match and are dropped.
        m_hiddenWidths.clear();
        for (int column = first; column <= last; ++column)
            m_view->setColumnWidth(column, defaultColumnWidth(column));
    });
    // The same holds for a removal: the indices after it shift, so every stored hidden width is
    // dropped.
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, [this] { m_hiddenWidths.clear(); });
}

DataGrid::~DataGrid()
{
    // The children outlive this part of the object; their last signals must not reach it.
    m_view->horizontalHeader()->disconnect(this);
    m_view->horizontalScrollBar()->disconnect(this);
    m_model->disconnect(this);
}

QTableView *DataGrid::view() const
{
    return m_view;
}

void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_model->setColumns(columns);
    // Columns with a design width of 0 or less keep the width the view already gave them. A DDATE
    // column designed at 60 px gets the measured date width when that is larger.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].width > 0)
            setColumnWidth(i, fitWidth(i, columns[i].width));
}

bool DataGrid::isColumnVisible(int column) const
{
    return column >= 0 && column < columnCount() && !m_view->isColumnHidden(column);
}

void DataGrid::setColumnVisible(int column, bool visible)
{
    // The check for an unchanged state matters: hiding a column twice would overwrite its stored
    // width with the 0 the view reports for a hidden column.
    if (column < 0 || column >= columnCount() || visible == isColumnVisible(column))
        return;
    if (visible) {
        // take removes the entry, so m_hiddenWidths holds only columns that are hidden right now.
        const int width = m_hiddenWidths.contains(column) ? m_hiddenWidths.take(column) : defaultColumnWidth(column);
        m_view->showColumn(column);
        m_view->setColumnWidth(column, width);
    } else {
        // The width is recorded before hiding, while the view still reports the real width.
        m_hiddenWidths.insert(column, m_view->columnWidth(column));
        m_view->hideColumn(column);
    }
    m_footer->update();
}

int DataGrid::columnWidth(int column) const
{
    if (column < 0 || column >= columnCount())
        return 0;
    if (m_view->isColumnHidden(column))
        return m_hiddenWidths.value(column, defaultColumnWidth(column));
    return m_view->columnWidth(column);
}

void DataGrid::setColumnWidth(int column, int width)
{
    // A negative width is ignored, while a width of 0 is accepted.
    if (column < 0 || column >= columnCount() || width < 0)
        return;
    // For a hidden column the width is only stored, and it is applied when setColumnVisible shows
    // the column.
    if (m_view->isColumnHidden(column))
        m_hiddenWidths.insert(column, width);
    else
        m_view->setColumnWidth(column, width);
}

int DataGrid::fitWidth(int column, int width) const
{
    return FittedColumnWidth(*m_view, columnField(column), width);
}

int FittedColumnWidth(const QAbstractItemView &view, const QString &field, int width)
{
    const QString widest = widestValue(field);
    if (widest.isEmpty())
        return width;
    // Measured as the view measures a cell for "fit to contents": text, margins and grid line.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = widest;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The size the style gives one item cell holding the sample text: text width plus the item
    // margins.
    const QSize cell = view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view);
    const auto *table = qobject_cast<const QTableView *>(&view);
    // One pixel is added for the grid line, and the result is never below width. A measured 140 px
    // with the grid shown gives 141 for width 100 and keeps 200 for width 200.
    return std::max(width, cell.width() + (table && table->showGrid() ? 1 : 0));
}

QList<int> DataGrid::visualOrder() const
{
    const QHeaderView *header = m_view->horizontalHeader();
    QList<int> order;
    // logicalIndex maps each screen position to a model column. After dragging column 2 to the
    // front of three columns, the list is [2, 0, 1].
    for (int visual = 0; visual < header->count(); ++visual)
        order << header->logicalIndex(visual);
    return order;
}

void DataGrid::moveColumn(int column, int visualPosition)
{
    QHeaderView *header = m_view->horizontalHeader();
    if (column < 0 || column >= header->count())
        return;
    // The position is clamped into range, so 10 in a four-column grid becomes 3.
    visualPosition = std::clamp(visualPosition, 0, header->count() - 1);
    // moveSection works with visual indices, so the logical column is converted first.
    header->moveSection(header->visualIndex(column), visualPosition);
}

void DataGrid::setSumListActive(bool active)
{
    m_sumListActive = active;
    m_footer->setVisible(active);
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    // The view row is mapped to a dataset row, because a sorted view shows rows in a different
    // order.
    return current.isValid() ? m_model->dataRow(current.row()) : -1;
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    // With whole-row selection, selectedRows gives one index per selected row. Each is mapped to
    // its dataset row, and the list is then sorted whatever order the user selected in.
    for (const QModelIndex &index : m_view->selectionModel()->selectedRows())
        rows << m_model->dataRow(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DataGrid::setEmptyText(const QString &text)
{
    m_view->emptyText = text;
    // The viewport is repainted so a changed hint shows at once.
    m_view->viewport()->update();
}

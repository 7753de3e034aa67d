#pragma once

#include "engine/core/DataSetModel.h"

#include <QHash>
#include <QWidget>

class QTableView;
class GridFooter;
class QAbstractItemView;

// width, widened where needed so that the widest value of a field's kind shows whole in a cell
// of view: a document number, a date, or a date and time. Other fields keep width.
int FittedColumnWidth(const QAbstractItemView &view, const QString &field, int width);

class GridView;

// The program's one data grid: a read-only table view over rows held in memory, with a footer
// row of sums, sorting by a click on a title, multi-row selection, movable and resizable columns,
// per-field display formats and a row colour hook. Columns are the model's columns (logical
// index); their on-screen order, widths and visibility live in the view and are what the saved
// layouts (Tdm::GetDBGridCol / SaveDBGridCol) keep. A column that nothing else sizes is wide
// enough for the numbers and dates the system writes (fitWidth).
class DataGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultColumnWidth = 100;
    static constexpr int kRowHeight = 22;

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    // The view, for export (visible columns in visual order) and for signals such as doubleClicked.
    QTableView *view() const;
    DataSetModel *model() const { return m_model; }

    // Design columns with their widths (see DataSetModel::setColumns).
    void setColumns(const QList<GridColumn> &columns);
    void setDataSet(DataSet rows) { m_model->setDataSet(std::move(rows)); }
    bool isOpen() const { return m_model->isOpen(); }

    int columnCount() const { return m_model->columnCount(); }
    QString columnField(int column) const { return m_model->columnField(column); }
    QString columnTitle(int column) const { return m_model->columnTitle(column); }
    void setColumnTitle(int column, const QString &title) { m_model->setColumnTitle(column, title); }
    bool isColumnVisible(int column) const;
    void setColumnVisible(int column, bool visible);
    // The width, also of a hidden column (the width it gets back when shown).
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // The width a column gets when neither its design nor a saved layout gives one:
    // kDefaultColumnWidth, widened to fitWidth.
    int defaultColumnWidth(int column) const { return fitWidth(column, kDefaultColumnWidth); }
    // width, widened where needed so that the widest value of the column's kind shows whole in
    // the grid's font: a document number, a date, or a date and time. Other columns keep width.
    int fitWidth(int column, int width) const;
    // Columns in their on-screen order.
    QList<int> visualOrder() const;
    void moveColumn(int column, int visualPosition);

    // The footer row; shown while the sum list is active.
    bool sumListActive() const { return m_sumListActive; }
    void setSumListActive(bool active);
    QString footerText(int column) const { return m_model->footerText(column); }

    // Dataset row of the current cell, or -1.
    int currentRow() const;
    // Dataset rows of the selected rows, ascending.
    QList<int> selectedRows() const;

    // Text shown in the empty grid.
    void setEmptyText(const QString &text);

private:
    DataSetModel *m_model;
    GridView *m_view;
    GridFooter *m_footer;
    bool m_sumListActive = false;
    QHash<int, int> m_hiddenWidths; // width of each hidden column
};

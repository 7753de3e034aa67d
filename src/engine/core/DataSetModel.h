#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Decimal.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>

#include <functional>
#include <optional>

// What a grid column's footer shows.
enum class FooterValueType { None, Sum };

// A grid's column: the field it shows, its title, its width in pixels (0 = the view's default)
// and what its footer shows.
struct GridColumn {
    QString fieldName;
    QString title;
    int width = 0;
    FooterValueType footer = FooterValueType::None;
};

// A table model over rows held in memory (a DataSet), so the rows stay when the connection goes
// idle. Fields are the dataset's columns plus calculated fields, found by name without regard to
// case. Sorting reorders a row index only: the dataset keeps its load order, and row numbers
// given to and taken from the model's users are dataset rows unless named view rows.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The value as plain text, without its display format (for export).
    static constexpr int PlainTextRole = Qt::UserRole + 1;

    // A calculated field's value for one dataset row; a null QVariant is an empty value.
    using CalcField = std::function<QVariant(const DataSet &rows, int row)>;
    // The text colour of a dataset row; an invalid colour keeps the grid's own.
    using RowColorHook = std::function<QColor(const DataSet &rows, int row)>;

    explicit DataSetModel(QObject *parent = nullptr);

    // Design columns. Without any, every field of the dataset is a column titled by its name,
    // made when rows with other fields arrive. Rows replaced under unchanged columns keep the
    // view's column order, widths and hidden columns.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }

    // Replaces the rows and opens the model; close() empties it (the columns stay).
    void setDataSet(DataSet rows);
    void close();
    bool isOpen() const { return m_open; }
    const DataSet &dataSet() const { return m_rows; }

    // The database table the rows are read from (the one the column dialog writes captions for).
    void setTableName(const QString &table) { m_tableName = table; }
    const QString &tableName() const { return m_tableName; }

    void addCalcField(const QString &name, CalcField calc);
    bool hasField(const QString &name) const;
    // A dataset field or calculated field of a dataset row; null when the field is unknown.
    QVariant fieldValue(int row, const QString &field) const;

    // How a display pattern treats a value with more decimals than it has: rounds it, or keeps
    // them (quantities: 2.5 units never show as 3).
    enum class Decimals { Rounded, KeptBeyondPattern };
    // Display pattern ("0." to "0.0000") of a numeric field: the value of "PriceSet", "CountSet"
    // or "MoneySet".
    void setDisplayFormat(const QString &field, const QString &pattern, Decimals decimals = Decimals::Rounded);
    QString displayFormat(const QString &field) const;
    void setAlignment(const QString &field, Qt::Alignment alignment);
    void setRowColorHook(RowColorHook hook);
    // A field's own colours: its text and title (unless the row's colour applies) and its cells'
    // background; an invalid colour keeps the grid's own.
    void setFieldColors(const QString &field, const QColor &text, const QColor &background = QColor());
    // Fields the user may change in the grid (the grid's view must allow editing). A text given
    // for a field with a display format must read as a number and is stored as a Decimal.
    void setFieldEditable(const QString &field, bool editable = true);
    bool isFieldEditable(const QString &field) const;

    QString columnField(int column) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString &title);
    // First column showing the field (without regard to case), or -1.
    int columnOfField(const QString &field) const;

    // The value of a field as the grid shows it.
    QString displayText(int row, const QString &field) const;
    // A numeric value as an exact Decimal; nullopt for an empty or non-numeric value. Text counts
    // as a number only in a field with a display format.
    std::optional<Decimal> decimalValue(int row, const QString &field) const;

    // Dataset row shown at a view row and back (-1 when out of range).
    int dataRow(int viewRow) const;
    int viewRow(int dataRow) const;

    void setFooterValueType(int column, FooterValueType type);
    FooterValueType footerValueType(int column) const;
    // Sum of the column over all rows; nullopt when the footer shows nothing.
    std::optional<Decimal> footerValue(int column) const;
    QString footerText(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Stable sort on the typed values; a negative column restores the load order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The footer's values or types changed.
    void footerChanged();

private:
    QVariant rawValue(int row, const QString &field) const;
    std::optional<Decimal> toDecimal(const QVariant &value, bool textIsNumber) const;
    // The value as shown; with a pattern, a number is formatted as the field's display format says.
    QString textOf(const QVariant &value, const QString &field, bool formatted) const;
    QString numberText(Decimal value, const QString &field) const;
    // keepSections: a same-sized set of columns stands in place, so the view keeps its sections.
    void replaceColumns(const QList<GridColumn> &columns, bool keepSections);

    DataSet m_rows;
    bool m_open = false;
    bool m_designColumns = false;
    QList<GridColumn> m_columns;
    QVector<int> m_order;  // view row -> dataset row
    int m_sortColumn = -1; // kept so that new rows come sorted the same way
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_tableName;
    QList<QPair<QString, CalcField>> m_calcFields;
    QHash<QString, QString> m_formats;          // upper-case field -> pattern
    QSet<QString> m_keptDecimals;               // upper-case fields whose decimals the pattern keeps
    QHash<QString, Qt::Alignment> m_alignments; // upper-case field -> alignment
    QHash<QString, QColor> m_fieldText;         // upper-case field -> text and title colour
    QHash<QString, QColor> m_fieldBackground;   // upper-case field -> cell background
    RowColorHook m_rowColor;
    QSet<QString> m_editable; // upper-case fields
};

#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

// Rows held in memory with named columns: the result of a query fetched whole (SqlStatement), or a memory
// table filled by the program. Rows stay when the connection goes offline. Column names match
// without regard to case, like the database's own identifiers.
class DataSet {
public:
    DataSet() = default;
    explicit DataSet(QStringList columns) { setColumns(std::move(columns)); }

    void setColumns(QStringList columns);
    void clear();    // rows only
    void clearAll(); // rows and columns

    const QStringList &columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int columnIndex(const QString &name) const; // -1 when absent
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &column) const; // throws std::out_of_range for an unknown column
    void setValue(int row, const QString &column, const QVariant &value);
    int appendRow(const QVariantList &values = {}); // returns the new row's index
    void removeRow(int row);
    void reverseRows();
    // Orders the rows by the values of the columns, the first deciding first; rows alike keep
    // their order.
    void sortBy(const QList<int> &columns, bool descending = false);
    const QVariantList &row(int row) const { return m_rows.at(row); }

private:
    int requireColumn(const QString &name) const;

    QStringList m_columns;
    QVector<QVariantList> m_rows;
};

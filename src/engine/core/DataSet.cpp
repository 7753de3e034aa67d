/*
 * Stores each row as a QVariantList beside one list of column names. A row can be shorter than the
 * column list: value() yields an invalid QVariant past a row's end, and setValue() and appendRow()
 * pad with invalid values. Changing the columns drops the rows. Rows are only ever reordered in
 * place.
 */
#include "engine/core/DataSet.h"

#include <algorithm>

#include <stdexcept>

void DataSet::setColumns(QStringList columns)
{
    m_columns = std::move(columns);
    // Old rows are dropped because their positions would no longer line up with the new columns.
    m_rows.clear();
}

void DataSet::clear()
{
    m_rows.clear();
}

void DataSet::clearAll()
{
    m_rows.clear();
    m_columns.clear();
}

int DataSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSet::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw std::out_of_range("no column " + name.toStdString());
    return i;
}

QVariant DataSet::value(int row, int column) const
{
    // QVariantList::value gives an invalid QVariant for a column beyond this row's end, rather
    // than failing.
    return m_rows.at(row).value(column);
}

QVariant DataSet::value(int row, const QString &column) const
{
    return m_rows.at(row).value(requireColumn(column));
}

void DataSet::setValue(int row, const QString &column, const QVariant &value)
{
    const int c = requireColumn(column);
    QVariantList &values = m_rows[row];
    // Pads a short row up to the column first: setting column 3 of a two-value row adds two
    // invalid values, then overwrites index 3.
    while (values.size() <= c)
        values << QVariant();
    values[c] = value;
}

int DataSet::appendRow(const QVariantList &values)
{
    QVariantList padded = values;
    // Only pads; a list longer than the column count is kept whole.
    while (padded.size() < m_columns.size())
        padded << QVariant();
    m_rows.push_back(std::move(padded));
    return int(m_rows.size()) - 1;
}

void DataSet::removeRow(int row)
{
    m_rows.removeAt(row);
}

void DataSet::reverseRows()
{
    std::reverse(m_rows.begin(), m_rows.end());
}

void DataSet::sortBy(const QList<int> &columns, bool descending)
{
    // Returns true when x goes first. Columns that compare equal or unordered (for instance values
    // of unrelated types) pass the decision to the next column; if all of them do, false keeps the
    // pair's order under stable_sort.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList &x, const QVariantList &y) {
        for (int column : columns) {
            const QPartialOrdering order = QVariant::compare(x.at(column), y.at(column));
            if (order == QPartialOrdering::Less)
                return !descending;
            if (order == QPartialOrdering::Greater)
                return descending;
        }
        return false;
    });
}

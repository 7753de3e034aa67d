/*
 * Shows a DataSet as a flat Qt table model. m_rows holds the data, and m_order maps each view row
 * to a data row, so sorting permutes only m_order. m_columns is either a designed list from
 * setColumns() or is derived from the data's columns plus the calc fields. Per-field formats,
 * alignments, colours and editability are kept under upper-cased names. Every cell goes through
 * rawValue() and then textOf(); footerChanged is emitted whenever a footer sum may differ.
 */
#include "engine/core/DataSetModel.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <numeric>

namespace {

// Upper-casing makes every per-field lookup ignore case, as DataSet's column matching does.
QString key(const QString &field)
{
    return field.toUpper();
}

// A field's colour, or nothing to keep the grid's own.
QVariant colorOf(const QHash<QString, QColor> &colors, const QString &field)
{
    const QColor color = colors.value(key(field));
    return color.isValid() ? QVariant(color) : QVariant();
}

// Decimal is a registered custom type, so isDecimal() checks it separately from these built-in
// ids.
bool isNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool isDecimal(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Decimal>();
}

// A value reduced to what sorting compares: kinds order first (empty values lead), then the
// typed value within a kind.
struct SortKey {
    enum Kind { Empty, Number, Moment, Flag, Text } kind = Empty;
    Decimal number;
    QDateTime moment;
    bool flag = false;
    QString text;
};

// The kind decides first, in enum order: an empty value sorts before any number, numbers before
// dates, and so on. Only keys of the same kind compare by value.
int compareKeys(const SortKey &a, const SortKey &b)
{
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    switch (a.kind) {
    case SortKey::Empty:
        return 0;
    case SortKey::Number:
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    case SortKey::Moment:
        return a.moment < b.moment ? -1 : (b.moment < a.moment ? 1 : 0);
    case SortKey::Flag:
        // false sorts before true.
        return int(a.flag) - int(b.flag);
    case SortKey::Text:
        // Text follows the user's locale rather than code-unit order.
        return QString::localeAwareCompare(a.text, b.text);
    }
    return 0;
}

} // namespace

DataSetModel::DataSetModel(QObject *parent) : QAbstractTableModel(parent) {}

// With the same column count the view keeps its section order, widths and hidden sections, because
// only header and data changes are signalled. Any other case removes every column and inserts the
// new ones, which resets those sections.
void DataSetModel::replaceColumns(const QList<GridColumn> &columns, bool keepSections)
{
    if (keepSections && columns.size() == m_columns.size()) {
        // Same count: the view keeps its section order, widths and hidden sections.
        m_columns = columns;
        if (!m_columns.isEmpty())
            emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
        if (!m_order.isEmpty() && !m_columns.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_order.size()) - 1, int(m_columns.size()) - 1));
        return;
    }
    if (!m_columns.isEmpty()) {
        beginRemoveColumns({}, 0, int(m_columns.size()) - 1);
        m_columns.clear();
        endRemoveColumns();
    }
    if (!columns.isEmpty()) {
        beginInsertColumns({}, 0, int(columns.size()) - 1);
        m_columns = columns;
        endInsertColumns();
    }
}

void DataSetModel::setColumns(const QList<GridColumn> &columns)
{
    // An empty list switches back to deriving the columns from each loaded DataSet.
    m_designColumns = !columns.isEmpty();
    replaceColumns(columns, true);
    emit footerChanged();
}

void DataSetModel::setDataSet(DataSet rows)
{
    // The old view rows are removed before m_rows is replaced, so no view row points at data that
    // has changed.
    if (!m_order.isEmpty()) {
        beginRemoveRows({}, 0, int(m_order.size()) - 1);
        m_order.clear();
        endRemoveRows();
    }
    m_rows = std::move(rows);
    m_open = true;
    // Derived columns are the data's columns followed by the calc fields. They are rebuilt only
    // when the names differ ignoring case: loading A,B again with calc C keeps A,B,C and the
    // view's layout.
    if (!m_designColumns) {
        QStringList fields = m_rows.columns();
        for (const auto &calc : m_calcFields)
            fields << calc.first;
        bool same = fields.size() == m_columns.size();
        for (int i = 0; same && i < fields.size(); ++i)
            same = fields[i].compare(m_columns[i].fieldName, Qt::CaseInsensitive) == 0;
        if (!same) {
            QList<GridColumn> columns;
            for (const QString &f : fields)
                columns.append(GridColumn{f, f});
            replaceColumns(columns, false);
        }
    }
    if (m_rows.rowCount() > 0) {
        beginInsertRows({}, 0, m_rows.rowCount() - 1);
        m_order.resize(m_rows.rowCount());
        // Fills m_order as 0,1,…,n-1, the data order.
        std::iota(m_order.begin(), m_order.end(), 0);
        endInsertRows();
    }
    // Reapplies the last sort so a reload keeps the grid's sort.
    if (m_sortColumn >= 0)
        sort(m_sortColumn, m_sortOrder);
    emit footerChanged();
}

void DataSetModel::close()
{
    if (!m_order.isEmpty()) {
        beginRemoveRows({}, 0, int(m_order.size()) - 1);
        m_order.clear();
        endRemoveRows();
    }
    m_rows.clear();
    m_open = false;
    emit footerChanged();
}

void DataSetModel::addCalcField(const QString &name, CalcField calc)
{
    // When a calc field shares a data column's name, rawValue() returns the data column.
    m_calcFields.append({name, std::move(calc)});
    // Reloads the current rows (passed as a copy) so derived columns gain the new field.
    if (m_open && !m_designColumns)
        setDataSet(m_rows);
}

bool DataSetModel::hasField(const QString &name) const
{
    if (m_rows.hasColumn(name))
        return true;
    return std::any_of(m_calcFields.begin(), m_calcFields.end(),
                       [&](const auto &c) { return c.first.compare(name, Qt::CaseInsensitive) == 0; });
}

QVariant DataSetModel::rawValue(int row, const QString &field) const
{
    // An out-of-range row gives an invalid QVariant; a real column is looked up before the calc
    // fields.
    if (row < 0 || row >= m_rows.rowCount())
        return {};
    const int c = m_rows.columnIndex(field);
    if (c >= 0)
        return m_rows.value(row, c);
    for (const auto &calc : m_calcFields)
        if (calc.first.compare(field, Qt::CaseInsensitive) == 0)
            return calc.second(m_rows, row);
    return {};
}

QVariant DataSetModel::fieldValue(int row, const QString &field) const
{
    return rawValue(row, field);
}

void DataSetModel::setDisplayFormat(const QString &field, const QString &pattern, Decimals decimals)
{
    m_formats.insert(key(field), pattern);
    // Records whether the field uses Decimal::formatAtLeast or Decimal::format, the choice
    // numberText() makes.
    if (decimals == Decimals::KeptBeyondPattern)
        m_keptDecimals.insert(key(field));
    else
        m_keptDecimals.remove(key(field));
    if (!m_order.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_order.size()) - 1, int(m_columns.size()) - 1));
    emit footerChanged();
}

QString DataSetModel::displayFormat(const QString &field) const
{
    return m_formats.value(key(field));
}

void DataSetModel::setAlignment(const QString &field, Qt::Alignment alignment)
{
    m_alignments.insert(key(field), alignment);
}

void DataSetModel::setRowColorHook(RowColorHook hook)
{
    m_rowColor = std::move(hook);
}

void DataSetModel::setFieldColors(const QString &field, const QColor &text, const QColor &background)
{
    m_fieldText.insert(key(field), text);
    m_fieldBackground.insert(key(field), background);
    if (!m_order.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_order.size()) - 1, int(m_columns.size()) - 1));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, int(m_columns.size()) - 1));
}

void DataSetModel::setFieldEditable(const QString &field, bool editable)
{
    if (editable)
        m_editable.insert(key(field));
    else
        m_editable.remove(key(field));
}

bool DataSetModel::isFieldEditable(const QString &field) const
{
    return m_editable.contains(key(field));
}

QString DataSetModel::columnField(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].fieldName : QString();
}

QString DataSetModel::columnTitle(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].title : QString();
}

void DataSetModel::setColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::columnOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].fieldName.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

std::optional<Decimal> DataSetModel::toDecimal(const QVariant &value, bool textIsNumber) const
{
    // Null or invalid values give no number. A Decimal comes back as is, and built-in numbers go
    // through DbDecimal::fromDb, whose exceptions mean no number. Strings are parsed only when
    // textIsNumber is set.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (isDecimal(value))
        return value.value<Decimal>();
    try {
        if (isNumberType(value.typeId()))
            return DbDecimal::fromDb(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (textIsNumber && value.typeId() == QMetaType::QString)
        return Decimal::parse(value.toString());
    return std::nullopt;
}

std::optional<Decimal> DataSetModel::decimalValue(int row, const QString &field) const
{
    // A field with a display format treats its text values as numbers.
    return toDecimal(rawValue(row, field), !displayFormat(field).isEmpty());
}

// Numbers, and any value of a formatted field, become numbers first; text that does not parse
// falls back to valueText(). With formatted false, strings never parse and numbers print through
// Decimal::toString.
QString DataSetModel::textOf(const QVariant &value, const QString &field, bool formatted) const
{
    const QString pattern = formatted ? displayFormat(field) : QString();
    const bool number = isDecimal(value) || isNumberType(value.typeId());
    if (number || !pattern.isEmpty()) {
        if (const auto d = toDecimal(value, true))
            return pattern.isEmpty() ? d->toString() : numberText(*d, field);
    }
    return valueText(value);
}

QString DataSetModel::numberText(Decimal value, const QString &field) const
{
    const QString pattern = displayFormat(field);
    if (pattern.isEmpty())
        return value.toString();
    return m_keptDecimals.contains(key(field)) ? value.formatAtLeast(pattern) : value.format(pattern);
}

QString DataSetModel::displayText(int row, const QString &field) const
{
    return textOf(rawValue(row, field), field, true);
}

int DataSetModel::dataRow(int viewRow) const
{
    // -1 for a view row outside the table.
    return viewRow >= 0 && viewRow < m_order.size() ? m_order[viewRow] : -1;
}

int DataSetModel::viewRow(int dataRow) const
{
    // Linear search; -1 when the data row is not shown.
    return int(m_order.indexOf(dataRow));
}

void DataSetModel::setFooterValueType(int column, FooterValueType type)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].footer = type;
    emit footerChanged();
}

FooterValueType DataSetModel::footerValueType(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].footer : FooterValueType::None;
}

std::optional<Decimal> DataSetModel::footerValue(int column) const
{
    // Only Sum columns of an open model have a value. The sum runs over every data row, whatever
    // the order. Values that are not numbers are skipped, text is parsed, and an overflow gives no
    // value, so the footer shows nothing.
    if (footerValueType(column) != FooterValueType::Sum || !m_open)
        return std::nullopt;
    const QString field = m_columns[column].fieldName;
    Decimal sum;
    try {
        for (int row = 0; row < m_rows.rowCount(); ++row)
            if (const auto d = toDecimal(rawValue(row, field), true))
                sum += *d;
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
    return sum;
}

QString DataSetModel::footerText(int column) const
{
    const auto sum = footerValue(column);
    if (!sum)
        return QString();
    return numberText(*sum, columnField(column));
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // Flat table: no index has children.
    return parent.isValid() ? 0 : int(m_order.size());
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size() || index.column() >= m_columns.size())
        return {};
    const int row = m_order[index.row()];
    const QString &field = m_columns[index.column()].fieldName;
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = rawValue(row, field);
        // A bool shows only as a check box; its text stays empty.
        if (value.typeId() == QMetaType::Bool)
            return QString();
        return textOf(value, field, true);
    }
    // The same value without the field's display pattern.
    case PlainTextRole:
        return textOf(rawValue(row, field), field, false);
    case Qt::EditRole:
        return rawValue(row, field);
    case Qt::CheckStateRole: {
        const QVariant value = rawValue(row, field);
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    case Qt::TextAlignmentRole: {
        // An alignment set for the field wins; otherwise numbers align right and everything else
        // aligns left.
        const auto it = m_alignments.constFind(key(field));
        if (it != m_alignments.constEnd())
            return QVariant::fromValue(*it);
        const QVariant value = rawValue(row, field);
        if (isDecimal(value) || isNumberType(value.typeId()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        // The row hook comes before the field's text colour; an invalid colour from the hook falls
        // through to it.
        if (m_rowColor) {
            const QColor color = m_rowColor(m_rows, row);
            if (color.isValid())
                return color;
        }
        return colorOf(m_fieldText, field);
    case Qt::BackgroundRole:
        return colorOf(m_fieldBackground, field);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnTitle(section);
    if (orientation == Qt::Horizontal && role == Qt::ForegroundRole && section >= 0 && section < m_columns.size())
        if (const QVariant color = colorOf(m_fieldText, m_columns[section].fieldName); color.isValid())
            return color;
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Only real data columns can be editable; calc fields never are, even when marked.
    if (index.isValid() && index.column() < m_columns.size() && m_rows.hasColumn(m_columns[index.column()].fieldName) &&
        isFieldEditable(m_columns[index.column()].fieldName))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_order.size())
        return false;
    const QString &field = m_columns[index.column()].fieldName;
    QVariant stored = value;
    // For a formatted field, typed text must parse as a number and is stored as a Decimal. Text
    // that does not parse is rejected and the row stays unchanged.
    if (value.typeId() == QMetaType::QString && !displayFormat(field).isEmpty()) {
        const std::optional<Decimal> number = Decimal::parse(value.toString());
        if (!number)
            return false;
        stored = QVariant::fromValue(*number);
    }
    const int row = m_order[index.row()];
    m_rows.setValue(row, field, stored);
    // Every column showing the field changes, and so may its footer sum.
    for (int column = 0; column < m_columns.size(); ++column)
        if (m_columns[column].fieldName.compare(field, Qt::CaseInsensitive) == 0)
            emit dataChanged(this->index(index.row(), column), this->index(index.row(), column));
    emit footerChanged();
    return true;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    // An out-of-range column gives -1, which leaves the rows in data order.
    m_sortColumn = column >= 0 && column < m_columns.size() ? column : -1;
    m_sortOrder = order;

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are remembered by data row, then moved to that row's new view position,
    // so selection and the current cell follow their rows.
    const QModelIndexList before = persistentIndexList();
    QVector<int> beforeRows;
    for (const QModelIndex &i : before)
        beforeRows << m_order.value(i.row(), -1);

    QVector<int> rows(m_rows.rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    if (m_sortColumn >= 0) {
        const QString field = m_columns[m_sortColumn].fieldName;
        const bool textIsNumber = !displayFormat(field).isEmpty();
        // Keys are computed once per row, so calc fields are not evaluated again on every
        // comparison.
        std::vector<SortKey> keys(size_t(m_rows.rowCount()));
        for (int row = 0; row < m_rows.rowCount(); ++row) {
            const QVariant value = rawValue(row, field);
            SortKey &k = keys[size_t(row)];
            if (value.isNull() || !value.isValid()) {
                k.kind = SortKey::Empty;
            } else if (const auto d = toDecimal(value, textIsNumber)) {
                k.kind = SortKey::Number;
                k.number = *d;
            } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
                k.kind = SortKey::Moment;
                // A QDate becomes its start of day, so dates and date-times compare within one
                // kind.
                k.moment = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
            } else if (value.typeId() == QMetaType::Bool) {
                k.kind = SortKey::Flag;
                k.flag = value.toBool();
            } else {
                k.kind = SortKey::Text;
                k.text = value.toString();
            }
        }
        const bool ascending = order == Qt::AscendingOrder;
        // Stable: rows with equal keys keep their data order, in descending order as well.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int c = compareKeys(keys[size_t(a)], keys[size_t(b)]);
            return ascending ? c < 0 : c > 0;
        });
    }
    m_order = rows;

    // Inverse of m_order: the view row of each data row.
    QVector<int> viewOf(m_rows.rowCount());
    for (int v = 0; v < m_order.size(); ++v)
        viewOf[m_order[v]] = v;
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const int r = beforeRows[i];
        after << (r >= 0 && r < viewOf.size() ? index(viewOf[r], before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

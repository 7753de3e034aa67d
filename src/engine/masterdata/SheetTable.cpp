#include "engine/masterdata/SheetTable.h"

#include "engine/masterdata/WorkbookMessages.h"

#include <QSet>

#include <algorithm>
#include <limits>

SheetTable::SheetTable(QString sheetName) : m_sheetName(std::move(sheetName)) {}

void SheetTable::check(int row, int column) const
{
    if (row < 0 || row >= Workbook::kMaxRows || column < 0 || column >= Workbook::kMaxColumns)
        throw WorkbookError(WorkbookMessages::sheetTooLarge(m_sheetName));
}

void SheetTable::touch(int row, int column)
{
    check(row, column);
    m_columns = std::max(m_columns, column + 1);
}

void SheetTable::add(int row, int column, QVariant value)
{
    touch(row, column);
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    countText(value);
    store(row, column, std::move(value));
}

void SheetTable::addShared(int row, int column, quint32 key)
{
    touch(row, column);
    store(row, column, QVariant::fromValue(key));
}

void SheetTable::store(int row, int column, QVariant value)
{
    // Every stored cell lands in the table, so more of them than the table may hold can stop
    // the reading early instead of after the memory is spent.
    if (qint64(m_cells.size()) >= Workbook::kMaxCells)
        throw WorkbookError(WorkbookMessages::tooManyCells(m_sheetName));
    countTable(row, column);
    if (!m_cells.empty()) {
        const Cell &last = m_cells.back();
        if (row < last.row || (row == last.row && column <= last.column))
            m_ordered = false;
    }
    m_cells.push_back({row, column, std::move(value)});
}

// The table holds every row up to the last one holding a value, and every column holding one
// at least (row 0 names them): the rows without a value one cell each, the others one cell a
// column. A cell of a shared text is taken to hold one, as all but an empty text do.
void SheetTable::countTable(int row, int column)
{
    if (m_columnHoldsValue.empty()) {
        m_rowHoldsValue.resize(std::size_t(Workbook::kMaxRows));
        m_columnHoldsValue.resize(std::size_t(Workbook::kMaxColumns));
    }
    if (!m_columnHoldsValue[std::size_t(column)]) {
        m_columnHoldsValue[std::size_t(column)] = true;
        ++m_valueColumns;
    }
    if (row == 0)
        return;
    if (!m_rowHoldsValue[std::size_t(row)]) {
        m_rowHoldsValue[std::size_t(row)] = true;
        ++m_valueRows;
    }
    m_lastValueRow = std::max(m_lastValueRow, row);
    if (m_lastValueRow - m_valueRows + m_valueRows * m_valueColumns > Workbook::kMaxCells)
        throw WorkbookError(WorkbookMessages::tooManyCells(m_sheetName));
}

// Counted per cell, though cells of one shared text share its memory: the bound stays a bound.
void SheetTable::countText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    m_textLength += value.toString().size();
    if (m_textLength > Workbook::kMaxSheetText)
        throw WorkbookError(WorkbookMessages::tooMuchText(m_sheetName));
}

void SheetTable::resolveShared(const std::function<void(const std::vector<quint32> &, const Give &)> &read)
{
    // The cells of addShared by key: 8 bytes a cell, where a text per key read first would
    // cost a string's size.
    struct Use {
        quint32 key;
        quint32 cell;
    };
    static_assert(Workbook::kMaxCells <= std::numeric_limits<quint32>::max());
    std::vector<Use> uses;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i].value.typeId() == QMetaType::UInt)
            uses.push_back({m_cells[i].value.value<quint32>(), quint32(i)});
    }
    if (uses.empty())
        return;
    std::sort(uses.begin(), uses.end(),
              [](const Use &a, const Use &b) { return a.key != b.key ? a.key < b.key : a.cell < b.cell; });
    std::vector<quint32> keys;
    for (const Use &use : uses) {
        if (keys.empty() || keys.back() != use.key)
            keys.push_back(use.key);
    }

    bool emptied = false;
    auto next = uses.cbegin();
    read(keys, [&](QString &&text) {
        if (next == uses.cend())
            return;
        emptied = emptied || text.isEmpty();
        const QVariant value(std::move(text));
        const quint32 key = next->key;
        for (; next != uses.cend() && next->key == key; ++next) {
            m_cells[next->cell].value = value;
            countText(value);
        }
    });
    if (next != uses.cend())
        throw WorkbookError(WorkbookMessages::damaged());
    if (emptied) {
        std::erase_if(m_cells, [](const Cell &cell) {
            return cell.value.typeId() == QMetaType::QString && cell.value.toString().isEmpty();
        });
    }
}

DataSet SheetTable::toDataSet(SheetValues values)
{
    // A cell given twice keeps its last value: the stable order leaves it after the first.
    if (!m_ordered) {
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        m_ordered = true;
    }

    // The records run to the last row holding a value.
    qint64 valueRows = 0; // after the header
    std::vector<bool> holdsValue(std::size_t(m_columns), false);
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        holdsValue[std::size_t(m_cells[i].column)] = true;
        if (m_cells[i].row > 0 && (i == 0 || m_cells[i - 1].row != m_cells[i].row))
            ++valueRows;
    }
    const int records = m_cells.empty() ? 0 : m_cells.back().row;

    // Every used column, unless the range they claim is what would make the table too large.
    const bool onlyValues = qint64(records) * m_columns > Workbook::kMaxCells;
    std::vector<int> kept;
    for (int column = 0; column < m_columns; ++column)
        if (!onlyValues || holdsValue[std::size_t(column)])
            kept.push_back(column);
    const int columns = int(kept.size());
    if (columns == 0 || (values == SheetValues::Text && columns <= 1))
        return DataSet();
    const qint64 cost = (records - valueRows) + valueRows * columns;
    if (cost > Workbook::kMaxCells ||
        (cost > Workbook::kSparseFrom && cost > Workbook::kMaxSpread * qint64(m_cells.size())))
        throw WorkbookError(WorkbookMessages::tooManyCells(m_sheetName));
    std::vector<int> place(std::size_t(m_columns), -1); // sheet column -> table column
    for (int i = 0; i < columns; ++i)
        place[std::size_t(kept[std::size_t(i)])] = i;

    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names.append(QString());
    for (; !m_cells.empty() && m_cells.front().row == 0; m_cells.pop_front())
        names[place[std::size_t(m_cells.front().column)]] = sheetCellText(m_cells.front().value).trimmed();
    QSet<QString> seen;
    seen.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        QString &name = names[i];
        if (name.isEmpty())
            name = QStringLiteral("F%1").arg(kept[std::size_t(i)] + 1);
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            throw WorkbookError(WorkbookMessages::repeatedColumn(m_sheetName, name));
        seen.insert(key);
    }

    DataSet table(names);
    const QVariantList blank(columns); // shared by every row without a value
    for (int row = 1; row <= records; ++row) {
        if (m_cells.empty() || m_cells.front().row != row) {
            table.appendRow(blank);
            continue;
        }
        QVariantList line(columns);
        for (; !m_cells.empty() && m_cells.front().row == row; m_cells.pop_front()) {
            QVariant &value = m_cells.front().value;
            line[place[std::size_t(m_cells.front().column)]] =
                values == SheetValues::Text ? QVariant(sheetCellText(value)) : std::move(value);
        }
        table.appendRow(line);
    }
    m_cells.clear();
    return table;
}

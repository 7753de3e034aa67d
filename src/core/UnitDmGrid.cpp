// Field captions, grid layouts, footer sums and the calculated fields of the list datasets.
#include "core/UnitDm.h"

#include "core/DataGrid.h"
#include "core/DbDecimal.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// The ini section holding one key per column field, with the value "position,width,visible".
constexpr const char *kLayoutSection = "DBGridParams";
// A saved width above this is read back as damage and replaced by the default width.
constexpr int kMaxColumnWidth = 800;

// Doubling the inner quotes is what lets parseFilter take the value back unchanged.
QString quoted(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A parsed NAME=value pair; the value has its quotes removed.
struct Condition {
    QString field;
    QString value;
};

// Reads "NAME='value' AND NAME='value' ..." (a value may also stand unquoted); throws
// std::invalid_argument on anything else.
std::vector<Condition> parseFilter(const QString &filter)
{
    std::vector<Condition> conditions;
    qsizetype i = 0;
    const qsizetype n = filter.size();
    auto skipBlanks = [&] {
        while (i < n && filter[i].isSpace())
            ++i;
    };
    auto fail = [&] { throw std::invalid_argument("unreadable filter: " + filter.toStdString()); };
    skipBlanks();
    // A blank filter has no conditions and passes every row.
    if (i == n)
        return conditions;
    for (;;) {
        Condition c;
        while (i < n && (filter[i].isLetterOrNumber() || filter[i] == QLatin1Char('_')))
            c.field += filter[i++];
        skipBlanks();
        if (c.field.isEmpty() || i == n || filter[i] != QLatin1Char('='))
            fail();
        ++i;
        skipBlanks();
        if (i < n && filter[i] == QLatin1Char('\'')) {
            ++i;
            for (;;) {
                if (i == n)
                    fail();
                if (filter[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && filter[i + 1] == QLatin1Char('\'')) {
                        c.value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                c.value += filter[i++];
            }
        } else {
            while (i < n && !filter[i].isSpace())
                c.value += filter[i++];
            if (c.value.isEmpty())
                fail();
        }
        conditions.push_back(c);
        skipBlanks();
        if (i == n)
            return conditions;
        // "AND" must be followed by a blank and more text, so a trailing AND is refused.
        if (filter.mid(i, 3).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0 || i + 3 >= n ||
            !filter[i + 3].isSpace())
            fail();
        i += 3;
        skipBlanks();
    }
}

// Rows of the dictionary that pass the filter, in the dictionary's order.
QList<int> filteredRows(const DataSet &dictionary, const QString &filter)
{
    const std::vector<Condition> conditions = parseFilter(filter);
    std::vector<int> columns;
    for (const Condition &c : conditions) {
        const int column = dictionary.columnIndex(c.field);
        if (column < 0)
            throw std::invalid_argument("no field " + c.field.toStdString());
        columns.push_back(column);
    }
    QList<int> rows;
    for (int row = 0; row < dictionary.rowCount(); ++row) {
        bool pass = true;
        for (size_t k = 0; pass && k < conditions.size(); ++k) {
            const QVariant value = dictionary.value(row, columns[k]);
            // A null cell fails every test; the others are compared as text, ignoring case.
            pass = !value.isNull() && value.toString().compare(conditions[k].value, Qt::CaseInsensitive) == 0;
        }
        if (pass)
            rows << row;
    }
    return rows;
}

// One column's state as read from the layout file; position is its visual index at the time it was
// saved.
struct SavedColumn {
    int position = 0;
    int width = 0;
    bool visible = true;
};

// The saved layout by upper-case field name; nullopt when the file is missing, lacks the section
// or holds an entry that does not read as "position,width,visible".
std::optional<QHash<QString, SavedColumn>> readLayout(const QString &path)
{
    const IniFile ini(path);
    // A missing file gives nullopt, and GetDBGridCol then only resets every width to the default.
    if (!ini.exists())
        return std::nullopt;
    const QLatin1String section(kLayoutSection);
    const QStringList keys = ini.keys(section);
    if (keys.isEmpty())
        return std::nullopt;
    QHash<QString, SavedColumn> layout;
    for (const QString &key : keys) {
        const QStringList parts = ini.readString(section, key, QString()).split(QLatin1Char(','));
        // One bad entry discards the whole layout rather than applying part of it: "2,120" (two
        // parts), "-1,80,1" or "1,80,2" all do.
        if (parts.size() != 3)
            return std::nullopt;
        bool okPosition = false, okWidth = false, okVisible = false;
        SavedColumn saved;
        saved.position = parts[0].trimmed().toInt(&okPosition);
        saved.width = parts[1].trimmed().toInt(&okWidth);
        const int visible = parts[2].trimmed().toInt(&okVisible);
        if (!okPosition || !okWidth || !okVisible || saved.position < 0 || saved.width < 0 || (visible != 0 && visible != 1))
            return std::nullopt;
        saved.visible = visible == 1;
        // Keys are upper-cased so look-ups by upper-cased field names match however the name was
        // saved; two keys differing only in case leave the later one read.
        layout.insert(key.toUpper(), saved);
    }
    return layout;
}

bool isEmptyValue(const QVariant &value)
{
    // A whitespace-only string counts as empty, like null.
    return value.isNull() || !value.isValid() ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// A field of a row, or nullopt when the row or field is missing or the value empty.
std::optional<Decimal> amount(const DataSet &rows, int row, const char *field)
{
    if (row < 0 || row >= rows.rowCount() || !rows.hasColumn(QLatin1String(field)))
        return std::nullopt;
    const QVariant value = rows.value(row, QLatin1String(field));
    if (isEmptyValue(value))
        return std::nullopt;
    // Callers wrap this in try blocks, so a throw from the conversion ends as a null cell.
    return DbDecimal::fromDb(value);
}

QVariant deliveryState(const DataSet &rows, int row)
{
    try {
        const auto ordered = amount(rows, row, "BILLQTY");
        const auto delivered = amount(rows, row, "BILLDHQTY");
        if (!ordered || !delivered)
            return {};
        // Delivered at or above ordered is complete: 10 of 10 and 12 of 10 both are.
        if (*delivered >= *ordered)
            return QStringLiteral("已完成");
        if (!delivered->isZero())
            return QStringLiteral("部份到货");
        return QStringLiteral("未到货");
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

QString Tdm::FieldInfoFilter(const QString &table)
{
    return QStringLiteral("FTABLENAME=") + quoted(table);
}

QString Tdm::FieldInfoFilter(const QString &table, const QString &flag, const QString &field)
{
    // Three conditions joined by AND, each value quoted by quoted().
    return FieldInfoFilter(table) + QStringLiteral(" AND FLAG=") + quoted(flag) + QStringLiteral(" AND FFIELDNAME=") +
           quoted(field);
}

QString Tdm::GetFieldInfo(DataGrid *grid, const QString &filter)
{
    try {
        const QList<int> rows = filteredRows(fdMemField, filter);
        // Without a grid this is a plain caption look-up: the first match's SHOWNAME, or empty,
        // with no default to fall back on.
        if (!grid)
            return rows.isEmpty() ? QString() : fdMemField.value(rows.first(), QStringLiteral("SHOWNAME")).toString();
        for (const int row : rows) {
            // Each matching dictionary row retitles the grid column bound to its FFIELDNAME; rows
            // naming no such column are skipped, and when two rows name the same column the later
            // title stands.
            const int column = grid->model()->columnOfField(fdMemField.value(row, QStringLiteral("FFIELDNAME")).toString());
            if (column >= 0)
                grid->setColumnTitle(column, fdMemField.value(row, QStringLiteral("SHOWNAME")).toString().trimmed());
        }
    } catch (const std::exception &) {
        // The grid keeps the titles it had.
    }
    // With a grid the result is always empty; it only carries a caption when no grid is passed.
    return QString();
}

QString Tdm::GetFieldInfoOnlyOne(const QString &defaultCaption, const QString &filter)
{
    try {
        const QList<int> rows = filteredRows(fdMemField, filter);
        if (!rows.isEmpty())
            return fdMemField.value(rows.first(), QStringLiteral("SHOWNAME")).toString();
    } catch (const std::exception &) {
    }
    return defaultCaption;
}

QString Tdm::GridLayoutPath(const QString &formName)
{
    return globals().sAppPath + QStringLiteral("GridDB/") + formName + QStringLiteral(".db");
}

bool Tdm::SaveDBGridCol(const QString &formName, DataGrid *grid)
{
    // A null grid or one with no columns writes nothing and leaves any earlier file as it was.
    if (!grid || grid->columnCount() == 0)
        return false;
    try {
        const QString path = GridLayoutPath(formName);
        // Nothing else creates the folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        IniFile ini(path);
        const QLatin1String section(kLayoutSection);
        // Old keys are deleted first, so fields no longer in the grid leave no entry behind for
        // readLayout to place.
        for (const QString &key : ini.keys(section))
            ini.deleteKey(section, key);
        const QList<int> order = grid->visualOrder();
        // The position is the index in visual order, while width and visibility come from the
        // logical column: a field shown third, 120 wide and hidden, is saved as "2,120,0". Keys
        // are written as the field name stands; readLayout upper-cases them.
        for (int position = 0; position < order.size(); ++position) {
            const int column = order[position];
            ini.writeString(section, grid->columnField(column),
                            QStringLiteral("%1,%2,%3")
                                .arg(position)
                                .arg(grid->columnWidth(column))
                                .arg(grid->isColumnVisible(column) ? 1 : 0));
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void Tdm::GetDBGridCol(const QString &formName, DataGrid *grid)
{
    if (!grid)
        return;
    try {
        // A grid with no columns, or an unreadable layout, only has its widths reset; column order
        // and visibility are left untouched.
        const auto layout = grid->columnCount() > 0 ? readLayout(GridLayoutPath(formName)) : std::nullopt;
        if (!layout) {
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setColumnWidth(column, DataGrid::kDefaultColumnWidth);
            return;
        }
        // Saved columns by their saved position, then the others in their present order.
        QList<int> order = grid->visualOrder();
        // Columns without a saved entry sort last, at the largest int, and stable_sort keeps their
        // present order: with A saved at 0, C at 1 and B unsaved, the result is A, C, B.
        auto savedPosition = [&](int column) {
            const auto it = layout->constFind(grid->columnField(column).toUpper());
            return it == layout->constEnd() ? std::numeric_limits<int>::max() : it->position;
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return savedPosition(a) < savedPosition(b); });
        // Columns are placed in ascending position order.
        for (int position = 0; position < order.size(); ++position)
            grid->moveColumn(order[position], position);
        // Only saved columns change visibility; unsaved ones keep theirs but get the default
        // width. A saved width of 950 falls back to the default, while 0 is kept, since readLayout
        // only refuses negative widths.
        for (int column = 0; column < grid->columnCount(); ++column) {
            const auto it = layout->constFind(grid->columnField(column).toUpper());
            int width = DataGrid::kDefaultColumnWidth;
            if (it != layout->constEnd()) {
                grid->setColumnVisible(column, it->visible);
                width = it->width;
            }
            // A width beyond reason is taken for damage.
            grid->setColumnWidth(column, width > kMaxColumnWidth ? DataGrid::kDefaultColumnWidth : width);
        }
    } catch (const std::exception &) {
    }
}

void Tdm::DBGridEhSum(DataGrid *grid, const QString &captions, FooterValueType type)
{
    if (!grid)
        return;
    try {
        // Captions are matched against column titles, not field names, upper-cased on both sides
        // but not trimmed, so in "Qty, Amount" the second name is " AMOUNT" and matches only a
        // title starting with a space.
        const QStringList names = SplitToUpperList(captions, QStringLiteral(","));
        // The footer row is switched on before any footer type is set.
        if (!grid->sumListActive())
            grid->setSumListActive(true);
        DataSetModel *model = grid->model();
        for (int column = 0; column < grid->columnCount(); ++column) {
            // A column whose title is not listed keeps whatever footer it already had; it is not
            // cleared.
            if (!names.contains(grid->columnTitle(column).toUpper()))
                continue;
            // Off and on again, so the footer is computed afresh.
            model->setFooterValueType(column, FooterValueType::None);
            model->setFooterValueType(column, type);
        }
    } catch (const std::exception &) {
    }
}

QStringList Tdm::SplitToUpperList(const QString &text, const QString &separator)
{
    QStringList list;
    if (separator.isEmpty()) {
        list << text.toUpper();
        return list;
    }
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
        const QString piece = text.mid(start, at - start);
        if (!piece.isEmpty())
            list << piece.toUpper();
        // The search resumes after the whole separator, so a separator of several characters is
        // skipped in one step.
        start = at + separator.size();
    }
    list << text.mid(start).toUpper();
    return list;
}

QVariant Tdm::CalcFields(const DataSet &rows, int row)
{
    try {
        const auto receivable = amount(rows, row, "YSMONEY");
        if (!receivable)
            return {};
        // A blank GETEDMONEY becomes a default Decimal, so only a blank YSMONEY makes the cell
        // null.
        const Decimal received = amount(rows, row, "GETEDMONEY").value_or(Decimal());
        return QVariant::fromValue(*receivable - received);
    } catch (const std::exception &) {
        return {};
    }
}

QVariant Tdm::fdSXCHDCalcFields(const DataSet &rows, int row)
{
    // The same delivery rule as fdCKJHDCalcFields.
    return deliveryState(rows, row);
}

QVariant Tdm::fdCKJHDCalcFields(const DataSet &rows, int row)
{
    return deliveryState(rows, row);
}

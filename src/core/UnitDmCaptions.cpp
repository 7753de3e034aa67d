// Field captions, grid layout paths and the calculated fields of the list datasets.
#include "core/UnitDm.h"

#include "core/DbDecimal.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

// Wraps a value in single quotes and doubles any quote inside, so parseFilter reads the value back
// whole: O'K becomes 'O''K'.
QString quoted(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// One NAME=value test of a filter; the value is already unquoted, with doubled quotes folded back
// to one.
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
    // A blank filter yields no conditions, so filteredRows then passes every row of the
    // dictionary.
    if (i == n)
        return conditions;
    for (;;) {
        Condition c;
        // A field name is letters, digits and underscores only; any other character ends it, and
        // what follows (after blanks) must be '=' or the filter is refused.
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
                    // Inside a quoted value a doubled quote stands for one quote and does not
                    // close the value: 'A''B' reads as A'B.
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
            // An unquoted value runs to the next blank, so it can hold no spaces, while an '=' or
            // a quote inside it is kept as text.
            while (i < n && !filter[i].isSpace())
                c.value += filter[i++];
            if (c.value.isEmpty())
                fail();
        }
        conditions.push_back(c);
        skipBlanks();
        if (i == n)
            return conditions;
        // The joining word is AND in any case, and it must have a blank and more text after it; a
        // filter ending in "AND", or "ANDX=...", is refused.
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
        // Every field is looked up before any row is read, so an unknown field throws even when
        // the dictionary holds no rows.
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
            // Values are compared as text, ignoring case; a null cell never matches, not even an
            // empty quoted value such as ''.
            pass = !value.isNull() && value.toString().compare(conditions[k].value, Qt::CaseInsensitive) == 0;
        }
        if (pass)
            rows << row;
    }
    return rows;
}


bool isEmptyValue(const QVariant &value)
{
    // A string that is blank after trimming counts as empty, like null; a number such as 0 does
    // not.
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
    return DbDecimal::fromDb(value);
}

QVariant deliveryState(const DataSet &rows, int row)
{
    try {
        const auto ordered = amount(rows, row, "BILLQTY");
        const auto delivered = amount(rows, row, "BILLDHQTY");
        // A blank or missing quantity on either side gives a null cell rather than a state.
        if (!ordered || !delivered)
            return {};
        // Delivered at or above ordered counts as complete, over-delivery included (12 of 10);
        // otherwise any nonzero delivery is partial, and zero gives the third text.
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
    // For ("T", "1", "NAME") this gives FTABLENAME='T' AND FLAG='1' AND FFIELDNAME='NAME', which
    // filteredRows then matches ignoring case.
    return FieldInfoFilter(table) + QStringLiteral(" AND FLAG=") + quoted(flag) + QStringLiteral(" AND FFIELDNAME=") +
           quoted(field);
}


QList<int> Tdm::fieldInfoRows(const QString &filter) const
{
    // An unreadable filter or an unknown field throws out to the caller here, whereas
    // GetFieldInfoOnlyOne swallows it.
    return filteredRows(fdMemField, filter);
}

QString Tdm::GetFieldInfoOnlyOne(const QString &defaultCaption, const QString &filter)
{
    // An unreadable filter or unknown field falls back to the default caption, just as no match
    // does; when several rows match, the first in dictionary order wins.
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
    // No separator is added after sAppPath, so an app path of /opt/app/ with form F gives
    // /opt/app/GridDB/F.db.
    return globals().sAppPath + QStringLiteral("GridDB/") + formName + QStringLiteral(".db");
}


QStringList Tdm::SplitToUpperList(const QString &text, const QString &separator)
{
    QStringList list;
    // An empty separator cannot split anything, so the whole text comes back upper-cased as the
    // only item.
    if (separator.isEmpty()) {
        list << text.toUpper();
        return list;
    }
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
        const QString piece = text.mid(start, at - start);
        // Empty pieces between separators are dropped, but the last piece is always appended, even
        // when empty, and no piece is trimmed: "a,,b," gives A, B and "", while "a, b" gives A and
        // " B".
        if (!piece.isEmpty())
            list << piece.toUpper();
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
        // A blank GETEDMONEY is taken as a default Decimal instead of making the result null; only
        // a blank or missing YSMONEY does that.
        const Decimal received = amount(rows, row, "GETEDMONEY").value_or(Decimal());
        return QVariant::fromValue(*receivable - received);
    } catch (const std::exception &) {
        return {};
    }
}

QVariant Tdm::fdSXCHDCalcFields(const DataSet &rows, int row)
{
    // Both list datasets share the one delivery rule, so any change to it affects both.
    return deliveryState(rows, row);
}

QVariant Tdm::fdCKJHDCalcFields(const DataSet &rows, int row)
{
    return deliveryState(rows, row);
}

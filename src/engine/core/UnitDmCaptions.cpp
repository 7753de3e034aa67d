// Field captions, grid layout paths and the calculated fields of the list datasets.
#include "engine/core/UnitDm.h"

#include "engine/core/DbDecimal.h"

#include <optional>

namespace {

// A null field never matches, even an empty wanted text; otherwise the text compares without case,
// so "zlgoods" matches "ZLGOODS".
bool matches(const QVariant &value, const QString &wanted)
{
    return !value.isNull() && value.toString().compare(wanted, Qt::CaseInsensitive) == 0;
}

// Rows of the dictionary that pass the filter, in the dictionary's order.
QList<int> filteredRows(const DataSet &dictionary, const CaptionFilter &filter)
{
    // The three columns are looked up by name once per call; if any is absent, the dictionary is
    // taken as not loaded and no row passes.
    const int table = dictionary.columnIndex(QStringLiteral("FTABLENAME"));
    const int flag = dictionary.columnIndex(QStringLiteral("FLAG"));
    const int field = dictionary.columnIndex(QStringLiteral("FFIELDNAME"));
    QList<int> rows;
    if (table < 0 || flag < 0 || field < 0)
        return rows; // no dictionary loaded
    // An unset flag or field in the filter leaves that column untested, so a table-only filter
    // passes every row of that table.
    for (int row = 0; row < dictionary.rowCount(); ++row)
        if (matches(dictionary.value(row, table), filter.table) &&
            (!filter.flag || matches(dictionary.value(row, flag), *filter.flag)) &&
            (!filter.field || matches(dictionary.value(row, field), *filter.field)))
            rows << row;
    return rows;
}

// Null, invalid, or a string of nothing but spaces counts as empty; a numeric zero does not.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || !value.isValid() ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// A field of a row, or nullopt when the row or field is missing or the value empty.
std::optional<Decimal> amount(const DataSet &rows, int row, const char *field)
{
    // A row out of range or a missing column gives nullopt, the same as an empty value, so callers
    // treat all three as unknown.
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
        // Both quantities must be present or the state is null. Ordered 10 with 10 or 12 delivered
        // gives 已完成, with 4 gives 部份到货, and with 0 gives 未到货.
        const auto ordered = amount(rows, row, "BILLQTY");
        const auto delivered = amount(rows, row, "BILLDHQTY");
        if (!ordered || !delivered)
            return {};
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

CaptionFilter Tdm::FieldInfoFilter(const QString &table)
{
    return CaptionFilter{table};
}

CaptionFilter Tdm::FieldInfoFilter(const QString &table, const QString &flag, const QString &field)
{
    return CaptionFilter{table, flag, field};
}

QList<int> Tdm::fieldInfoRows(const CaptionFilter &filter) const
{
    return filteredRows(fdMemField, filter);
}

QString Tdm::GetFieldInfoOnlyOne(const QString &defaultCaption, const CaptionFilter &filter)
{
    try {
        // Only the first passing row in dictionary order counts; its SHOWNAME is returned as read,
        // even when it is empty.
        const QList<int> rows = filteredRows(fdMemField, filter);
        if (!rows.isEmpty())
            return fdMemField.value(rows.first(), QStringLiteral("SHOWNAME")).toString();
    } catch (const std::exception &) {
        // A caption that cannot be read is the default one.
    }
    return defaultCaption;
}

QString Tdm::GridLayoutPath(const QString &formName)
{
    return globals().sAppPath + QStringLiteral("GridDB/") + formName + QStringLiteral(".db");
}

QStringList Tdm::SplitToUpperList(const QString &text, const QString &separator)
{
    QStringList list;
    // An empty separator returns the whole text as one piece; it also keeps the loop from finding
    // the separator at the same place forever.
    if (separator.isEmpty()) {
        list << text.toUpper();
        return list;
    }
    qsizetype start = 0;
    // For "a,,b," split on ",", the loop yields "A" and "B" and skips the empty piece between the
    // commas. The trailing piece after the last comma is appended even though it is empty, giving
    // ["A","B",""].
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
        const QString piece = text.mid(start, at - start);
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
        // A missing or blank GETEDMONEY counts as zero: YSMONEY 100 with GETEDMONEY 30 gives 70,
        // and with it blank gives 100.
        const Decimal received = amount(rows, row, "GETEDMONEY").value_or(Decimal());
        return QVariant::fromValue(*receivable - received);
    } catch (const std::exception &) {
        return {};
    }
}

QVariant Tdm::fdSXCHDCalcFields(const DataSet &rows, int row)
{
    return deliveryState(rows, row);
}

QVariant Tdm::fdCKJHDCalcFields(const DataSet &rows, int row)
{
    return deliveryState(rows, row);
}

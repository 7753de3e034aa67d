/*
 * Keeps a row's columns as name/value pairs in a list. Lookups scan the list without regard to
 * case, and set() replaces a value in place, so the order columns were first set in is kept.
 */
#include "engine/documents/Bill.h"

int BillRow::indexOf(const QString &column) const
{
    // "spqty" finds a column set as "SPQTY".
    for (int i = 0; i < m_values.size(); ++i)
        if (m_values[i].first.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void BillRow::set(const QString &column, const QVariant &value)
{
    const int i = indexOf(column);
    if (i >= 0)
        m_values[i].second = value;
    else
        m_values.append({column, value});
}

void BillRow::remove(const QString &column)
{
    const int i = indexOf(column);
    if (i >= 0)
        m_values.removeAt(i);
}

QVariant BillRow::value(const QString &column) const
{
    const int i = indexOf(column);
    return i >= 0 ? m_values[i].second : QVariant();
}

QString BillRow::text(const QString &column) const
{
    return value(column).toString();
}

Decimal BillRow::decimal(const QString &column) const
{
    const QVariant v = value(column);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    // Absent or null values give 0. Other values are parsed from their text, and text that does
    // not parse also gives 0.
    if (!v.isValid() || v.isNull())
        return Decimal();
    return Decimal::parse(v.toString()).value_or(Decimal());
}

#pragma once

#include "engine/core/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

// Column values of one header or line row, in the order they were set. Column names are the
// program's own constants; values are texts, Decimals (stored as QVariant::fromValue<Decimal>),
// dates, flags or integers. The document store writes them as bound parameters.
class BillRow {
public:
    void set(const QString &column, const QVariant &value);
    void setText(const QString &column, const QString &value) { set(column, value); }
    void setDecimal(const QString &column, Decimal value) { set(column, QVariant::fromValue(value)); }
    void setDate(const QString &column, const QDate &value) { set(column, value); }
    void remove(const QString &column);

    bool has(const QString &column) const { return indexOf(column) >= 0; }
    QVariant value(const QString &column) const;  // null when absent
    QString text(const QString &column) const;    // empty when absent
    Decimal decimal(const QString &column) const; // 0 when absent

    const QList<std::pair<QString, QVariant>> &values() const { return m_values; }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    int indexOf(const QString &column) const; // without regard to case
    QList<std::pair<QString, QVariant>> m_values;
};

// A document as plain values: its number (empty before the first save), its header columns and
// one row per line (SH included); quantities, prices and amounts are Decimals. The entry form
// edits it, BillCalculator computes its amounts and totals at its kind's precisions, and
// BillStore stores it (computing the header totals from the lines once more).
struct Bill {
    QString billCode;
    BillRow header;
    QList<BillRow> lines;
};

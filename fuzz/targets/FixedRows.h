// What the expression targets evaluate against: a printed document of one header row and three
// lines held in memory (a text, numbers, a NULL, dates), a few variables and the two user
// functions, so a run needs no database.
#pragma once

#include "engine/printing/ReportExpression.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Serves fixed in-memory values to the expression engine through the ExpressionContext overrides.
// field() first decides whether a name belongs to the detail or the master columns and maps it to
// a column index with indexOf(). It then builds the value from detailValue() or masterValue(). Row
// counts, variables, user functions and page numbers are constants, so every evaluation sees the
// same data.
class FixedRows : public ExpressionContext {
public:
    std::optional<ReportValue> field(const QString &dataset, const QString &name, std::optional<int> row) const override
    {
        const bool master = dataset.compare(QStringLiteral("主表"), Qt::CaseInsensitive) == 0;
        const bool detail = dataset.compare(QStringLiteral("从表"), Qt::CaseInsensitive) == 0;
        // Any dataset other than 主表 tries the detail columns first, so SPCODE gives "A1" there but
        // "M1" on 主表.
        if (!master) {
            const int column = indexOf(kDetailColumns, name);
            if (column >= 0) {
                // A missing row means row 0; rows outside 0..2 give an empty ReportValue rather
                // than nullopt, so the name still counts as known.
                const int r = row.value_or(0);
                return r >= 0 && r < 3 ? ReportValue::fromVariant(detailValue(r, column)) : ReportValue();
            }
            // Only 从表 stops here; an unrecognised dataset name falls through to the master
            // columns.
            if (detail)
                return std::nullopt;
        }
        const int column = indexOf(kMasterColumns, name);
        if (column < 0)
            return std::nullopt;
        return ReportValue::fromVariant(masterValue(column));
    }
    int rowCount(const QString &dataset) const override
    {
        // Every dataset name except 主表 reports three rows, matching detail rows 0 to 2.
        return dataset.compare(QStringLiteral("主表"), Qt::CaseInsensitive) == 0 ? 1 : 3;
    }
    std::optional<ReportValue> variable(const QString &name) const override
    {
        if (name.compare(u"SumRow", Qt::CaseInsensitive) == 0)
            return ReportValue(Decimal::fromInt(10));
        if (name.compare(u"RecordCount", Qt::CaseInsensitive) == 0)
            return ReportValue(Decimal::fromInt(3));
        if (name.compare(u"CompanyName", Qt::CaseInsensitive) == 0)
            return ReportValue(QStringLiteral("O'Brien [1] \"商行\""));
        return std::nullopt;
    }
    std::optional<ReportValue> callUserFunction(const QString &name, const QList<ReportValue> &args) const override
    {
        // Any argument count other than one gives nullopt, even for a known function name.
        if (args.size() != 1)
            return std::nullopt;
        if (name.compare(u"SmallToBig", Qt::CaseInsensitive) == 0 ||
            name.compare(u"GetDepotName", Qt::CaseInsensitive) == 0)
            return ReportValue(name + QLatin1Char(':') + args[0].toText().left(40));
        return std::nullopt;
    }
    int lineNumber() const override { return 1; }
    int pageNumber() const override { return 1; }
    int totalPages() const override { return 2; }

private:
    static constexpr const char16_t *kDetailColumns[] = {u"SPCODE", u"SPQTY", u"PRICE", u"NOTE", u"DUEDATE"};
    static constexpr const char16_t *kMasterColumns[] = {u"BILLCODE", u"DDATE", u"RATE", u"SPCODE"};

    // Case-insensitive linear search; the position returned is the column number that the value
    // switches use, or -1 when no column matches.
    template<std::size_t N>
    static int indexOf(const char16_t *const (&columns)[N], const QString &name)
    {
        for (std::size_t i = 0; i < N; ++i)
            if (name.compare(QStringView(columns[i]), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }
    static QVariant detailValue(int row, int column)
    {
        switch (column) {
        case 0:
            return QStringLiteral("A%1").arg(row + 1);
        case 1:
            // Row 1 gives a null QVariant typed as double, unlike the untyped null in column 3.
            return row == 1 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(2.5 * (row + 1));
        case 2:
            return 1234.5;
        case 3:
            return QVariant();
        default:
            // Column 4 (DUEDATE) moves one day per row, so row 2 gives 2024-03-03 08:30.
            return QDateTime(QDate(2024, 3, 1 + row), QTime(8, 30));
        }
    }
    static QVariant masterValue(int column)
    {
        switch (column) {
        case 0:
            return QStringLiteral("XS.20240301-00001");
        case 1:
            return QDate(2024, 3, 1);
        case 2:
            return 3;
        // Column 3, the master SPCODE.
        default:
            return QStringLiteral("M1");
        }
    }
};

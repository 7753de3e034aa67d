#include "engine/reports/GroupedSums.h"

#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/MovementTotals.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The names the statements give their columns: P0.. plain, C0.. codes, T0_0.. copies, S0.. sums.
QString plainName(qsizetype i)
{
    return QStringLiteral("P%1").arg(i);
}
QString codeName(qsizetype i)
{
    return QStringLiteral("C%1").arg(i);
}
QString copyName(qsizetype group, qsizetype text)
{
    return QStringLiteral("T%1_%2").arg(group).arg(text);
}
QString sumName(qsizetype i)
{
    return QStringLiteral("S%1").arg(i);
}
QString masterAlias(qsizetype group)
{
    return QStringLiteral("m%1").arg(group);
}
// The master's alias in the rows of a branch.
QString rowMasterAlias(const GroupTexts &g, qsizetype group)
{
    return g.joinedAs.isEmpty() ? masterAlias(group) : g.joinedAs;
}

QString column(const GroupTexts &g, const QString &name)
{
    return g.alias + QLatin1Char('.') + name;
}

// The row carries the current texts of every master it copies from.
QString currentCopies(const QList<GroupTexts> &groups)
{
    QStringList same;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const GroupTexts &g = groups[i];
        if (!g.copied)
            continue;
        const QString m = rowMasterAlias(g, i);
        same << m + QLatin1Char('.') + g.masterCode + QStringLiteral(" IS NOT NULL");
        for (const QString &text : g.texts)
            same << QStringLiteral("COALESCE(%1.%2, '') = COALESCE(%3, '')").arg(m, text, column(g, text));
    }
    return same.isEmpty() ? QStringLiteral("1 = 1") : same.join(QStringLiteral(" AND "));
}

// The branches united, each row with its plain columns, codes, then either OTHER (0 when the row
// carries its masters' current texts) or, with otherOnly, only the rows that do not, with their
// copies.
BoundStatement unitedRows(const GroupedSums &s, bool otherOnly)
{
    const QString current = currentCopies(s.texts);
    QStringList statements;
    BoundStatement united;
    qsizetype width = 0;
    for (const GroupedSums::Branch &branch : s.branches) {
        QStringList select;
        for (qsizetype i = 0; i < branch.plain.size(); ++i)
            select << branch.plain[i] + QStringLiteral(" AS ") + plainName(i);
        BillLineQuery q = branch.rows;
        for (qsizetype i = 0; i < s.texts.size(); ++i) {
            const GroupTexts &g = s.texts[i];
            select << column(g, g.code) + QStringLiteral(" AS ") + codeName(i);
            if (!g.copied)
                continue;
            if (otherOnly)
                for (qsizetype t = 0; t < g.texts.size(); ++t)
                    select << QStringLiteral("COALESCE(%1, '') AS %2").arg(column(g, g.texts[t]), copyName(i, t));
            if (!g.joinedAs.isEmpty())
                continue;
            const QString join = QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = %4")
                                     .arg(g.masterTable, masterAlias(i), g.masterCode, column(g, g.code));
            (g.alias == QLatin1String("a") ? q.headerJoins : q.lineJoins) += join;
        }
        if (otherOnly)
            (q.linesTable.isEmpty() ? q.header : q.lines).add(QStringLiteral("NOT (%1)").arg(current));
        else
            select << QStringLiteral("CASE WHEN %1 THEN 0 ELSE 1 END AS OTHER").arg(current);
        for (qsizetype i = 0; i < branch.sums.size(); ++i)
            select << QStringLiteral("CAST(%1 AS NUMERIC(18,4)) AS %2").arg(branch.sums[i], sumName(i));
        width = select.size();
        q.selectList = select.join(QStringLiteral(", "));
        // Every row of the period: the headers through their date index, each one's lines by number.
        q.headerFirst = true;
        const BoundStatement statement = q.all();
        statements << statement.sql;
        united.params << branch.tableParams << statement.params;
    }
    // An empty branch keeps even a single branch a union. The engine then sorts only the united
    // columns for the grouping; a lone select would be merged into it, and the sort would carry
    // every column the select reads, the wide texts it compares included (about four times slower).
    // Its untyped NULLs take the other branches' types.
    QStringList nulls;
    for (qsizetype i = 0; i < width; ++i)
        nulls << QStringLiteral("NULL");
    statements << QStringLiteral("SELECT %1 FROM RDB$DATABASE WHERE 1 = 0").arg(nulls.join(QStringLiteral(", ")));
    united.sql = statements.join(QStringLiteral(" UNION ALL "));
    return united;
}

// The grouped statement: the united rows summed per group.
BoundStatement groupedStatement(const GroupedSums &s, bool otherOnly)
{
    QStringList keys;
    for (qsizetype i = 0; i < s.plainNames.size(); ++i)
        keys << plainName(i);
    for (qsizetype i = 0; i < s.texts.size(); ++i) {
        keys << codeName(i);
        if (otherOnly && s.texts[i].copied)
            for (qsizetype t = 0; t < s.texts[i].texts.size(); ++t)
                keys << copyName(i, t);
    }
    if (!otherOnly)
        keys << QStringLiteral("OTHER");
    QStringList grouped;
    for (const QString &key : keys)
        grouped << QStringLiteral("r.") + key;
    QStringList sums;
    for (qsizetype i = 0; i < s.sumNames.size(); ++i)
        sums << QStringLiteral("SUM(r.%1) AS %1").arg(sumName(i));
    const BoundStatement rows = unitedRows(s, otherOnly);
    return BoundStatement{QStringLiteral("SELECT %1, %2 FROM (%3) r GROUP BY %1")
                              .arg(grouped.join(QStringLiteral(", ")), sums.join(QStringLiteral(", ")), rows.sql),
                          rows.params};
}

// A code as the database compares it: trailing blanks do not count.
QString codeKey(const QVariant &code)
{
    QString key = code.toString();
    while (key.endsWith(QLatin1Char(' ')))
        key.chop(1);
    return key;
}

// The master's texts of each code (the rows hold each master once, not once per group: a
// group's texts are declared up to 1,000 characters each).
QHash<QString, QVariantList> masterTexts(Tdm &dm, const GroupTexts &g, const QVariantList &codes)
{
    QHash<QString, QVariantList> texts;
    const QString select =
        QStringLiteral("SELECT %1, %2 FROM %3").arg(g.masterCode, g.texts.join(QStringLiteral(", ")), g.masterTable);
    Sql::readByKeys(dm.database(), select, g.masterCode, codes, [&](const SqlStatement &row) {
        QVariantList values;
        for (qsizetype t = 0; t < g.texts.size(); ++t)
            values << row.value(int(t) + 1);
        texts.insert(codeKey(row.value(0)), values);
    });
    return texts;
}

// A value as it sorts among the group's values: dates by day, numbers by value, texts as they stand.
QString sortText(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    bool number = false;
    const qlonglong n = value.toLongLong(&number);
    if (number && value.metaType().id() != QMetaType::QString)
        return QStringLiteral("%1").arg(n + (qlonglong(1) << 62), 20, 10, QLatin1Char('0'));
    return value.toString();
}

} // namespace

DataSet GroupedSums::rows(Tdm &dm) const
{
    const BoundStatement narrow = groupedStatement(*this, false);
    const DataSet byCode = dm.query(narrow.sql, narrow.params);
    const int other = byCode.columnIndex(QStringLiteral("OTHER"));
    QList<DataSet> parts{byCode};
    for (int row = 0; row < byCode.rowCount(); ++row)
        if (byCode.value(row, other).toInt() == 1) {
            const BoundStatement wide = groupedStatement(*this, true);
            parts << dm.query(wide.sql, wide.params);
            break;
        }
    // Whether a part's row is kept, and whether it holds the group's own copies of the texts.
    const auto kept = [&](const DataSet &part, int row) {
        const int column = part.columnIndex(QStringLiteral("OTHER"));
        return column < 0 || part.value(row, column).toInt() == 0; // the others are summed again by their copies
    };
    const auto copiesIn = [](const DataSet &part, const GroupTexts &g) {
        return g.copied && part.columnIndex(QStringLiteral("OTHER")) < 0;
    };

    // The masters' texts of the codes whose groups take them from the master.
    QList<QHash<QString, QVariantList>> fromMaster;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QSet<QString> seen;
        QVariantList codes;
        for (const DataSet &part : parts) {
            if (copiesIn(part, texts[i]))
                continue;
            const int column = part.columnIndex(codeName(i));
            for (int row = 0; row < part.rowCount(); ++row) {
                const QVariant code = part.value(row, column);
                if (kept(part, row) && !code.isNull() && !seen.contains(codeKey(code))) {
                    seen.insert(codeKey(code));
                    codes << code;
                }
            }
        }
        fromMaster << masterTexts(dm, texts[i], codes);
    }

    // The result's columns; the sort key: plain columns, texts, codes.
    QStringList columns = plainNames;
    for (const GroupTexts &g : texts) {
        if (g.showCode)
            columns << g.code;
        columns << g.texts;
    }
    columns << sumNames;

    struct Row {
        QStringList key;
        QVariantList values;
    };
    QList<Row> order;
    for (const DataSet &part : parts) {
        for (int row = 0; row < part.rowCount(); ++row) {
            if (!kept(part, row))
                continue;
            Row r;
            for (qsizetype i = 0; i < plainNames.size(); ++i) {
                const QVariant value = part.value(row, part.columnIndex(plainName(i)));
                r.key << sortText(value);
                r.values << value;
            }
            for (qsizetype i = 0; i < texts.size(); ++i) {
                const GroupTexts &g = texts[i];
                const QVariant code = part.value(row, part.columnIndex(codeName(i)));
                if (g.showCode)
                    r.values << code;
                QVariantList groupTexts;
                if (copiesIn(part, g))
                    for (qsizetype t = 0; t < g.texts.size(); ++t)
                        groupTexts << part.value(row, part.columnIndex(copyName(i, t)));
                else
                    groupTexts = fromMaster[i].value(codeKey(code), QVariantList(g.texts.size()));
                for (const QVariant &text : std::as_const(groupTexts)) {
                    r.key << sortText(text);
                    r.values << text;
                }
                r.key << sortText(code);
            }
            for (qsizetype i = 0; i < sumNames.size(); ++i)
                r.values << part.value(row, part.columnIndex(sumName(i)));
            order << r;
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Row &x, const Row &y) { return x.key < y.key; });
    DataSet result(columns);
    for (const Row &r : order)
        result.appendRow(r.values);
    return result;
}

std::optional<GroupedSums::Branch> approvedLineTotals(Tdm &dm, const BillKind &kind, const DatePeriod &days,
                                                      char widest)
{
    const std::optional<int> side = MovementTotals::linesSide(kind);
    if (!side)
        return std::nullopt;
    MovementTotals(dm.database()).ensure();
    // Summed per key before the keys and goods are joined: their texts are compared once per key
    // and span, not once per total.
    const QString grain = widest == MovementTotals::kDay ? QStringLiteral("t.DDATE")
                          : widest == MovementTotals::kMonth
                              ? QStringLiteral("EXTRACT(YEAR FROM t.DDATE) * 100 + EXTRACT(MONTH FROM t.DDATE)")
                              : QStringLiteral("EXTRACT(YEAR FROM t.DDATE)");
    SqlWhere totals(QStringLiteral("t.KIND = ? AND t.SIDE = ?"), {kind.code, *side});
    totals.add(MovementTotals::spanCondition(MovementTotals::spansOf(days, widest), QStringLiteral("t")));
    GroupedSums::Branch branch;
    branch.rows.headerTable =
        QStringLiteral("(SELECT t.KEYID, MIN(t.DDATE) AS DDATE, SUM(t.QTY) AS QTY, SUM(t.MONEY) AS MONEY "
                       "FROM MOVEMENT_TOTALS t%1 GROUP BY t.KEYID, %2)")
            .arg(totals.clause(), grain);
    branch.rows.headerJoins =
        QStringLiteral(" JOIN MOVEMENT_KEYS b ON b.ID = a.KEYID JOIN ZLSPINFO c ON c.SPCODE = b.SPCODE");
    branch.tableParams = totals.params();
    return branch;
}

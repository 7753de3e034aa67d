#include "reports/GroupedSums.h"

#include "core/UnitDm.h"

#include <QDate>

#include <algorithm>

namespace {

// The names the statements give their columns: P0.. plain, C0.. codes, T0_0.. copies, S0.. sums.
QString plainName(qsizetype i) { return QStringLiteral("P%1").arg(i); }
QString codeName(qsizetype i) { return QStringLiteral("C%1").arg(i); }
QString copyName(qsizetype group, qsizetype text) { return QStringLiteral("T%1_%2").arg(group).arg(text); }
QString sumName(qsizetype i) { return QStringLiteral("S%1").arg(i); }
QString masterAlias(qsizetype group) { return QStringLiteral("m%1").arg(group); }
// The master's alias in the rows of a branch.
QString rowMasterAlias(const GroupTexts &g, qsizetype group) { return g.joinedAs.isEmpty() ? masterAlias(group) : g.joinedAs; }

QString column(const GroupTexts &g, const QString &name) { return g.alias + QLatin1Char('.') + name; }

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
        DocumentLineQuery q = branch.rows;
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
        united.params << statement.params;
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

// The grouped statement: the united rows summed per group, then the masters' texts looked up
// for each group (all of them, or only those not copied).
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
    QStringList sums;
    QStringList outer;
    for (const QString &key : keys)
        outer << QStringLiteral("t.") + key;
    for (qsizetype i = 0; i < s.sumNames.size(); ++i) {
        sums << QStringLiteral("SUM(r.%1) AS %1").arg(sumName(i));
        outer << QStringLiteral("t.") + sumName(i);
    }
    QString joins;
    for (qsizetype i = 0; i < s.texts.size(); ++i) {
        const GroupTexts &g = s.texts[i];
        if (otherOnly && g.copied)
            continue;
        const QString m = masterAlias(i);
        for (qsizetype t = 0; t < g.texts.size(); ++t)
            outer << QStringLiteral("%1.%2 AS %3").arg(m, g.texts[t], copyName(i, t));
        joins += QStringLiteral(" LEFT JOIN %1 %2 ON %2.%3 = t.%4").arg(g.masterTable, m, g.masterCode, codeName(i));
    }
    QStringList grouped;
    for (const QString &key : keys)
        grouped << QStringLiteral("r.") + key;
    const BoundStatement rows = unitedRows(s, otherOnly);
    return BoundStatement{QStringLiteral("SELECT %1 FROM (SELECT %2, %3 FROM (%4) r GROUP BY %2) t%5")
                              .arg(outer.join(QStringLiteral(", ")), grouped.join(QStringLiteral(", ")),
                                   sums.join(QStringLiteral(", ")), rows.sql, joins),
                          rows.params};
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

    // The result's columns and where each comes from; the sort key: plain columns, texts, codes.
    QStringList columns;
    QStringList sources;
    QStringList sortKeys;
    for (qsizetype i = 0; i < plainNames.size(); ++i) {
        columns << plainNames[i];
        sources << plainName(i);
        sortKeys << plainName(i);
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const GroupTexts &g = texts[i];
        if (g.showCode) {
            columns << g.code;
            sources << codeName(i);
        }
        for (qsizetype t = 0; t < g.texts.size(); ++t) {
            columns << g.texts[t];
            sources << copyName(i, t);
            sortKeys << copyName(i, t);
        }
        sortKeys << codeName(i);
    }
    for (qsizetype i = 0; i < sumNames.size(); ++i) {
        columns << sumNames[i];
        sources << sumName(i);
    }

    struct Row {
        QStringList key;
        QVariantList values;
    };
    QList<Row> order;
    for (const DataSet &part : parts) {
        QList<int> from;
        for (const QString &source : sources)
            from << part.columnIndex(source);
        QList<int> keyFrom;
        for (const QString &key : sortKeys)
            keyFrom << part.columnIndex(key);
        const int otherColumn = part.columnIndex(QStringLiteral("OTHER"));
        for (int row = 0; row < part.rowCount(); ++row) {
            if (otherColumn >= 0 && part.value(row, otherColumn).toInt() == 1)
                continue; // summed again by their own copies
            Row r;
            for (int index : keyFrom)
                r.key << sortText(part.value(row, index));
            for (int index : from)
                r.values << part.value(row, index);
            order << r;
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Row &x, const Row &y) { return x.key < y.key; });
    DataSet result(columns);
    for (const Row &r : order)
        result.appendRow(r.values);
    return result;
}

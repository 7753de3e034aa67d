#include "engine/reports/BillLinePages.h"

#include "engine/core/LineCounts.h"
#include "engine/core/UnitDm.h"

#include <QHash>

#include <algorithm>

QString BillLineQuery::orderBy(bool backwards) const
{
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    QString order = QStringLiteral("a.DDATE%1, a.BILLCODE%1").arg(direction);
    if (!linesTable.isEmpty())
        order += QStringLiteral(", b.SH") + direction;
    return order;
}

// The kind, the days, the approval state and the header's own conditions.
SqlWhere BillLineQuery::headerCondition(const std::optional<DatePeriod> &period) const
{
    SqlWhere where;
    if (!kindColumn.isEmpty())
        where.add(QStringLiteral("a.") + kindColumn + QStringLiteral(" = ?"), {kindValue});
    if (period)
        where.add(QStringLiteral("a.DDATE BETWEEN ? AND ?"), {period->begin, period->end});
    if (approved)
        where.add(QStringLiteral("a.ISSH = ?"), {*approved});
    where.add(header);
    return where;
}

// The header's condition and a line that passes.
SqlWhere BillLineQuery::documentCondition(const std::optional<DatePeriod> &period) const
{
    SqlWhere where = headerCondition(period);
    if (!linesTable.isEmpty()) {
        SqlWhere line(QStringLiteral("b.BILLCODE = a.BILLCODE"));
        line.add(lines);
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM ") + linesTable + QStringLiteral(" b") + lineJoins +
                      line.clause() + QLatin1Char(')'),
                  line.params());
    }
    return where;
}

QString BillLineQuery::from(const QString &headerSource, bool ordered) const
{
    QString sql = QStringLiteral(" FROM ") + headerSource + headerJoins;
    if (linesTable.isEmpty())
        return sql;
    // A number as an expression cannot be looked up in its table's index, which steers the
    // database: with the header's, it reads the headers first and each one's lines by number;
    // with the lines', the lines first and each one's header.
    QString on = QStringLiteral(" b ON b.BILLCODE = a.BILLCODE");
    if (!ordered && headerFirst)
        on = QStringLiteral(" b ON b.BILLCODE = a.BILLCODE || ''");
    else if (!ordered && linesFirst)
        on = QStringLiteral(" b ON a.BILLCODE = b.BILLCODE || ''");
    return sql + QStringLiteral(" JOIN ") + linesTable + on + lineJoins;
}

// Pages are read through the date index: every day when no period is set.
DatePeriod BillLineQuery::pagedDays() const
{
    return days.value_or(DatePeriod{QDate(1900, 1, 1), QDate(9999, 12, 31)});
}

QString BillLineQuery::documentOrder(bool backwards) const
{
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    QStringList order;
    if (!kindColumn.isEmpty())
        order << QStringLiteral("a.") + kindColumn + direction;
    order << QStringLiteral("a.DDATE") + direction << QStringLiteral("a.BILLCODE") + direction;
    return order.join(QStringLiteral(", "));
}

BoundStatement BillLineQuery::keys(const std::optional<LineAnchor> &anchor, bool backwards, int limit,
                                   qlonglong skip) const
{
    DatePeriod period = pagedDays();
    SqlWhere documents;
    SqlWhere rows;
    if (anchor) {
        // The documents from the anchor's one on: its day bounds the index scan.
        if (backwards) {
            period.end = std::min(period.end, anchor->day);
            documents.add(QStringLiteral("NOT (a.DDATE = ? AND a.BILLCODE > ?)"), {anchor->day, anchor->code});
        } else {
            period.begin = std::max(period.begin, anchor->day);
            documents.add(QStringLiteral("NOT (a.DDATE = ? AND a.BILLCODE < ?)"), {anchor->day, anchor->code});
        }
        const QString more = backwards ? QStringLiteral("<") : QStringLiteral(">");
        const QString last = anchor->inclusive ? more + QLatin1Char('=') : more;
        if (linesTable.isEmpty())
            rows.add(QStringLiteral("a.DDATE %1 ? OR (a.DDATE = ? AND a.BILLCODE %2 ?)").arg(more, last),
                     {anchor->day, anchor->day, anchor->code});
        else
            rows.add(
                QStringLiteral("a.DDATE %1 ? OR (a.DDATE = ? AND (a.BILLCODE %1 ? OR (a.BILLCODE = ? AND b.SH %2 ?)))")
                    .arg(more, last),
                {anchor->day, anchor->day, anchor->code, anchor->code, anchor->line});
    }
    const QString cut = QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");

    BoundStatement s;
    if (linesTable.isEmpty()) {
        // One row per document: the index gives the order directly, and skipping walks it.
        SqlWhere where = documentCondition(period);
        where.add(documents);
        where.add(rows);
        s.sql = QStringLiteral("SELECT a.DDATE, a.BILLCODE FROM ") + headerTable + QStringLiteral(" a") + headerJoins +
                where.clause() + QStringLiteral(" ORDER BY ") + documentOrder(backwards) + cut;
        s.params << where.params() << skip << limit;
        return s;
    }
    rows.add(lines);
    if (linesFirst) {
        // The lines that pass, then their headers by number: every passing line's keys sorted.
        SqlWhere where = headerCondition(period);
        where.add(rows);
        s.sql = QStringLiteral("SELECT a.DDATE, a.BILLCODE, b.SH FROM ") + linesTable + QStringLiteral(" b") +
                lineJoins + QStringLiteral(" JOIN ") + headerTable +
                QStringLiteral(" a ON a.BILLCODE = b.BILLCODE || ''") + headerJoins + where.clause() +
                QStringLiteral(" ORDER BY ") + orderBy(backwards) + cut;
        s.params << where.params() << skip << limit;
        return s;
    }
    SqlWhere pageDocuments = documentCondition(period);
    pageDocuments.add(documents);
    const QString documentPage = QStringLiteral("SELECT a.BILLCODE FROM ") + headerTable + QStringLiteral(" a") +
                                 headerJoins + pageDocuments.clause() + QStringLiteral(" ORDER BY ") +
                                 documentOrder(backwards) + QStringLiteral(" FETCH FIRST ? ROWS ONLY");
    s.sql = QStringLiteral("SELECT a.DDATE, a.BILLCODE, b.SH FROM (") + documentPage + QStringLiteral(") h JOIN ") +
            headerTable + QStringLiteral(" a ON a.BILLCODE = h.BILLCODE JOIN ") + linesTable +
            QStringLiteral(" b ON b.BILLCODE = a.BILLCODE") + lineJoins + rows.clause() + QStringLiteral(" ORDER BY ") +
            orderBy(backwards) + cut;
    s.params << pageDocuments.params() << qlonglong(limit) + skip + 1 << rows.params() << skip << limit;
    return s;
}

BoundStatement BillLineQuery::keysOf(const QVariantList &codes, qlonglong skip, int limit) const
{
    SqlWhere where = SqlWhere::in(QStringLiteral("a.BILLCODE"), codes);
    BoundStatement s;
    s.sql = QStringLiteral("SELECT a.DDATE, a.BILLCODE");
    if (linesTable.isEmpty()) {
        s.sql += QStringLiteral(" FROM ") + headerTable + QStringLiteral(" a");
    } else {
        where.add(lines);
        s.sql += QStringLiteral(", b.SH FROM ") + headerTable + QStringLiteral(" a JOIN ") + linesTable +
                 QStringLiteral(" b ON b.BILLCODE = a.BILLCODE") + lineJoins;
    }
    s.sql += where.clause() + QStringLiteral(" ORDER BY ") + orderBy() +
             QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
    s.params << where.params() << skip << limit;
    return s;
}

namespace {

// The key columns a rowsOfKeys() statement adds to its rows, for readRows() to order them by.
const QStringList kRowKeys = {QStringLiteral("KEY_DDATE"), QStringLiteral("KEY_BILLCODE"), QStringLiteral("KEY_SH")};
const QString kHeaderKey = QStringLiteral("KEY_CODE");

} // namespace

QString BillLineQuery::fullSelect() const
{
    if (headerSelect.isEmpty())
        return selectList;
    return selectList.isEmpty() ? headerSelect : headerSelect + QStringLiteral(", ") + selectList;
}

BoundStatement BillLineQuery::rowsOfKeys(const BoundStatement &keys) const
{
    // The page's keys, sorted narrow, then the columns of those rows alone, in no order: sorting
    // them would sort every wide column (readRows() orders them).
    QString select = QStringLiteral("k.DDATE AS %1, k.BILLCODE AS %2").arg(kRowKeys[0], kRowKeys[1]);
    if (!linesTable.isEmpty())
        select += QStringLiteral(", k.SH AS ") + kRowKeys[2];
    if (!selectList.isEmpty())
        select += QStringLiteral(", ") + selectList;
    BoundStatement s;
    s.sql = QStringLiteral("SELECT ") + select + QStringLiteral(" FROM (") + keys.sql + QStringLiteral(") k JOIN ") +
            headerTable + QStringLiteral(" a ON a.BILLCODE = k.BILLCODE") + headerJoins;
    if (!linesTable.isEmpty())
        s.sql += QStringLiteral(" JOIN ") + linesTable +
                 QStringLiteral(" b ON b.BILLCODE = k.BILLCODE AND b.SH = k.SH") + lineJoins;
    s.params = keys.params;
    return s;
}

DataSet BillLineQuery::readRows(Tdm &dm, const BoundStatement &rows, bool backwards) const
{
    DataSet read = dm.query(rows.sql, rows.params);
    QList<int> keyColumns;
    for (const QString &key : kRowKeys)
        if (read.hasColumn(key))
            keyColumns << read.columnIndex(key);
    if (keyColumns.isEmpty())
        return read; // a statement that orders its rows itself
    read.sortBy(keyColumns, backwards);

    // The headers' columns, once per document.
    DataSet headers;
    QHash<QString, int> headerOf;
    if (!headerSelect.isEmpty()) {
        const int code = read.columnIndex(kRowKeys[1]);
        QVariantList codes;
        for (int row = 0; row < read.rowCount(); ++row) {
            const QString key = read.value(row, code).toString();
            if (!headerOf.contains(key)) {
                headerOf.insert(key, -1);
                codes << read.value(row, code);
            }
        }
        // In slices of 500 numbers; with none, one reading that gives the columns alone.
        constexpr qsizetype kSlice = 500;
        qsizetype first = 0;
        do {
            const SqlWhere where = codes.isEmpty()
                                       ? SqlWhere(QStringLiteral("1 = 0"))
                                       : SqlWhere::in(QStringLiteral("a.BILLCODE"), codes.mid(first, kSlice));
            const DataSet slice = dm.query(
                QStringLiteral("SELECT a.BILLCODE AS %1, %2 FROM %3 a").arg(kHeaderKey, headerSelect, headerTable) +
                    headerJoins + where.clause(),
                where.params());
            if (headers.columnCount() == 0)
                headers.setColumns(slice.columns());
            for (int row = 0; row < slice.rowCount(); ++row)
                headerOf.insert(slice.value(row, 0).toString(), headers.appendRow(slice.row(row)));
            first += kSlice;
        } while (first < codes.size());
    }

    // The header's columns, then the lines', without the keys.
    QStringList columns = headers.columns().mid(1);
    QList<int> lineColumns;
    for (int column = 0; column < read.columnCount(); ++column)
        if (!keyColumns.contains(column)) {
            columns << read.columns().at(column);
            lineColumns << column;
        }
    DataSet out(columns);
    const int code = read.columnIndex(kRowKeys[1]);
    for (int row = 0; row < read.rowCount(); ++row) {
        QVariantList values;
        values.reserve(columns.size());
        if (headers.columnCount() > 0) {
            const int header = headerOf.value(read.value(row, code).toString(), -1);
            if (header < 0)
                continue; // the document went meanwhile
            values << headers.row(header).mid(1);
        }
        for (int column : std::as_const(lineColumns))
            values << read.value(row, column);
        out.appendRow(values);
    }
    return out;
}

BoundStatement BillLineQuery::page(const std::optional<LineAnchor> &anchor, bool backwards, int limit,
                                   qlonglong skip) const
{
    return rowsOfKeys(keys(anchor, backwards, limit, skip));
}

BoundStatement BillLineQuery::rowsOf(const QList<QVariantList> &keys) const
{
    QStringList terms;
    QVariantList params;
    for (const QVariantList &key : keys) {
        if (linesTable.isEmpty()) {
            terms << QStringLiteral("a.BILLCODE = ?");
            params << key.value(1);
        } else {
            terms << QStringLiteral("(b.BILLCODE = ? AND b.SH = ?)");
            params << key.value(1) << key.value(2);
        }
    }
    if (terms.isEmpty())
        terms << QStringLiteral("1 = 0");
    QString sql = QStringLiteral("SELECT ") + fullSelect() + QStringLiteral(" FROM ") + headerTable +
                  QStringLiteral(" a") + headerJoins;
    if (!linesTable.isEmpty())
        sql += QStringLiteral(" JOIN ") + linesTable + QStringLiteral(" b ON b.BILLCODE = a.BILLCODE") + lineJoins;
    return BoundStatement{sql + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR ")), params};
}

BoundStatement BillLineQuery::groupCounts(const QString &keyColumns) const
{
    BoundStatement s;
    if (linesTable.isEmpty()) {
        const SqlWhere where = documentCondition(pagedDays());
        s.sql = QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", CAST(1 AS INTEGER) AS N FROM ") +
                headerTable + QStringLiteral(" a") + headerJoins + where.clause() + QStringLiteral(" ORDER BY ") +
                documentOrder(false);
        s.params = where.params();
        return s;
    }
    if (linesFirst) {
        // The few passing lines counted per document: a sort of their keys.
        SqlWhere where = headerCondition(pagedDays());
        where.add(lines);
        s.sql = QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", COUNT(*) AS N FROM ") + linesTable +
                QStringLiteral(" b") + lineJoins + QStringLiteral(" JOIN ") + headerTable +
                QStringLiteral(" a ON a.BILLCODE = b.BILLCODE || ''") + headerJoins + where.clause() +
                QStringLiteral(" GROUP BY a.DDATE, a.BILLCODE ORDER BY a.DDATE, a.BILLCODE");
        s.params = where.params();
        return s;
    }
    // The documents in the index's order, each with the number of its lines that pass: the rows
    // come as the index gives them, so a reader that stops early reads no further. Without a
    // condition on the lines, the kept count of its lines (or of those whose goods exist) serves;
    // otherwise the lines are counted by the document's number.
    const SqlWhere where = headerCondition(pagedDays());
    const bool goodsJoined = lineJoins == kGoodsJoin;
    if (lines.isEmpty() && (goodsJoined || lineJoins.isEmpty())) {
        s.sql = QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", ") +
                LineCounts::countOf(QStringLiteral("a"), linesTable, goodsJoined) + QStringLiteral(" AS N FROM ") +
                headerTable + QStringLiteral(" a") + headerJoins + where.clause() + QStringLiteral(" ORDER BY ") +
                documentOrder(false);
        s.params << linesTable << where.params();
        return s;
    }
    SqlWhere line(QStringLiteral("b.BILLCODE = a.BILLCODE"));
    line.add(lines);
    s.sql = QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", (SELECT COUNT(*) FROM ") + linesTable +
            QStringLiteral(" b") + lineJoins + line.clause() + QStringLiteral(") AS N FROM ") + headerTable +
            QStringLiteral(" a") + headerJoins + where.clause() + QStringLiteral(" ORDER BY ") + documentOrder(false);
    s.params << line.params() << where.params();
    return s;
}

BoundStatement BillLineQuery::all() const
{
    SqlWhere where = headerCondition(days);
    if (!linesTable.isEmpty())
        where.add(lines);
    return BoundStatement{QStringLiteral("SELECT ") + fullSelect() + from(headerTable + QStringLiteral(" a"), false) +
                              where.clause(),
                          where.params()};
}

BoundStatement BillLineQuery::everyRow() const
{
    SqlWhere where = headerCondition(days);
    if (!linesTable.isEmpty())
        where.add(lines);
    QString select = QStringLiteral("a.DDATE AS %1, a.BILLCODE AS %2").arg(kRowKeys[0], kRowKeys[1]);
    if (!linesTable.isEmpty())
        select += QStringLiteral(", b.SH AS ") + kRowKeys[2];
    if (!selectList.isEmpty())
        select += QStringLiteral(", ") + selectList;
    // The documents of the period through the header's date index and their lines by number,
    // unless the lines that pass are few and found first.
    BillLineQuery steered = *this;
    steered.headerFirst = !linesFirst;
    return BoundStatement{QStringLiteral("SELECT ") + select + steered.from(headerTable + QStringLiteral(" a"), false) +
                              where.clause(),
                          where.params()};
}

namespace {

// The pages of a document table, keyed by date, number and (with lines) line.
class BillPages : public KeyedPageSource {
public:
    explicit BillPages(BillLineQuery query) : m_query(std::move(query)) {}

    QStringList keyFields() const override
    {
        QStringList keys{QStringLiteral("DDATE"), QStringLiteral("BILLCODE")};
        if (!m_query.linesTable.isEmpty())
            keys << QStringLiteral("SH");
        return keys;
    }

    BoundStatement page(From from, const QVariantList &anchor, int limit) const override
    {
        std::optional<LineAnchor> at;
        if (from != From::Start && anchor.size() == keyFields().size())
            at = LineAnchor{anchor[0].toDate(), anchor[1], anchor.value(2), from == From::AtOrAfter};
        return m_query.page(at, from == From::Before, limit);
    }

    // Documents alone, or the few lines of a lines-first query: skipping runs over their keys in
    // one statement. Otherwise the documents' lines are counted (groupCounts).
    BoundStatement offsetPage(qlonglong offset, int limit) const override
    {
        if (!skipsOverKeys())
            return KeyedPageSource::offsetPage(offset, limit);
        return m_query.page(std::nullopt, false, limit, offset);
    }

    QList<BoundStatement> groupCounts() const override
    {
        if (skipsOverKeys())
            return {};
        return {m_query.groupCounts()};
    }

    BoundStatement groupPage(const QList<QVariantList> &runs, qlonglong skip, int limit) const override
    {
        QVariantList codes;
        for (const QVariantList &run : runs)
            codes << run.value(1);
        return m_query.rowsOfKeys(m_query.keysOf(codes, skip, limit));
    }

    DataSet read(Tdm &dm, const BoundStatement &statement, bool backwards) const override
    {
        return m_query.readRows(dm, statement, backwards);
    }

    BoundStatement all() const override { return m_query.everyRow(); }

private:
    bool skipsOverKeys() const { return m_query.linesTable.isEmpty() || m_query.linesFirst; }

    BillLineQuery m_query;
};

} // namespace

std::shared_ptr<const KeyedPageSource> BillLineQuery::pages() const
{
    return std::make_shared<BillPages>(*this);
}

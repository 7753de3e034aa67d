/*
 * Builds SQL statements that page through documents: header rows in headerTable, optionally joined
 * to their line rows in linesTable, keyed by date (DDATE), number (BILLCODE) and, with lines, line
 * (SH). DocumentLineQuery's fields describe the tables, joins, kind filter, period, approval state
 * and extra conditions. keys() picks one page of key tuples, and rowsOfKeys() joins those keys
 * back to the tables to fetch selectList. Three plans exist: headers alone, lines first (scan the
 * passing lines, then look up their headers), and header first (take a page of documents, then
 * their lines). DocumentPages adapts all of this to KeyedPageSource.
 */
#include "reports/DocumentLinePages.h"

#include "core/LineCounts.h"

#include <algorithm>

// The row order for the results: date, then number, then line when lines exist. backwards reverses
// every column, so a backward page is the exact mirror of a forward one.
QString DocumentLineQuery::orderBy(bool backwards) const
{
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    QString order = QStringLiteral("a.DDATE%1, a.BILLCODE%1").arg(direction);
    if (!linesTable.isEmpty())
        order += QStringLiteral(", b.SH") + direction;
    return order;
}

// The kind, the days, the approval state and the header's own conditions.
SqlWhere DocumentLineQuery::headerCondition(const std::optional<DatePeriod> &period) const
{
    // Conditions are appended in a fixed order, so the parameters follow their placeholders: the
    // kind value, the period's begin and end, the approval state, then the header's own
    // parameters.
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
SqlWhere DocumentLineQuery::documentCondition(const std::optional<DatePeriod> &period) const
{
    // Lines are tested with EXISTS rather than a join, so a document with several passing lines
    // still yields one row. With no lines table, the lines condition is not applied.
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

QString DocumentLineQuery::from(const QString &headerSource, bool ordered) const
{
    QString sql = QStringLiteral(" FROM ") + headerSource + headerJoins;
    if (linesTable.isEmpty())
        return sql;
    // A number as an expression cannot be looked up in its table's index, which steers the
    // database: with the header's, it reads the headers first and each one's lines by number;
    // with the lines', the lines first and each one's header.
    QString on = QStringLiteral(" b ON b.BILLCODE = a.BILLCODE");
    // Only an unordered read takes the hint. When the read is ordered, or when neither flag is
    // set, the plain equality is used. headerFirst wins when both flags are set.
    if (!ordered && headerFirst)
        on = QStringLiteral(" b ON b.BILLCODE = a.BILLCODE || ''");
    else if (!ordered && linesFirst)
        on = QStringLiteral(" b ON a.BILLCODE = b.BILLCODE || ''");
    return sql + QStringLiteral(" JOIN ") + linesTable + on + lineJoins;
}

// Pages are read through the date index: every day when no period is set.
DatePeriod DocumentLineQuery::pagedDays() const
{
    return days.value_or(DatePeriod{QDate(1900, 1, 1), QDate(9999, 12, 31)});
}

// The order of document keys, led by the kind column when one is set. Since headerCondition fixes
// that column to kindValue, leading with it leaves the sequence the same as date then number.
QString DocumentLineQuery::documentOrder(bool backwards) const
{
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    QStringList order;
    if (!kindColumn.isEmpty())
        order << QStringLiteral("a.") + kindColumn + direction;
    order << QStringLiteral("a.DDATE") + direction << QStringLiteral("a.BILLCODE") + direction;
    return order.join(QStringLiteral(", "));
}

// Returns one page of key tuples that follow an optional anchor, skipping skip rows and taking
// limit. The anchor narrows the scanned period to start or end at its day. The documents condition
// drops documents on that day that lie before the anchor's, and the rows condition drops rows up
// to the anchor.
BoundStatement DocumentLineQuery::keys(const std::optional<LineAnchor> &anchor, bool backwards, int limit,
                                       qlonglong skip) const
{
    DatePeriod period = pagedDays();
    SqlWhere documents;
    SqlWhere rows;
    if (anchor) {
        // The documents from the anchor's one on: its day bounds the index scan.
        if (backwards) {
            period.end = std::min(period.end, anchor->day);
            // Going backward, documents on the anchor's day with a larger number are excluded.
            // Anchor (D, 100) keeps D/99 and D/100 but not D/101.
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
            rows.add(QStringLiteral("a.DDATE %1 ? OR (a.DDATE = ? AND (a.BILLCODE %1 ? OR (a.BILLCODE = ? AND b.SH %2 ?)))")
                         .arg(more, last),
                     {anchor->day, anchor->day, anchor->code, anchor->code, anchor->line});
    }
    // In every variant, skip and limit are bound as the last two parameters.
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
    // From here on, lines take part, so the lines conditions join the row cut.
    rows.add(lines);
    if (linesFirst) {
        // The lines that pass, then their headers by number: every passing line's keys sorted.
        SqlWhere where = headerCondition(period);
        where.add(rows);
        // As in from(), the header's number is compared with an expression, so each line finds its
        // header rather than the headers being scanned.
        s.sql = QStringLiteral("SELECT a.DDATE, a.BILLCODE, b.SH FROM ") + linesTable + QStringLiteral(" b") + lineJoins +
                QStringLiteral(" JOIN ") + headerTable + QStringLiteral(" a ON a.BILLCODE = b.BILLCODE || ''") +
                headerJoins + where.clause() + QStringLiteral(" ORDER BY ") + orderBy(backwards) + cut;
        s.params << where.params() << skip << limit;
        return s;
    }
    // Header first: an inner query takes enough documents, in document order, to cover the page,
    // and then their passing lines are sorted and cut.
    SqlWhere pageDocuments = documentCondition(period);
    pageDocuments.add(documents);
    const QString documentPage = QStringLiteral("SELECT a.BILLCODE FROM ") + headerTable + QStringLiteral(" a") +
                                 headerJoins + pageDocuments.clause() + QStringLiteral(" ORDER BY ") +
                                 documentOrder(backwards) + QStringLiteral(" FETCH FIRST ? ROWS ONLY");
    s.sql = QStringLiteral("SELECT a.DDATE, a.BILLCODE, b.SH FROM (") + documentPage + QStringLiteral(") h JOIN ") +
            headerTable + QStringLiteral(" a ON a.BILLCODE = h.BILLCODE JOIN ") + linesTable +
            QStringLiteral(" b ON b.BILLCODE = a.BILLCODE") + lineJoins + rows.clause() + QStringLiteral(" ORDER BY ") +
            orderBy(backwards) + cut;
    // The inner limit is limit + skip + 1. For 50 rows after skipping 100, at most 151 documents
    // are read: each later document has at least one passing line, and the extra one covers the
    // anchor's own document, whose lines may all fall before the cut.
    s.params << pageDocuments.params() << qlonglong(limit) + skip + 1 << rows.params() << skip << limit;
    return s;
}

// Keys of the given document numbers in forward order, one per passing line when lines exist. No
// period, kind or header condition is applied, only the lines condition.
BoundStatement DocumentLineQuery::keysOf(const QVariantList &codes, qlonglong skip, int limit) const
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
    s.sql += where.clause() + QStringLiteral(" ORDER BY ") + orderBy() + QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
    s.params << where.params() << skip << limit;
    return s;
}

BoundStatement DocumentLineQuery::rowsOfKeys(const BoundStatement &keys, bool backwards) const
{
    // The page's keys, sorted narrow, then the wide columns of those rows alone; the final order
    // sorts the page's rows only.
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    BoundStatement s;
    s.sql = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM (") + keys.sql + QStringLiteral(") k JOIN ") +
            headerTable + QStringLiteral(" a ON a.BILLCODE = k.BILLCODE") + headerJoins;
    QString order = QStringLiteral("k.DDATE%1, k.BILLCODE%1").arg(direction);
    if (!linesTable.isEmpty()) {
        // Joining on both number and line restricts each key row to its own line.
        s.sql += QStringLiteral(" JOIN ") + linesTable + QStringLiteral(" b ON b.BILLCODE = k.BILLCODE AND b.SH = k.SH") +
                 lineJoins;
        order += QStringLiteral(", k.SH") + direction;
    }
    s.sql += QStringLiteral(" ORDER BY ") + order;
    // The wrapper adds no placeholders, so the keys' parameters carry over unchanged.
    s.params = keys.params;
    return s;
}

// Full rows for one page: keys() chooses the keys, and rowsOfKeys() widens them in the same
// direction.
BoundStatement DocumentLineQuery::page(const std::optional<LineAnchor> &anchor, bool backwards, int limit,
                                       qlonglong skip) const
{
    return rowsOfKeys(keys(anchor, backwards, limit, skip), backwards);
}

// Rows for explicit key tuples given as [date, number, line]. Only the number and the line are
// matched. An empty list becomes 1 = 0, which matches nothing instead of leaving the WHERE clause
// empty. The statement has no ORDER BY.
BoundStatement DocumentLineQuery::rowsOf(const QList<QVariantList> &keys) const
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
    QString sql = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") + headerTable + QStringLiteral(" a") +
                  headerJoins;
    if (!linesTable.isEmpty())
        sql += QStringLiteral(" JOIN ") + linesTable + QStringLiteral(" b ON b.BILLCODE = a.BILLCODE") + lineJoins;
    return BoundStatement{sql + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" OR ")), params};
}

// One row per document in document order, holding the caller's keyColumns and N, the document's
// number of passing rows. With headers alone, N is always 1.
BoundStatement DocumentLineQuery::groupCounts(const QString &keyColumns) const
{
    BoundStatement s;
    if (linesTable.isEmpty()) {
        const SqlWhere where = documentCondition(pagedDays());
        s.sql = QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", CAST(1 AS INTEGER) AS N FROM ") + headerTable +
                QStringLiteral(" a") + headerJoins + where.clause() + QStringLiteral(" ORDER BY ") + documentOrder(false);
        s.params = where.params();
        return s;
    }
    if (linesFirst) {
        // The few passing lines counted per document: a sort of their keys.
        SqlWhere where = headerCondition(pagedDays());
        where.add(lines);
        // The select groups by date and number only, so keyColumns here must be limited to those
        // grouped columns.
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
                LineCounts::countOf(QStringLiteral("a"), linesTable, goodsJoined) +
                QStringLiteral(" AS N FROM ") + headerTable + QStringLiteral(" a") + headerJoins + where.clause() +
                QStringLiteral(" ORDER BY ") + documentOrder(false);
        s.params << linesTable << where.params();
        return s;
    }
    SqlWhere line(QStringLiteral("b.BILLCODE = a.BILLCODE"));
    line.add(lines);
    s.sql = QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", (SELECT COUNT(*) FROM ") + linesTable +
            QStringLiteral(" b") + lineJoins + line.clause() + QStringLiteral(") AS N FROM ") + headerTable +
            QStringLiteral(" a") + headerJoins + where.clause() + QStringLiteral(" ORDER BY ") + documentOrder(false);
    // The subquery's parameters come first because the count sits in the select list, ahead of the
    // WHERE clause.
    s.params << line.params() << where.params();
    return s;
}

// Every matching row, unordered. It uses days as given rather than pagedDays, so no period means
// no date condition at all. The lines condition filters the joined rows directly.
BoundStatement DocumentLineQuery::all() const
{
    SqlWhere where = headerCondition(days);
    if (!linesTable.isEmpty())
        where.add(lines);
    return BoundStatement{QStringLiteral("SELECT ") + selectList + from(headerTable + QStringLiteral(" a"), false) +
                              where.clause(),
                          where.params()};
}

namespace {

// The pages of a document table, keyed by date, number and (with lines) line.
class DocumentPages : public KeyedPageSource {
public:
    explicit DocumentPages(DocumentLineQuery query) : m_query(std::move(query)) {}

    // The key order must match the order in which page() reads an anchor: date, number, then line.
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
        // An anchor with the wrong number of values is ignored, and the page then starts at the
        // first rows, or at the last rows for Before.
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
        // Returns no counts exactly when offsetPage skips over keys itself, so the two always take
        // the same path.
        if (skipsOverKeys())
            return {};
        return {m_query.groupCounts()};
    }

    // Each run's second value is taken as a document number. The keys of those documents are paged
    // with skip and limit and then widened forward.
    BoundStatement groupPage(const QList<QVariantList> &runs, qlonglong skip, int limit) const override
    {
        QVariantList codes;
        for (const QVariantList &run : runs)
            codes << run.value(1);
        return m_query.rowsOfKeys(m_query.keysOf(codes, skip, limit));
    }

    BoundStatement all() const override
    {
        BoundStatement s = m_query.all();
        // Ordered forward by date, number and line, so a full read matches paging forward.
        s.sql += QStringLiteral(" ORDER BY ") + m_query.orderBy();
        return s;
    }

private:
    // True when a single statement's OFFSET counts rows directly: with no lines, or when the lines
    // are read first.
    bool skipsOverKeys() const { return m_query.linesTable.isEmpty() || m_query.linesFirst; }

    DocumentLineQuery m_query;
};

} // namespace

// The source holds its own copy of this query, so later changes to the query do not affect it.
std::shared_ptr<const KeyedPageSource> DocumentLineQuery::pages() const
{
    return std::make_shared<DocumentPages>(*this);
}

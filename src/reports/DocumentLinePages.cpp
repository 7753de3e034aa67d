#include "reports/DocumentLinePages.h"

#include <algorithm>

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
    if (!ordered && headerFirst)
        on = QStringLiteral(" b ON b.BILLCODE = a.BILLCODE || ''");
    else if (!ordered && linesFirst)
        on = QStringLiteral(" b ON a.BILLCODE = b.BILLCODE || ''");
    return sql + QStringLiteral(" JOIN ") + linesTable + on + lineJoins;
}

BoundStatement DocumentLineQuery::page(const std::optional<LineAnchor> &anchor, bool backwards, int limit) const
{
    // A page is read through the date index: every day when no period is set.
    DatePeriod period = days.value_or(DatePeriod{QDate(1900, 1, 1), QDate(9999, 12, 31)});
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
            rows.add(QStringLiteral("a.DDATE %1 ? OR (a.DDATE = ? AND (a.BILLCODE %1 ? OR (a.BILLCODE = ? AND b.SH %2 ?)))")
                         .arg(more, last),
                     {anchor->day, anchor->day, anchor->code, anchor->code, anchor->line});
    }
    SqlWhere pageDocuments = documentCondition(period);
    pageDocuments.add(documents);
    const QString direction = backwards ? QStringLiteral(" DESC") : QString();
    QStringList documentOrder;
    if (!kindColumn.isEmpty())
        documentOrder << QStringLiteral("a.") + kindColumn + direction;
    documentOrder << QStringLiteral("a.DDATE") + direction << QStringLiteral("a.BILLCODE") + direction;

    BoundStatement s;
    if (linesTable.isEmpty()) {
        // One row per document: the index gives the order directly.
        pageDocuments.add(rows);
        s.sql = QStringLiteral("SELECT ") + selectList + from(headerTable + QStringLiteral(" a"), true) +
                pageDocuments.clause() + QStringLiteral(" ORDER BY ") + documentOrder.join(QStringLiteral(", ")) +
                QStringLiteral(" FETCH FIRST ? ROWS ONLY");
        s.params << pageDocuments.params() << limit;
        return s;
    }
    const QString documentPage = QStringLiteral("SELECT a.BILLCODE FROM ") + headerTable + QStringLiteral(" a") +
                                 headerJoins + pageDocuments.clause() + QStringLiteral(" ORDER BY ") +
                                 documentOrder.join(QStringLiteral(", ")) + QStringLiteral(" FETCH FIRST ? ROWS ONLY");
    rows.add(lines);
    s.sql = QStringLiteral("SELECT ") + selectList +
            from(QStringLiteral("(") + documentPage + QStringLiteral(") h JOIN ") + headerTable +
                     QStringLiteral(" a ON a.BILLCODE = h.BILLCODE"),
                 true) +
            rows.clause() + QStringLiteral(" ORDER BY ") + orderBy(backwards) + QStringLiteral(" FETCH FIRST ? ROWS ONLY");
    s.params << pageDocuments.params() << limit + 1 << rows.params() << limit;
    return s;
}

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

    BoundStatement all() const override
    {
        BoundStatement s = m_query.all();
        s.sql += QStringLiteral(" ORDER BY ") + m_query.orderBy();
        return s;
    }

private:
    DocumentLineQuery m_query;
};

} // namespace

std::shared_ptr<const KeyedPageSource> DocumentLineQuery::pages() const
{
    return std::make_shared<DocumentPages>(*this);
}

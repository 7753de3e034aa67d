/*
 * Builds and runs the statement for one page of a list in one of three ways: held rows sliced in
 * memory, a KeyedPageSource's own statements, or the plain statement with its condition and order.
 * open() asks statement() for the SQL, reads it, and then rememberAnchor() records the keys of the
 * page's first and last rows. On the next open(), a page next to the anchored one, or the same
 * page again, is read by comparing against those keys instead of skipping rows with OFFSET.
 * Changing the statement, the condition or the source clears the anchor, so the following page is
 * counted from the start again. SqlWhere gathers the condition's terms and keeps their bound
 * values in the same order.
 */
#include "engine/core/PagedQuery.h"

#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

#include <QRegularExpression>

#include <memory>
#include <stdexcept>
#include <vector>

SqlWhere::SqlWhere(const QString &term, const QVariantList &params)
{
    add(term, params);
}

// Blank terms are dropped together with their values, so clause() never produces an empty "()" and
// the "?" marks stay in step with params().
SqlWhere &SqlWhere::add(const QString &term, const QVariantList &params)
{
    if (!term.trimmed().isEmpty()) {
        m_terms << term.trimmed();
        m_params << params;
    }
    return *this;
}

// One mark per value, e.g. column "SPCODE" with values {3, 5} gives "SPCODE IN (?, ?)" with both
// values bound in order.
SqlWhere SqlWhere::in(const QString &column, const QVariantList &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return SqlWhere(column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), values);
}

// Appends the other condition's terms and values as they stand; add(term) has already trimmed them
// and dropped blank ones.
SqlWhere &SqlWhere::add(const SqlWhere &other)
{
    m_terms << other.m_terms;
    m_params << other.m_params;
    return *this;
}

QString SqlWhere::clause() const
{
    // No terms gives an empty string, so callers can always append clause() straight after the
    // FROM part.
    if (m_terms.isEmpty())
        return {};
    // Each term in brackets, so an OR inside one cannot loosen the others.
    return QStringLiteral(" WHERE (") + m_terms.join(QStringLiteral(") AND (")) + QLatin1Char(')');
}

PagedQuery::PagedQuery(QString selectFrom, QString orderBy)
{
    setStatement(std::move(selectFrom), std::move(orderBy));
}

// Setting a plain statement drops any keyed source or held rows, so open() pages this statement
// again.
void PagedQuery::setStatement(QString selectFrom, QString orderBy, QVariantList selectParams)
{
    m_keyed.reset();
    m_held.reset();
    m_selectFrom = selectFrom.trimmed();
    m_selectParams = std::move(selectParams);
    m_orderBy = orderBy.trimmed();
    // Only an order of one bare column, with an optional direction, allows key paging: "BILLCODE
    // DESC" gives key BILLCODE, descending, while "SORTID, SPCODE" does not match, leaves the key
    // empty and always pages by OFFSET.
    static const QRegularExpression singleKey(QStringLiteral("^([A-Za-z][A-Za-z0-9_$]*)(?:\\s+(ASC|DESC))?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = singleKey.match(m_orderBy);
    m_keyColumn = match.hasMatch() ? match.captured(1) : QString();
    // Without a match the capture is empty, so the order counts as ascending.
    m_keyDescending = match.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    // The old anchor's keys belong to another statement, so the next page is counted from the
    // start.
    m_anchor = Anchor();
}

void PagedQuery::setWhere(SqlWhere where)
{
    m_where = std::move(where);
    // Keys from the previous condition's result could skip or repeat rows under the new one.
    m_anchor = Anchor();
}

// A keyed source and held rows exclude each other; setting one clears the other.
void PagedQuery::setKeyedSource(std::shared_ptr<const KeyedPageSource> source)
{
    m_held.reset();
    m_keyed = std::move(source);
    m_anchor = Anchor();
}

void PagedQuery::setHeldRows(std::shared_ptr<const DataSet> rows)
{
    m_keyed.reset();
    m_held = std::move(rows);
    m_anchor = Anchor();
}

// Appends OFFSET and FETCH to all(); the offset and the limit are added after all()'s own values,
// in the order of their marks. For example, offset 40 with limit 20 binds 40 and then 20.
BoundStatement KeyedPageSource::offsetPage(qlonglong offset, int limit) const
{
    BoundStatement s = all();
    s.sql += QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
    s.params << offset << limit;
    return s;
}

// This default runs the statement as it is and ignores the direction; readKeyed() turns reversed
// rows round afterwards.
DataSet KeyedPageSource::read(Tdm &dm, const BoundStatement &statement, bool) const
{
    return dm.query(statement.sql, statement.params);
}

// A source whose pagesGiveKeys() is true has to override this, because readKeyed() calls it for
// every such page.
BoundStatement KeyedPageSource::rowsOf(const QList<QVariantList> &) const
{
    throw std::logic_error("a source whose pages give keys reads the rows of those keys");
}

// countedPage() calls this for every source that has group counts, so such a source has to
// override it.
BoundStatement KeyedPageSource::groupPage(const QList<QVariantList> &, qlonglong, int) const
{
    throw std::logic_error("a source that counts its rows reads a page from a run of them");
}

namespace {

// One statement of a source's group counts, read a run at a time.
struct RunReader {
    // The open statement; its last column is the run's row count and the columns before it are the
    // run's leading keys.
    std::unique_ptr<SqlStatement> rows;
    int columns = 0;
    QVariantList keys;
    qlonglong count = 0;
    // True while the reader holds a run that has not been consumed yet; a reader whose statement
    // is exhausted drops out of the merge.
    bool atRun = false;

    // The next run that holds rows.
    void advance()
    {
        atRun = false;
        // Runs with a count of zero or less are skipped, so every run taken holds at least one
        // row.
        while (rows->next()) {
            count = rows->value(columns - 1).toLongLong();
            if (count <= 0)
                continue;
            keys.clear();
            for (int i = 0; i < columns - 1; ++i)
                keys << rows->value(i);
            atRun = true;
            return;
        }
    }
};

// Compares the keys lexicographically over their common length; equal or unordered values at a
// position move on to the next one. A shorter list that equals the other's prefix is not before
// it.
bool keysBefore(const QVariantList &a, const QVariantList &b)
{
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        const QPartialOrdering order = QVariant::compare(a[i], b[i]);
        if (order == QPartialOrdering::Less)
            return true;
        if (order == QPartialOrdering::Greater)
            return false;
    }
    return false;
}

} // namespace

BoundStatement PagedQuery::countedPage(Tdm &dm, int pageSize) const
{
    // For example, page 3 of 20 rows starts at row 60.
    const qlonglong offset = qlonglong(m_pageIndex) * pageSize;
    const QSqlDatabase db = dm.database();
    std::vector<RunReader> readers;
    // Every counts statement is opened and positioned on its first run before the merge starts.
    for (const BoundStatement &counts : m_keyed->groupCounts()) {
        RunReader reader;
        reader.rows = std::make_unique<SqlStatement>(db, counts.sql);
        reader.rows->exec(counts.params);
        reader.columns = reader.rows->columnCount();
        reader.advance();
        readers.push_back(std::move(reader));
    }
    // The runs in the list's order: skip those before the page, then gather those it lies in.
    auto nextRun = [&readers]() -> RunReader * {
        RunReader *next = nullptr;
        for (RunReader &reader : readers)
            if (reader.atRun && (!next || keysBefore(reader.keys, next->keys)))
                next = &reader;
        return next;
    };
    qlonglong before = 0;
    QVariantList lastKeys;
    qlonglong lastCount = 0;
    while (RunReader *run = nextRun()) {
        // For example, with runs of 25, 30 and 40 rows and offset 60, the first two runs bring
        // before to 55, and the third run (55 + 40 > 60) holds the page, with skip 5.
        if (before + run->count > offset) {
            const qlonglong skip = offset - before;
            QList<QVariantList> runs;
            qlonglong held = 0;
            // Gathers this run and the ones after it until they hold skip + pageSize rows or the
            // runs end; each run is advanced once it is taken, so nextRun() moves on.
            for (; run && held < skip + pageSize; run = nextRun()) {
                runs << run->keys;
                held += run->count;
                run->advance();
            }
            return m_keyed->groupPage(runs, skip, pageSize);
        }
        before += run->count;
        lastKeys = run->keys;
        lastCount = run->count;
        run->advance();
    }
    // The page lies past the last row: what follows the last run (nothing, unless rows were added).
    if (lastKeys.isEmpty())
        return m_keyed->page(KeyedPageSource::From::Start, {}, pageSize);
    // Otherwise the page asks for the rows after all of the last run's counted rows.
    return m_keyed->groupPage({lastKeys}, lastCount, pageSize);
}

PagedQuery::Statement PagedQuery::keyedSourceStatement(Tdm &dm, int pageSize) const
{
    using From = KeyedPageSource::From;
    const Anchor &a = m_anchor;
    BoundStatement bound;
    bool reversed = false;
    // The anchor is used only when it is known, for the same page size, and the request is not for
    // the first page.
    const bool nearAnchor = a.pageIndex >= 0 && a.pageSize == pageSize && m_pageIndex > 0;
    const bool counts = !m_keyed->groupCounts().isEmpty();
    // Without group counts the first page is always read from the start; with counts it goes to
    // countedPage().
    if (m_pageIndex == 0 && !counts) {
        bound = m_keyed->page(From::Start, {}, pageSize);
    } else if (nearAnchor && m_pageIndex == a.pageIndex + 1) {
        bound = m_keyed->page(From::After, a.lastKeys, pageSize);
    } else if (nearAnchor && m_pageIndex == a.pageIndex - 1) {
        bound = m_keyed->page(From::Before, a.firstKeys, pageSize);
        reversed = true;
    } else if (nearAnchor && m_pageIndex == a.pageIndex) {
        bound = m_keyed->page(From::AtOrAfter, a.firstKeys, pageSize);
    } else if (counts) {
        // The runs before the page, counted, tell which documents it needs (the first page's too).
        bound = countedPage(dm, pageSize);
    } else {
        bound = m_keyed->offsetPage(qlonglong(m_pageIndex) * pageSize, pageSize);
    }
    return Statement{bound.sql, bound.params, reversed};
}

// Returns an empty list when a key field is missing from the rows or holds a null, which leaves no
// anchor.
QVariantList PagedQuery::rowKeys(int row) const
{
    QVariantList keys;
    for (const QString &field : m_keyed->keyFields()) {
        if (!m_rows.hasColumn(field))
            return {};
        const QVariant value = m_rows.value(row, field);
        if (value.isNull())
            return {};
        keys << value;
    }
    return keys;
}

// Works on a copy of the condition, so m_where keeps only the user's terms.
PagedQuery::Statement PagedQuery::keyedStatement(const QString &comparison, const QVariant &key, bool reversed,
                                                 int pageSize) const
{
    SqlWhere where = m_where;
    where.add(m_keyColumn + QLatin1Char(' ') + comparison + QStringLiteral(" ?"), {key});
    // Reading against the list's order flips the direction: for a list ordered "BILLCODE DESC",
    // the previous page compares "BILLCODE > ?" and reads ascending, nearest rows first, and
    // open() then turns the rows round.
    const bool descending = m_keyDescending != reversed;
    Statement s;
    s.sql = m_selectFrom + where.clause() + QStringLiteral(" ORDER BY ") + m_keyColumn +
            (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
            QStringLiteral(" FETCH FIRST ? ROWS ONLY");
    // The values follow the order of the marks: selectFrom's values first, then the condition's
    // and the key's, and last the page size for FETCH.
    s.params = m_selectParams + where.params();
    s.params << pageSize;
    s.reversed = reversed;
    return s;
}

PagedQuery::Statement PagedQuery::statement(Tdm &dm, int pageSize) const
{
    if (m_keyed)
        return keyedSourceStatement(dm, pageSize);
    const Anchor &a = m_anchor;
    // The first page is always read from the top, so it shows what was added meanwhile.
    if (!m_keyColumn.isEmpty() && a.pageIndex >= 0 && a.pageSize == pageSize && m_pageIndex > 0) {
        // Ascending lists look after a key with ">"; descending lists swap the two comparisons.
        const QString after = m_keyDescending ? QStringLiteral("<") : QStringLiteral(">");
        const QString before = m_keyDescending ? QStringLiteral(">") : QStringLiteral("<");
        if (m_pageIndex == a.pageIndex + 1)
            return keyedStatement(after, a.lastKey, false, pageSize);
        if (m_pageIndex == a.pageIndex - 1)
            return keyedStatement(before, a.firstKey, true, pageSize);
        if (m_pageIndex == a.pageIndex)
            return keyedStatement(after + QLatin1Char('='), a.firstKey, false, pageSize);
    }
    Statement s;
    s.sql = m_selectFrom + m_where.clause() + QStringLiteral(" ORDER BY ") + m_orderBy +
            QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
    s.params = m_selectParams + m_where.params();
    // Offset fallback: for example, page 2 of 50 rows binds OFFSET 100 and FETCH 50.
    s.params << qlonglong(m_pageIndex) * pageSize << pageSize;
    return s;
}

void PagedQuery::rememberAnchor(int pageSize)
{
    // Cleared first, so a page without usable keys leaves the next open() counting rows.
    m_anchor = Anchor();
    if (m_keyed) {
        if (m_rows.isEmpty())
            return;
        const QVariantList first = rowKeys(0);
        const QVariantList last = rowKeys(m_rows.rowCount() - 1);
        if (!first.isEmpty() && !last.isEmpty())
            m_anchor = Anchor{m_pageIndex, pageSize, QVariant(), QVariant(), first, last};
        return;
    }
    // The key column has to be among the result's columns, and both end values must be non-null.
    if (m_keyColumn.isEmpty() || m_rows.isEmpty() || !m_rows.hasColumn(m_keyColumn))
        return;
    const QVariant first = m_rows.value(0, m_keyColumn);
    const QVariant last = m_rows.value(m_rows.rowCount() - 1, m_keyColumn);
    if (first.isNull() || last.isNull())
        return;
    m_anchor = Anchor{m_pageIndex, pageSize, first, last, {}, {}};
}

void PagedQuery::open(Tdm &dm, int pageSize)
{
    if (m_held) {
        close();
        m_rows.setColumns(m_held->columns());
        // Held rows are sliced in memory: for example, 45 rows with page 2 of 20 give rows 40 to
        // 44. No anchor is kept on this path.
        const qlonglong first = qlonglong(m_pageIndex) * pageSize;
        for (qlonglong row = first; row < first + pageSize && row < m_held->rowCount(); ++row)
            m_rows.appendRow(m_held->row(int(row)));
        m_open = true;
        return;
    }
    if (!m_keyed && (m_selectFrom.isEmpty() || m_orderBy.isEmpty())) {
        close();
        throw std::logic_error("a paged list needs its statement and its order");
    }
    // Closed before reading, so a failed read leaves no rows from the previous page.
    close();
    try {
        const Statement s = statement(dm, pageSize);
        if (m_keyed) {
            m_rows = readKeyed(dm, BoundStatement{s.sql, s.params}, s.reversed);
        } else {
            m_rows = dm.query(s.sql, s.params);
            if (s.reversed)
                m_rows.reverseRows();
        }
    } catch (...) {
        // On any failure the rows and the anchor are dropped and m_open stays false from close(),
        // then the error is passed on.
        m_rows.clearAll();
        m_anchor = Anchor();
        throw;
    }
    m_open = true;
    // The anchor is taken only after a successful read, from the rows now shown.
    rememberAnchor(pageSize);
}

DataSet PagedQuery::readKeyed(Tdm &dm, const BoundStatement &statement, bool reversed) const
{
    DataSet rows = m_keyed->read(dm, statement, reversed);
    // The rows are turned round before their keys are taken, so rowsOf() receives the keys in the
    // list's order.
    if (reversed)
        rows.reverseRows();
    if (!m_keyed->pagesGiveKeys())
        return rows;
    // The page's keys, then their rows.
    QList<QVariantList> keys;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVariantList values;
        for (const QString &field : m_keyed->keyFields())
            values << rows.value(row, field);
        keys << values;
    }
    // The second read follows the list's order, so it is not reversed.
    return m_keyed->read(dm, m_keyed->rowsOf(keys), false);
}

DataSet PagedQuery::allRows(Tdm &dm) const
{
    // Every held row is returned at once, without paging.
    if (m_held)
        return *m_held;
    if (m_keyed)
        return m_keyed->read(dm, m_keyed->all(), false);
    if (m_selectFrom.isEmpty() || m_orderBy.isEmpty())
        throw std::logic_error("a paged list needs its statement and its order");
    // The same statement and condition as the pages, with no OFFSET or FETCH.
    return dm.query(m_selectFrom + m_where.clause() + QStringLiteral(" ORDER BY ") + m_orderBy,
                    m_selectParams + m_where.params());
}

void PagedQuery::close()
{
    m_rows.clearAll();
    m_open = false;
}

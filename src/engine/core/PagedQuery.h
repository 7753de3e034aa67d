#pragma once

#include "engine/core/DataSet.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class Tdm;

// A WHERE condition built by the program: terms joined by AND, each a fragment the program
// writes itself (column names from its own constants) with a "?" for every value; the values
// are bound in the order of the terms. Typed text only ever travels as one of the values.
class SqlWhere {
public:
    SqlWhere() = default;
    explicit SqlWhere(const QString &term, const QVariantList &params = {});

    SqlWhere &add(const QString &term, const QVariantList &params = {});
    SqlWhere &add(const SqlWhere &other);
    // "column IN (?, ...)" over the values; column is one of the program's own names.
    static SqlWhere in(const QString &column, const QVariantList &values);

    bool isEmpty() const { return m_terms.isEmpty(); }
    const QStringList &terms() const { return m_terms; }
    const QVariantList &params() const { return m_params; }
    // " WHERE (t1) AND (t2)", or empty without terms.
    QString clause() const;

private:
    QStringList m_terms;
    QVariantList m_params;
};

// A statement with its bound values.
struct BoundStatement {
    QString sql;
    QVariantList params;
};

// A list that pages by the keys of its rows through statements it shapes itself (a report whose
// rows join several tables): each page is read from where the page beside it ended, so the
// database reads only the rows of that page however deep it lies. A page is ordered and cut on
// its keys alone; the wide columns are read for the page's rows only.
class KeyedPageSource {
public:
    virtual ~KeyedPageSource() = default;

    enum class From {
        Start,     // the first rows
        After,     // the rows after the anchor
        AtOrAfter, // the anchor's row and those after it (a page shown again)
        Before,    // the rows before the anchor, read against the order (nearest first)
    };
    // The result columns whose values, in this order, order the rows ascending and tell every row
    // from every other ("DDATE", "BILLCODE", "SH").
    virtual QStringList keyFields() const = 0;
    // Up to limit rows from the anchor (the key values of a row); with pagesGiveKeys() only their
    // key fields.
    virtual BoundStatement page(From from, const QVariantList &anchor, int limit) const = 0;
    // Up to limit rows after skipping offset, in order (a page reached without its neighbour):
    // all() cut to the page unless a source shapes it better (see groupCounts()).
    virtual BoundStatement offsetPage(qlonglong offset, int limit) const;
    // Every row, in order (as read()).
    virtual BoundStatement all() const = 0;

    // A source whose rows come from several tables may read a page in two steps: page(),
    // offsetPage() and groupPage() give the page's keys, rowsOf() then the rows of those keys.
    virtual bool pagesGiveKeys() const { return false; }
    // The rows of the keys (each in keyFields() order), in order.
    virtual BoundStatement rowsOf(const QList<QVariantList> &keys) const;

    // Reads the rows of one of the statements above, in the statement's order (backwards: the
    // statement reads against the list's order). A source whose statements leave the ordering,
    // or some of the columns, to the reading does them here.
    virtual DataSet read(Tdm &dm, const BoundStatement &statement, bool backwards) const;

    // A page reached without its neighbour is found by counting: statements whose rows are runs
    // of rows sharing their leading keys (a document's lines), each giving those leading keys and
    // then the number of rows, every statement in the list's order. The runs of all the
    // statements merged by their leading keys are the list's order; the walk stops at the run
    // that holds the page's first row, so only the keys before the page are read. None: the
    // source reaches such a page through offsetPage().
    virtual QList<BoundStatement> groupCounts() const { return {}; }
    // The page whose rows lie in these runs (their leading keys, in order; they hold at least
    // skip + limit rows unless they are the last): up to limit rows, the first skip rows of the
    // first run left out.
    virtual BoundStatement groupPage(const QList<QVariantList> &runs, qlonglong skip, int limit) const;
};

// One page of a list: the list's statement "SELECT ... FROM ..." (no WHERE, no ORDER BY), the
// current condition, and an order that ends with the list's key, so pages never repeat or skip
// a row. Holds the rows of the page it loaded last.
//
// A list ordered by its key alone (e.g. "BILLCODE DESC") moves to the next or previous page, or
// reloads the page it shows, from the keys of the loaded page instead of counting rows to skip:
// the database then reads only the rows of the page, however deep it lies, and rows another
// client adds above the page do not push rows from one page onto the next.
class PagedQuery {
public:
    PagedQuery() = default;
    PagedQuery(QString selectFrom, QString orderBy);

    // orderBy is the column list after "ORDER BY", e.g. "SORTID, SPCODE"; it must end with the key.
    // selectParams are the values of the "?" in selectFrom (a derived table's own conditions),
    // bound before the condition's.
    void setStatement(QString selectFrom, QString orderBy, QVariantList selectParams = {});
    const QString &selectFrom() const { return m_selectFrom; }
    const QString &orderBy() const { return m_orderBy; }
    const QVariantList &selectParams() const { return m_selectParams; }

    void setWhere(SqlWhere where);
    const SqlWhere &where() const { return m_where; }

    // Pages the source's statements instead of the statement and condition above.
    void setKeyedSource(std::shared_ptr<const KeyedPageSource> source);
    // Pages rows read beforehand (a summary computed whole) instead of reading each page.
    void setHeldRows(std::shared_ptr<const DataSet> rows);

    // The page loaded by open(), 0 = first.
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index) { m_pageIndex = index; }

    // Loads page pageIndex() of pageSize rows. Throws SqlError on a database failure and
    // std::logic_error for a statement without an order; the query is closed then.
    void open(Tdm &dm, int pageSize);
    void close();
    bool isOpen() const { return m_open; }
    // Every row of the current statement and condition in the list's order, all pages (export
    // and print of a report cover the whole result). Throws SqlError.
    DataSet allRows(Tdm &dm) const;
    const DataSet &rows() const { return m_rows; }

private:
    struct Statement {
        QString sql;
        QVariantList params;
        bool reversed = false; // read against the list's order; the rows are turned round
    };
    // Where the loaded page lies by its keys; pageIndex -1 when unknown.
    struct Anchor {
        int pageIndex = -1;
        int pageSize = 0;
        QVariant firstKey;
        QVariant lastKey;
        QVariantList firstKeys; // of a keyed source
        QVariantList lastKeys;
    };

    Statement statement(Tdm &dm, int pageSize) const;
    Statement keyedSourceStatement(Tdm &dm, int pageSize) const;
    // The page pageIndex() of a keyed source with group counts, found by counting the rows before it.
    BoundStatement countedPage(Tdm &dm, int pageSize) const;
    QVariantList rowKeys(int row) const;
    // The rows of a keyed source's statement in the list's order (with pagesGiveKeys(), the rows
    // of the keys it gives).
    DataSet readKeyed(Tdm &dm, const BoundStatement &statement, bool reversed) const;
    Statement keyedStatement(const QString &comparison, const QVariant &key, bool reversed, int pageSize) const;
    void rememberAnchor(int pageSize);

    QString m_selectFrom;
    QVariantList m_selectParams;
    QString m_orderBy;
    QString m_keyColumn; // the only column of the order, or empty
    bool m_keyDescending = false;
    SqlWhere m_where;
    std::shared_ptr<const KeyedPageSource> m_keyed;
    std::shared_ptr<const DataSet> m_held;
    int m_pageIndex = 0;
    Anchor m_anchor;
    DataSet m_rows;
    bool m_open = false;
};

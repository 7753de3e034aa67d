/*
 * Builds and runs the paged SELECT behind the pickers for goods, partners and employees, which
 * lists active records only. PickerFilter's factories choose one kind of condition: all rows,
 * class ids, a keyword, a goods line search, or a barcode. PickerQuery::page adds that condition
 * to the table's base statement and then appends ordering and paging. Every value, including the
 * goods picker's warehouse, reaches the database as a bound parameter, in the same order as the
 * placeholders in the text.
 */
#include "engine/masterdata/PickerQuery.h"

#include "engine/core/FieldSearch.h"
#include "engine/core/UnitDm.h"

#include <QStringList>

#include <stdexcept>

namespace {

// A searched column; an upper-cased one matches without regard to case.
struct SearchColumn {
    // A column name as written in the SQL, including the "a." alias used for goods.
    const char *name;
    bool upper = false;
};

// The goods picker's search box: code, name, size and model, barcode, pinyin code (any case),
// remark, brand, colour.
const SearchColumn kGoodsKeyword[] = {{"a.SPCODE"},       {"a.SPNAME"}, {"a.SPKG"},     {"a.SPSN"},
                                      {"a.IMCODE", true}, {"a.SPNOTE"}, {"a.SPPINPAI"}, {"a.SPCOLOR"}};
// A search text typed into a document's goods code column.
const SearchColumn kGoodsLineSearch[] = {{"a.IMCODE"}, {"a.SPNAME"}, {"a.SPSN"},  {"a.SPPINPAI"},
                                         {"a.SPNOTE"}, {"a.SPKG"},   {"a.SPCODE"}};
// Partner keyword columns are all matched with their case as stored; none of them is upper-cased.
const SearchColumn kPartnerKeyword[] = {{"CUSCODE"}, {"CUSNAME"}, {"CUSMAN"}, {"CUSPHONE"}, {"CUSADDR"}, {"IMCODE"}};
const SearchColumn kEmployeeKeyword[] = {{"EMPCODE"}, {"EMPNAME"}, {"EMPPHONE"}, {"EMPADDR"}, {"IMCODE"}};

struct TableText {
    const char *select;  // up to and including the active-record condition
    const char *classId; // the class column
    const char *orderBy; // the code column
};

// Any PickerTable value that no case handles ends in std::invalid_argument.
TableText textOf(PickerTable table)
{
    switch (table) {
    case PickerTable::Goods:
        // The only placeholder here is the warehouse in the stock join, which is why page binds
        // m_warehouse before any filter value. The LEFT JOIN keeps goods that have no stock row
        // and gives them zero quantity, zero price and an empty warehouse name.
        return {"SELECT a.*, COALESCE(b.SPQTY, 0) AS SPQTY, COALESCE(b.SPPRICE, 0) AS SPPRICE, "
                "COALESCE(b.CKNAME, '') AS CKNAME FROM ZLSPINFO a LEFT JOIN STOCKINFO b "
                "ON a.SPCODE = b.SPCODE AND b.CKNAME = ? WHERE a.SPSTATE = TRUE",
                "a.CLASSID", "a.SPCODE"};
    case PickerTable::Partners:
        return {"SELECT * FROM ZLCUSTOM WHERE CUSSTATE = TRUE", "CLASSID", "CUSCODE"};
    case PickerTable::Employees:
        return {"SELECT * FROM ZLEMPLOYEE WHERE EMPSTATE = TRUE", "CLASSID", "EMPCODE"};
    }
    throw std::invalid_argument("unknown picker table");
}

template<std::size_t N>
QString likeAny(const SearchColumn (&columns)[N], const QString &text, QVariantList &params)
{
    // One "%…%" pattern around the clipped text finds the text anywhere within each column.
    const QString pattern = QLatin1Char('%') + ClipSearchKeyword(text) + QLatin1Char('%');
    QStringList parts;
    // Each column gets its own clause and its own copy of the pattern. The eight goods keyword
    // columns, for example, add eight values to params.
    for (const SearchColumn &column : columns) {
        if (column.upper) {
            parts << QStringLiteral("UPPER(%1) LIKE %2").arg(QLatin1String(column.name), SearchKeywordParam());
            // Upper-casing both the column and the pattern makes the match ignore case. If the
            // clipped text is "ab", the IMCODE clause receives "%AB%" and the other clauses
            // receive "%ab%".
            params << pattern.toUpper();
        } else {
            parts << QStringLiteral("%1 LIKE %2").arg(QLatin1String(column.name), SearchKeywordParam());
            params << pattern;
        }
    }
    // The OR clauses are wrapped in parentheses, so they stay grouped together after the base
    // statement's AND conditions.
    return QStringLiteral(" AND (") + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

PickerFilter PickerFilter::classes(QList<int> ids)
{
    PickerFilter f;
    f.kind = Kind::Classes;
    // The ids are kept as given, without sorting or removing duplicates. An empty list is handled
    // later in page.
    f.classIds = std::move(ids);
    return f;
}

PickerFilter PickerFilter::keyword(const QString &text)
{
    PickerFilter f;
    f.kind = Kind::Keyword;
    // Text filters are trimmed when they are built, so page never sees leading or trailing spaces.
    f.text = text.trimmed();
    return f;
}

PickerFilter PickerFilter::lineSearch(const QString &text)
{
    PickerFilter f;
    f.kind = Kind::LineSearch;
    f.text = text.trimmed();
    return f;
}

PickerFilter PickerFilter::barcode(const QString &barcode)
{
    PickerFilter f;
    f.kind = Kind::Barcode;
    f.text = barcode.trimmed();
    return f;
}

PickerQuery::PickerQuery(Tdm &dm, PickerTable table, QString warehouse)
    : m_dm(dm), m_table(table), m_warehouse(std::move(warehouse))
{
}

DataSet PickerQuery::page(const PickerFilter &filter, int pageIndex, int pageSize) const
{
    const TableText text = textOf(m_table);
    QString sql = QString::fromLatin1(text.select);
    QVariantList params;
    if (m_table == PickerTable::Goods)
        params << m_warehouse;

    switch (filter.kind) {
    case PickerFilter::Kind::All:
        break;
    case PickerFilter::Kind::Classes: {
        // An empty id list becomes a condition that is always false, so page returns no rows
        // instead of producing the invalid "IN ()".
        if (filter.classIds.isEmpty()) {
            sql += QStringLiteral(" AND 1 = 0");
            break;
        }
        QStringList marks;
        // Each id adds one "?" and one bound value, so the number of marks always matches the
        // number of ids.
        for (int id : filter.classIds) {
            marks << QStringLiteral("?");
            params << id;
        }
        sql += QStringLiteral(" AND %1 IN (%2)").arg(QLatin1String(text.classId), marks.join(QLatin1Char(',')));
        break;
    }
    case PickerFilter::Kind::Keyword:
        switch (m_table) {
        case PickerTable::Goods:
            sql += likeAny(kGoodsKeyword, filter.text, params);
            break;
        case PickerTable::Partners:
            sql += likeAny(kPartnerKeyword, filter.text, params);
            break;
        case PickerTable::Employees:
            sql += likeAny(kEmployeeKeyword, filter.text, params);
            break;
        }
        break;
    case PickerFilter::Kind::LineSearch:
        if (m_table != PickerTable::Goods)
            throw std::invalid_argument("a line search lists goods only");
        sql += likeAny(kGoodsLineSearch, filter.text, params);
        break;
    case PickerFilter::Kind::Barcode:
        if (m_table != PickerTable::Goods)
            throw std::invalid_argument("a barcode look-up lists goods only");
        // A barcode is an exact match on the SPSN column, not a LIKE search.
        sql += QStringLiteral(" AND a.SPSN = ") + SearchKeywordParam();
        params << ClipSearchKeyword(filter.text);
        break;
    }

    // The page size is clamped to at least 1 and the page index to at least 0. For example, index
    // 2 with size 50 gives OFFSET 100 and FETCH 50, and a size of 0 becomes 1.
    const int size = qMax(1, pageSize);
    // Ordering by the code column keeps consecutive pages in a fixed order.
    sql += QStringLiteral(" ORDER BY %1 OFFSET ? ROWS FETCH NEXT ? ROWS ONLY").arg(QLatin1String(text.orderBy));
    params << qMax(0, pageIndex) * size << size;
    return m_dm.query(sql, params);
}

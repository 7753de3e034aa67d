/*
 * Composes a paged SELECT. SqlWhere gathers AND-joined terms with their bound values, kept in
 * placeholder order. PagedQuery joins the SELECT ... FROM text, the where clause and an order into
 * an OFFSET/FETCH query that it runs through Tdm. open requires both the statement and the order.
 * The rows held come from the last open and are cleared by close.
 */
#include "core/PagedQuery.h"

#include "core/UnitDm.h"

#include <stdexcept>

SqlWhere::SqlWhere(const QString &term, const QVariantList &params)
{
    add(term, params);
}

SqlWhere &SqlWhere::add(const QString &term, const QVariantList &params)
{
    // A blank term is dropped together with its values, so callers can pass optional conditions
    // without checking them.
    if (!term.trimmed().isEmpty()) {
        m_terms << term.trimmed();
        m_params << params;
    }
    return *this;
}

SqlWhere SqlWhere::in(const QString &column, const QVariantList &values)
{
    QStringList marks;
    // One "?" per value, so the values bind in list order.
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return SqlWhere(column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'), values);
}

SqlWhere &SqlWhere::add(const SqlWhere &other)
{
    m_terms << other.m_terms;
    m_params << other.m_params;
    return *this;
}

QString SqlWhere::clause() const
{
    if (m_terms.isEmpty())
        return {};
    // Each term in brackets, so an OR inside one cannot loosen the others.
    return QStringLiteral(" WHERE (") + m_terms.join(QStringLiteral(") AND (")) + QLatin1Char(')');
}

PagedQuery::PagedQuery(QString selectFrom, QString orderBy)
{
    setStatement(std::move(selectFrom), std::move(orderBy));
}

void PagedQuery::setStatement(QString selectFrom, QString orderBy)
{
    m_selectFrom = selectFrom.trimmed();
    m_orderBy = orderBy.trimmed();
}

QString PagedQuery::pageSql() const
{
    return m_selectFrom + m_where.clause() + QStringLiteral(" ORDER BY ") + m_orderBy +
           QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
}

QVariantList PagedQuery::pageParams(int pageSize) const
{
    QVariantList params = m_where.params();
    // The offset and count follow the where values, matching the placeholder order in pageSql. The
    // offset is computed in 64 bits. Example: page index 3 with 50 rows gives OFFSET 150 and FETCH
    // 50.
    params << qlonglong(m_pageIndex) * pageSize << pageSize;
    return params;
}

void PagedQuery::open(Tdm &dm, int pageSize)
{
    // Rows from an earlier open are cleared first, even when the check below then throws.
    close();
    if (m_selectFrom.isEmpty() || m_orderBy.isEmpty())
        throw std::logic_error("a paged list needs its statement and its order");
    m_rows = dm.query(pageSql(), pageParams(pageSize));
    m_open = true;
}

void PagedQuery::close()
{
    m_rows.clearAll();
    m_open = false;
}

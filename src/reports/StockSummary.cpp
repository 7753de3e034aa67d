// The in/out summary and the recount of stock quantities, both from the movement table.
//
// The summary's rows are per warehouse and goods as the lines name them. Grouping on the goods'
// texts (declared up to 1,000 characters each) would make the database sort every line at full
// width, so the lines are grouped by warehouse and goods code only, and the texts are taken from
// the goods table for the lines that carry the goods' current texts, which the same reading tells
// line by line. The few lines that carry other texts (the goods renamed since, or no longer in the
// goods table) are summed again apart, grouped by their texts.
// A text left out counts as blank.
#include "core/UnitDm.h"
#include "documents/BillKind.h"
#include "reports/StockMovements.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QStringList &kGoodsTexts = StockMovements::goodsTexts();
const QString kQuantity = QStringLiteral("QTY");
const QString kMoney = QStringLiteral("MONEY");

// The goods moved carry the goods table's texts (the table joined as z).
QString currentTexts(const StockMovement &m)
{
    QStringList same{QStringLiteral("z.SPCODE IS NOT NULL")};
    for (const QString &text : kGoodsTexts)
        same << QStringLiteral("COALESCE(z.%1, '') = COALESCE(%2, '')").arg(text, m.column(text));
    return same.join(QStringLiteral(" AND "));
}

// The sums of one group, the derived in, out and net columns, each named as the grid names it.
QString sumColumns(const QString &rows)
{
    QStringList columns;
    for (const StockMovement &m : StockMovement::all()) {
        columns << QStringLiteral("COALESCE(SUM(CASE WHEN %1.MOVE = %2 THEN %1.Q END), 0) AS %3")
                       .arg(rows)
                       .arg(m.order)
                       .arg(m.sumName + kQuantity);
        if (m.hasAmount())
            columns << QStringLiteral("COALESCE(SUM(CASE WHEN %1.MOVE = %2 THEN %1.M END), 0) AS %3")
                           .arg(rows)
                           .arg(m.order)
                           .arg(m.sumName + kMoney);
    }
    return columns.join(QStringLiteral(", "));
}

QString derivedColumns(const QString &sums)
{
    QStringList inQty, inMoney, outQty, outMoney;
    for (const StockMovement &m : StockMovement::all()) {
        (m.sign() > 0 ? inQty : outQty) << sums + QLatin1Char('.') + m.sumName + kQuantity;
        if (m.hasAmount())
            (m.sign() > 0 ? inMoney : outMoney) << sums + QLatin1Char('.') + m.sumName + kMoney;
    }
    const QString plus = QStringLiteral(" + ");
    return QStringLiteral("(%1) AS RKQTY, (%2) AS RKMONEY, (%3) AS CKQTY, (%4) AS CKMONEY, (%1) - (%3) AS THISQTY")
        .arg(inQty.join(plus), inMoney.join(plus), outQty.join(plus), outMoney.join(plus));
}

// The approved movements' lines over the days, each with the goods table joined as z:
// warehouse, goods code, movement, quantity and amount as stored.
// - Without codes: every line, with OTHER (0: the line carries the goods' current texts, 1: not),
//   under the terms on other columns than the texts.
// - otherOnly: the lines that carry other texts, with their texts (a text left out as blank),
//   under every term.
BoundStatement movementRows(const DatePeriod &days, const QList<MovementTerm> &terms, bool otherOnly)
{
    QStringList branches;
    BoundStatement s;
    for (const StockMovement &m : StockMovement::all()) {
        const QString code = m.column(QStringLiteral("SPCODE"));
        QStringList select{m.column(QStringLiteral("CKNAME")) + QStringLiteral(" AS CKNAME"), code + QStringLiteral(" AS SPCODE")};
        if (otherOnly)
            for (const QString &text : kGoodsTexts)
                select << QStringLiteral("COALESCE(%1, '') AS %2").arg(m.column(text), text);
        else
            select << QStringLiteral("CASE WHEN %1 THEN 0 ELSE 1 END AS OTHER").arg(currentTexts(m));
        const QString product = m.isProduct() ? QStringLiteral("a.") : QStringLiteral("b.");
        select << QStringLiteral("CAST(%1 AS INTEGER) AS MOVE").arg(m.order) << product + QStringLiteral("SPQTY AS Q")
               << (m.hasAmount() ? product + QStringLiteral("SPMONEY") : QStringLiteral("CAST(0 AS NUMERIC(18,4))")) +
                      QStringLiteral(" AS M");
        QList<MovementTerm> applied;
        for (const MovementTerm &term : terms)
            if (otherOnly || !kGoodsTexts.contains(term.column))
                applied << term;
        SqlWhere goods;
        if (otherOnly)
            goods.add(QStringLiteral("NOT (%1)").arg(currentTexts(m)));
        DocumentLineQuery q = m.query(select.join(QStringLiteral(", ")), days, true, applied, goods);
        (m.isProduct() ? q.headerJoins : q.lineJoins) = QStringLiteral(" LEFT JOIN ZLSPINFO z ON z.SPCODE = ") + code;
        // Every line of the period is read: through the headers' date index.
        q.headerFirst = true;
        const BoundStatement branch = q.all();
        branches << branch.sql;
        s.params << branch.params;
    }
    s.sql = branches.join(QStringLiteral(" UNION ALL "));
    return s;
}

QString prefixed(const QString &alias, const QStringList &columns)
{
    QStringList list;
    for (const QString &column : columns)
        list << alias + QLatin1Char('.') + column;
    return list.join(QStringLiteral(", "));
}

} // namespace

namespace StockMovements {

QStringList summarySumColumns()
{
    QStringList columns;
    for (const StockMovement &m : StockMovement::all()) {
        columns << m.sumName + kQuantity;
        if (m.hasAmount())
            columns << m.sumName + kMoney;
    }
    return columns;
}

DataSet summary(Tdm &dm, const DatePeriod &days, const QList<MovementTerm> &terms)
{
    const QString sums = prefixed(QStringLiteral("t"), summarySumColumns());
    const QString derived = derivedColumns(QStringLiteral("t"));

    // By warehouse, code and whether the lines carry the goods' current texts. The sums are read
    // first and the stock row looked up for each (an outer join keeps that order; an inner one may
    // sum again for every stock row); movements without a stock row are left out. The rows of
    // current texts take them from the goods table, so a term on a text tests that.
    const BoundStatement narrow = movementRows(days, terms, false);
    SqlWhere textTerms;
    for (const MovementTerm &term : terms)
        if (kGoodsTexts.contains(term.column))
            textTerms.add(term.on(QStringLiteral("z.") + term.column));
    QString kept;
    if (!textTerms.isEmpty())
        kept = QStringLiteral(" AND (t.OTHER = 1 OR ((%1)))").arg(textTerms.terms().join(QStringLiteral(") AND (")));
    const DataSet byCode = dm.query(
        QStringLiteral("SELECT z.SPCODE, z.SPNAME, z.SPKG, z.SPDW, z.SPCOLOR, z.SPPINPAI, z.SPSN, t.CKNAME, %1, %2, "
                       "s.SPQTY AS NOWQTY, t.SPCODE AS CODE, t.OTHER FROM (SELECT r.CKNAME, r.SPCODE, r.OTHER, %3 "
                       "FROM (%4) r GROUP BY r.CKNAME, r.SPCODE, r.OTHER) t "
                       "LEFT JOIN STOCKINFO s ON s.CKNAME = t.CKNAME AND s.SPCODE = t.SPCODE "
                       "LEFT JOIN ZLSPINFO z ON z.SPCODE = t.SPCODE WHERE s.SPCODE IS NOT NULL%5")
            .arg(sums, derived, sumColumns(QStringLiteral("r")), narrow.sql, kept),
        narrow.params + textTerms.params());
    // The lines of other texts, when there are any, are summed again by their texts.
    bool anyOther = false;
    for (int row = 0; row < byCode.rowCount() && !anyOther; ++row)
        anyOther = byCode.value(row, QStringLiteral("OTHER")).toInt() == 1;
    const int shown = byCode.columnCount() - 2; // without CODE and OTHER
    QList<DataSet> parts{byCode};
    if (anyOther) {
        const BoundStatement wide = movementRows(days, terms, true);
        const QString texts = prefixed(QStringLiteral("r"), kGoodsTexts);
        parts << dm.query(QStringLiteral("SELECT t.SPCODE, %1, t.CKNAME, %2, %3, s.SPQTY AS NOWQTY FROM (SELECT r.CKNAME, "
                                         "r.SPCODE, %4, %5 FROM (%6) r GROUP BY r.CKNAME, r.SPCODE, %4) t "
                                         "LEFT JOIN STOCKINFO s ON s.CKNAME = t.CKNAME AND s.SPCODE = t.SPCODE "
                                         "WHERE s.SPCODE IS NOT NULL")
                              .arg(prefixed(QStringLiteral("t"), kGoodsTexts), sums, derived, texts,
                                   sumColumns(QStringLiteral("r")), wide.sql),
                          wide.params);
    }

    // In goods code, warehouse and text order.
    struct Row {
        QStringList key;
        const QVariantList *values;
    };
    QStringList keyColumns{QStringLiteral("SPCODE"), QStringLiteral("CKNAME")};
    keyColumns << kGoodsTexts;
    QList<Row> order;
    for (const DataSet &part : parts) {
        QList<int> keyIndexes;
        for (const QString &column : keyColumns)
            keyIndexes << part.columnIndex(column);
        const int otherTexts = part.columnIndex(QStringLiteral("OTHER"));
        for (int row = 0; row < part.rowCount(); ++row) {
            if (otherTexts >= 0 && part.value(row, otherTexts).toInt() == 1)
                continue; // summed again by their texts
            Row r{{}, &part.row(row)};
            for (int index : keyIndexes)
                r.key << part.value(row, index).toString();
            order << r;
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Row &x, const Row &y) { return x.key < y.key; });
    DataSet rows(byCode.columns().mid(0, shown));
    for (const Row &r : order)
        rows.appendRow(r.values->mid(0, shown));
    return rows;
}

} // namespace StockMovements

namespace {

// A name as the database compares it: trailing blanks do not count.
QString compared(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.left(end);
}

QString rowKey(const QString &warehouse, const QString &goodsCode)
{
    return compared(warehouse) + QChar(0) + compared(goodsCode);
}

// Every movement's lines of the goods in STOCK_RECOUNT_GOODS, summed per warehouse and goods.
// The goods codes drive: each one's lines are found through the goods index and then their
// headers. The kinds that share a table, a warehouse column and a goods column are read in one
// branch, each line signed by its kind, so a table's lines are read once for every such side.
BoundStatement recountStatement(bool approvedOnly)
{
    struct Branch {
        QList<const StockMovement *> movements;
    };
    QList<Branch> branches;
    auto sameSide = [](const StockMovement &x, const StockMovement &y) {
        return x.kind->headerTable == y.kind->headerTable && x.isProduct() == y.isProduct() &&
               x.column(QStringLiteral("CKNAME")) == y.column(QStringLiteral("CKNAME")) &&
               x.column(QStringLiteral("SPCODE")) == y.column(QStringLiteral("SPCODE")) && !x.kind->billType.isEmpty() &&
               !y.kind->billType.isEmpty();
    };
    for (const StockMovement &m : StockMovement::all()) {
        auto shared = std::find_if(branches.begin(), branches.end(),
                                   [&](const Branch &b) { return sameSide(*b.movements.constFirst(), m); });
        if (shared == branches.end())
            branches.append(Branch{{&m}});
        else
            shared->movements << &m;
    }

    QStringList statements;
    BoundStatement s;
    for (const Branch &branch : branches) {
        const StockMovement &first = *branch.movements.constFirst();
        QString quantity = first.signedQuantity();
        QVariantList quantityParams;
        SqlWhere kinds;
        if (branch.movements.size() > 1) {
            QStringList cases;
            QVariantList kindValues;
            for (const StockMovement *m : branch.movements) {
                cases << QStringLiteral("WHEN ? THEN ") + m->signedQuantity();
                quantityParams << m->kind->billType;
                kindValues << m->kind->billType;
            }
            quantity = QStringLiteral("CASE a.BILLTYPE %1 END").arg(cases.join(QLatin1Char(' ')));
            kinds = SqlWhere::in(QStringLiteral("a.BILLTYPE"), kindValues);
        }
        const QString goods = first.column(QStringLiteral("SPCODE"));
        DocumentLineQuery query = first.query(QStringLiteral("%1 AS CKNAME, %2 AS SPCODE, %3 AS Q")
                                                  .arg(first.column(QStringLiteral("CKNAME")), goods, quantity),
                                              std::nullopt, approvedOnly ? std::optional<bool>(true) : std::nullopt, {});
        if (branch.movements.size() > 1) {
            query.kindColumn.clear();
            query.header.add(kinds);
        }
        const QString join = QStringLiteral(" JOIN STOCK_RECOUNT_GOODS k ON k.SPCODE = ") + goods;
        (goods.startsWith(QLatin1String("a.")) ? query.headerJoins : query.lineJoins) += join;
        query.linesFirst = true;
        const BoundStatement statement = query.all();
        statements << statement.sql;
        s.params << quantityParams << statement.params;
    }
    s.sql = QStringLiteral("SELECT r.CKNAME, r.SPCODE, SUM(r.Q) FROM (%1) r GROUP BY r.CKNAME, r.SPCODE")
                .arg(statements.join(QStringLiteral(" UNION ALL ")));
    return s;
}

} // namespace

StockRecount::StockRecount(const QSqlDatabase &db, bool approvedOnly) : m_db(db), m_approvedOnly(approvedOnly) {}

QList<std::optional<QVariant>> StockRecount::quantities(const QList<StockKey> &rows)
{
    QList<std::optional<QVariant>> found(rows.size());
    if (rows.isEmpty())
        return found;
    // Each goods code once, as the database tells them apart.
    Sql::change(m_db, QStringLiteral("DELETE FROM STOCK_RECOUNT_GOODS"));
    SqlStatement add(m_db, QStringLiteral("INSERT INTO STOCK_RECOUNT_GOODS (SPCODE) VALUES (?)"));
    QSet<QString> codes;
    for (const StockKey &row : rows)
        if (!codes.contains(compared(row.goodsCode))) {
            codes.insert(compared(row.goodsCode));
            add.exec({row.goodsCode});
        }

    const BoundStatement statement = recountStatement(m_approvedOnly);
    SqlStatement sums(m_db, statement.sql);
    sums.exec(statement.params);
    QHash<QString, QVariant> quantity;
    while (sums.next())
        quantity.insert(rowKey(sums.value(0).toString(), sums.value(1).toString()), sums.value(2));

    for (int i = 0; i < rows.size(); ++i) {
        const auto it = quantity.constFind(rowKey(rows.at(i).warehouse, rows.at(i).goodsCode));
        if (it != quantity.constEnd())
            found[i] = *it;
    }
    return found;
}

std::optional<QVariant> StockRecount::quantity(const StockKey &row)
{
    return quantities({row}).constFirst();
}

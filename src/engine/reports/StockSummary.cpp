// The in/out summary and the recount of stock quantities.
//
// The summary reads the movement totals the approvals keep (MOVEMENT_TOTALS): the years wholly
// inside the period from the year rows, the whole months around them from the month rows, the
// days around those from the day rows, so a year reads a row per warehouse, goods and movement
// however many lines it had. Its rows are per
// warehouse and goods as the lines name them: a total names the goods texts its lines copied, and
// the totals whose texts are the goods' current texts make one row with those, the others a row
// for each set of texts. A text left out counts as blank.
#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/MovementTotals.h"
#include "engine/reports/StockMovements.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

const QStringList &kGoodsTexts = StockMovements::goodsTexts();
const QString kQuantity = QStringLiteral("QTY");
const QString kMoney = QStringLiteral("MONEY");

// A name as the database compares it: trailing blanks do not count.
QString comparedName(const QString &name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == QLatin1Char(' '))
        --end;
    return name.left(end);
}

// What one key (warehouse, goods code and texts) moved, per movement (by its place in the list).
struct Moved {
    std::vector<Decimal> qty = std::vector<Decimal>(StockMovement::all().size());
    std::vector<Decimal> money = std::vector<Decimal>(StockMovement::all().size());
    qint64 lines = 0;
};

// A key's warehouse, goods code and texts, or a goods item's current ones.
struct KeyTexts {
    QString warehouse;
    QString code;
    QStringList texts; // in kGoodsTexts' order
};

QStringList comparedTexts(const QStringList &texts)
{
    QStringList compared;
    for (const QString &text : texts)
        compared << comparedName(text);
    return compared;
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
    const QSqlDatabase db = dm.database();
    MovementTotals(db).ensure();
    const QList<StockMovement> &movements = StockMovement::all();
    QHash<QPair<QString, int>, int> movementOf; // (kind code, side) -> index
    for (int i = 0; i < movements.size(); ++i)
        movementOf.insert({movements[i].kind->code, movements[i].side}, i);

    SqlWhere where;
    for (const MovementTerm &term : terms) {
        if (term.column != QLatin1String("CKNAME") && term.column != QLatin1String("SPCODE") &&
            !kGoodsTexts.contains(term.column))
            throw std::logic_error("the in/out summary has no filter on that column");
        where.add(term.on(QStringLiteral("k.") + term.column));
    }

    // The totals of the period per key and movement: those of one first day are one per key and
    // movement already; those of several spans or days are summed by the database in one
    // statement, so each key and movement comes once.
    QHash<int, Moved> moved;
    QList<int> firstSeen;
    const QList<MovementTotals::SpanRange> spans = MovementTotals::spansOf(days);
    const bool oneDay = spans.size() == 1 && spans.front().firstDays.begin == spans.front().firstDays.end;
    SqlWhere w = MovementTotals::spanCondition(spans, QStringLiteral("t"));
    w.add(where);
    SqlStatement totals(
        db, (oneDay ? QStringLiteral("SELECT t.KEYID, t.KIND, t.SIDE, t.QTY, t.MONEY, t.LINES ")
                    : QStringLiteral("SELECT t.KEYID, t.KIND, t.SIDE, SUM(t.QTY), SUM(t.MONEY), SUM(t.LINES) ")) +
                QStringLiteral("FROM MOVEMENT_TOTALS t") +
                (where.isEmpty() ? QString() : QStringLiteral(" JOIN MOVEMENT_KEYS k ON k.ID = t.KEYID")) + w.clause() +
                (oneDay ? QString() : QStringLiteral(" GROUP BY t.KEYID, t.KIND, t.SIDE")));
    totals.exec(w.params());
    while (totals.next()) {
        const auto movement = movementOf.constFind({totals.value(1).toString(), totals.value(2).toInt()});
        if (movement == movementOf.constEnd())
            continue;
        const int key = totals.value(0).toInt();
        auto it = moved.find(key);
        if (it == moved.end()) {
            it = moved.insert(key, Moved());
            firstSeen << key;
        }
        it->qty[*movement] += DbDecimal::fromDb(totals.value(3));
        it->money[*movement] += DbDecimal::fromDb(totals.value(4));
        it->lines += totals.value(5).toLongLong();
    }

    // The keys, the goods' current texts and the stock rows.
    const QString textColumns = kGoodsTexts.join(QStringLiteral(", "));
    QHash<int, KeyTexts> keys;
    Sql::readByKeys(db, QStringLiteral("SELECT ID, CKNAME, SPCODE, %1 FROM MOVEMENT_KEYS").arg(textColumns),
                    QStringLiteral("ID"), QVariantList(firstSeen.cbegin(), firstSeen.cend()),
                    [&](const SqlStatement &row) {
                        KeyTexts g{row.value(1).toString(), row.value(2).toString(), {}};
                        for (int i = 0; i < kGoodsTexts.size(); ++i)
                            g.texts << row.value(3 + i).toString();
                        keys.insert(row.value(0).toInt(), g);
                    });
    QSet<QString> codeSet;
    for (const KeyTexts &g : std::as_const(keys))
        codeSet.insert(comparedName(g.code));
    const QVariantList codes(codeSet.cbegin(), codeSet.cend());
    QHash<QString, KeyTexts> current; // by compared code
    Sql::readByKeys(db, QStringLiteral("SELECT SPCODE, %1 FROM ZLSPINFO").arg(textColumns), QStringLiteral("SPCODE"),
                    codes, [&](const SqlStatement &row) {
                        KeyTexts g{QString(), row.value(0).toString(), {}};
                        for (int i = 0; i < kGoodsTexts.size(); ++i)
                            g.texts << row.value(1 + i).toString();
                        current.insert(comparedName(g.code), g);
                    });
    QHash<QString, QVariant> stock; // by compared warehouse and code
    Sql::readByKeys(db, QStringLiteral("SELECT CKNAME, SPCODE, SPQTY FROM STOCKINFO"), QStringLiteral("SPCODE"), codes,
                    [&](const SqlStatement &row) {
                        stock.insert(comparedName(row.value(0).toString()) + QChar(0) +
                                         comparedName(row.value(1).toString()),
                                     row.value(2));
                    });

    // One row per warehouse, goods code and texts as shown: the sets of texts that are the goods'
    // current ones show those (a goods item gone from the goods table has none).
    struct Row {
        KeyTexts goods;
        Moved sums;
        QVariant stockNow;
    };
    QHash<QString, int> rowOf;
    QList<Row> rows;
    for (int id : std::as_const(firstSeen)) {
        const Moved &m = moved.value(id);
        const auto key = keys.constFind(id);
        if (key == keys.constEnd())
            continue;
        const QString place = comparedName(key->warehouse);
        const QString code = comparedName(key->code);
        const auto stockRow = stock.constFind(place + QChar(0) + code);
        if (stockRow == stock.constEnd())
            continue; // movements without a stock row are left out
        const auto goods = current.constFind(code);
        const bool isCurrent = goods != current.constEnd() && comparedTexts(goods->texts) == comparedTexts(key->texts);
        KeyTexts shown = isCurrent ? *goods : *key;
        shown.warehouse = key->warehouse;
        const QString rowKey = place + QChar(0) + code + QChar(0) +
                               (isCurrent ? QStringLiteral("\x01") : comparedTexts(shown.texts).join(QChar(0)));
        auto at = rowOf.constFind(rowKey);
        if (at == rowOf.constEnd()) {
            at = rowOf.insert(rowKey, int(rows.size()));
            rows << Row{shown, Moved(), *stockRow};
        }
        Moved &sums = rows[*at].sums;
        for (int i = 0; i < movements.size(); ++i) {
            sums.qty[i] += m.qty[i];
            sums.money[i] += m.money[i];
        }
        sums.lines += m.lines;
    }

    // In goods code, warehouse and text order.
    QList<QPair<QStringList, const Row *>> order;
    for (const Row &r : rows)
        if (r.sums.lines > 0)
            order << qMakePair(QStringList{r.goods.code, r.goods.warehouse} + r.goods.texts, &r);
    std::stable_sort(order.begin(), order.end(), [](const auto &x, const auto &y) { return x.first < y.first; });

    QStringList columns{QStringLiteral("SPCODE")};
    columns << kGoodsTexts << QStringLiteral("CKNAME") << summarySumColumns() << QStringLiteral("RKQTY")
            << QStringLiteral("RKMONEY") << QStringLiteral("CKQTY") << QStringLiteral("CKMONEY")
            << QStringLiteral("THISQTY") << QStringLiteral("NOWQTY");
    DataSet result(columns);
    for (const auto &[sortKey, r] : std::as_const(order)) {
        QVariantList values{r->goods.code};
        for (const QString &text : r->goods.texts)
            values << text;
        values << r->goods.warehouse;
        Decimal inQty, inMoney, outQty, outMoney;
        for (int i = 0; i < movements.size(); ++i) {
            const StockMovement &m = movements[i];
            values << DbDecimal::toDb(r->sums.qty[i]);
            if (m.hasAmount())
                values << DbDecimal::toDb(r->sums.money[i]);
            (m.sign() > 0 ? inQty : outQty) += r->sums.qty[i];
            if (m.hasAmount())
                (m.sign() > 0 ? inMoney : outMoney) += r->sums.money[i];
        }
        values << DbDecimal::toDb(inQty) << DbDecimal::toDb(inMoney) << DbDecimal::toDb(outQty)
               << DbDecimal::toDb(outMoney) << DbDecimal::toDb(inQty - outQty) << r->stockNow;
        result.appendRow(values);
    }
    return result;
}

} // namespace StockMovements

namespace {

QString rowKey(const QString &warehouse, const QString &goodsCode)
{
    return comparedName(warehouse) + QChar(0) + comparedName(goodsCode);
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
               x.column(QStringLiteral("SPCODE")) == y.column(QStringLiteral("SPCODE")) &&
               !x.kind->billType.isEmpty() && !y.kind->billType.isEmpty();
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
        BillLineQuery query = first.query(QStringLiteral("%1 AS CKNAME, %2 AS SPCODE, %3 AS Q")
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
        if (!codes.contains(comparedName(row.goodsCode))) {
            codes.insert(comparedName(row.goodsCode));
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

/*
 * Describes each way a document kind moves stock as a StockMovement, which pairs a BillKind with
 * one of its stock sides. From it the code builds the column expressions, the signed quantity and
 * amount, and the BillLineQuery that reads its rows. all() holds the fixed table of sixteen
 * movements, whose order numbers become the MOVE key, and ofLedger picks the movements a ledger
 * shows. LedgerPages pages a ledger by uniting one branch per movement: keys are read narrow,
 * sorted by DDATE, MOVE, BILLCODE and SH and cut to a page, and only then are the wide rows
 * fetched by those keys.
 */
#include "engine/reports/StockMovements.h"

#include "engine/core/UnitDm.h"
#include "engine/documents/BillKind.h"

#include <algorithm>

namespace {

bool isGoodsColumn(const QString &name)
{
    // SPCODE and the goods' text columns are read from the lines, or from the header for a
    // product; every other column is the header's.
    return name == QLatin1String("SPCODE") || StockMovements::goodsTexts().contains(name);
}

QString quoted(const QString &text)
{
    QString t = text;
    // Doubles each single quote inside the text, so that it's becomes 'it''s' and the text is a
    // valid SQL literal.
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

// Equality, and for a text as typed its length too (the database ignores trailing blanks when
// comparing).
SqlWhere MovementTerm::on(const QString &expression) const
{
    if (!exactLength)
        return SqlWhere(expression + QStringLiteral(" = ?"), {value});
    const QString text = value.toString();
    // The length is counted in code points (toUcs4), as CHAR_LENGTH counts characters: a term AB
    // does not match a stored AB followed by a blank, which equality alone would let through.
    return SqlWhere(expression + QStringLiteral(" = ? AND CHAR_LENGTH(") + expression + QStringLiteral(") = ?"),
                    {text, int(text.toUcs4().size())});
}

const StockSideColumns &StockMovement::stockSide() const
{
    // side must be a valid index into the kind's stockSides.
    return kind->stockSides.at(side);
}

int StockMovement::sign() const
{
    return stockSide().sign;
}

bool StockMovement::isProduct() const
{
    return stockSide().goods == StockGoods::Product;
}

bool StockMovement::hasAmount() const
{
    return kind->linesHaveAmount;
}

QString StockMovement::column(const QString &name) const
{
    // The warehouse is taken from the lines only for a side whose lines carry their own warehouse;
    // otherwise it is the header column that the side names.
    if (name == QLatin1String("CKNAME"))
        return (stockSide().goods == StockGoods::LinesOwnWarehouse ? QStringLiteral("b.") : QStringLiteral("a.")) +
               stockSide().warehouseColumn;
    if (isGoodsColumn(name))
        return (isProduct() ? QStringLiteral("a.") : QStringLiteral("b.")) + name;
    return QStringLiteral("a.") + name;
}

QString StockMovement::signedQuantity() const
{
    const QString quantity = (isProduct() ? QStringLiteral("a.") : QStringLiteral("b.")) + QStringLiteral("SPQTY");
    // A positive sign gives the column as stored; any other sign gives 0 minus it, with a missing
    // value counting as 0.
    return sign() > 0 ? quantity : QStringLiteral("0 - COALESCE(%1, 0)").arg(quantity);
}

QString StockMovement::signedAmount() const
{
    // A kind whose lines carry no amount gives a typed zero, so every branch of a union has a
    // NUMERIC(18,4) in this place.
    if (!hasAmount())
        return QStringLiteral("CAST(0 AS NUMERIC(18,4))");
    const QString amount = (isProduct() ? QStringLiteral("a.") : QStringLiteral("b.")) + QStringLiteral("SPMONEY");
    return sign() > 0 ? amount : QStringLiteral("0 - COALESCE(%1, 0)").arg(amount);
}

QString StockMovement::lineNumber() const
{
    // A product side has one row per document (the header) and no lines table, so its line number
    // is a fixed 0.
    return isProduct() ? QStringLiteral("CAST(0 AS INTEGER)") : QStringLiteral("b.SH");
}

BillLineQuery StockMovement::query(const QString &selectList, const std::optional<DatePeriod> &days,
                                   std::optional<bool> approved, const QList<MovementTerm> &terms,
                                   const SqlWhere &goods) const
{
    BillLineQuery q;
    q.headerTable = kind->headerTable;
    if (!isProduct())
        q.linesTable = kind->linesTable;
    // A kind with an empty billType gets no kind column, so no BILLTYPE test is made.
    q.kindColumn = kind->billType.isEmpty() ? QString() : QStringLiteral("BILLTYPE");
    q.kindValue = kind->billType;
    q.selectList = selectList;
    q.days = days;
    q.approved = approved;
    for (const MovementTerm &term : terms) {
        // Where a term is tested follows from its column: a CKNAME term goes to the lines only for
        // a side whose lines carry their own warehouse, and a goods term goes to the header for a
        // product.
        const QString expression = column(term.column);
        (expression.startsWith(QLatin1String("b.")) ? q.lines : q.header).add(term.on(expression));
    }
    (isProduct() ? q.header : q.lines).add(goods);
    return q;
}

const QList<StockMovement> &StockMovement::all()
{
    // Built once, on first use; the pointers that ofLedger hands out point into this list. Order
    // numbers run from 1 to 16 and are distinct, so together with DDATE, BILLCODE and SH they tell
    // rows apart. The transfer, assembly and disassembly kinds each appear twice, once per stock
    // side (0 and 1).
    static const QList<StockMovement> movements = [] {
        auto m = [](int order, const BillKind &kind, int side, const char *text, const char *sumName) {
            return StockMovement{order, &kind, side, QString::fromUtf8(text), QLatin1String(sumName)};
        };
        return QList<StockMovement>{
            m(1, BillKind::purchaseReceipt(), 0, "采购入库单", "CKJH"),
            m(2, BillKind::purchaseReturn(), 0, "采购退货单", "CKTH"),
            m(3, BillKind::salesDelivery(), 0, "销售送货单", "SXCH"),
            m(4, BillKind::salesReturn(), 0, "销售退货单", "SXTH"),
            m(5, BillKind::materialIssue(), 0, "领用出库单", "LRCH"),
            m(6, BillKind::materialReturn(), 0, "领用退回单", "LRTH"),
            m(7, BillKind::productionReceipt(), 0, "生产入库单", "SCRK"),
            m(8, BillKind::warehouseTransfer(), 0, "仓库调货单", "CKDBIN"),
            m(9, BillKind::warehouseTransfer(), 1, "仓库调货单", "CKDBOUT"),
            m(10, BillKind::assembly(), 0, "产品组装入库", "SPZZIN"),
            m(11, BillKind::disassembly(), 0, "产品拆卸出库", "SPCXOUT"),
            m(12, BillKind::assembly(), 1, "物料组装出库", "SPZZOUT"),
            m(13, BillKind::disassembly(), 1, "物料拆卸入库", "SPCXIN"),
            m(14, BillKind::otherReceipt(), 0, "其它入库单", "SPRK"),
            m(15, BillKind::otherIssue(), 0, "其它出库单", "SPCK"),
            m(16, BillKind::stockTake(), 0, "仓库盘点单", "KCPD"),
        };
    }();
    return movements;
}

namespace StockMovements {

const QStringList &goodsTexts()
{
    static const QStringList texts = {QStringLiteral("SPNAME"),  QStringLiteral("SPKG"),     QStringLiteral("SPDW"),
                                      QStringLiteral("SPCOLOR"), QStringLiteral("SPPINPAI"), QStringLiteral("SPSN")};
    return texts;
}

QList<const StockMovement *> ofLedger(MovementLedger ledger)
{
    QList<const StockMovement *> movements;
    for (const StockMovement &m : StockMovement::all()) {
        const QString &table = m.kind->headerTable;
        // The Stock ledger takes every movement, Partner takes those on BUSBILL or RKBILL headers,
        // and Department takes those on LRBILL, all in the table's order.
        const bool partner = table == QLatin1String("BUSBILL") || table == QLatin1String("RKBILL");
        const bool department = table == QLatin1String("LRBILL");
        if (ledger == MovementLedger::Stock || (ledger == MovementLedger::Partner && partner) ||
            (ledger == MovementLedger::Department && department))
            movements << &m;
    }
    return movements;
}

namespace {

// The columns a ledger's rows have, in every movement alike.
QString ledgerSelect(MovementLedger ledger, const StockMovement &m)
{
    // Cast to one VARCHAR type so that STYPE has the same type in every branch of the union.
    const QString type = QStringLiteral("CAST(%1 AS VARCHAR(20)) AS STYPE").arg(quoted(m.typeText));
    const QString key = QStringLiteral("CAST(%1 AS INTEGER) AS MOVE, %2 AS SH").arg(m.order).arg(m.lineNumber());
    auto goods = [&m](const QStringList &names) {
        QStringList columns;
        for (const QString &name : names)
            columns << m.column(name) + QStringLiteral(" AS ") + name;
        return columns.join(QStringLiteral(", "));
    };
    // Each ledger's branches list the same columns in the same order, as UNION ALL requires.
    switch (ledger) {
    case MovementLedger::Stock:
        return QStringLiteral("%1 AS CKNAME, a.BILLCODE, a.DDATE, a.BILLMAN, %2, a.ISSH, %3 AS SPQTY, %4, %5")
            .arg(m.column(QStringLiteral("CKNAME")), type, m.signedQuantity(),
                 goods({QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                        QStringLiteral("SPDW"), QStringLiteral("SPCOLOR"), QStringLiteral("SPPINPAI"),
                        QStringLiteral("SPSN")}),
                 key);
    case MovementLedger::Partner: {
        // Other receipts and issues have no order and no discount.
        const bool trade = m.kind->headerTable == QLatin1String("BUSBILL");
        // A kind whose header is not BUSBILL gets an empty DBILLCODE, a rate of 1 as JK and
        // SPPRICE as JKPRICE, so every branch keeps the same columns.
        return QStringLiteral(
                   "a.CKNAME, a.BILLCODE, a.CUSCODE, a.CUSNAME, %1 AS DBILLCODE, a.MYBILLCODE, a.DDATE, "
                   "a.BILLMAN, %2, a.ISSH, a.SHMAN, %3 AS SPQTY, b.SPCODE, b.SPNAME, b.SPPRICE, %4 AS JK, "
                   "%5 AS JKPRICE, %6 AS SPMONEY, b.SPNOTE, b.SPKG, b.SPDW, b.SPCOLOR, b.SPPINPAI, b.SPSN, %7")
            .arg(trade ? QStringLiteral("a.DBILLCODE") : QStringLiteral("CAST('' AS VARCHAR(50))"), type,
                 m.signedQuantity(), trade ? QStringLiteral("b.JK") : QStringLiteral("CAST(1 AS NUMERIC(18,4))"),
                 trade ? QStringLiteral("b.JKPRICE") : QStringLiteral("b.SPPRICE"), m.signedAmount(), key);
    }
    case MovementLedger::Department:
        // c.CLASSNAME comes from the department join that query() adds for this ledger.
        return QStringLiteral(
                   "c.CLASSNAME, a.CKNAME, a.BILLCODE, a.DDATE, a.BILLMAN, %1, a.ISSH, a.SHMAN, a.MYBILLCODE, "
                   "%2 AS SPQTY, b.SPCODE, b.SPNAME, b.SPKG, b.SPPRICE, %3 AS SPMONEY, b.SPNOTE, b.SPDW, "
                   "b.SPCOLOR, b.SPPINPAI, b.SPSN, %4")
            .arg(type, m.signedQuantity(), m.signedAmount(), key);
    }
    return QString();
}

// The ledger key in sort order; MOVE orders the movements of one day by their position in the
// table.
const QString kLedgerOrder = QStringLiteral("DDATE, MOVE, BILLCODE, SH");

// A ledger's pages: each movement reads its own page's keys from the anchor through its header's
// date index, the union of those keys is sorted and cut to one page, and then the page's rows are
// read by their keys. A movement later on the anchor's day than the anchor's own starts on that
// day; an earlier one the day after.
class LedgerPages : public KeyedPageSource {
public:
    LedgerPages(MovementLedger ledger, DatePeriod days, std::optional<bool> approved, QList<MovementTerm> terms)
        : m_ledger(ledger), m_days(days), m_approved(approved), m_terms(std::move(terms))
    {
    }

    QStringList keyFields() const override
    {
        return {QStringLiteral("DDATE"), QStringLiteral("MOVE"), QStringLiteral("BILLCODE"), QStringLiteral("SH")};
    }

    // page() returns keys only; the rows for those keys are read afterwards by rowsOf().
    bool pagesGiveKeys() const override { return true; }

    BoundStatement page(From from, const QVariantList &anchor, int limit) const override
    {
        return keys(from, anchor, limit);
    }

    QList<BoundStatement> groupCounts() const override
    {
        QList<BoundStatement> counts;
        // One count statement per movement, grouping its documents by day, MOVE and BILLCODE, the
        // same run values that groupPage() reads back.
        for (const StockMovement *m : ofLedger(m_ledger))
            counts << query(*m, m_days)
                          .groupCounts(
                              QStringLiteral("a.DDATE, CAST(%1 AS INTEGER) AS MOVE, a.BILLCODE").arg(m->order));
        return counts;
    }

    // The keys of the runs' documents alone, each movement's own, united, sorted and cut.
    BoundStatement groupPage(const QList<QVariantList> &runs, qlonglong skip, int limit) const override
    {
        QStringList branches;
        BoundStatement s;
        for (const StockMovement *m : ofLedger(m_ledger)) {
            QVariantList codes;
            // A run carries DDATE, MOVE and BILLCODE; the runs whose MOVE is this movement's give
            // its codes, and a movement with no run of its own adds no branch.
            for (const QVariantList &run : runs)
                if (run.value(1).toInt() == m->order)
                    codes << run.value(2);
            if (codes.isEmpty())
                continue;
            // Each branch is cut to skip + limit keys, since no page can need more than that from
            // one movement: with skip 50 and limit 25 each branch gives up to 75, and the outer
            // OFFSET and FETCH keep positions 51 to 75.
            const BoundStatement branch = query(*m, m_days).keysOf(codes, 0, int(skip + limit));
            branches << branchKeys(*m, branch.sql);
            s.params << branch.params;
        }
        s.sql = QStringLiteral("SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL ")) +
                QStringLiteral(") u ORDER BY ") + kLedgerOrder +
                QStringLiteral(" OFFSET ? ROWS FETCH NEXT ? ROWS ONLY");
        s.params << skip << limit;
        return s;
    }

    BoundStatement rowsOf(const QList<QVariantList> &keys) const override
    {
        QStringList branches;
        BoundStatement s;
        for (const StockMovement *m : ofLedger(m_ledger)) {
            // A key is DDATE, MOVE, BILLCODE, SH; the movement's own query is asked by DDATE,
            // BILLCODE and SH, with MOVE dropped.
            QList<QVariantList> own;
            for (const QVariantList &key : keys)
                if (key.value(1).toInt() == m->order)
                    own << QVariantList{key.value(0), key.value(2), key.value(3)};
            // No keys: one branch that reads nothing, for the columns.
            if (own.isEmpty() && !(keys.isEmpty() && branches.isEmpty()))
                continue;
            const BoundStatement branch = query(*m, m_days).rowsOf(own);
            branches << branch.sql;
            s.params << branch.params;
        }
        s.sql =
            QStringLiteral("SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") u");
        return s;
    }

    // The rows in the ledger's order: sorting is left to the program, so the database never sorts
    // the wide rows (the keys' own statements sort and cut the narrow keys).
    DataSet read(Tdm &dm, const BoundStatement &statement, bool backwards) const override
    {
        DataSet rows = dm.query(statement.sql, statement.params);
        QList<int> keys;
        for (const QString &field : keyFields())
            keys << rows.columnIndex(field);
        // A result lacking any key column is returned as read, unsorted.
        if (!keys.contains(-1))
            rows.sortBy(keys, backwards);
        return rows;
    }

    BoundStatement all() const override
    {
        QStringList branches;
        BoundStatement s;
        for (const StockMovement *m : ofLedger(m_ledger)) {
            // Each movement's documents of the period through the date index, their lines by number.
            BillLineQuery q = query(*m, m_days);
            // A query that starts from the goods index (linesFirst) is not also set to start from
            // the header.
            q.headerFirst = !q.linesFirst;
            const BoundStatement branch = q.all();
            branches << branch.sql;
            s.params << branch.params;
        }
        s.sql =
            QStringLiteral("SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") u");
        return s;
    }

private:
    // Up to limit keys from the anchor: each movement's first limit keys from where the anchor
    // puts it, united, sorted and cut.
    BoundStatement keys(From from, const QVariantList &anchor, int limit) const
    {
        const bool backwards = from == From::Before;
        // An anchor counts only when it holds all four key values and the From is not Start;
        // otherwise each movement reads from the start or end of the period.
        const bool anchored = from != From::Start && anchor.size() == 4;
        QStringList branches;
        BoundStatement s;
        for (const StockMovement *m : ofLedger(m_ledger)) {
            DatePeriod days = m_days;
            std::optional<LineAnchor> at;
            if (anchored) {
                const QDate day = anchor[0].toDate();
                const int order = anchor[1].toInt();
                // The anchor's own movement resumes after its key, or at it for AtOrAfter. Any
                // other movement starts a day later when it sorts before the anchor on the
                // anchor's day: going forward from MOVE 5 on day D, movement 7 starts on D and
                // movement 3 on D+1. Going backward, movement 3 ends on D and movement 7 on D-1.
                // min and max keep the period's own bounds.
                if (m->order == order)
                    at = LineAnchor{day, anchor[2], anchor[3], from == From::AtOrAfter};
                else if (backwards)
                    days.end = std::min(days.end, m->order < order ? day : day.addDays(-1));
                else
                    days.begin = std::max(days.begin, m->order > order ? day : day.addDays(1));
            }
            // Each branch gives at most limit keys, which is enough because the united page takes
            // only limit in all.
            const BoundStatement branch = query(*m, days).keys(at, backwards, limit);
            branches << branchKeys(*m, branch.sql);
            s.params << branch.params;
        }
        const QString direction = backwards ? QStringLiteral(" DESC") : QString();
        // Going backwards, every key column sorts descending, so the first limit rows are the ones
        // nearest before the anchor.
        s.sql = QStringLiteral("SELECT * FROM (") + branches.join(QStringLiteral(" UNION ALL ")) +
                QStringLiteral(") u ORDER BY DDATE%1, MOVE%1, BILLCODE%1, SH%1 FETCH FIRST ? ROWS ONLY").arg(direction);
        s.params << limit;
        return s;
    }

    // A movement's keys as the ledger's: its order as MOVE, a product's line as 0.
    static QString branchKeys(const StockMovement &m, const QString &keys)
    {
        // The movement's keys take its MOVE and, for a product, an SH of 0, so every branch has
        // the same four key columns.
        return QStringLiteral("SELECT k.DDATE, CAST(%1 AS INTEGER) AS MOVE, k.BILLCODE, %2 AS SH FROM (%3) k")
            .arg(m.order)
            .arg(m.isProduct() ? QStringLiteral("CAST(0 AS INTEGER)") : QStringLiteral("k.SH"), keys);
    }

    BillLineQuery query(const StockMovement &m, const DatePeriod &days) const
    {
        // Every statement of the ledger builds on this query, so keys, counts, pages and rows
        // share the same conditions, join and start order.
        BillLineQuery q = m.query(ledgerSelect(m_ledger, m), days, m_approved, m_terms);
        // One goods item: its lines through the goods index, not every document of the kind.
        if (!m.isProduct())
            for (const MovementTerm &term : m_terms)
                if (term.column == QLatin1String("SPCODE"))
                    q.linesFirst = true;
        // A document whose department was deleted is left out.
        if (m_ledger == MovementLedger::Department)
            q.headerJoins = QStringLiteral(" JOIN ZLEMPLOYEECLASS c ON c.ID = a.DEPTID");
        return q;
    }

    MovementLedger m_ledger;
    // The period the ledger covers; keys() narrows a copy of it per movement and never this value.
    DatePeriod m_days;
    std::optional<bool> m_approved;
    QList<MovementTerm> m_terms;
};

} // namespace

std::shared_ptr<const KeyedPageSource> ledgerPages(MovementLedger ledger, const DatePeriod &days,
                                                   std::optional<bool> approved, const QList<MovementTerm> &terms)
{
    // The source holds its own copies of the terms and the period, so it outlives the caller's
    // arguments.
    return std::make_shared<LedgerPages>(ledger, days, approved, terms);
}

} // namespace StockMovements

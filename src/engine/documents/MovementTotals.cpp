#include "engine/documents/MovementTotals.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/MovementTotalsState.h"
#include "engine/core/PagedQuery.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillKind.h"

namespace {

// The goods texts in the order MOVEMENT_KEYS keeps them.
const QStringList kTextColumns = {QStringLiteral("SPNAME"),  QStringLiteral("SPKG"),     QStringLiteral("SPDW"),
                                  QStringLiteral("SPCOLOR"), QStringLiteral("SPPINPAI"), QStringLiteral("SPSN")};

const QString kInsertKey =
    QStringLiteral("INSERT INTO MOVEMENT_KEYS (ID, CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPPINPAI, SPSN) ");

// The definitions of the tables, as a new account set has them.
const QStringList kDefinitions = {
    QStringLiteral("CREATE TABLE MOVEMENT_KEYS (ID INTEGER NOT NULL, CKNAME VARCHAR(200) NOT NULL, "
                   "SPCODE VARCHAR(100) NOT NULL, SPNAME VARCHAR(1000) NOT NULL, SPKG VARCHAR(1000) NOT NULL, "
                   "SPDW VARCHAR(1000) NOT NULL, SPCOLOR VARCHAR(1000) NOT NULL, SPPINPAI VARCHAR(1000) NOT NULL, "
                   "SPSN VARCHAR(1000) NOT NULL, CONSTRAINT PK_MOVEMENT_KEYS PRIMARY KEY (ID))"),
    QStringLiteral("CREATE INDEX IX_MOVEMENT_KEYS_SPCODE ON MOVEMENT_KEYS (SPCODE)"),
    QStringLiteral("CREATE SEQUENCE GEN_MOVEMENT_KEYS"),
    QStringLiteral("CREATE TABLE MOVEMENT_TOTALS (SPAN CHAR(1) NOT NULL, DDATE DATE NOT NULL, KEYID INTEGER NOT NULL, "
                   "KIND VARCHAR(10) NOT NULL, SIDE SMALLINT NOT NULL, QTY NUMERIC(18,4) NOT NULL, "
                   "MONEY NUMERIC(18,4) NOT NULL, LINES INTEGER NOT NULL, "
                   "CONSTRAINT PK_MOVEMENT_TOTALS PRIMARY KEY (SPAN, DDATE, KEYID, KIND, SIDE))"),
};

// Definitions added after the tables: each with the name an account set that has it shows.
struct LaterDefinition {
    QString name;
    QString sql;
};
const QList<LaterDefinition> kLaterDefinitions = {
    {QStringLiteral("IX_MOVEMENT_TOTALS_KIND"),
     QStringLiteral("CREATE INDEX IX_MOVEMENT_TOTALS_KIND ON MOVEMENT_TOTALS (KIND, SIDE, SPAN, DDATE)")},
};

// The rows one stock side of a kind moves, as the approval reads them to post them: the lines
// (b) in the header's warehouse or each in its own, or the header's product (a); a text left
// out as blank, a warehouse without its surrounding blanks.
struct SideRows {
    QString warehouse;
    QString code;
    QStringList texts; // in kTextColumns' order
    QString quantity;
    QString amount;
    QString from;   // " FROM header a [JOIN lines b ...]"
    SqlWhere where; // the kind and the documents

    // The key of a row, found in MOVEMENT_KEYS as k.
    QString sameKey() const
    {
        QStringList same{QStringLiteral("k.SPCODE = ") + code, QStringLiteral("k.CKNAME = ") + warehouse};
        for (int i = 0; i < kTextColumns.size(); ++i)
            same << QStringLiteral("k.%1 = %2").arg(kTextColumns[i], texts[i]);
        return same.join(QStringLiteral(" AND "));
    }
};

QString spanText(char span)
{
    return QString(QLatin1Char(span));
}

SideRows sideRows(const BillKind &kind, int side, const SqlWhere &documents)
{
    const StockSideColumns &columns = kind.stockSides.at(side);
    const bool product = columns.goods == StockGoods::Product;
    const QString g = product ? QStringLiteral("a.") : QStringLiteral("b.");
    SideRows r;
    r.warehouse = QStringLiteral("TRIM(%1%2)")
                      .arg(columns.goods == StockGoods::LinesOwnWarehouse ? QStringLiteral("b.") : QStringLiteral("a."),
                           Sql::identifier(columns.warehouseColumn));
    r.code = QStringLiteral("COALESCE(%1SPCODE, '')").arg(g);
    for (const QString &text : kTextColumns)
        r.texts << QStringLiteral("COALESCE(%1%2, '')").arg(g, text);
    r.quantity = QStringLiteral("COALESCE(%1SPQTY, 0)").arg(g);
    // The approval posts the product's amount from its header, the lines' only where they have one.
    r.amount = product || kind.linesHaveAmount ? QStringLiteral("COALESCE(%1SPMONEY, 0)").arg(g) : QStringLiteral("0");
    r.from = QStringLiteral(" FROM ") + Sql::identifier(kind.headerTable) + QStringLiteral(" a");
    if (!product)
        r.from += QStringLiteral(" JOIN ") + Sql::identifier(kind.linesTable) +
                  QStringLiteral(" b ON b.BILLCODE = a.BILLCODE");
    if (!kind.billType.isEmpty())
        r.where.add(QStringLiteral("a.BILLTYPE = ?"), {kind.billType});
    r.where.add(documents);
    return r;
}

} // namespace

QList<MovementTotals::SpanRange> MovementTotals::spansOf(const DatePeriod &period, char widest)
{
    QList<SpanRange> out;
    if (!period.begin.isValid() || !period.end.isValid() || period.begin > period.end)
        return out;
    if (widest == kDay)
        return {SpanRange{kDay, period}};
    const bool years = widest == kYear;
    const char narrower = years ? kMonth : kDay;
    const auto startOf = [&](const QDate &day) { return QDate(day.year(), years ? 1 : day.month(), 1); };
    const auto next = [&](const QDate &first) { return years ? first.addYears(1) : first.addMonths(1); };
    const QDate first = startOf(period.begin) == period.begin ? period.begin : next(startOf(period.begin));
    const QDate wholeEnd = startOf(period.end.addDays(1)); // the first day after the last whole span
    if (first >= wholeEnd)
        return spansOf(period, narrower);
    out << SpanRange{widest, {first, years ? wholeEnd.addYears(-1) : wholeEnd.addMonths(-1)}};
    out << spansOf({period.begin, first.addDays(-1)}, narrower);
    out << spansOf({wholeEnd, period.end}, narrower);
    return out;
}

SqlWhere MovementTotals::spanCondition(const QList<SpanRange> &spans, const QString &alias)
{
    if (spans.isEmpty())
        return SqlWhere(QStringLiteral("1 = 0"));
    QStringList any;
    QVariantList params;
    for (const SpanRange &range : spans) {
        any << QStringLiteral("(%1.SPAN = ? AND %1.DDATE BETWEEN ? AND ?)").arg(alias);
        params << QString(QLatin1Char(range.span)) << range.firstDays.begin << range.firstDays.end;
    }
    return SqlWhere(QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'), params);
}

std::optional<int> MovementTotals::linesSide(const BillKind &kind)
{
    if (!stockKinds().contains(&kind) || !kind.linesHaveAmount)
        return std::nullopt;
    for (int side = 0; side < kind.stockSides.size(); ++side)
        if (kind.stockSides[side].goods != StockGoods::Product)
            return side;
    return std::nullopt;
}

const QList<const BillKind *> &MovementTotals::stockKinds()
{
    static const QList<const BillKind *> kinds = {
        &BillKind::purchaseReceipt(),   &BillKind::purchaseReturn(),    &BillKind::salesDelivery(),
        &BillKind::salesReturn(),       &BillKind::materialIssue(),     &BillKind::materialReturn(),
        &BillKind::productionReceipt(), &BillKind::warehouseTransfer(), &BillKind::assembly(),
        &BillKind::disassembly(),       &BillKind::otherReceipt(),      &BillKind::otherIssue(),
        &BillKind::stockTake()};
    return kinds;
}

void MovementTotals::post(const BillKind &kind, int side, const QString &billCode, int sign)
{
    DbTransaction::require(m_db, "MovementTotals::post");
    add(kind, side, SqlWhere(QStringLiteral("a.BILLCODE = ?"), {billCode.trimmed()}), sign, Into::Kept);
}

void MovementTotals::add(const BillKind &kind, int side, const SqlWhere &documents, int sign, Into into)
{
    const SideRows rows = sideRows(kind, side, documents);
    const QString sameKey = rows.sameKey();

    // The keys the rows have that MOVEMENT_KEYS lacks, once each.
    QStringList named{rows.warehouse + QStringLiteral(" AS CKNAME"), rows.code + QStringLiteral(" AS SPCODE")};
    for (int i = 0; i < kTextColumns.size(); ++i)
        named << rows.texts[i] + QStringLiteral(" AS ") + kTextColumns[i];
    SqlWhere missing = rows.where;
    missing.add(QStringLiteral("NOT EXISTS (SELECT 1 FROM MOVEMENT_KEYS k WHERE %1)").arg(sameKey));
    Sql::change(m_db,
                kInsertKey +
                    QStringLiteral("SELECT NEXT VALUE FOR GEN_MOVEMENT_KEYS, d.* FROM (SELECT DISTINCT %1%2%3) d")
                        .arg(named.join(QStringLiteral(", ")), rows.from, missing.clause()),
                missing.params());

    // The rows summed per span, day and key (the lowest ID where two clients added one key at
    // once: MIN(ID + 0), since MIN(ID) would walk the ID index up to the first ID of the goods
    // code), added to the totals with the sign. A total no approved line stands behind any more
    // is gone, as if never written.
    const QString spans = QStringLiteral("SELECT CAST('%1' AS CHAR(1)) AS SPAN FROM RDB$DATABASE UNION ALL "
                                         "SELECT '%2' FROM RDB$DATABASE UNION ALL SELECT '%3' FROM RDB$DATABASE")
                              .arg(spanText(kYear), spanText(kMonth), spanText(kDay));
    const QString source =
        QStringLiteral(
            "SELECT x.SPAN, x.DDATE, x.KEYID, CAST(? AS VARCHAR(10)) AS KIND, CAST(? AS SMALLINT) AS SIDE, "
            "SUM(x.Q) * CAST(? AS INTEGER) AS QTY, SUM(x.M) * CAST(? AS INTEGER) AS MONEY, "
            "COUNT(*) * CAST(? AS INTEGER) AS LINES FROM (SELECT p.SPAN, CASE p.SPAN WHEN '%1' THEN "
            "DATEADD(0 - EXTRACT(YEARDAY FROM r.DDATE) DAY TO r.DDATE) WHEN '%2' THEN "
            "DATEADD(1 - EXTRACT(DAY FROM r.DDATE) DAY TO r.DDATE) ELSE r.DDATE END AS DDATE, r.KEYID, r.Q, r.M "
            "FROM (SELECT a.DDATE, (SELECT MIN(k.ID + 0) FROM MOVEMENT_KEYS k WHERE %3) AS KEYID, %4 AS Q, %5 AS M%6%7) r "
            "CROSS JOIN (%8) p) x GROUP BY x.SPAN, x.DDATE, x.KEYID")
            .arg(spanText(kYear), spanText(kMonth), sameKey, rows.quantity, rows.amount, rows.from, rows.where.clause(),
                 spans);
    const QString columns = QStringLiteral("(SPAN, DDATE, KEYID, KIND, SIDE, QTY, MONEY, LINES)");
    // Totals of the kind's side that are all new (a build) are inserted as they are.
    const QString sql =
        into == Into::Empty
            ? QStringLiteral("INSERT INTO MOVEMENT_TOTALS ") + columns + QLatin1Char(' ') + source
            : QStringLiteral(
                  "MERGE INTO MOVEMENT_TOTALS t USING (%1) s "
                  "ON t.SPAN = s.SPAN AND t.DDATE = s.DDATE AND t.KEYID = s.KEYID AND t.KIND = s.KIND AND t.SIDE = s.SIDE "
                  "WHEN MATCHED AND t.LINES + s.LINES = 0 AND t.QTY + s.QTY = 0 AND t.MONEY + s.MONEY = 0 THEN DELETE "
                  "WHEN MATCHED THEN UPDATE SET QTY = t.QTY + s.QTY, MONEY = t.MONEY + s.MONEY, LINES = t.LINES + s.LINES "
                  "WHEN NOT MATCHED THEN INSERT %2 "
                  "VALUES (s.SPAN, s.DDATE, s.KEYID, s.KIND, s.SIDE, s.QTY, s.MONEY, s.LINES)")
                  .arg(source, columns);
    const int signValue = sign < 0 ? -1 : 1;
    Sql::change(m_db, sql, QVariantList{kind.code, side, signValue, signValue, signValue} + rows.where.params());
}

void MovementTotals::rebuild()
{
    DbTransaction::run(m_db, [&] {
        MovementTotalsState::lockForRebuild(m_db);
        computeAgain();
    });
}

void MovementTotals::computeAgain()
{
    Sql::change(m_db, QStringLiteral("DELETE FROM MOVEMENT_TOTALS"));
    // The keys stay: an approval of another client may be adding to a total of one of them.
    // Most lines carry their goods' texts: a key for every stock row with those comes first, so
    // that only the other texts are gathered from the lines.
    Sql::change(m_db, kInsertKey + QStringLiteral("SELECT NEXT VALUE FOR GEN_MOVEMENT_KEYS, d.* FROM (SELECT DISTINCT "
                                                  "s.CKNAME, z.SPCODE, COALESCE(z.SPNAME, '') AS SPNAME, "
                                                  "COALESCE(z.SPKG, '') AS SPKG, COALESCE(z.SPDW, '') AS SPDW, "
                                                  "COALESCE(z.SPCOLOR, '') AS SPCOLOR, COALESCE(z.SPPINPAI, '') AS "
                                                  "SPPINPAI, COALESCE(z.SPSN, '') AS SPSN "
                                                  "FROM STOCKINFO s JOIN ZLSPINFO z ON z.SPCODE = s.SPCODE) d "
                                                  "WHERE NOT EXISTS (SELECT 1 FROM MOVEMENT_KEYS k WHERE "
                                                  "k.SPCODE = d.SPCODE AND k.CKNAME = d.CKNAME AND k.SPNAME = d.SPNAME "
                                                  "AND k.SPKG = d.SPKG AND k.SPDW = d.SPDW AND k.SPCOLOR = d.SPCOLOR "
                                                  "AND k.SPPINPAI = d.SPPINPAI AND k.SPSN = d.SPSN)"));
    for (const BillKind *kind : stockKinds())
        for (int side = 0; side < kind->stockSides.size(); ++side)
            add(*kind, side, SqlWhere(QStringLiteral("a.ISSH = TRUE")), 1, Into::Empty);
    MovementTotalsState::markRebuilt(m_db);
}

bool MovementTotals::tablesExist()
{
    return Sql::scalar(m_db,
                       QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MOVEMENT_TOTALS'"))
               .toInt() > 0;
}

void MovementTotals::ensure()
{
    Sql::defineOnce(m_db, kDefinitions, [&] { return tablesExist(); });
    for (const LaterDefinition &later : kLaterDefinitions)
        Sql::defineOnce(m_db, {later.sql}, [&] {
            return Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"),
                               {later.name})
                       .toInt() > 0;
        });
    MovementTotalsState::ensureTable(m_db);
    if (!MovementTotalsState::rebuildRequired(m_db))
        return;
    // Two readers that find a rebuild required make one: the second waits for the first's lock
    // and then finds it done. An approval that added a new total meanwhile makes the insert of
    // the same total a unique key: the rebuild runs again on a snapshot that holds it.
    for (int attempt = 1;; ++attempt) {
        try {
            DbTransaction::run(m_db, [&] {
                if (MovementTotalsState::lockForRebuild(m_db))
                    computeAgain();
            });
            return;
        } catch (const SqlError &e) {
            if (e.kind() != SqlError::Kind::UniqueKey || attempt >= DbTransaction::kConflictAttempts)
                throw;
        }
    }
}

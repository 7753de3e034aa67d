/*
 * Saves are validated by checkLines and then handed to a BillStore of the settlement's kind, built
 * afresh per call on the data module or on the given database. Deletion is handed over without any
 * check. lines and openDocuments each build one UNION ALL query with one part per settled kind.
 * Their bound-value lists must be appended in exactly the order the parts' placeholders appear.
 * Table names and figure expressions come from the Settlement's kinds and are spliced into the SQL
 * text.
 */
#include "engine/money/SettlementStore.h"

#include "engine/money/SettlementPosting.h"

#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillStore.h"

#include <QStringList>

namespace {

// The open amount is YSMONEY minus GETEDMONEY with nulls as 0: YSMONEY 1000 and GETEDMONEY 400
// give NOMONEY 600. The settled amount is aliased SETTLEDMONEY so it does not clash with the
// line's own GETEDMONEY in lines().
const QString kTradeFigures = QStringLiteral(
    "BILLMONEY AS DOCMONEY, COALESCE(YHMONEY, 0) AS YHMONEY, COALESCE(YSMONEY, 0) AS YSMONEY, "
    "COALESCE(GETEDMONEY, 0) AS SETTLEDMONEY, COALESCE(YSMONEY, 0) - COALESCE(GETEDMONEY, 0) AS NOMONEY");
// An opening balance has no discount and no separate amount due: YHMONEY is 0 and YSMONEY is
// BILLMONEY. The literal 0 is cast so the column is numeric like the trade part's.
const QString kOpeningFigures =
    QStringLiteral("BILLMONEY AS DOCMONEY, CAST(0 AS NUMERIC(18,4)) AS YHMONEY, BILLMONEY AS YSMONEY, "
                   "COALESCE(GETEDMONEY, 0) AS SETTLEDMONEY, BILLMONEY - COALESCE(GETEDMONEY, 0) AS NOMONEY");

} // namespace

// Both lambdas capture settlement by reference, so it must outlive the returned BillKeeping.
BillKeeping settlementKeeping(const Settlement &settlement)
{
    return BillKeeping{.store = [&settlement](Tdm &dm) { return std::make_unique<SettlementStore>(dm, settlement); },
                       .approve =
                           [&settlement](Tdm &dm, const QString &billCode, const QString &operatorName) {
                               // Each approval builds a fresh posting on the same data module, so
                               // the operator's right is checked.
                               SettlementPosting(dm, settlement).approve(billCode, operatorName);
                           }};
}

SettlementStore::SettlementStore(Tdm &dm, const Settlement &settlement) : m_dm(&dm), m_settlement(settlement) {}

SettlementStore::SettlementStore(const Settlement &settlement, QSqlDatabase db)
    : m_settlement(settlement), m_db(std::move(db))
{
}

QSqlDatabase SettlementStore::database() const
{
    return m_dm ? m_dm->database() : m_db;
}

// Runs one query per line. An empty line list passes. The same document on two lines is not
// refused here.
void SettlementStore::checkLines(const Bill &bill)
{
    const QString partner = bill.header.text(QStringLiteral("CUSCODE")).trimmed();
    for (const BillRow &line : bill.lines) {
        const QString number = line.text(QStringLiteral("BUSBILLCODE")).trimmed();
        // The kind comes only from the number's first two letters; the table and BILLTYPE searched
        // next follow from it.
        const SettledKind *kind = m_settlement.kindOfNumber(number);
        if (!kind)
            throw BillError(QStringLiteral("单据“%1”不是本单可以结算的单据。").arg(number), BillError::Kind::Refusal);
        const DataSet owner = Sql::fetch(
            database(), QStringLiteral("SELECT CUSCODE FROM %1 WHERE BILLCODE = ? AND BILLTYPE = ?").arg(kind->table),
            {number, kind->billType});
        if (owner.isEmpty())
            throw BillError(QStringLiteral("单据“%1”已不存在，不能结算。").arg(number), BillError::Kind::Refusal);
        // Both sides are trimmed, so padding in stored codes does not cause a mismatch.
        if (owner.value(0, 0).toString().trimmed() != partner)
            throw BillError(QStringLiteral("单据“%1”不是本往来单位的单据，不能在本单结算。").arg(number),
                            BillError::Kind::Refusal);
    }
}

QString SettlementStore::saveNew(const Bill &bill, const QString &operatorName)
{
    // A refused bill never reaches a BillStore.
    checkLines(bill);
    return m_dm ? BillStore(*m_dm, m_settlement.kind).saveNew(bill, operatorName)
                : BillStore(m_settlement.kind, m_db).saveNew(bill, operatorName);
}

void SettlementStore::saveEdit(const Bill &bill, const QString &operatorName)
{
    checkLines(bill);
    if (m_dm)
        BillStore(*m_dm, m_settlement.kind).saveEdit(bill, operatorName);
    else
        BillStore(m_settlement.kind, m_db).saveEdit(bill, operatorName);
}

void SettlementStore::remove(const QString &billCode)
{
    if (m_dm)
        BillStore(*m_dm, m_settlement.kind).remove(billCode);
    else
        BillStore(m_settlement.kind, m_db).remove(billCode);
}

DataSet SettlementStore::header(const QString &billCode)
{
    // BILLTYPE in the WHERE keeps a receipt's number from being read through the payment store,
    // and the reverse.
    return Sql::fetch(database(), QStringLiteral("SELECT * FROM SKFKBILL WHERE BILLCODE = ? AND BILLTYPE = ?"),
                      {billCode.trimmed(), m_settlement.kind.billType});
}

DataSet SettlementStore::lines(const QString &billCode)
{
    // Each line with the figures of the document it names, found by its kind; a line whose
    // document is gone (or is not of its kind), or whose kind is none of these, keeps its place
    // with empty figures.
    const QString code = billCode.trimmed();
    // For each kind, parts gets one SELECT, values gets its three bound values, and marks gets the
    // placeholder that the last part's NOT IN list needs.
    QStringList parts;
    QVariantList values;
    QStringList marks;
    for (const SettledKind &k : m_settlement.settles) {
        // For a return each figure becomes 0 - D.column, so a return with YSMONEY 200 shows -200.
        const QString sign = k.sign < 0 ? QStringLiteral("0 - ") : QString();
        QStringList signedFigures;
        for (const char *column : {"DOCMONEY", "YHMONEY", "YSMONEY", "SETTLEDMONEY", "NOMONEY"})
            signedFigures << QStringLiteral("%1D.%2 AS %2").arg(sign, QLatin1String(column));
        // The LEFT JOIN keeps a line whose document is missing, giving it null figures. The
        // subquery's BILLTYPE filter stops a same-numbered document of another type from matching.
        // L.BILLTYPE = the kind's text limits this part to lines stored as that kind.
        parts << QStringLiteral("SELECT L.SH, L.BUSBILLCODE, L.BILLTYPE, L.GETEDMONEY, L.GETNOTE, %1 "
                                "FROM SKFKBILL_2 L LEFT JOIN (SELECT BILLCODE, %2 FROM %3 WHERE BILLTYPE = ?) D "
                                "ON D.BILLCODE = L.BUSBILLCODE WHERE L.BILLCODE = ? AND L.BILLTYPE = ?")
                     .arg(signedFigures.join(QStringLiteral(", ")), k.isOpening() ? kOpeningFigures : kTradeFigures,
                          k.table);
        // This order follows the placeholders: the subquery's BILLTYPE, then L.BILLCODE, then
        // L.BILLTYPE.
        values << k.billType << code << k.text;
        marks << QStringLiteral("?");
    }
    // Typed nulls give the last part the same numeric columns as the others. IS NULL is tested
    // separately because NOT IN never matches a null BILLTYPE.
    const QString none = QStringLiteral("CAST(NULL AS NUMERIC(18,4))");
    parts << QStringLiteral("SELECT L.SH, L.BUSBILLCODE, L.BILLTYPE, L.GETEDMONEY, L.GETNOTE, %1, %1, %1, %1, %1 "
                            "FROM SKFKBILL_2 L WHERE L.BILLCODE = ? AND (L.BILLTYPE IS NULL OR L.BILLTYPE NOT IN (%2))")
                 .arg(none, marks.join(QStringLiteral(", ")));
    // The last part binds the code first and then one text per mark, in the order of settles.
    values << code;
    for (const SettledKind &k : m_settlement.settles)
        values << k.text;
    // The outer ORDER BY restores line order across all parts.
    return Sql::fetch(
        database(), QStringLiteral("SELECT * FROM (%1) K ORDER BY K.SH").arg(parts.join(QStringLiteral(" UNION ALL "))),
        values);
}

DataSet SettlementStore::openDocuments(const QString &partnerCode, const QDate &from, const QDate &to)
{
    // This reads settles[0] as the trade kind and settles[1] as its return, so settles needs at
    // least two entries. The opening part uses openingType, not a settles entry.
    const SettledKind &trade = m_settlement.settles[0];
    const SettledKind &back = m_settlement.settles[1];
    // The same text serves trade and return through the two %1 slots. Only approved rows with
    // ISOVER false are offered. Unlike lines(), return figures stay as stored, not negated.
    const QString tradeRows = QStringLiteral(
        "SELECT BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, BILLMONEY, COALESCE(YHMONEY, 0) AS YHMONEY, "
        "COALESCE(YSMONEY, 0) AS YSMONEY, COALESCE(GETEDMONEY, 0) AS GETEDMONEY, "
        "COALESCE(YSMONEY, 0) - COALESCE(GETEDMONEY, 0) AS NOMONEY FROM BUSBILL "
        "WHERE ISSH = TRUE AND ISOVER = FALSE AND BILLTYPE = ? AND DDATE BETWEEN ? AND ? AND CUSCODE = ?");
    // Opening balances are not filtered on ISSH or ISOVER; they stay offered while BILLMONEY
    // differs from the settled amount.
    const QString openingRows = QStringLiteral(
        "SELECT BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, BILLMONEY, CAST(0 AS NUMERIC(18,4)) AS YHMONEY, "
        "BILLMONEY AS YSMONEY, COALESCE(GETEDMONEY, 0) AS GETEDMONEY, BILLMONEY - COALESCE(GETEDMONEY, 0) AS NOMONEY "
        "FROM INITMONEY WHERE BILLMONEY <> COALESCE(GETEDMONEY, 0) AND BILLTYPE = ? AND DDATE BETWEEN ? AND ? "
        "AND CUSCODE = ?");
    const QString partner = partnerCode.trimmed();
    // Twelve values in blocks of four (type, from, to, partner), in the order trade, return,
    // opening.
    return Sql::fetch(database(),
                      QStringLiteral("SELECT * FROM (%1 UNION ALL %1 UNION ALL %2) K ORDER BY K.DDATE, K.BILLCODE")
                          .arg(tradeRows, openingRows),
                      {trade.billType, from, to, partner, back.billType, from, to, partner, m_settlement.openingType,
                       from, to, partner});
}

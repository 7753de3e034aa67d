/*
 * Keeps per-goods stock movement totals in two tables. MOVEMENT_KEYS gives an integer ID to each
 * warehouse, goods code and six goods texts; MOVEMENT_TOTALS holds quantity, amount and line count
 * per span, date, key, document kind and stock side. post adds or subtracts one document's lines
 * inside the caller's transaction, writing a month row and a day row in one MERGE. rebuild empties
 * both tables and recomputes them from the approved documents of every stock kind. ensure creates
 * the tables when missing and rebuilds when totals are empty while approved stock documents exist.
 */
#include "documents/MovementTotals.h"

#include "core/DbDecimal.h"
#include "core/DbTransaction.h"
#include "core/SqlError.h"
#include "core/SqlStatement.h"
#include "documents/BillKind.h"

#include <QHash>

#include <array>

namespace {

constexpr int kTexts = 6;
// Caps the IN list of one key read. Example: 1200 distinct codes are read as 500, 500 and 200.
constexpr int kCodesPerRead = 500;
// The goods texts in the order MOVEMENT_KEYS keeps them.
const std::array<QString, kTexts> kTextColumns = {QStringLiteral("SPNAME"),  QStringLiteral("SPKG"),
                                                   QStringLiteral("SPDW"),    QStringLiteral("SPCOLOR"),
                                                   QStringLiteral("SPPINPAI"), QStringLiteral("SPSN")};

// A text as the database compares it: trailing blanks do not count.
QString compared(const QString &text)
{
    // Only trailing spaces are stripped. Example: "A  " compares equal to "A"; leading spaces and
    // tabs still count.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

std::array<QString, kTexts> textsOf(const StockLine &line)
{
    // The same order as kTextColumns and the key insert's columns: name, SPKG, SPDW, color,
    // SPPINPAI, SPSN.
    return {line.spName, line.spKg, line.spDw, line.spColor, line.spPinpai, line.spSn};
}

// The goods code and texts as one key, compared as the database compares them.
QString textsKey(const QString &code, const std::array<QString, kTexts> &texts)
{
    // A NUL separates the parts, so code "AB" with an empty name and code "A" with name "B" give
    // different keys.
    QString key = compared(code);
    for (const QString &text : texts)
        key += QChar(0) + compared(text);
    return key;
}

QDate monthOf(const QDate &day)
{
    // Example: day 17 of a month maps to day 1 of the same month; post uses it for the month row's
    // date.
    return QDate(day.year(), day.month(), 1);
}

// One month row and one day row: the source names the span of each.
QString mergeSource(char span)
{
    // Only the span letter is put into the text; the other seven values are bound. The casts give
    // the parameters their types in the derived table.
    return QStringLiteral("SELECT CAST('%1' AS CHAR(1)) AS SPAN, CAST(? AS DATE) AS DDATE, CAST(? AS INTEGER) AS KEYID, "
                          "CAST(? AS VARCHAR(10)) AS KIND, CAST(? AS SMALLINT) AS SIDE, CAST(? AS NUMERIC(18,4)) AS QTY, "
                          "CAST(? AS NUMERIC(18,4)) AS MONEY, CAST(? AS INTEGER) AS LINES FROM RDB$DATABASE")
        .arg(QLatin1Char(span));
}

// Both source rows match on the full primary key. A row whose three sums would all become zero is
// deleted. Example: stored 2 lines, 5 qty, 50 money plus an un-posting of -2, -5, -50 removes it;
// if only the line count reached zero, the row would be updated instead.
const QString kMerge =
    QStringLiteral("MERGE INTO MOVEMENT_TOTALS t USING (") + mergeSource(MovementTotals::kMonth) +
    QStringLiteral(" UNION ALL ") + mergeSource(MovementTotals::kDay) + QStringLiteral(") s ") +
    QStringLiteral(
        "ON t.SPAN = s.SPAN AND t.DDATE = s.DDATE AND t.KEYID = s.KEYID AND t.KIND = s.KIND AND t.SIDE = s.SIDE "
        // A total no approved line stands behind any more is gone, as if never written.
        "WHEN MATCHED AND t.LINES + s.LINES = 0 AND t.QTY + s.QTY = 0 AND t.MONEY + s.MONEY = 0 THEN DELETE "
        "WHEN MATCHED THEN UPDATE SET QTY = t.QTY + s.QTY, MONEY = t.MONEY + s.MONEY, LINES = t.LINES + s.LINES "
        "WHEN NOT MATCHED THEN INSERT (SPAN, DDATE, KEYID, KIND, SIDE, QTY, MONEY, LINES) "
        "VALUES (s.SPAN, s.DDATE, s.KEYID, s.KIND, s.SIDE, s.QTY, s.MONEY, s.LINES)");

// Shared prefix, completed by a VALUES list in post and by SELECTs in rebuild.
const QString kInsertKey = QStringLiteral(
    "INSERT INTO MOVEMENT_KEYS (ID, CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPPINPAI, SPSN) ");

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

// How the rows one stock side of a kind moves are read from its tables: the goods alias (the
// lines b, or the header a for its product), the warehouse expression and the FROM clause.
struct SideSource {
    QString goods;
    QString warehouse;
    QString from;
    // Amount expression: the goods alias's SPMONEY, or the literal 0 for lines that have no
    // amount.
    QString amount;
};

SideSource sourceOf(const BillKind &kind, const StockSideColumns &side)
{
    SideSource s;
    // A Product side reads its single goods item from the header a, so no lines join is added.
    const bool product = side.goods == StockGoods::Product;
    s.goods = product ? QStringLiteral("a") : QStringLiteral("b");
    s.warehouse = (side.goods == StockGoods::LinesOwnWarehouse ? QStringLiteral("b.") : QStringLiteral("a.")) +
                  Sql::identifier(side.warehouseColumn);
    s.from = QStringLiteral(" FROM ") + Sql::identifier(kind.headerTable) + QStringLiteral(" a");
    if (!product)
        s.from += QStringLiteral(" JOIN ") + Sql::identifier(kind.linesTable) + QStringLiteral(" b ON b.BILLCODE = a.BILLCODE");
    // The approval posts the product's amount from its header, the lines' only where they have one.
    s.amount = product || kind.linesHaveAmount ? s.goods + QStringLiteral(".SPMONEY") : QStringLiteral("0");
    return s;
}

} // namespace

// The kinds rebuild recomputes and ensure checks for approved documents, built once on first use.
const QList<const BillKind *> &MovementTotals::stockKinds()
{
    static const QList<const BillKind *> kinds = {
        &BillKind::purchaseReceipt(), &BillKind::purchaseReturn(),  &BillKind::salesDelivery(),
        &BillKind::salesReturn(),     &BillKind::materialIssue(),   &BillKind::materialReturn(),
        &BillKind::productionReceipt(), &BillKind::warehouseTransfer(), &BillKind::assembly(),
        &BillKind::disassembly(),     &BillKind::otherReceipt(),    &BillKind::otherIssue(),
        &BillKind::stockTake()};
    return kinds;
}

void MovementTotals::post(const BillKind &kind, int side, const QString &warehouse, const QDate &day,
                          const QList<StockLine> &lines, int sign)
{
    // Keys and totals must change in the caller's transaction, so a failed approval also undoes
    // them.
    DbTransaction::require(m_db, "MovementTotals::post");
    if (lines.isEmpty())
        return;

    // The keys of the warehouse and the texts the lines carry, each found in MOVEMENT_KEYS (the
    // lowest ID where two clients wrote the same key at once) or added.
    const QString place = compared(warehouse);
    QHash<QString, int> keyIds;
    QStringList codes;
    // Codes are made distinct as given, untrimmed, only to keep the IN lists short.
    for (const StockLine &line : lines)
        if (!codes.contains(line.spCode))
            codes << line.spCode;
    for (qsizetype from = 0; from < codes.size(); from += kCodesPerRead) {
        const QStringList part = codes.mid(from, kCodesPerRead);
        SqlStatement known(m_db, QStringLiteral("SELECT ID, CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPPINPAI, SPSN "
                                                "FROM MOVEMENT_KEYS WHERE SPCODE IN (%1) ORDER BY ID")
                                     .arg(Sql::marks(int(part.size()))));
        known.exec(QVariantList(part.cbegin(), part.cend()));
        while (known.next()) {
            // Keys of other warehouses are skipped here, compared without trailing spaces, because
            // the read filters only by code.
            if (compared(known.value(1).toString()) != place)
                continue;
            std::array<QString, kTexts> texts;
            for (int i = 0; i < kTexts; ++i)
                texts[i] = known.value(3 + i).toString();
            const QString key = textsKey(known.value(2).toString(), texts);
            // Rows come ordered by ID, so the first key seen, the lowest ID, wins for duplicates.
            if (!keyIds.contains(key))
                keyIds.insert(key, known.value(0).toInt());
        }
    }

    // The lines summed per key, in the order they first come.
    struct Sum {
        Decimal qty;
        Decimal money;
        int lines = 0;
    };
    QHash<int, Sum> sums;
    QList<int> order;
    for (const StockLine &line : lines) {
        const std::array<QString, kTexts> texts = textsOf(line);
        const QString key = textsKey(line.spCode, texts);
        auto id = keyIds.constFind(key);
        if (id == keyIds.constEnd()) {
            // An unknown key gets its ID from the sequence and is stored with the warehouse as
            // given. Later lines with the same key reuse it through keyIds.
            const int newId = Sql::scalar(m_db, QStringLiteral("SELECT NEXT VALUE FOR GEN_MOVEMENT_KEYS FROM RDB$DATABASE")).toInt();
            QVariantList values{newId, warehouse, line.spCode};
            for (const QString &text : texts)
                values << text;
            Sql::change(m_db, kInsertKey + QStringLiteral("VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"), values);
            id = keyIds.insert(key, newId);
        }
        Sum &sum = sums[*id];
        // A key's first line records its place, so merges run in the order keys first appear.
        if (sum.lines == 0)
            order << *id;
        sum.qty += line.qty;
        sum.money += line.amount;
        ++sum.lines;
    }

    // Prepared once and executed once per key.
    SqlStatement merge(m_db, kMerge);
    const QVariant kindCode = kind.code;
    for (int id : order) {
        const Sum &sum = sums.value(id);
        // Only a negative sign negates; zero or positive posts as is. Example: key 7 with 3 lines,
        // qty 5, money 50 and sign -1 merges -5, -50 and -3 into both its month row and its day
        // row.
        const Decimal qty = sign < 0 ? -sum.qty : sum.qty;
        const Decimal money = sign < 0 ? -sum.money : sum.money;
        const int count = sign < 0 ? -sum.lines : sum.lines;
        QVariantList values;
        // Month values first, then day values, matching the two rows of the UNION in kMerge.
        for (const QDate &date : {monthOf(day), day})
            values << date << id << kindCode << side << DbDecimal::toDb(qty) << DbDecimal::toDb(money) << count;
        merge.exec(values);
    }
}

void MovementTotals::rebuild()
{
    // Everything runs in one transaction, so a failed rebuild leaves the old totals.
    DbTransaction::run(m_db, [&] {
        Sql::change(m_db, QStringLiteral("DELETE FROM MOVEMENT_TOTALS"));
        Sql::change(m_db, QStringLiteral("DELETE FROM MOVEMENT_KEYS"));
        // Most lines carry their goods' texts: a key for every stock row with those comes first.
        Sql::change(m_db, kInsertKey + QStringLiteral("SELECT NEXT VALUE FOR GEN_MOVEMENT_KEYS, s.CKNAME, z.SPCODE, "
                                                      "COALESCE(z.SPNAME, ''), COALESCE(z.SPKG, ''), COALESCE(z.SPDW, ''), "
                                                      "COALESCE(z.SPCOLOR, ''), COALESCE(z.SPPINPAI, ''), COALESCE(z.SPSN, '') "
                                                      "FROM STOCKINFO s JOIN ZLSPINFO z ON z.SPCODE = s.SPCODE"));
        for (const BillKind *kind : stockKinds()) {
            for (int i = 0; i < kind->stockSides.size(); ++i) {
                const SideSource s = sourceOf(*kind, kind->stockSides[i]);
                // Only approved headers count; kinds sharing a table are told apart by a bound
                // BILLTYPE.
                QString approved = QStringLiteral(" WHERE a.ISSH = TRUE");
                QVariantList type;
                if (!kind->billType.isEmpty()) {
                    approved += QStringLiteral(" AND a.BILLTYPE = ?");
                    type << kind->billType;
                }
                const QString place = QStringLiteral("TRIM(%1)").arg(s.warehouse);
                const QString code = QStringLiteral("COALESCE(%1.SPCODE, '')").arg(s.goods);
                QStringList texts{place + QStringLiteral(" AS CKNAME"), code + QStringLiteral(" AS SPCODE")};
                QStringList same{QStringLiteral("k.SPCODE = ") + code, QStringLiteral("k.CKNAME = ") + place};
                for (const QString &column : kTextColumns) {
                    texts << QStringLiteral("COALESCE(%1.%2, '') AS %2").arg(s.goods, column);
                    same << QStringLiteral("k.%2 = COALESCE(%1.%2, '')").arg(s.goods, column);
                }
                const QString sameKey = same.join(QStringLiteral(" AND "));
                // The other keys the side's lines have, once each.
                Sql::change(m_db, kInsertKey + QStringLiteral("SELECT NEXT VALUE FOR GEN_MOVEMENT_KEYS, d.* FROM (SELECT "
                                                              "DISTINCT %1%2%3 AND NOT EXISTS (SELECT 1 FROM "
                                                              "MOVEMENT_KEYS k WHERE %4)) d")
                                                   .arg(texts.join(QStringLiteral(", ")), s.from, approved, sameKey),
                            type);
                // The day totals; the months' are summed from them below.
                Sql::change(m_db,
                            QStringLiteral("INSERT INTO MOVEMENT_TOTALS (SPAN, DDATE, KEYID, KIND, SIDE, QTY, MONEY, LINES) "
                                           "SELECT 'D', r.DDATE, r.KEYID, ?, ?, SUM(r.Q), SUM(r.M), COUNT(*) FROM (SELECT "
                                           "a.DDATE, (SELECT MIN(k.ID) FROM MOVEMENT_KEYS k WHERE %1) AS KEYID, "
                                           "COALESCE(%2.SPQTY, 0) AS Q, COALESCE(%3, 0) AS M%4%5) r GROUP BY r.DDATE, r.KEYID")
                                .arg(sameKey, s.goods, s.amount, s.from, approved),
                            QVariantList{kind->code, i} + type);
            }
        }
        // Subtracting the day of month minus one gives the first of the month: day 17 moves back
        // 16 days to day 1. Month rows are summed from the day rows just written.
        Sql::change(m_db, QStringLiteral("INSERT INTO MOVEMENT_TOTALS (SPAN, DDATE, KEYID, KIND, SIDE, QTY, MONEY, LINES) "
                                         "SELECT 'M', r.FIRSTDAY, r.KEYID, r.KIND, r.SIDE, SUM(r.QTY), SUM(r.MONEY), "
                                         "SUM(r.LINES) FROM (SELECT DATEADD(1 - EXTRACT(DAY FROM DDATE) DAY TO DDATE) AS "
                                         "FIRSTDAY, KEYID, KIND, SIDE, QTY, MONEY, LINES FROM MOVEMENT_TOTALS WHERE SPAN = 'D') r "
                                         "GROUP BY r.FIRSTDAY, r.KEYID, r.KIND, r.SIDE"));
    });
}

bool MovementTotals::tablesExist()
{
    // Only MOVEMENT_TOTALS is looked up; the keys table and sequence are taken to come with it.
    return Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MOVEMENT_TOTALS'"))
               .toInt() > 0;
}

void MovementTotals::ensure()
{
    if (!tablesExist()) {
        // Definitions take effect when committed; a client that met another one creating them at
        // the same moment finds them made.
        try {
            DbTransaction::run(m_db, [&] {
                for (const QString &definition : kDefinitions)
                    SqlStatement(m_db, definition).exec();
            });
        } catch (const SqlError &) {
            // The error is rethrown only when the tables are still missing, such as a failure that
            // another client's creation does not explain.
            if (!tablesExist())
                throw;
        }
    }
    // No totals while approved documents moved stock: the tables are new, or a build before was
    // cut short.
    if (!Sql::fetch(m_db, QStringLiteral("SELECT FIRST 1 KEYID FROM MOVEMENT_TOTALS")).isEmpty())
        return;
    // The first kind found with an approved document triggers a single rebuild; with none, the
    // totals stay empty.
    for (const BillKind *kind : stockKinds()) {
        QString sql = QStringLiteral("SELECT FIRST 1 BILLCODE FROM %1 WHERE ISSH = TRUE").arg(Sql::identifier(kind->headerTable));
        QVariantList type;
        if (!kind->billType.isEmpty()) {
            sql += QStringLiteral(" AND BILLTYPE = ?");
            type << kind->billType;
        }
        if (!Sql::fetch(m_db, sql, type).isEmpty()) {
            rebuild();
            return;
        }
    }
}

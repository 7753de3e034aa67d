#include "engine/documents/MovementTotals.h"
#include "engine/core/DataClearing.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/Decimal.h"
#include "engine/core/MovementTotalsState.h"
#include "engine/core/PagedQuery.h"
#include "engine/core/SqlToolStore.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillKind.h"
#include "engine/masterdata/MasterRecord.h"
#include "engine/reports/BillStatistics.h"
#include "engine/reports/SalesReports.h"
#include "engine/reports/StockMovements.h"
#include "support/ReportFixture.h"
#include "support/TwoClients.h"

#include <QMap>
#include <QSet>

#include <random>

// The movement totals the approvals keep, against the approved lines they sum: after any sequence
// of approvals, un-approvals, edits and deletions (two clients at once included) they are what a
// computation from the documents gives, and the in/out summary read from them is the ledger's
// lines summed.

namespace {

// What a total is kept for, by names rather than by key numbers.
using TotalKey = QString;
struct Figures {
    Decimal qty;
    Decimal money;
    qint64 lines = 0;
    bool operator==(const Figures &) const = default;
};

QString trimmedEnd(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

std::ostream &operator<<(std::ostream &out, const Figures &f)
{
    return out << f.qty.toString().toStdString() << "/" << f.money.toString().toStdString() << "/" << f.lines;
}

class MovementTotalsTest : public ReportFixture {
protected:
    // Every total by span, day, warehouse, goods code and texts, kind and side.
    QMap<TotalKey, Figures> totals()
    {
        const DataSet rows = dm().query(QStringLiteral(
            "SELECT t.SPAN, t.DDATE, k.CKNAME, k.SPCODE, k.SPNAME, k.SPKG, k.SPDW, k.SPCOLOR, k.SPPINPAI, k.SPSN, t.KIND, "
            "t.SIDE, t.QTY, t.MONEY, t.LINES FROM MOVEMENT_TOTALS t JOIN MOVEMENT_KEYS k ON k.ID = t.KEYID"));
        QMap<TotalKey, Figures> held;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList key;
            for (int c = 0; c < 12; ++c)
                key << trimmedEnd(rows.value(r, c).toString());
            Figures &f = held[key.join(QLatin1Char('|'))];
            f.qty += DbDecimal::fromDb(rows.value(r, 12));
            f.money += DbDecimal::fromDb(rows.value(r, 13));
            f.lines += rows.value(r, 14).toLongLong();
        }
        // Two keys of one name (two clients adding it at once) sum as one.
        for (auto it = held.begin(); it != held.end();)
            it = it.value() == Figures() ? held.erase(it) : std::next(it);
        return held;
    }

    // The totals as kept, then as computed again from the approved documents: they must agree.
    void expectTotalsAreTheApprovedLines(const char *when)
    {
        const QMap<TotalKey, Figures> kept = totals();
        MovementTotals(dm().database()).rebuild();
        const QMap<TotalKey, Figures> computed = totals();
        EXPECT_FALSE(computed.isEmpty()) << when;
        EXPECT_EQ(kept, computed) << when;
    }

    // The documents of every kind that moves stock: kind and number.
    QList<QPair<const BillKind *, QString>> stockDocuments()
    {
        QList<QPair<const BillKind *, QString>> documents;
        for (const BillKind *kind : MovementTotals::stockKinds()) {
            QString sql = QStringLiteral("SELECT BILLCODE FROM %1").arg(kind->headerTable);
            QVariantList type;
            if (!kind->billType.isEmpty()) {
                sql += QStringLiteral(" WHERE BILLTYPE = ?");
                type << kind->billType;
            }
            const DataSet rows = dm().query(sql + QStringLiteral(" ORDER BY BILLCODE"), type);
            for (int r = 0; r < rows.rowCount(); ++r)
                documents << qMakePair(kind, rows.value(r, 0).toString());
        }
        return documents;
    }

    bool isApproved(const BillKind &kind, const QString &code)
    {
        const DataSet rows =
            dm().query(QStringLiteral("SELECT ISSH FROM %1 WHERE BILLCODE = ?").arg(kind.headerTable), {code});
        return !rows.isEmpty() && rows.value(0, 0).toBool(); // a deleted one is not
    }

    // Approves or un-approves the document on the connection; a refusal leaves it as it was.
    static void toggle(const BillKind &kind, const QString &code, bool approved, const QSqlDatabase &db)
    {
        try {
            if (approved)
                BillApproval(kind, db).unapprove(code, QStringLiteral("admin"));
            else
                BillApproval(kind, db).approve(code, QStringLiteral("admin"), true);
        } catch (const BillError &) {
        }
    }
    void toggle(const BillKind &kind, const QString &code)
    {
        toggle(kind, code, isApproved(kind, code), dm().database());
    }

    // Sums per warehouse, goods code and movement over the days, as the in/out summary shows them
    // and as the stock ledger's approved lines add up.
    QMap<QString, Decimal> summarySums(const DatePeriod &days)
    {
        QMap<QString, Decimal> sums;
        const DataSet rows = StockMovements::summary(dm(), days, {});
        for (int r = 0; r < rows.rowCount(); ++r)
            for (const StockMovement &m : StockMovement::all()) {
                const Decimal qty = DbDecimal::fromDb(rows.value(r, m.sumName + QStringLiteral("QTY")));
                if (qty != Decimal())
                    sums[trimmedEnd(rows.value(r, QStringLiteral("CKNAME")).toString()) + QLatin1Char('|') +
                         rows.value(r, QStringLiteral("SPCODE")).toString() + QLatin1Char('|') + m.sumName] += qty;
            }
        return sums;
    }
    QMap<QString, Decimal> ledgerSums(const DatePeriod &days)
    {
        QMap<QString, Decimal> sums;
        const auto pages = StockMovements::ledgerPages(MovementLedger::Stock, days, true, {});
        const DataSet rows = pages->read(dm(), pages->all(), false);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const StockMovement &m = StockMovement::all().at(rows.value(r, QStringLiteral("MOVE")).toInt() - 1);
            // The ledger signs what leaves; the summary shows each movement's own quantity.
            const Decimal qty = DbDecimal::fromDb(rows.value(r, QStringLiteral("SPQTY")));
            if (qty != Decimal())
                sums[trimmedEnd(rows.value(r, QStringLiteral("CKNAME")).toString()) + QLatin1Char('|') +
                     rows.value(r, QStringLiteral("SPCODE")).toString() + QLatin1Char('|') + m.sumName] +=
                    m.sign() > 0 ? qty : -qty;
        }
        for (auto it = sums.begin(); it != sums.end();)
            it = it.value() == Decimal() ? sums.erase(it) : std::next(it);
        return sums;
    }
};

TEST_F(MovementTotalsTest, ApprovalsUnapprovalsEditsAndDeletionsOfEveryKindKeepTheTotalsTheApprovedLines)
{
    expectTotalsAreTheApprovedLines("as the fixture approved them");
    const QList<QPair<const BillKind *, QString>> documents = stockDocuments();
    ASSERT_GE(documents.size(), 26);
    std::mt19937 random(20241213);
    auto pick = [&] { return documents.at(int(random() % documents.size())); };
    for (int step = 1; step <= 60; ++step) {
        const auto [kind, code] = pick();
        if (!isApproved(*kind, code)) {
            switch (random() % 5) {
            case 0: // saved again with more of each goods, on another day
                execSql(QStringLiteral("UPDATE %1 SET SPQTY = SPQTY + 1 WHERE BILLCODE = ?").arg(kind->linesTable),
                        {code});
                execSql(QStringLiteral("UPDATE %1 SET DDATE = ? WHERE BILLCODE = ?").arg(kind->headerTable),
                        {QDate(2024, 4, 1).addDays(int(random() % 90)), code});
                break;
            case 1: // its lines carry other goods texts
                execSql(QStringLiteral("UPDATE %1 SET SPNAME = COALESCE(SPNAME, '') || ? WHERE BILLCODE = ?")
                            .arg(kind->linesTable),
                        {QStringLiteral("*%1").arg(step % 3), code});
                break;
            case 2: // a goods item renamed meanwhile
                execSql(QStringLiteral("UPDATE ZLSPINFO SET SPNAME = ? WHERE SPCODE = 'G2'"), {u("新名%1").arg(step)});
                break;
            default:
                break;
            }
        }
        toggle(*kind, code);
        if (step % 15 == 0)
            expectTotalsAreTheApprovedLines(QStringLiteral("after step %1").arg(step).toUtf8().constData());
    }

    // An unapproved document deleted, and the goods item the fixture's documents name last deleted.
    for (const auto &[kind, code] : documents)
        if (!isApproved(*kind, code)) {
            execSql(QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?").arg(kind->linesTable), {code});
            execSql(QStringLiteral("DELETE FROM %1 WHERE BILLCODE = ?").arg(kind->headerTable), {code});
            break;
        }
    execSql(QStringLiteral("DELETE FROM ZLSPINFO WHERE SPCODE = 'G3'"));
    for (int step = 0; step < 6; ++step) {
        const auto [kind, code] = pick();
        toggle(*kind, code);
    }
    expectTotalsAreTheApprovedLines("after deletions");

    // A goods code and a warehouse renamed everywhere, then every other approved document
    // un-approved.
    DbTransaction::run(dm().database(), [&] {
        MasterRecord::goods().renameEverywhere(dm(), QStringLiteral("G1"), QStringLiteral("G1N"),
                                               QStringLiteral("gone"));
        MasterRecord::warehouse().renameEverywhere(dm(), u("总仓"), u("主仓"), QStringLiteral("gone"));
    });
    bool other = false;
    for (const auto &[kind, code] : documents) {
        if (!isApproved(*kind, code))
            continue;
        other = !other;
        if (other)
            toggle(*kind, code);
    }
    expectTotalsAreTheApprovedLines("after renaming");

    // Two clients at once, each approving or un-approving documents that move the same goods in
    // the same warehouses.
    for (int round = 0; round < 4; ++round) {
        const auto first = pick();
        auto second = pick();
        while (second == first)
            second = pick();
        const bool approved[2] = {isApproved(*first.first, first.second), isApproved(*second.first, second.second)};
        const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
            const auto &[kind, code] = client == 0 ? first : second;
            toggle(*kind, code, approved[client], db);
        });
        for (const ClientOutcome &o : outcomes)
            EXPECT_TRUE(o.succeeded) << o.error.toStdString();
    }
    expectTotalsAreTheApprovedLines("after two clients");
}

TEST_F(MovementTotalsTest, SummaryOfPeriodsInsideAndAcrossMonthsIsTheLedgersApprovedLines)
{
    // Movements before, inside and after May, on the first and last days of months and years.
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH7"), QDate(2024, 4, 20), true,
                tradeHeader("K2", "张三", "总仓"), {line("G1"), line("G2"), line("G3")});
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH8"), QDate(2024, 4, 30), true,
                tradeHeader("K2", "张三", "分仓"), {line("G2")});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS7"), QDate(2024, 6, 30), true,
                tradeHeader("K1", "张三", "总仓"), {line("G2")});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS8"), QDate(2024, 7, 1), true,
                tradeHeader("K1", "张三", "分仓"), {line("G2")});
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH9"), QDate(2023, 12, 31), true,
                tradeHeader("K2", "张三", "分仓"), {line("G1")});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2025, 1, 1), true,
                tradeHeader("K1", "张三", "分仓"), {line("G1")});
    const QList<DatePeriod> periods = {
        {QDate(2024, 5, 1), QDate(2024, 5, 31)},   // one whole month
        {QDate(2024, 5, 10), QDate(2024, 5, 20)},  // days inside a month
        {QDate(2024, 4, 25), QDate(2024, 6, 10)},  // days, a month, days
        {QDate(2024, 4, 30), QDate(2024, 7, 1)},   // a month's last day to the next one's first
        {QDate(2024, 4, 1), QDate(2024, 6, 30)},   // whole months
        {QDate(2024, 5, 12), QDate(2024, 5, 12)},  // one day
        {QDate(2024, 1, 1), QDate(2024, 12, 31)},  // one whole year
        {QDate(2023, 12, 31), QDate(2025, 1, 1)},  // a day, a year, a day
        {QDate(2023, 11, 15), QDate(2025, 2, 10)}, // days, a month, a year, a month, days
        {QDate(2000, 1, 1), QDate(2099, 12, 31)},  // all time
        {QDate(2024, 6, 2), QDate(2024, 6, 29)},   // nothing moved
    };
    for (const DatePeriod &days : periods) {
        SCOPED_TRACE(days.begin.toString(Qt::ISODate).toStdString() + " .. " +
                     days.end.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(summarySums(days), ledgerSums(days));
    }
    EXPECT_TRUE(summarySums(periods.last()).isEmpty());
}

// Every row as text, its sums as exact numbers.
QStringList rowTexts(const DataSet &rows)
{
    QStringList texts;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QString name = rows.columns().at(c);
            const bool sum = name.endsWith(QLatin1String("QTY")) || name.endsWith(QLatin1String("MONEY"));
            row << (sum ? DbDecimal::fromDb(rows.value(r, c)).toString() : trimmedEnd(rows.value(r, c).toString()));
        }
        texts << row.join(QLatin1Char('|'));
    }
    return texts;
}

TEST_F(MovementTotalsTest, SalesAndStatisticsPerGoodsReadFromTheTotalsAreTheirLinesSummed)
{
    // Deliveries and returns on month and year edges, approved and not, with amounts; a goods
    // item renamed between two deliveries.
    const auto priced = [](const char *goods, int money) { return line(goods, {{QStringLiteral("SPMONEY"), money}}); };
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS7"), QDate(2023, 12, 31), true,
                tradeHeader("K1", "张三", "总仓"), {priced("G1", 11), priced("G2", 12)});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS8"), QDate(2024, 4, 30), false,
                tradeHeader("K2", "李四", "分仓"), {priced("G1", 13)});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2024, 6, 1), true,
                tradeHeader("K2", "李四", "分仓"), {priced("G2", 14), priced("G3", 15)});
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPNAME = ? WHERE SPCODE = 'G2'"), {u("新名")});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS10"), QDate(2024, 6, 1), true,
                tradeHeader("K1", "张三", "总仓"), {priced("G2", 16)});
    addDocument(BillKind::salesReturn(), QStringLiteral("XT7"), QDate(2025, 1, 1), true,
                tradeHeader("K1", "张三", "总仓"), {priced("G2", 17)});
    addDocument(BillKind::salesReturn(), QStringLiteral("XT8"), QDate(2025, 1, 2), false,
                tradeHeader("K1", "张三", "总仓"), {priced("G1", 18)});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS11"), QDate(2025, 1, 1), true,
                tradeHeader("K1", "张三", "分仓"), {priced("G1", 19)});

    // A condition that holds for every line makes a report read its lines alone.
    const SqlWhere everyLine(QStringLiteral("1 = 1"));
    const QList<DatePeriod> periods = {
        {QDate(2024, 5, 1), QDate(2024, 6, 30)},   // whole months
        {QDate(2024, 4, 30), QDate(2024, 6, 1)},   // a month's last day to the next one's first
        {QDate(2023, 12, 31), QDate(2025, 1, 1)},  // a day, a year, a day
        {QDate(2023, 11, 15), QDate(2025, 2, 10)}, // days, a month, a year, a month, days
        {QDate(2016, 1, 1), QDate(2025, 12, 31)},  // ten years
        {QDate(2024, 7, 1), QDate(2024, 12, 31)},  // nothing sold
    };
    for (const DatePeriod &days : periods) {
        SCOPED_TRACE(days.begin.toString(Qt::ISODate).toStdString() + " .. " +
                     days.end.toString(Qt::ISODate).toStdString());
        for (SalePeriod period : {SalePeriod::Day, SalePeriod::Month, SalePeriod::Year}) {
            SCOPED_TRACE(int(period));
            EXPECT_EQ(rowTexts(SalesReports::byGoods(dm(), period, days, {}, {})),
                      rowTexts(SalesReports::byGoods(dm(), period, days, {}, everyLine)));
        }
        for (std::optional<bool> approved :
             {std::optional<bool>(), std::optional<bool>(true), std::optional<bool>(false)}) {
            SCOPED_TRACE(approved ? (*approved ? "approved" : "unapproved") : "every state");
            BillStatistics::Query query;
            query.sides = {{&BillKind::salesDelivery()}, {&BillKind::salesReturn()}};
            query.days = days;
            query.approved = approved;
            const DataSet fromTotals = BillStatistics::rows(dm(), query);
            query.lines = everyLine;
            EXPECT_EQ(rowTexts(fromTotals), rowTexts(BillStatistics::rows(dm(), query)));
        }
    }
    // The renamed goods item shows under both names; the unapproved delivery counts in the sales.
    const QStringList tenYears = rowTexts(SalesReports::byGoods(dm(), SalePeriod::Year, periods[4], {}, {}));
    EXPECT_TRUE(tenYears.filter(u("新名")).size() >= 1) << tenYears.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tenYears.filter(QStringLiteral("2024|G1|")).size() == 1)
        << tenYears.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MovementTotalsTest, AnAccountSetMadeBeforeTheTotalsGetsThemOnceAndARebuildIsDecidedExplicitly)
{
    const QString definition = QStringLiteral(
        "SELECT TRIM(r.RDB$RELATION_NAME) || '.' || TRIM(r.RDB$FIELD_NAME) || ':' || f.RDB$FIELD_TYPE || '/' || "
        "COALESCE(f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_LENGTH) || '/' || COALESCE(f.RDB$FIELD_SCALE, 0) || '/' || "
        "COALESCE(r.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE "
        "WHERE r.RDB$RELATION_NAME IN ('MOVEMENT_TOTALS', 'MOVEMENT_KEYS', 'MOVEMENT_STATE') ORDER BY 1");
    auto definitions = [&] {
        QStringList list;
        const DataSet rows = dm().query(definition);
        for (int r = 0; r < rows.rowCount(); ++r)
            list << rows.value(r, 0).toString();
        const DataSet indexes = dm().query(QStringLiteral(
            "SELECT TRIM(i.RDB$INDEX_NAME) || ':' || TRIM(s.RDB$FIELD_NAME) FROM RDB$INDICES i JOIN RDB$INDEX_SEGMENTS s "
            "ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME WHERE i.RDB$RELATION_NAME IN ('MOVEMENT_TOTALS', 'MOVEMENT_KEYS', "
            "'MOVEMENT_STATE') ORDER BY i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION"));
        for (int r = 0; r < indexes.rowCount(); ++r)
            list << indexes.value(r, 0).toString();
        return list;
    };
    const QStringList madeNew = definitions();
    const QMap<TotalKey, Figures> kept = totals();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_FALSE(MovementTotalsState::rebuildRequired(dm().database()));

    for (const char *drop : {"DROP TABLE MOVEMENT_TOTALS", "DROP TABLE MOVEMENT_KEYS",
                             "DROP SEQUENCE GEN_MOVEMENT_KEYS", "DROP TABLE MOVEMENT_STATE"})
        execSql(QString::fromLatin1(drop));
    MovementTotals older(dm().database());
    ASSERT_FALSE(older.tablesExist());
    older.ensure();
    EXPECT_EQ(definitions(), madeNew);
    EXPECT_EQ(totals(), kept);
    EXPECT_FALSE(MovementTotalsState::rebuildRequired(dm().database()));

    // Totals made before the state (perhaps emptied by a clearing that trusted the next reader)
    // are computed again once.
    execSql(QStringLiteral("DROP TABLE MOVEMENT_STATE"));
    execSql(QStringLiteral("DELETE FROM MOVEMENT_TOTALS"));
    older.ensure();
    EXPECT_EQ(totals(), kept);

    // Otherwise only a required rebuild computes them: not an empty table...
    execSql(QStringLiteral("UPDATE MOVEMENT_TOTALS SET QTY = QTY + 1 WHERE SPAN = 'D'"));
    const QMap<TotalKey, Figures> changed = totals();
    older.ensure();
    EXPECT_EQ(totals(), changed);

    // ...and a rebuild that never committed (the connection closed in the middle) leaves the
    // requirement for the next reader.
    DbTransaction::run(dm().database(), [&] { MovementTotalsState::requireRebuild(dm().database()); });
    {
        DbTransaction cut(dm().database());
        older.rebuild();
        cut.rollback();
    }
    EXPECT_EQ(totals(), changed);
    older.ensure();
    EXPECT_EQ(totals(), kept);
    EXPECT_FALSE(MovementTotalsState::rebuildRequired(dm().database()));
}

TEST_F(MovementTotalsTest, ClearingDocumentsLeavesTheTotalsOfWhatIsLeft)
{
    // The stock-takes emptied: the totals read next are those of the other documents.
    DataClearing(dm()).clear({QStringLiteral("PDBILL"), QStringLiteral("PDBILL_2")});
    const QMap<QString, Decimal> withoutStockTakes = summarySums({QDate(2000, 1, 1), QDate(2099, 12, 31)});
    EXPECT_EQ(withoutStockTakes, ledgerSums({QDate(2000, 1, 1), QDate(2099, 12, 31)}));
    for (auto it = withoutStockTakes.begin(); it != withoutStockTakes.end(); ++it)
        EXPECT_FALSE(it.key().endsWith(QLatin1String("|KCPD"))) << it.key().toStdString();
    expectTotalsAreTheApprovedLines("after the stock-takes were emptied");

    // Every business table emptied: nothing is summed.
    QStringList business;
    for (const DataClearing::Table &t : DataClearing::tables())
        if (t.business)
            business << QString::fromLatin1(t.name);
    DataClearing(dm()).clear(business);
    EXPECT_TRUE(summarySums({QDate(2000, 1, 1), QDate(2099, 12, 31)}).isEmpty());
    StockMovements::summary(dm(), {QDate(2000, 1, 1), QDate(2099, 12, 31)}, {});
    EXPECT_TRUE(totals().isEmpty());
}

TEST_F(MovementTotalsTest, TheTablesAClearingMarksAsMovingStockAreThoseOfTheKindsThatDo)
{
    QSet<QString> ofKinds;
    for (const BillKind *kind : MovementTotals::stockKinds())
        ofKinds << kind->headerTable.toUpper() << kind->linesTable.toUpper();
    QSet<QString> marked;
    for (const DataClearing::Table &t : DataClearing::tables())
        if (t.movesStock)
            marked << QString::fromLatin1(t.name).toUpper();
    EXPECT_EQ(marked, ofKinds);
}

// The reports read from the totals, against the same reports computed from the approved lines:
// the in/out summary against the stock ledger, and sales per goods by day, month and year.
class TotalsAfterDocumentChangesTest : public MovementTotalsTest {
protected:
    void expectReportsAreTheApprovedLines(const std::string &when)
    {
        SCOPED_TRACE(when);
        const DatePeriod allTime{QDate(2000, 1, 1), QDate(2099, 12, 31)};
        // The summary shows the stock rows there are (a clearing may have emptied them).
        QSet<QString> stockRows;
        const DataSet stock = dm().query(QStringLiteral("SELECT CKNAME, SPCODE FROM STOCKINFO"));
        for (int r = 0; r < stock.rowCount(); ++r)
            stockRows << trimmedEnd(stock.value(r, 0).toString()) + QLatin1Char('|') + stock.value(r, 1).toString();
        QStringList fromLines;
        const QMap<QString, Decimal> ledger = ledgerSums(allTime);
        for (auto it = ledger.begin(); it != ledger.end(); ++it)
            if (stockRows.contains(it.key().section(QLatin1Char('|'), 0, 1)))
                fromLines << it.key() + QLatin1Char('=') + it.value().toString();
        QStringList fromTotals;
        const QMap<QString, Decimal> summary = summarySums(allTime);
        for (auto it = summary.begin(); it != summary.end(); ++it)
            fromTotals << it.key() + QLatin1Char('=') + it.value().toString();
        EXPECT_EQ(fromTotals, fromLines);
        const SqlWhere everyLine(QStringLiteral("1 = 1"));
        for (SalePeriod period : {SalePeriod::Day, SalePeriod::Month, SalePeriod::Year}) {
            SCOPED_TRACE(int(period));
            EXPECT_EQ(rowTexts(SalesReports::byGoods(dm(), period, allTime, {}, {})),
                      rowTexts(SalesReports::byGoods(dm(), period, allTime, {}, everyLine)));
        }
    }

    // Approves every document not approved (or un-approves every approved one) that is left.
    void toggleEvery(bool approved)
    {
        for (const auto &[kind, code] : stockDocuments())
            if (isApproved(*kind, code) == approved)
                toggle(*kind, code, approved, dm().database());
    }
};

// One clearing choice: a table of the clearing window, or every business table at once.
class ClearingChoiceTest : public TotalsAfterDocumentChangesTest, public testing::WithParamInterface<QString> {
protected:
    void clearChoice()
    {
        QStringList names{GetParam()};
        if (GetParam() == QLatin1String("business")) {
            names.clear();
            for (const DataClearing::Table &t : DataClearing::tables())
                if (t.business)
                    names << QString::fromLatin1(t.name);
        }
        DataClearing(dm()).clear(names);
    }
};

TEST_P(ClearingChoiceTest, ReportsAreTheApprovedLinesWhateverFollowsTheClearing)
{
    // Approvals before any report has read the totals (a delivery of more of G1 first, so that
    // a total of a key and day the clearing left is added to).
    const QVariantMap header = tradeHeader("K1", "张三", "总仓");
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS20"), QDate(2024, 5, 2), false, header,
                {line("G1"), line("G1")});
    clearChoice();
    toggleEvery(false);
    expectReportsAreTheApprovedLines("approved first");

    clearChoice();
    expectReportsAreTheApprovedLines("read first");
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS21"), QDate(2024, 5, 3), false, header, {line("G2")});
    toggle(BillKind::salesDelivery(), QStringLiteral("XS21"));
    expectReportsAreTheApprovedLines("read, then approved");

    clearChoice();
    toggleEvery(true);
    expectReportsAreTheApprovedLines("un-approved first");
}

QStringList clearingChoices()
{
    QStringList choices{QStringLiteral("business")};
    for (const DataClearing::Table &t : DataClearing::tables())
        choices << QString::fromLatin1(t.name);
    return choices;
}

INSTANTIATE_TEST_SUITE_P(EveryChoice, ClearingChoiceTest, testing::ValuesIn(clearingChoices()),
                         [](const testing::TestParamInfo<QString> &info) { return info.param.toStdString(); });

TEST_F(TotalsAfterDocumentChangesTest, StatementsOfTheSqlToolThatChangeDocumentsAreSummedAgain)
{
    const QStringList statements = {
        QStringLiteral("UPDATE BUSBILL_2 SET SPQTY = SPQTY + 5, SPMONEY = SPMONEY + 50 WHERE BILLCODE = 'XS1'"),
        QStringLiteral("UPDATE BUSBILL SET DDATE = '2024-07-09' WHERE BILLCODE = 'JH1'"),
        QStringLiteral("UPDATE LRBILL SET ISSH = FALSE WHERE BILLCODE = 'LR1'"),
        QStringLiteral("DELETE FROM RKBILL_2 WHERE BILLCODE = 'RK1'"),
    };
    for (const QString &statement : statements) {
        EXPECT_GT(SqlToolStore(dm()).update(statement), 0) << statement.toStdString();
        expectReportsAreTheApprovedLines(statement.toStdString());
    }
    // An approval between the statement and the next report.
    SqlToolStore(dm()).update(QStringLiteral("UPDATE BUSBILL_2 SET SPQTY = 7 WHERE BILLCODE = 'XS3'"));
    toggleEvery(false);
    expectReportsAreTheApprovedLines("a statement, then approvals");
}

TEST_F(TotalsAfterDocumentChangesTest, ARebuildBesideAnotherClientsRebuildOrApprovalMissesNothing)
{
    QList<QPair<const BillKind *, QString>> unapproved;
    for (const auto &document : stockDocuments())
        if (!isApproved(*document.first, document.second))
            unapproved << document;
    ASSERT_GE(unapproved.size(), 2);
    for (int round = 0; round < 4; ++round) {
        // Documents changed outside approval, then one client reads the totals while the other
        // approves (odd rounds: reads them too).
        SqlToolStore(dm()).update(QStringLiteral("UPDATE BUSBILL_2 SET SPQTY = SPQTY + 1 WHERE BILLCODE = 'XS1'"));
        const auto [kind, code] = unapproved.at(round % unapproved.size());
        const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
            if (client == 0 || round % 2 == 1)
                MovementTotals(db).ensure();
            else
                toggle(*kind, code, false, db);
        });
        for (const ClientOutcome &o : outcomes)
            EXPECT_TRUE(o.succeeded) << o.error.toStdString();
        expectReportsAreTheApprovedLines("round " + std::to_string(round));
    }
}

} // namespace

#include "engine/core/LineCounts.h"
#include "engine/core/DataClearing.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/PagedQuery.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "engine/masterdata/GoodsStore.h"
#include "engine/masterdata/MasterRecord.h"
#include "support/BillTestData.h"
#include "support/ReportWindowFixture.h"
#include "support/TwoClients.h"
#include "windows/reports/LineDetailReport.h"

#include <QMap>
#include <QRegularExpression>

#include <functional>

// The line counts the triggers keep, against the lines they count: after every kind of write
// (the program's saves and deletions, two clients at once, lines and goods changed by hand, goods
// recoded and cleared tables) each document's kept count is its lines counted, and an account
// set made before the counts gets the same triggers and counts when it is opened.

namespace {

using BillTestData::delivery;

class LineCountsTest : public ReportWindowFixture {
protected:
    // Per lines table and document: "lines/lines whose goods exist", as kept and as counted.
    QMap<QString, QString> kept()
    {
        QMap<QString, QString> out;
        const DataSet rows =
            dm().query(QStringLiteral("SELECT LINESTABLE, BILLCODE, LINES, GOODSLINES FROM LINE_COUNTS"));
        for (int r = 0; r < rows.rowCount(); ++r)
            if (rows.value(r, 2).toInt() != 0 || rows.value(r, 3).toInt() != 0)
                out.insert(rows.value(r, 0).toString() + QLatin1Char('|') + rows.value(r, 1).toString(),
                           rows.value(r, 2).toString() + QLatin1Char('/') + rows.value(r, 3).toString());
        return out;
    }
    QMap<QString, QString> counted()
    {
        QMap<QString, QString> out;
        for (const QString &table : LineCounts::linesTables()) {
            const DataSet rows =
                dm().query(QStringLiteral("SELECT b.BILLCODE, COUNT(*), COUNT(g.SPCODE) FROM %1 b "
                                          "LEFT JOIN ZLSPINFO g ON g.SPCODE = b.SPCODE GROUP BY b.BILLCODE")
                               .arg(table));
            for (int r = 0; r < rows.rowCount(); ++r)
                out.insert(table + QLatin1Char('|') + rows.value(r, 0).toString(),
                           rows.value(r, 1).toString() + QLatin1Char('/') + rows.value(r, 2).toString());
        }
        return out;
    }

    void expectKeptAreCounted(const char *after)
    {
        const QMap<QString, QString> lines = counted();
        EXPECT_GT(lines.size(), 20) << after;
        EXPECT_EQ(kept(), lines) << after;
    }

    // The trigger definitions an account set holds, blanks made single.
    QStringList triggers()
    {
        QStringList out;
        const DataSet rows = dm().query(QStringLiteral(
            "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
            "RDB$TRIGGER_INACTIVE, RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH "
            "'LINE_COUNTS' ORDER BY 1"));
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < rows.columnCount(); ++c)
                fields << rows.value(r, c).toString().simplified().replace(blanks, QStringLiteral(" "));
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(LineCountsTest, EveryWriteKeepsEachDocumentsCountItsLinesCounted)
{
    expectKeptAreCounted("as the fixture wrote them");
    BillStore deliveries(dm(), BillKind::salesDelivery());
    QString saved;
    const struct {
        const char *name;
        std::function<void()> write;
    } writes[] = {
        {"a delivery saved, one of its goods unknown",
         [&] {
             saved = deliveries.saveNew(delivery(u("总仓"), {{"G1", "1"}, {"G2", "2"}, {"NEW", "3"}}), u("甲"));
         }},
        {"the delivery saved again with fewer lines",
         [&] {
             Bill fewer = delivery(u("总仓"), {{"G3", "4"}});
             fewer.billCode = saved;
             deliveries.saveEdit(fewer, u("乙"));
         }},
        {"the delivery saved again with more lines",
         [&] {
             Bill more = delivery(u("分仓"), {{"G1", "1"}, {"NEW", "2"}, {"G2", "3"}, {"G2", "4"}});
             more.billCode = saved;
             deliveries.saveEdit(more, u("丙"));
         }},
        {"the unknown goods item made",
         [&] { execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME) VALUES ('NEW', 'n')")); }},
        {"a line moved to another document and another goods code",
         [&] {
             execSql(
                 QStringLiteral(
                     "UPDATE BUSBILL_2 SET BILLCODE = 'XS2', SH = 99, SPCODE = 'GONE' WHERE BILLCODE = ? AND SH = 1"),
                 {saved});
         }},
        {"a goods item deleted by hand while lines name it",
         [&] { execSql(QStringLiteral("DELETE FROM ZLSPINFO WHERE SPCODE = 'G2'")); }},
        {"a goods code changed everywhere",
         [&] {
             DbTransaction::run(dm().database(), [&] {
                 MasterRecord::goods().renameEverywhere(dm(), QStringLiteral("G1"), QStringLiteral("G1N"),
                                                        QStringLiteral("gone"));
             });
         }},
        {"the goods item given back its code in the goods table alone",
         [&] { execSql(QStringLiteral("UPDATE ZLSPINFO SET SPCODE = 'G1' WHERE SPCODE = 'G1N'")); }},
        {"the delivery deleted", [&] { deliveries.remove(saved); }},
        {"the stock-takes cleared",
         [&] {
             DataClearing(dm()).clear({QStringLiteral("PDBILL"), QStringLiteral("PDBILL_2")});
         }},
    };
    for (const auto &w : writes) {
        w.write();
        expectKeptAreCounted(w.name);
    }

    // Two clients saving deliveries of the same goods at the same moment.
    const auto outcomes = runTwoClients(dbFile(), [&](int client, const QSqlDatabase &db) {
        BillStore(BillKind::salesDelivery(), db)
            .saveNew(delivery(u("总仓"), {{"G1", "1"}, {"G3", client == 0 ? "1" : "2"}}), u("客户端"));
    });
    for (const ClientOutcome &o : outcomes)
        EXPECT_TRUE(o.succeeded) << o.error.toStdString();
    expectKeptAreCounted("after two clients");
}

TEST_F(LineCountsTest, AnAccountSetMadeBeforeTheCountsGetsTheTemplatesTriggersAndCounts)
{
    const QStringList madeNew = triggers();
    ASSERT_EQ(madeNew.size(), LineCounts::linesTables().size() + 1);
    // A goods item gone by hand, so the two counts differ for the documents that name it.
    execSql(QStringLiteral("DELETE FROM ZLSPINFO WHERE SPCODE = 'G2'"));
    const QMap<QString, QString> lines = counted();

    for (const QString &t : LineCounts::linesTables())
        execSql(QStringLiteral("DROP TRIGGER LINE_COUNTS_") + t);
    execSql(QStringLiteral("DROP TRIGGER LINE_COUNTS_ZLSPINFO"));
    execSql(QStringLiteral("DROP TABLE LINE_COUNTS"));

    // Before the counts exist, a delivery saved as the older program saved it.
    BillStore(dm(), BillKind::salesDelivery()).saveNew(delivery(u("总仓"), {{"G1", "1"}, {"G3", "2"}}), u("甲"));
    const QMap<QString, QString> withIt = counted();
    EXPECT_EQ(withIt.size(), lines.size() + 1);

    LineCounts(dm().database()).ensure();
    EXPECT_EQ(triggers(), madeNew);
    EXPECT_EQ(kept(), withIt);
    // Opening it again changes nothing.
    LineCounts(dm().database()).ensure();
    EXPECT_EQ(kept(), withIt);
}

// A page reached directly counts the documents before it from the kept counts; a document the
// counts miss (written before them) is counted from its lines, and the page is the same.
TEST_F(LineCountsTest, APageReachedDirectlyIsTheSameWhetherADocumentsLinesAreKeptOrCounted)
{
    const DatePeriod may{QDate(2024, 5, 1), QDate(2024, 6, 30)};
    const auto pages = LineDetailReport::salesDelivery().pages(may, std::nullopt, SqlWhere(), SqlWhere());
    const DataSet all = pages->read(dm(), pages->all(), false);
    ASSERT_GE(all.rowCount(), 4);
    auto secondPage = [&] {
        PagedQuery query;
        query.setKeyedSource(pages);
        query.setPageIndex(1);
        query.open(dm(), 2);
        QStringList keys;
        for (int r = 0; r < query.rows().rowCount(); ++r)
            keys << query.rows().value(r, QStringLiteral("BILLCODE")).toString() + QLatin1Char('/') +
                        query.rows().value(r, QStringLiteral("SH")).toString();
        return keys;
    };
    QStringList expected;
    for (int r = 2; r < 4; ++r)
        expected << all.value(r, QStringLiteral("BILLCODE")).toString() + QLatin1Char('/') +
                        all.value(r, QStringLiteral("SH")).toString();
    EXPECT_EQ(secondPage(), expected);
    execSql(QStringLiteral("DELETE FROM LINE_COUNTS"));
    EXPECT_EQ(secondPage(), expected);
}

} // namespace

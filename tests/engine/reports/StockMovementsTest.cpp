/*
 * Checks how documents become stock movements and the statements read from them: the ledgers, the
 * per-warehouse summary and StockRecount, all on the report fixture. The fixture class folds each
 * source into a map from warehouse and goods to quantity. expectAllAgree uses these maps to hold
 * the stock ledger, the summary, the recount and STOCKINFO itself to the same figures. Other tests
 * check the movement list against the kinds' stock sides, the signs and filters of single ledger
 * rows, keyed paging in both directions, and the summary's columns under renames and deleted stock
 * rows.
 */
#include "engine/reports/StockMovements.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Decimal.h"
#include "engine/core/PagedQuery.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillKind.h"
#include "support/ReportFixture.h"

#include <QMap>

// The sixteen stock movements and the statements built from them: the ledgers, the summary and
// the recount, on the report fixture.

namespace {

using Key = QPair<QString, QString>; // warehouse, goods

// Wide enough to take in every document the tests date, so totals over it are totals over all
// time.
const DatePeriod kAllTime{QDate(2000, 1, 1), QDate(2099, 12, 31)};
const DatePeriod kMay{QDate(2024, 5, 1), QDate(2024, 5, 31)};

// Cell as trimmed text, so codes and names compare without surrounding blanks.
QString text(const DataSet &rows, int row, const char *column)
{
    return rows.value(row, QLatin1String(column)).toString().trimmed();
}

Decimal number(const DataSet &rows, int row, const char *column)
{
    return DbDecimal::fromDb(rows.value(row, QLatin1String(column)));
}

class StockMovementsTest : public ReportFixture {
protected:
    // Reads every page of a keyed source in one go.
    DataSet readAll(const KeyedPageSource &pages) { return pages.read(dm(), pages.all(), false); }
    // An empty optional for approved means no approval filter; the tests that want every state
    // pass std::nullopt. The terms narrow the rows by column.
    DataSet ledger(MovementLedger which, const DatePeriod &days, std::optional<bool> approved,
                   const QList<MovementTerm> &terms = {})
    {
        return readAll(*StockMovements::ledgerPages(which, days, approved, terms));
    }

    // What the four statements say each (warehouse, goods) holds over all time.
    QMap<Key, Decimal> ledgerTotals()
    {
        QMap<Key, Decimal> totals;
        const DataSet rows = ledger(MovementLedger::Stock, kAllTime, true);
        // Signed quantities add up, so a key received 10 and delivered 3 totals 7.
        for (int i = 0; i < rows.rowCount(); ++i)
            totals[{text(rows, i, "CKNAME"), text(rows, i, "SPCODE")}] += number(rows, i, "SPQTY");
        return totals;
    }
    QMap<Key, Decimal> summaryTotals()
    {
        QMap<Key, Decimal> totals;
        // Adds rather than assigns because the summary can give one key more than one row, one per
        // goods name.
        const DataSet rows = StockMovements::summary(dm(), kAllTime, {});
        for (int i = 0; i < rows.rowCount(); ++i)
            totals[{text(rows, i, "CKNAME"), text(rows, i, "SPCODE")}] += number(rows, i, "THISQTY");
        return totals;
    }
    QMap<Key, Decimal> stock()
    {
        QMap<Key, Decimal> totals;
        // Assigned, since STOCKINFO holds one row per key.
        const DataSet rows = dm().query(QStringLiteral("SELECT CKNAME, SPCODE, SPQTY FROM STOCKINFO"));
        for (int i = 0; i < rows.rowCount(); ++i)
            totals[{text(rows, i, "CKNAME"), text(rows, i, "SPCODE")}] = number(rows, i, "SPQTY");
        return totals;
    }
    QMap<Key, Decimal> recounted(const QList<Key> &keys)
    {
        QMap<Key, Decimal> totals;
        QList<StockKey> rows;
        for (const Key &key : keys)
            rows << StockKey{key.first, key.second};
        // quantities answers in the order of the keys given, one optional for each.
        const QList<std::optional<QVariant>> quantities = StockRecount(dm().database()).quantities(rows);
        // Keys with no approved movement get no entry. Agreement with STOCKINFO therefore also
        // needs every held row to have been moved by some approved document.
        for (int i = 0; i < keys.size(); ++i)
            if (quantities.at(i))
                totals[keys.at(i)] = DbDecimal::fromDb(*quantities.at(i));
        return totals;
    }
    void expectAllAgree()
    {
        const QMap<Key, Decimal> held = stock();
        // Stops on an empty stock table, where every map would agree trivially.
        ASSERT_FALSE(held.isEmpty());
        EXPECT_EQ(ledgerTotals(), held);
        EXPECT_EQ(summaryTotals(), held);
        // The recount is asked for exactly the keys that STOCKINFO holds.
        EXPECT_EQ(recounted(held.keys()), held);
    }
};

TEST_F(StockMovementsTest, EveryStockSideOfEveryKindIsOneMovementInOrder)
{
    // Every stock side of these kinds, in this order, becomes a (kind, side) pair. The movement
    // list must have as many entries as there are pairs. Each entry must be numbered 1 upward in
    // list order, and its pair must occur exactly once among the sides.
    const QList<const BillKind *> kinds = {
        &BillKind::salesDelivery(),     &BillKind::salesReturn(),     &BillKind::customerOrder(),
        &BillKind::purchaseOrder(),     &BillKind::purchaseReceipt(), &BillKind::purchaseReturn(),
        &BillKind::otherReceipt(),      &BillKind::otherIssue(),      &BillKind::warehouseTransfer(),
        &BillKind::stockTake(),         &BillKind::materialIssue(),   &BillKind::materialReturn(),
        &BillKind::productionReceipt(), &BillKind::billOfMaterials(), &BillKind::assembly(),
        &BillKind::disassembly()};
    QList<QPair<const BillKind *, int>> sides;
    for (const BillKind *kind : kinds)
        for (int side = 0; side < kind->stockSides.size(); ++side)
            sides << qMakePair(kind, side);
    const QList<StockMovement> &movements = StockMovement::all();
    ASSERT_EQ(movements.size(), sides.size());
    for (int i = 0; i < movements.size(); ++i) {
        EXPECT_EQ(movements[i].order, i + 1);
        EXPECT_EQ(sides.count(qMakePair(movements[i].kind, movements[i].side)), 1)
            << movements[i].sumName.toStdString();
    }
}

TEST_F(StockMovementsTest, LedgerSummaryRecountAndStockAgreeAndStayAgreedAfterAnotherApproval)
{
    // Agreement is checked on the fixture as given, then again after approving a delivery, a
    // transfer and an assembly. The transfer moves two warehouses, and the assembly moves a
    // product and its materials.
    expectAllAgree();
    // The unapproved delivery XS2 (分仓, G2) approved as the list approves it.
    BillApproval(dm(), BillKind::salesDelivery()).approve(QStringLiteral("XS2"), QStringLiteral("admin"), true);
    BillApproval(dm(), BillKind::warehouseTransfer()).approve(QStringLiteral("DB2"), QStringLiteral("admin"), true);
    BillApproval(dm(), BillKind::assembly()).approve(QStringLiteral("ZZ2"), QStringLiteral("admin"), true);
    expectAllAgree();
}

TEST_F(StockMovementsTest, LedgerRowsCarryTheSignOfTheirMovement)
{
    // Each document's rows: warehouse, type, signed quantity, goods.
    struct Case {
        const char *code;
        QStringList rows;
    };
    // Rows are expected in ledger order. DB1 shows the transfer as +1 into 分仓 and -1 out of 总仓.
    // ZZ1 and CX1 give the product and its materials opposite signs, and every line of a delivery
    // is negative.
    const QList<Case> cases = {
        {"DB1", {u("分仓 仓库调货单 1 G1"), u("总仓 仓库调货单 -1 G1")}},
        {"ZZ1", {u("总仓 产品组装入库 2 G3"), u("分仓 物料组装出库 -1 G1"), u("总仓 物料组装出库 -2 G2")}},
        {"CX1", {u("分仓 产品拆卸出库 -1 G3"), u("总仓 物料拆卸入库 1 G1"), u("分仓 物料拆卸入库 2 G2")}},
        {"PD1", {u("总仓 仓库盘点单 2 G2")}},
        {"XS1", {u("总仓 销售送货单 -1 G1"), u("总仓 销售送货单 -2 G2"), u("总仓 销售送货单 -3 G3")}},
        {"TH1", {u("分仓 采购退货单 -1 G2")}},
        {"LT1", {u("总仓 领用退回单 1 G1")}},
    };
    // Approved May movements only.
    const DataSet rows = ledger(MovementLedger::Stock, kMay, true);
    for (const Case &c : cases) {
        QStringList found;
        for (int i = 0; i < rows.rowCount(); ++i)
            if (text(rows, i, "BILLCODE") == QLatin1String(c.code))
                found << QStringLiteral("%1 %2 %3 %4")
                             .arg(text(rows, i, "CKNAME"), text(rows, i, "STYPE"), number(rows, i, "SPQTY").toString(),
                                  text(rows, i, "SPCODE"));
        EXPECT_EQ(found, c.rows) << c.code;
    }
    // A warehouse filter keeps the issuing side of the transfer alone.
    const DataSet issuing =
        ledger(MovementLedger::Stock, kMay, true,
               {{QStringLiteral("CKNAME"), u("总仓")}, {QStringLiteral("SPCODE"), QStringLiteral("G1")}});
    QStringList transfer;
    for (int i = 0; i < issuing.rowCount(); ++i)
        if (text(issuing, i, "BILLCODE") == QLatin1String("DB1"))
            transfer << number(issuing, i, "SPQTY").toString();
    EXPECT_EQ(transfer, QStringList{QStringLiteral("-1")});
}

TEST_F(StockMovementsTest, LedgerPagesWalkEveryRowOnceInBothDirections)
{
    // All May movements in any approval state, giving more than 30 rows to page through.
    const auto pages = StockMovements::ledgerPages(MovementLedger::Stock, kMay, std::nullopt, {});
    const DataSet all = readAll(*pages);
    ASSERT_GT(all.rowCount(), 30);
    // Date, MOVE, BILLCODE and SH together name one ledger row, so a row read twice or out of
    // place changes the list.
    auto keyOf = [](const DataSet &rows, int i) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(rows.value(i, QStringLiteral("DDATE")).toDate().toString(Qt::ISODate),
                 rows.value(i, QStringLiteral("MOVE")).toString(), text(rows, i, "BILLCODE"),
                 rows.value(i, QStringLiteral("SH")).toString());
    };
    QStringList expected;
    for (int i = 0; i < all.rowCount(); ++i)
        expected << keyOf(all, i);
    // Page sizes 1, 3 and 7 split the rows differently. With 31 rows, size 7 gives pages of 7, 7,
    // 7, 7 and 3.
    for (int pageSize : {1, 3, 7}) {
        PagedQuery query;
        query.setKeyedSource(pages);
        QStringList forward;
        for (int page = 0;; ++page) {
            query.setPageIndex(page);
            query.open(dm(), pageSize);
            for (int i = 0; i < query.rows().rowCount(); ++i)
                forward << keyOf(query.rows(), i);
            // A short page ends the walk. When the row count is a multiple of the page size, the
            // last page read is empty.
            if (query.rows().rowCount() < pageSize)
                break;
        }
        EXPECT_EQ(forward, expected) << pageSize;
        // Back from the last page, one page at a time.
        QStringList backward;
        // pageIndex still holds the last page opened, so the walk back starts there and puts each
        // page's rows in front of those already read.
        for (int page = query.pageIndex(); page >= 0; --page) {
            query.setPageIndex(page);
            query.open(dm(), pageSize);
            QStringList shown;
            for (int i = 0; i < query.rows().rowCount(); ++i)
                shown << keyOf(query.rows(), i);
            backward = shown + backward;
        }
        EXPECT_EQ(backward, expected) << pageSize;
    }
}

TEST_F(StockMovementsTest, PartnerAndDepartmentLedgersFilterExactly)
{
    // XS9 sells 3 of G1 for 30 and XT9 takes 1 back for 10, both with K1's partner. The partner
    // ledger counts the delivery as -3 and -30 and the return as +1 and +10, so the two rows sum
    // to -2 and -20.
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS9"), QDate(2024, 5, 20), true,
                tradeHeader("K1", "张三", "总仓"),
                {line("G1", {{QStringLiteral("SPQTY"), 3}, {QStringLiteral("SPMONEY"), 30}})});
    addDocument(BillKind::salesReturn(), QStringLiteral("XT9"), QDate(2024, 5, 21), true,
                tradeHeader("K1", "张三", "总仓"),
                {line("G1", {{QStringLiteral("SPQTY"), 1}, {QStringLiteral("SPMONEY"), 10}})});
    const QList<MovementTerm> partner{{QStringLiteral("CUSNAME"), u("东方商行"), true},
                                      {QStringLiteral("SPCODE"), QStringLiteral("G1")}};
    const DataSet rows =
        ledger(MovementLedger::Partner, DatePeriod{QDate(2024, 5, 20), QDate(2024, 5, 21)}, true, partner);
    ASSERT_EQ(rows.rowCount(), 2);
    Decimal quantity, amount;
    for (int i = 0; i < rows.rowCount(); ++i) {
        quantity += number(rows, i, "SPQTY");
        amount += number(rows, i, "SPMONEY");
    }
    EXPECT_EQ(quantity, Decimal::fromInt(-2));
    EXPECT_EQ(amount, Decimal::fromInt(-20));
    // The partner name as typed: a trailing blank finds nothing; other receipts show no discount.
    EXPECT_EQ(
        ledger(MovementLedger::Partner, kMay, true, {{QStringLiteral("CUSNAME"), u("东方商行 "), true}}).rowCount(), 0);
    const DataSet other =
        ledger(MovementLedger::Partner, kMay, true, {{QStringLiteral("CUSNAME"), u("东方商行"), true}});
    // Only RK1's rows are checked; the rows of the partner's other documents are not.
    for (int i = 0; i < other.rowCount(); ++i)
        if (text(other, i, "BILLCODE") == QLatin1String("RK1")) {
            EXPECT_EQ(number(other, i, "JK"), Decimal::fromInt(1));
            EXPECT_EQ(number(other, i, "JKPRICE"), number(other, i, "SPPRICE"));
            EXPECT_EQ(text(other, i, "DBILLCODE"), QString());
        }

    // The department's own documents, every state; a deleted department's documents are left out.
    const DataSet store =
        ledger(MovementLedger::Department, kMay, std::nullopt, {{QStringLiteral("DEPTID"), kDeptStore}});
    // Filtered on kDeptStore in any state, the ledger lists LR2, LT1 and LT2, each with the
    // department's name in CLASSNAME.
    QStringList codes;
    for (int i = 0; i < store.rowCount(); ++i)
        codes << text(store, i, "BILLCODE") + QLatin1Char(' ') + text(store, i, "CLASSNAME");
    EXPECT_EQ(codes, (QStringList{u("LR2 仓储部"), u("LT1 仓储部"), u("LT2 仓储部")}));
    // Once the department row is deleted, the unfiltered ledger no longer lists those three
    // documents. LR1 shows twice, once per ledger row it gives.
    execSql(QStringLiteral("DELETE FROM ZLEMPLOYEECLASS WHERE ID = ?"), {kDeptStore});
    const DataSet left = ledger(MovementLedger::Department, kMay, std::nullopt, {});
    codes.clear();
    for (int i = 0; i < left.rowCount(); ++i)
        codes << text(left, i, "BILLCODE");
    EXPECT_EQ(codes, (QStringList{"LR1", "LR1", "SC1", "SC2"}));
}

TEST_F(StockMovementsTest, SummaryCountsApprovedMovementsPerWarehouseAndGoodsAsNamed)
{
    // A goods item of its own: received 10 and delivered 4 in June, stock 25 now.
    addGoods(QStringLiteral("G9"), u("水杯"), kGoods, QString(), QString(), QString(), QString());
    // The G9 filter and the June period keep the fixture's own documents out of the figures.
    const DatePeriod june{QDate(2024, 6, 1), QDate(2024, 6, 30)};
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH9"), QDate(2024, 6, 2), true,
                tradeHeader("K2", "张三", "总仓"),
                {line("G9", {{QStringLiteral("SPQTY"), 10}, {QStringLiteral("SPMONEY"), 100}})});
    // Unapproved, so its 7 appear in no figure.
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH8"), QDate(2024, 6, 3), false,
                tradeHeader("K2", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 7}})});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS8"), QDate(2024, 6, 4), true,
                tradeHeader("K1", "张三", "总仓"),
                {line("G9", {{QStringLiteral("SPQTY"), 4}, {QStringLiteral("SPMONEY"), 60}})});
    execSql(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 25 WHERE SPCODE = 'G9'"));
    const QList<MovementTerm> g9{{QStringLiteral("SPCODE"), QStringLiteral("G9")}};
    DataSet rows = StockMovements::summary(dm(), june, g9);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(text(rows, 0, "SPNAME"), u("水杯"));
    // Received 10 for 100 and delivered 4 for 60. THISQTY is the period's net 10 - 4 = 6, while
    // NOWQTY is the 25 held in STOCKINFO, which the movements do not add up to.
    const QList<QPair<const char *, int>> figures = {
        {"CKJHQTY", 10},  {"CKJHMONEY", 100}, {"SXCHQTY", 4}, {"SXCHMONEY", 60}, {"RKQTY", 10}, {"CKQTY", 4},
        {"RKMONEY", 100}, {"CKMONEY", 60},    {"THISQTY", 6}, {"NOWQTY", 25},    {"SPRKQTY", 0}};
    for (const auto &[column, value] : figures)
        EXPECT_EQ(number(rows, 0, column), Decimal::fromInt(value)) << column;
    // A text left out and a blank one look alike: still one row.
    execSql(QStringLiteral("UPDATE BUSBILL_2 SET SPKG = '' WHERE BILLCODE = 'XS8'"));
    EXPECT_EQ(StockMovements::summary(dm(), june, g9).rowCount(), 1);

    // Renamed between two documents: one row per name, each with the stock now; a filter on the
    // old name finds the old row only.
    execSql(QStringLiteral("UPDATE ZLSPINFO SET SPNAME = ? WHERE SPCODE = 'G9'"), {u("玻璃杯")});
    // After the rename, XS7 delivers 1 more. The old-name row keeps XS8's 4 and the new-name row
    // has 1, and both show the same current stock.
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS7"), QDate(2024, 6, 5), true,
                tradeHeader("K1", "张三", "总仓"), {line("G9", {{QStringLiteral("SPQTY"), 1}})});
    rows = StockMovements::summary(dm(), june, g9);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(text(rows, 0, "SPNAME"), u("水杯"));
    EXPECT_EQ(number(rows, 0, "SXCHQTY"), Decimal::fromInt(4));
    EXPECT_EQ(text(rows, 1, "SPNAME"), u("玻璃杯"));
    EXPECT_EQ(number(rows, 1, "SXCHQTY"), Decimal::fromInt(1));
    EXPECT_EQ(number(rows, 0, "NOWQTY"), number(rows, 1, "NOWQTY"));
    EXPECT_EQ(StockMovements::summary(dm(), june, {{QStringLiteral("SPNAME"), u("水杯")}}).rowCount(), 1);
    EXPECT_EQ(StockMovements::summary(dm(), june, {{QStringLiteral("SPNAME"), u("玻璃杯")}}).rowCount(), 1);

    // A deleted stock row takes its movements out.
    execSql(QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'G9'"));
    // With G9's stock row gone, the summary shows nothing for it even though approved movements
    // remain.
    EXPECT_EQ(StockMovements::summary(dm(), june, g9).rowCount(), 0);
}

TEST_F(StockMovementsTest, RecountSaysNothingForGoodsNoApprovedDocumentMoves)
{
    addGoods(QStringLiteral("G9"), u("水杯"), kGoods, QString(), QString(), QString(), QString());
    // G9's only document at first is an unapproved receipt into 分仓, so neither warehouse gets a
    // recount: no value at all, not zero.
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH9"), QDate(2024, 5, 2), false,
                tradeHeader("K2", "张三", "分仓"), {line("G9")});
    StockRecount recount(dm().database());
    EXPECT_FALSE(recount.quantity({u("分仓"), QStringLiteral("G9")}).has_value());
    EXPECT_FALSE(recount.quantity({u("总仓"), QStringLiteral("G9")}).has_value());
    // Moved in and out again: 0, not nothing.
    addDocument(BillKind::purchaseReceipt(), QStringLiteral("JH8"), QDate(2024, 5, 3), true,
                tradeHeader("K2", "张三", "总仓"), {line("G9")});
    addDocument(BillKind::salesDelivery(), QStringLiteral("XS8"), QDate(2024, 5, 4), true,
                tradeHeader("K1", "张三", "总仓"), {line("G9")});
    // An approved receipt and an approved delivery of the same default line cancel each other. The
    // recount then gives a value of zero rather than none.
    const std::optional<QVariant> none = StockRecount(dm().database()).quantity({u("总仓"), QStringLiteral("G9")});
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(DbDecimal::fromDb(*none), Decimal());
}

} // namespace

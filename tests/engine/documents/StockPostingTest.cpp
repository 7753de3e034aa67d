/*
 * Tests StockPosting on its own, inside a DbTransaction that the post helpers open and commit.
 * Each StockSide names a warehouse, a sign and a CostRule. Posting a line adds sign times quantity
 * to that warehouse's STOCKINFO row, creating the row when missing, and moves the cost by the
 * side's rule. Unapprove applies the opposite quantity and swaps the receipt and reverse rules.
 * The cases pin the moving-average arithmetic, lines continuing from earlier ones, several sides
 * per call, batched code reads, a concurrent insert ending in a conflict, refusal outside a
 * transaction, and CheckStock's threshold.
 */
#include "engine/documents/StockPosting.h"
#include "engine/core/DbConnection.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillError.h"
#include "engine/documents/OrderProgress.h"
#include "engine/documents/StockCheck.h"
#include "support/BillTestData.h"
#include "support/TemplateDb.h"

#include <gtest/gtest.h>

#include <optional>

using namespace BillTestData;

namespace {

using Direction = StockPosting::Direction;

// All texts derive from the code, so tests can check which texts land in STOCKINFO. Price and
// amount default to 0 for sides that carry no cost.
StockLine line(const QString &code, const char *qty, const char *price = "0", const char *amount = "0")
{
    StockLine l;
    l.goods = GoodsTexts{code,
                         QStringLiteral("名称") + code,
                         QStringLiteral("规格"),
                         QStringLiteral("箱"),
                         QStringLiteral("690") + code,
                         QStringLiteral("品牌"),
                         QStringLiteral("蓝")};
    l.qty = dec(qty);
    l.price = dec(price);
    l.amount = dec(amount);
    return l;
}

class StockPostingTest : public TemplateDbTest {
protected:
    const QString ck = QStringLiteral("主仓");

    // A stock row; a null cost leaves SPPRICE NULL.
    void seed(const QString &code, const char *qty, const char *cost)
    {
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {ck, code, DbDecimal::toDb(dec(qty)), cost ? DbDecimal::toDb(dec(cost)) : QVariant()});
    }

    // Commits only after post returns, so a throw leaves the transaction uncommitted.
    void post(const QList<StockSide> &sides, const QList<StockLine> &lines, Direction direction = Direction::Approve)
    {
        DbTransaction transaction(db());
        StockPosting(db()).post(sides, lines, direction);
        transaction.commit();
    }
    void post(const StockSide &side, const QList<StockLine> &lines, Direction direction = Direction::Approve)
    {
        post(QList<StockSide>{side}, lines, direction);
    }

    // Reads quantity and cost of one goods in one warehouse, which is ck when none is given.
    // nullopt means there is no row.
    std::optional<std::pair<Decimal, Decimal>> row(const QString &code, const QString &warehouse = QString())
    {
        const DataSet rows =
            Sql::fetch(db(), QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"),
                       {warehouse.isEmpty() ? ck : warehouse, code});
        if (rows.isEmpty())
            return std::nullopt;
        return std::make_pair(dec(rows.value(0, 0)), dec(rows.value(0, 1)));
    }
};

// sign and rule make the side, direction picks approve or un-approve, and qty, price and amount
// form the line.
struct CostCase {
    const char *name;
    const char *stockQty; // nullptr: no row
    const char *stockCost;
    int sign;
    CostRule rule;
    Direction direction;
    const char *qty, *price, *amount;
    const char *newQty, *newCost;
};

TEST_F(StockPostingTest, QuantityAndMovingAverageCostFollowTheSideRule)
{
    const Direction A = Direction::Approve, U = Direction::Unapprove;
    // Worked: 2.12 x 6.3561 = 13.474932, plus 67.89 gives 81.364932, and over 4.42 that is
    // 18.40836, rounded to 18.4084. Rounding the product to 13.4749 first would give 18.4083.
    // Likewise 2.175 + 0.21 = 2.385 over 4 is 0.59625, a tie rounded to even as 0.5962.
    const CostCase cases[] = {
        {"receipt without a row takes the line price", nullptr, nullptr, 1, CostRule::Receipt, A, "10", "2.5", "25",
         "10", "2.5"},
        {"receipt into zero stock ignores the old cost", "0", "9", 1, CostRule::Receipt, A, "4", "3", "12", "4", "3"},
        {"receipt bringing a negative stock to zero keeps the cost", "-5", "7", 1, CostRule::Receipt, A, "5", "2", "10",
         "0", "7"},
        {"receipt averages without rounding the product first", "2.12", "6.3561", 1, CostRule::Receipt, A, "2.3",
         "29.5174", "67.89", "4.42", "18.4084"},
        {"receipt average ties round to even", "3", "0.725", 1, CostRule::Receipt, A, "1", "0.21", "0.21", "4",
         "0.5962"},
        {"receipt after an issue averages against cost 0", "-5", "0", 1, CostRule::Receipt, A, "10", "4", "40", "5",
         "8"},
        {"receipt reads a null cost as 0", "3", nullptr, 1, CostRule::Receipt, A, "1", "2", "2", "4", "0.5"},
        {"reverse rule takes the amount out, ties to even", "5", "0.725", -1, CostRule::Reverse, A, "1", "1.24", "1.24",
         "4", "0.5962"},
        {"reverse from zero stock takes the line price", "0", "3", -1, CostRule::Reverse, A, "2", "1.5", "3", "-2",
         "1.5"},
        {"reverse down to zero keeps the cost", "2", "3", -1, CostRule::Reverse, A, "2", "9", "18", "0", "3"},
        {"un-approving a receipt side runs the reverse rule", "15", "2.4444", 1, CostRule::Receipt, U, "5", "3.3333",
         "16.6665", "10", "2"},
        {"un-approving a reverse side runs the receipt rule", "10", "2", -1, CostRule::Reverse, U, "5", "3", "15", "15",
         "2.3333"},
        {"issue without cost leaves the cost alone", "3", "5.5", -1, CostRule::None, A, "5", "9", "45", "-2", "5.5"},
        {"issue without cost creates a row at the default cost", nullptr, nullptr, -1, CostRule::None, A, "5", "9",
         "45", "-5", "0"},
        {"un-approving an issue without cost adds back", "-2", "5.5", -1, CostRule::None, U, "5", "9", "45", "3",
         "5.5"},
    };
    // Each case gets its own code G1, G2 and so on, so earlier rows never interfere and no cleanup
    // is needed.
    int n = 0;
    for (const CostCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QStringLiteral("G%1").arg(++n);
        if (c.stockQty)
            seed(code, c.stockQty, c.stockCost);
        // Un-approving a receipt side: 15 x 2.4444 = 36.666, less 16.6665, is 19.9995 over 10 =
        // 1.99995, a tie rounded to even 2. Un-approving a reverse side: (10 x 2 + 15) / 15 =
        // 2.3333.
        post(StockSide{ck, c.sign, c.rule}, {line(code, c.qty, c.price, c.amount)}, c.direction);
        const auto r = row(code);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->first, dec(c.newQty));
        EXPECT_EQ(r->second, dec(c.newCost));
    }
}

TEST_F(StockPostingTest, LaterLinesOfOneGoodsContinueFromTheEarlierResult)
{
    // The first line creates the row, the second averages against it.
    post(StockSide{ck, 1, CostRule::Receipt}, {line("A", "2", "10", "20"), line("A", "2", "20", "40")});
    // (2 x 10 + 40) / 4 = 15.
    EXPECT_EQ(row("A"), std::make_pair(dec("4"), dec("15")));

    seed("B", "10", "1");
    // B goes 10 - 2 - 3 = 5 across two lines with C between them. C was never stocked and gets a
    // row at -1.
    post(StockSide{ck, -1, CostRule::None}, {line("B", "2"), line("C", "1"), line("B", "3")});
    EXPECT_EQ(row("B")->first, dec("5"));
    EXPECT_EQ(row("C")->first, dec("-1"));

    // The texts are the line's.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME || '|' || SPSN || '|' || SPCOLOR FROM STOCKINFO WHERE SPCODE = 'B'"))
                  .toString(),
              QStringLiteral("名称B|690B|蓝"));
}

TEST_F(StockPostingTest, EverySideMovesItsOwnWarehouseAndUnapprovalReversesEach)
{
    const QString in = QStringLiteral("收货仓");
    seed("A", "10", "2");
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, 'A', 2, 5)"), {in});
    // The issue side leaves ck's cost at 2 while the receiving side averages. Un-approval runs
    // each side in the opposite direction.
    const QList<StockSide> sides{StockSide{ck, -1, CostRule::None}, StockSide{in, 1, CostRule::Receipt}};
    const QList<StockLine> lines{line("A", "3", "4", "12")};

    post(sides, lines);
    EXPECT_EQ(row("A"), std::make_pair(dec("7"), dec("2")));
    EXPECT_EQ(row("A", in), std::make_pair(dec("5"), dec("4.4"))); // (12 + 5 x 2) / 5, the receipt rule
    post(sides, lines, Direction::Unapprove);
    EXPECT_EQ(row("A"), std::make_pair(dec("10"), dec("2")));
    EXPECT_EQ(row("A", in), std::make_pair(dec("2"), dec("5"))); // (4.4 x 5 - 12) / 2, the reverse rule
}

TEST_F(StockPostingTest, GoodsBeyondOneReadAreFoundInTheirWarehouse)
{
    // 2 x kCodesPerRead + 17 codes span three reads, the last one partial. The same codes also sit
    // in a second warehouse at 50 each, and those rows must not be matched.
    const int goods = 2 * StockPosting::kCodesPerRead + 17;
    execSql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                           "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('主仓', 'S' || :I, 1, 2); "
                           "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('别仓', 'S' || :I, 50, 2); "
                           "I = I + 1; END END")
                .arg(goods));
    QList<StockLine> lines;
    // Lines run in reverse code order and end with NEW, which has no row, so each read must still
    // find its rows and NEW must be created.
    for (int i = goods - 1; i >= 0; --i)
        lines << line(QStringLiteral("S%1").arg(i), "1");
    lines << line("NEW", "4");
    post(StockSide{ck, 1, CostRule::None}, lines);
    // Every ck row goes from 1 to 2, NEW is created at 4, and the other warehouse's total stays at
    // goods x 50.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO WHERE CKNAME = '主仓' AND SPQTY = 2")).toInt(),
              goods);
    EXPECT_EQ(row("NEW")->first, dec("4"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(SPQTY) FROM STOCKINFO WHERE CKNAME = '别仓'")).toInt(), goods * 50);
}

TEST_F(StockPostingTest, ARowAnotherClientCreatedMeanwhileFailsThePostingWholly)
{
    seed("A", "10", "1");
    const QString other = QStringLiteral("stock-other");
    DbParams params;
    params.database = dbFile();
    QSqlDatabase second = DbConnection::open(other, params);
    {
        DbTransaction transaction(db());
        // Committed after this transaction began: invisible to it, but its key is taken.
        Sql::change(second, QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, 'B', 7)"), {ck});
        // Only an SqlError of kind Conflict passes here. A successful post or a BillError fails
        // the test.
        try {
            StockPosting(db()).post({StockSide{ck, -1, CostRule::None}}, {line("A", "1"), line("B", "1")},
                                    Direction::Approve);
            ADD_FAILURE() << "posted over another client's row";
        } catch (const BillError &e) {
            ADD_FAILURE() << e.message().toStdString();
        } catch (const SqlError &e) {
            // A conflict, which the document's transaction rolls back and retries.
            EXPECT_EQ(e.kind(), SqlError::Kind::Conflict) << e.message().toStdString();
        }
    }
    // The handle is cleared before DbConnection::close, so no QSqlDatabase copy still refers to
    // the connection when it is removed.
    second = QSqlDatabase();
    DbConnection::close(other);
    // The block ended without a commit. A still at 10 and B at the other client's 7 show that
    // nothing of the failed posting remains.
    EXPECT_EQ(row("A")->first, dec("10"));
    EXPECT_EQ(row("B")->first, dec("7"));
}

} // namespace

namespace {

// Both engines throw std::logic_error when no transaction is open, and the stock row stays at 10.
TEST_F(StockPostingTest, ThePostingEnginesRefuseToRunOutsideATransaction)
{
    seed("A", "10", "1");
    EXPECT_THROW(StockPosting(db()).post({StockSide{ck, -1, CostRule::None}}, {line("A", "1")}, Direction::Approve),
                 std::logic_error);
    // Seeds an approved document row under the code that OrderProgress::post is given.
    execSql(QStringLiteral("INSERT INTO DBILL (BILLCODE, BILLTYPE, ISSH) VALUES ('XD.1', 'XS', TRUE)"));
    EXPECT_THROW(OrderProgress::post(db(), BillKind::salesDelivery(), QStringLiteral("XD.1"), QString(),
                                     {line("A", "1")}, 1, QStringLiteral("失败")),
                 std::logic_error);
    EXPECT_EQ(row("A")->first, dec("10"));
}

} // namespace

namespace {

TEST_F(StockPostingTest, CheckStockComparesAtFourDecimals)
{
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('总仓', 'S00001', 5)"));
    struct Case {
        const char *code;
        const char *qty;
        bool exceeds;
    } cases[] = {{"S00002", "1", true},
                 {"S00002", "0", false},
                 {"S00001", "5", false},
                 {"S00001", "5.0001", true},
                 {"S00001", "4.9999", false}};
    // The warehouse is passed with surrounding spaces and still meets the seeded row. Against
    // stock 5, 5.0001 exceeds and 4.9999 does not. With no row, 1 exceeds and 0 does not.
    for (const Case &c : cases)
        EXPECT_EQ(CheckStock(db(), QString::fromLatin1(c.code), QStringLiteral(" 总仓 "), dec(c.qty)), c.exceeds)
            << c.code << " " << c.qty;
}

} // namespace

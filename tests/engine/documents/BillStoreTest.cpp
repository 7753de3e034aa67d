/*
 * Tests saving, editing, deleting and reading delivery documents, each kept as a header row in
 * BUSBILL and line rows in BUSBILL_2. The fixture fixes the clock so numbers and time stamps are
 * predictable, and it builds a fresh store over the data module each time one is used. Saves set
 * certain header columns and the totals themselves, whatever the caller passes. Approved
 * documents, documents of another kind and missing numbers refuse both edit and delete, and a
 * failing save leaves no rows behind. Header texts in a few allowed columns can still change on
 * approved documents.
 */
#include "engine/documents/BillStore.h"
#include "engine/core/Clock.h"
#include "engine/documents/BillError.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

#include <random>

using namespace BillTestData;

namespace {

class BillStoreTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Unless a test moves the clock with setNow, every save sees 2024-03-05 10:20:30.
        setNow(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    }

    static void setNow(const QDateTime &at)
    {
        Clock::setNowForTesting([at] { return at; });
    }

    BillStore store() { return BillStore(dm(), BillKind::salesDelivery()); }

    // Lists each stored line as "SH:SPCODE" in the order lines() returns them.
    QStringList lineCodes(const QString &billCode)
    {
        QStringList codes;
        const DataSet rows = store().lines(billCode);
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.value(r, QStringLiteral("SH")).toString() + QLatin1Char(':') +
                         rows.value(r, QStringLiteral("SPCODE")).toString();
        return codes;
    }

    // The table name is appended as it is; the tests pass only fixed names.
    int count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

TEST_F(BillStoreTest, FirstSaveDrawsTheNumberAndWritesTheStoreColumns)
{
    // From the assertions, each tuple is code, quantity, price and SH. The total is 3 × 2.5 + 1 ×
    // 4 + 2 × 1 = 13.5, and the SH values are 1, 2 and 5.
    Bill record = delivery(QStringLiteral("总仓"), {{"A1", "3", "2.5", 1}, {"B2", "1", "4", 2}, {"C3", "2", "1", 5}});
    // The form cannot set the columns the store owns.
    record.header.set(QStringLiteral("ISSH"), true);
    record.header.setDecimal(QStringLiteral("GETEDMONEY"), dec("99"));
    record.header.setText(QStringLiteral("SHMAN"), QStringLiteral("某人"));
    record.header.setText(QStringLiteral("BILLCODE"), QStringLiteral("XS.19990101-00009"));

    // The operator is trimmed and the record's BILLCODE is ignored, so today's first serial is
    // drawn. Saving the same record again draws 00002.
    const QString code = store().saveNew(record, QStringLiteral(" 操作员甲 "));
    EXPECT_EQ(code, QStringLiteral("XS.20240305-00001"));
    EXPECT_EQ(store().saveNew(record, QStringLiteral("乙")), QStringLiteral("XS.20240305-00002"));

    const DataSet h = store().header(code);
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.value(0, QStringLiteral("BILLTYPE")).toString(), QStringLiteral("XS"));
    EXPECT_FALSE(h.value(0, QStringLiteral("ISSH")).toBool());
    EXPECT_FALSE(h.value(0, QStringLiteral("ISOVER")).toBool());
    EXPECT_FALSE(h.value(0, QStringLiteral("ISPRINT")).toBool());
    EXPECT_EQ(dec(h.value(0, QStringLiteral("GETEDMONEY"))), Decimal());
    EXPECT_EQ(h.value(0, QStringLiteral("SHMAN")).toString(), QString());
    EXPECT_EQ(h.value(0, QStringLiteral("OPERMAN")).toString(), QStringLiteral("操作员甲"));
    EXPECT_EQ(h.value(0, QStringLiteral("INPUTDATE")).toString(), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(h.value(0, QStringLiteral("LASTDATE")).toString(), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(h.value(0, QStringLiteral("DDATE")).toDate(), QDate(2024, 3, 4));
    EXPECT_EQ(h.value(0, QStringLiteral("CUSNAME")).toString(), QStringLiteral("华东客户"));
    EXPECT_EQ(dec(h.value(0, QStringLiteral("BILLMONEY"))), dec("13.5"));

    // Line numbers keep their gaps; values arrive exactly.
    EXPECT_EQ(lineCodes(code), (QStringList{"1:A1", "2:B2", "5:C3"}));
    const DataSet lines = store().lines(code);
    EXPECT_EQ(dec(lines.value(0, QStringLiteral("SPINMONEY"))), dec("3.9999"));
    EXPECT_EQ(dec(lines.value(0, QStringLiteral("JKPRICE"))), dec("2.5"));
    EXPECT_EQ(lines.value(0, QStringLiteral("SPNAME")).toString(), QStringLiteral("商品A1"));
}

TEST_F(BillStoreTest, AFailedFirstSaveLeavesNothingAndTheNumberFree)
{
    // refusal true means a BillError that isRefusal; false means an SqlError or a BillError that
    // is not a refusal.
    struct Case {
        const char *name;
        Bill record;
        bool refusal;
    };
    // The second line's 200-character code is refused by the database after the first line may
    // already be written. The empty tables then show that the whole save was undone.
    Bill tooLong = delivery(QStringLiteral("总仓"), {{"A1", "1"}, {QString(200, QLatin1Char('X')), "1"}});
    Bill sameSh = delivery(QStringLiteral("总仓"), {{"A1", "1", "1", 3}, {"B1", "1", "1", 3}});
    Bill noSh = delivery(QStringLiteral("总仓"), {{"A1", "1"}});
    // Replaced by a row that holds only a code and no SH.
    noSh.lines[0] = BillRow();
    noSh.lines[0].setText(QStringLiteral("SPCODE"), QStringLiteral("A1"));
    Bill badColumn = delivery(QStringLiteral("总仓"), {{"A1", "1"}});
    badColumn.lines[0].setText(QStringLiteral("SPNOTE=1,SPNAME"), QStringLiteral("x"));
    const Case cases[] = {
        {"no line", delivery(QStringLiteral("总仓"), {}), true},
        {"second line refused by the database", tooLong, false},
        {"two lines with one SH", sameSh, true},
        {"line without SH", noSh, true},
        {"column that is no name", badColumn, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            store().saveNew(c.record, QStringLiteral("甲"));
            ADD_FAILURE() << "saved";
        } catch (const BillError &e) {
            EXPECT_EQ(e.isRefusal(), c.refusal) << e.message().toStdString();
        } catch (const SqlError &e) {
            EXPECT_FALSE(c.refusal) << e.message().toStdString();
        }
        EXPECT_EQ(count(QStringLiteral("BUSBILL")), 0);
        EXPECT_EQ(count(QStringLiteral("BUSBILL_2")), 0);
    }
    // After all those failures the day's first number is still free.
    EXPECT_EQ(store().saveNew(delivery(QStringLiteral("总仓"), {{"A1", "1"}}), QStringLiteral("甲")),
              QStringLiteral("XS.20240305-00001"));
}

TEST_F(BillStoreTest, EditSaveReplacesTheLinesAndKeepsWhatSavesDoNotOwn)
{
    const QString code = store().saveNew(delivery(QStringLiteral("总仓"), {{"A1", "1"}, {"B2", "2"}, {"C3", "3"}}),
                                         QStringLiteral("甲"));
    // Settlement, printing and an earlier approver leave their marks on the header.
    execSql(QStringLiteral("UPDATE BUSBILL SET GETEDMONEY = 7, ISPRINT = TRUE, ISOVER = TRUE, SHMAN = '审核人' "
                           "WHERE BILLCODE = ?"),
            {code});
    setNow(QDateTime(QDate(2024, 3, 6), QTime(8, 0, 1)));

    Bill edited = delivery(QStringLiteral("分仓"), {{"Z9", "4", "1", 2}, {"A1", "5", "1", 7}});
    edited.billCode = code;
    // The edit replaces the warehouse, operator and LASTDATE but keeps INPUTDATE. GETEDMONEY,
    // ISPRINT and SHMAN survive, while ISOVER and ISSH come back false. The old lines are replaced
    // by SH 2 and 7.
    store().saveEdit(edited, QStringLiteral("乙"));

    const DataSet h = store().header(code);
    EXPECT_EQ(h.value(0, QStringLiteral("CKNAME")).toString(), QStringLiteral("分仓"));
    EXPECT_EQ(h.value(0, QStringLiteral("INPUTDATE")).toString(), QStringLiteral("2024-03-05 10:20:30"));
    EXPECT_EQ(h.value(0, QStringLiteral("LASTDATE")).toString(), QStringLiteral("2024-03-06 08:00:01"));
    EXPECT_EQ(h.value(0, QStringLiteral("OPERMAN")).toString(), QStringLiteral("乙"));
    EXPECT_EQ(dec(h.value(0, QStringLiteral("GETEDMONEY"))), dec("7"));
    EXPECT_TRUE(h.value(0, QStringLiteral("ISPRINT")).toBool());
    EXPECT_EQ(h.value(0, QStringLiteral("SHMAN")).toString(), QStringLiteral("审核人"));
    EXPECT_FALSE(h.value(0, QStringLiteral("ISOVER")).toBool());
    EXPECT_FALSE(h.value(0, QStringLiteral("ISSH")).toBool());
    EXPECT_EQ(lineCodes(code), (QStringList{"2:Z9", "7:A1"}));

    // A failing edit keeps the old lines: the deletion is undone with the insert.
    Bill failing = delivery(QStringLiteral("分仓"), {{"Q1", "1"}, {QString(200, QLatin1Char('X')), "1"}});
    failing.billCode = code;
    // The 200-character code fails as an SqlError, and the old lines and operator remain.
    EXPECT_THROW(store().saveEdit(failing, QStringLiteral("丙")), SqlError);
    EXPECT_EQ(lineCodes(code), (QStringList{"2:Z9", "7:A1"}));
    EXPECT_EQ(store().header(code).value(0, QStringLiteral("OPERMAN")).toString(), QStringLiteral("乙"));
}

TEST_F(BillStoreTest, ApprovedOrMissingDocumentsAreNeitherEditedNorDeleted)
{
    const QString approved = store().saveNew(delivery(QStringLiteral("总仓"), {{"A1", "1"}}), QStringLiteral("甲"));
    execSql(QStringLiteral("UPDATE BUSBILL SET ISSH = TRUE WHERE BILLCODE = ?"), {approved});
    // Same number in another kind of the shared table: not this store's document.
    const QString ret = BillStore(dm(), BillKind::salesReturn())
                            .saveNew(delivery(QStringLiteral("总仓"), {{"R1", "1"}}), QStringLiteral("甲"));

    // The approved document, a document of another kind in the shared table, and a number never
    // saved.
    for (const QString &code : {approved, ret, QStringLiteral("XS.20240305-00099")}) {
        SCOPED_TRACE(code.toStdString());
        Bill edit = delivery(QStringLiteral("分仓"), {{"Z9", "4"}});
        edit.billCode = code;
        try {
            store().saveEdit(edit, QStringLiteral("乙"));
            ADD_FAILURE() << "edited";
        } catch (const BillError &e) {
            EXPECT_TRUE(e.isRefusal());
        }
        try {
            store().remove(code);
            ADD_FAILURE() << "deleted";
        } catch (const BillError &e) {
            EXPECT_TRUE(e.isRefusal());
        }
    }
    const DataSet h = store().header(approved);
    EXPECT_TRUE(h.value(0, QStringLiteral("ISSH")).toBool());
    EXPECT_EQ(h.value(0, QStringLiteral("CKNAME")).toString(), QStringLiteral("总仓"));
    EXPECT_EQ(lineCodes(approved), QStringList{"1:A1"});
    // The approved document and the return are still there, with one line each.
    EXPECT_EQ(count(QStringLiteral("BUSBILL")), 2);
    EXPECT_EQ(count(QStringLiteral("BUSBILL_2")), 2);
}

TEST_F(BillStoreTest, DeletingRemovesHeaderAndLinesOfThatDocumentOnly)
{
    const QString first =
        store().saveNew(delivery(QStringLiteral("总仓"), {{"A1", "1"}, {"B1", "1"}}), QStringLiteral("甲"));
    const QString second = store().saveNew(delivery(QStringLiteral("总仓"), {{"A1", "1"}}), QStringLiteral("甲"));
    // Only the first document goes; the second keeps its line.
    store().remove(first);
    EXPECT_TRUE(store().header(first).isEmpty());
    EXPECT_TRUE(store().lines(first).isEmpty());
    EXPECT_EQ(lineCodes(second), QStringList{"1:A1"});
}

TEST_F(BillStoreTest, HeaderTextsChangeOnApprovedDocumentsAndOnlyTheAllowedColumns)
{
    const QString code = store().saveNew(delivery(QStringLiteral("总仓"), {{"A1", "1"}}), QStringLiteral("甲"));
    execSql(QStringLiteral("UPDATE BUSBILL SET ISSH = TRUE WHERE BILLCODE = ?"), {code});
    // The column is matched regardless of case and the value is trimmed. Both are accepted even
    // though ISSH is true.
    store().setHeaderText(code, QStringLiteral("FpCode"), QStringLiteral(" FP-001 "));
    store().setHeaderText(code, QStringLiteral("CARNO"), QStringLiteral("沪A12345"));
    const DataSet h = store().header(code);
    EXPECT_EQ(h.value(0, QStringLiteral("FPCODE")).toString(), QStringLiteral("FP-001"));
    EXPECT_EQ(h.value(0, QStringLiteral("CARNO")).toString(), QStringLiteral("沪A12345"));

    // A status column, a column outside the allowed set, and a string holding an assignment list
    // each throw BillError. So does an unknown document number.
    for (const char *column : {"ISSH", "BILLNOTE", "FPCODE = 'x', ISSH"})
        EXPECT_THROW(store().setHeaderText(code, QString::fromUtf8(column), QStringLiteral("0")), BillError) << column;
    EXPECT_THROW(
        store().setHeaderText(QStringLiteral("XS.20240305-00099"), QStringLiteral("FPCODE"), QStringLiteral("1")),
        BillError);
    EXPECT_TRUE(store().header(code).value(0, QStringLiteral("ISSH")).toBool());
}

} // namespace

namespace {

TEST_F(BillStoreTest, StoredTotalsAlwaysEqualTheSumsOfTheStoredLines)
{
    // A fixed seed, so every run builds the same 25 documents.
    std::mt19937 random(20261213);
    // Draws a whole number evenly from -maxUnits to maxUnits and turns it into a Decimal; by the
    // comments below, 10000 units make one.
    const auto randomDecimal = [&](std::int64_t maxUnits) {
        return Decimal::fromUnits(std::int64_t(random() % std::uint64_t(2 * maxUnits + 1)) - maxUnits);
    };
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        Bill bill = BillTestData::delivery(QStringLiteral("总仓"), {});
        // One to eight lines, numbered from 1.
        const int lines = 1 + int(random() % 8);
        for (int i = 0; i < lines; ++i) {
            BillRow line;
            line.set(QStringLiteral("SH"), i + 1);
            line.setText(QStringLiteral("SPCODE"), QStringLiteral("G%1").arg(i));
            line.setDecimal(QStringLiteral("SPQTY"), randomDecimal(1000000));     // up to ±100, four decimals
            line.setDecimal(QStringLiteral("SPMONEY"), randomDecimal(100000000)); // up to ±10,000
            bill.lines << line;
        }
        // Totals that disagree with the lines, as a caller might hand them over.
        bill.header.setDecimal(QStringLiteral("BILLQTY"), randomDecimal(1000));
        bill.header.setDecimal(QStringLiteral("BILLMONEY"), randomDecimal(1000));
        bill.header.setDecimal(QStringLiteral("YSMONEY"), randomDecimal(1000));
        bill.header.setDecimal(QStringLiteral("YHMONEY"), randomDecimal(100000));
        QString code = store().saveNew(bill, QStringLiteral("甲"));
        // Odd rounds edit the document and drop its last line when it has more than one.
        if (round % 2) { // an edit stores its own lines and the totals follow them
            bill.billCode = code;
            if (bill.lines.size() > 1)
                bill.lines.removeLast();
            store().saveEdit(bill, QStringLiteral("甲"));
        }
        // The sums come from the database, over the lines it actually stored.
        const DataSet sums =
            dm().query(QStringLiteral("SELECT h.BILLQTY, h.BILLMONEY, h.YSMONEY, h.YHMONEY, "
                                      "(SELECT SUM(SPQTY) FROM BUSBILL_2 l WHERE l.BILLCODE = h.BILLCODE), "
                                      "(SELECT SUM(SPMONEY) FROM BUSBILL_2 l WHERE l.BILLCODE = h.BILLCODE) "
                                      "FROM BUSBILL h WHERE h.BILLCODE = ?"),
                       {code});
        ASSERT_EQ(sums.rowCount(), 1);
        const auto at = [&](int column) { return BillTestData::dec(sums.value(0, column)); };
        // BILLQTY must equal the sum of SPQTY, BILLMONEY the sum of SPMONEY, and YSMONEY must be
        // BILLMONEY minus YHMONEY, whatever totals the caller passed.
        EXPECT_EQ(at(0), at(4));
        EXPECT_EQ(at(1), at(5));
        EXPECT_EQ(at(2), at(1) - at(3));
    }
}

} // namespace

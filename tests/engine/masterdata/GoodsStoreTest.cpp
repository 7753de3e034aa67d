/*
 * Tests GoodsStore against the test database that DmTest provides. The cases cover inserting and
 * editing one item, the in-use check that guards deletion, renaming a code across every table
 * KeyHolders::goodsCode lists, and the batch setters. SetUp freezes Clock and fixes the user name,
 * so the stamps written by insert and update can be compared exactly. The helpers seed rows
 * directly through SQL. item() pads the code and name with spaces, so every write also shows that
 * GoodsStore trims them.
 */
#include "engine/masterdata/GoodsStore.h"
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/masterdata/KeyHolders.h"
#include "support/DmTest.h"

namespace {

// Dereferences the parse result without a check, so it is only for literal numbers written in
// these tests.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

class GoodsStoreTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The fixed user name and frozen clock make OPERMAN, INPUTDATE and LASTDATE predictable; a
        // test that later moves the clock sees LASTDATE follow while INPUTDATE stays.
        globals().sUserName = QStringLiteral("张三");
        Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); });
    }

    // Each call builds a new store over the same dm() connection, so what one call writes is
    // visible to the next and only database state carries between calls.
    GoodsStore store() { return GoodsStore(dm()); }

    void addGoods(const QString &code, const QString &name = QString(), bool active = true)
    {
        // Writes only code, name and state; an empty name falls back to the code so the row always
        // has a name.
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES (?, ?, ?)"),
                {code, name.isEmpty() ? code : name, active});
    }

    // A row naming the code in one table that holds goods codes.
    void addHolderRow(const KeyPlace &place, const QString &code, int serial)
    {
        const QString table = QString::fromLatin1(place.table);
        // The serial keeps the second key part distinct, e.g. serial 3 gives K3, so several holder
        // rows can name codes without clashing.
        const QString key = QStringLiteral("K%1").arg(serial);
        // The goods table is itself a holder, so its row is the goods row. Tables ending in _2
        // also need SH = 1. MOVEMENT_KEYS takes its ID from a generator and blanks its descriptive
        // columns. Any other table is written with BILLCODE and SPCODE only.
        if (table == QLatin1String("ZLSPINFO"))
            addGoods(code);
        else if (table == QLatin1String("STOCKINFO"))
            execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES (?, ?)"), {key, code});
        else if (table == QLatin1String("CUSTOMPRICE"))
            execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE) VALUES (?, ?)"), {key, code});
        else if (table == QLatin1String("MOVEMENT_KEYS"))
            execSql(
                QStringLiteral(
                    "INSERT INTO MOVEMENT_KEYS (ID, CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPCOLOR, SPPINPAI, SPSN) VALUES (NEXT VALUE FOR GEN_MOVEMENT_KEYS, ?, ?, '', '', '', '', '', '')"),
                {key, code});
        else if (table.endsWith(QLatin1String("_2")))
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, SH, SPCODE) VALUES (?, 1, ?)").arg(table), {key, code});
        else
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, SPCODE) VALUES (?, ?)").arg(table), {key, code});
    }

    int countIn(const KeyPlace &place, const QString &code)
    {
        // Table and column are pasted into the SQL from the KeyPlace; only the code is bound.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(place.table), QLatin1String(place.column)),
                      {code})
            .toInt();
    }

    static GoodsItem item(const QString &code)
    {
        GoodsItem g;
        // The spaces around code and name let the insert and update tests check that stored values
        // are trimmed.
        g.code = QStringLiteral(" %1 ").arg(code);
        g.name = QStringLiteral(" 红色铅笔 ");
        g.brand = QStringLiteral("中华");
        g.color = QStringLiteral("红");
        g.spec = QStringLiteral("HB");
        g.barcode = QStringLiteral("6901234");
        g.classId = 3;
        g.unit = QStringLiteral("支");
        g.inPrice = dec("1.25");
        g.outPrice = dec("3");
        // Price texts are stored as given; the insert test reads 12.50 back from SPFIELD1 with its
        // trailing zero.
        g.price2 = QStringLiteral("12.50");
        g.price3 = QStringLiteral("0.00");
        g.note = QStringLiteral("备注");
        g.active = true;
        g.low = dec("10");
        g.high = dec("99.5");
        // The IM code is computed here from the padded name, and the insert test expects it stored
        // unchanged as HSQB.
        g.imCode = GoodsStore::imCodeOf(g.name);
        return g;
    }
};

TEST_F(GoodsStoreTest, InsertStampsTheItemAndAnEditRefreshesOnlyTheStockCopies)
{
    store().insert(item(QStringLiteral("S00001")));
    DataSet row = store().row(QStringLiteral("S00001"));
    ASSERT_EQ(row.rowCount(), 1);
    // The stored name has lost the padding item() added.
    EXPECT_EQ(row.value(0, QStringLiteral("SPNAME")).toString(), QStringLiteral("红色铅笔"));
    EXPECT_EQ(row.value(0, QStringLiteral("IMCODE")).toString(), QStringLiteral("HSQB"));
    EXPECT_EQ(row.value(0, QStringLiteral("CLASSID")).toInt(), 3);
    EXPECT_EQ(DbDecimal::fromDb(row.value(0, QStringLiteral("SPINPRICE"))), dec("1.25"));
    EXPECT_EQ(DbDecimal::fromDb(row.value(0, QStringLiteral("SPHI"))), dec("99.5"));
    EXPECT_EQ(row.value(0, QStringLiteral("SPFIELD1")).toString(), QStringLiteral("12.50"));
    EXPECT_TRUE(row.value(0, QStringLiteral("SPSTATE")).toBool());
    // Both stamps take the frozen clock at insert time, as yyyy-MM-dd hh:mm:ss text.
    EXPECT_EQ(row.value(0, QStringLiteral("INPUTDATE")).toString(), QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(row.value(0, QStringLiteral("LASTDATE")).toString(), QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(row.value(0, QStringLiteral("OPERMAN")).toString(), QStringLiteral("张三"));

    // Another client took the code meanwhile: the key refuses the second row.
    EXPECT_THROW(store().insert(item(QStringLiteral("S00001"))), SqlError);

    // A stock row and a bill line each keep their own copy of the name; the edit must reach the
    // first but not the second.
    execSql(QStringLiteral(
        "INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPQTY) VALUES ('总仓', 'S00001', '红色铅笔', 5)"));
    execSql(
        QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME) VALUES ('XS1', 1, 'S00001', '红色铅笔')"));
    // Moving the clock forward lets the test tell LASTDATE, which update rewrites, from INPUTDATE,
    // which it keeps.
    Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 13), QTime(8, 0)); });
    GoodsItem edited = item(QStringLiteral("S00001"));
    edited.name = QStringLiteral("蓝色铅笔");
    edited.spec = QStringLiteral("2B");
    edited.unit = QStringLiteral("盒");
    edited.active = false;
    store().update(edited);

    row = store().row(QStringLiteral("S00001"));
    EXPECT_EQ(row.value(0, QStringLiteral("SPNAME")).toString(), QStringLiteral("蓝色铅笔"));
    EXPECT_FALSE(row.value(0, QStringLiteral("SPSTATE")).toBool());
    EXPECT_EQ(row.value(0, QStringLiteral("INPUTDATE")).toString(), QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(row.value(0, QStringLiteral("LASTDATE")).toString(), QStringLiteral("2026-12-13 08:00:00"));
    // The stock copy's name, spec and unit follow the edit, while its quantity of 5 stays as it
    // was.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME || '/' || SPKG || '/' || SPDW FROM STOCKINFO")).toString(),
              QStringLiteral("蓝色铅笔/2B/盒"));
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT SPQTY FROM STOCKINFO"))), dec("5"));
    // The bill line keeps the name it was written with.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPNAME FROM BUSBILL_2")).toString(), QStringLiteral("红色铅笔"));

    // An item deleted by another client is not silently "saved".
    EXPECT_THROW(store().update(item(QStringLiteral("S09999"))), SqlError);
}

// Every holder of a goods code but the goods table and customer prices makes the item "in use".
TEST_F(GoodsStoreTest, AnItemNamedOutsideTheGoodsTableIsInUseAndNotDeleted)
{
    int serial = 0;
    // Each holder except the goods table gets its own code G1, G2, …, so rows left by earlier
    // rounds cannot affect later checks.
    for (const KeyPlace &place : KeyHolders::goodsCode()) {
        const QString table = QString::fromLatin1(place.table);
        if (table == QLatin1String("ZLSPINFO"))
            continue;
        SCOPED_TRACE(table.toStdString());
        const QString code = QStringLiteral("G%1").arg(++serial);
        addGoods(code);
        addHolderRow(place, code, serial);
        // A holder counts as use only when its KeyPlace says meansUse and it is not the customer
        // price table; a customer price row alone lets the item be deleted.
        const bool counts = table != QLatin1String("CUSTOMPRICE") && place.meansUse;
        EXPECT_EQ(store().inUse({code}), counts);
        // remove returns true only when it deleted, so here it is the inverse of inUse; codeExists
        // then shows whether the goods row survived.
        EXPECT_EQ(store().remove({code}), !counts);
        EXPECT_EQ(store().codeExists(code), counts);
        EXPECT_EQ(countIn(place, code), 1); // the holder's row stays either way
    }
}

TEST_F(GoodsStoreTest, ASelectionWithOneItemInUseDeletesNone)
{
    for (const char *code : {"A1", "A2", "A3"})
        addGoods(QString::fromLatin1(code));
    // A single bill line names A3 and no other item.
    execSql(QStringLiteral("INSERT INTO SPCX_2 (BILLCODE, SH, SPCODE) VALUES ('CX1', 1, 'A3')"));
    const QStringList all = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};

    // inUse is true when any code in the selection is held, so adding A3 flips the answer.
    EXPECT_TRUE(store().inUse(all));
    EXPECT_FALSE(store().inUse({QStringLiteral("A1"), QStringLiteral("A2")}));
    // Removal is all or nothing: with A3 in use, A1 and A2 are kept too and all three rows remain.
    EXPECT_FALSE(store().remove(all));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLSPINFO")).toInt(), 3);

    EXPECT_TRUE(store().remove({QStringLiteral("A1"), QStringLiteral("A2")}));
    // LIST joins the remaining codes into one text, so "A3" alone means A1 and A2 were deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(SPCODE) FROM ZLSPINFO")).toString(), QStringLiteral("A3"));
}

TEST_F(GoodsStoreTest, RecodeRewritesEveryTableThatHoldsTheCode)
{
    int serial = 0;
    // Every holder, the goods table included, gets one row naming OLD.
    for (const KeyPlace &place : KeyHolders::goodsCode())
        addHolderRow(place, QStringLiteral("OLD"), ++serial);
    // A second item with its own stock row checks that the rename touches only rows holding OLD.
    addGoods(QStringLiteral("OTHER"));
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('K99', 'OTHER')"));

    // Both codes are padded, so recode must trim them before matching and writing.
    store().recode(QStringLiteral(" OLD "), QStringLiteral(" NEW "));

    for (const KeyPlace &place : KeyHolders::goodsCode()) {
        SCOPED_TRACE(place.table);
        EXPECT_EQ(countIn(place, QStringLiteral("OLD")), 0);
        EXPECT_EQ(countIn(place, QStringLiteral("NEW")), 1);
    }
    EXPECT_EQ(countIn({"STOCKINFO", "SPCODE"}, QStringLiteral("OTHER")), 1);
}

TEST_F(GoodsStoreTest, ARefusedOrFailedRecodeChangesNoTable)
{
    int serial = 0;
    for (const KeyPlace &place : KeyHolders::goodsCode())
        addHolderRow(place, QStringLiteral("OLD"), ++serial);
    addGoods(QStringLiteral("TAKEN"));

    // Renaming onto a code that already has a goods row throws, and so does renaming a code with
    // no goods row.
    EXPECT_THROW(store().recode(QStringLiteral("OLD"), QStringLiteral("TAKEN")), SqlError);
    EXPECT_THROW(store().recode(QStringLiteral("GONE"), QStringLiteral("NEW")), SqlError);

    // The goods row is written last; its failure must undo every copy written before it.
    execSql(QStringLiteral("CREATE EXCEPTION E_TEST 'refused'"));
    // From here every update of ZLSPINFO raises E_TEST, so the recode fails only at its goods-row
    // step; the loop below finds every holder still at OLD.
    execSql(QStringLiteral("CREATE TRIGGER T_TEST FOR ZLSPINFO BEFORE UPDATE AS BEGIN EXCEPTION E_TEST; END"));
    EXPECT_THROW(store().recode(QStringLiteral("OLD"), QStringLiteral("NEW")), SqlError);

    for (const KeyPlace &place : KeyHolders::goodsCode()) {
        SCOPED_TRACE(place.table);
        EXPECT_EQ(countIn(place, QStringLiteral("OLD")), 1);
        EXPECT_EQ(countIn(place, QStringLiteral("NEW")), 0);
    }
}

TEST_F(GoodsStoreTest, BatchEditsChangeTheListedItemsOnly)
{
    // More codes than one IN list takes, so the slices are exercised.
    QStringList listed;
    // One EXECUTE BLOCK inserts 1200 items, B0000 to B1199, all active and in class 1.
    execSql(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN "
        "WHILE (i < 1200) DO BEGIN "
        "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE, CLASSID) VALUES ('B' || LPAD(:i, 4, '0'), '铅笔', TRUE, 1); "
        "i = i + 1; END END"));
    // The first 1100 codes are listed. B1150 lies outside the list and serves as the control that
    // must not change.
    for (int i = 0; i < 1100; ++i)
        listed << QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
    const QString unlisted = QStringLiteral("B1150");

    // Each case runs one batch setter, returns its changed-row count, and names a query whose text
    // result is compared for one listed and one unlisted item.
    struct Case {
        const char *name;
        std::function<int()> run;
        const char *check;       // SQL giving the value of one item
        const char *listedValue; // "" for NULL
        const char *unlistedValue;
    };
    // The cases run in order on the same rows, so "start" sees what "stop" left. Limits are read
    // as VARCHAR: -2 shows with the column's four decimals as -2.0000, and an unset limit reads as
    // the empty text.
    const Case cases[] = {
        {"stop", [&] { return store().setState(listed, false); }, "SELECT SPSTATE FROM ZLSPINFO WHERE SPCODE = ?",
         "false", "true"},
        {"start", [&] { return store().setState(listed, true); }, "SELECT SPSTATE FROM ZLSPINFO WHERE SPCODE = ?",
         "true", "true"},
        {"upper limit", [&] { return store().setHigh(listed, dec("12.3456")); },
         "SELECT CAST(SPHI AS VARCHAR(30)) FROM ZLSPINFO WHERE SPCODE = ?", "12.3456", ""},
        {"lower limit", [&] { return store().setLow(listed, dec("-2")); },
         "SELECT CAST(SPLOW AS VARCHAR(30)) FROM ZLSPINFO WHERE SPCODE = ?", "-2.0000", ""},
        {"class", [&] { return store().setClass(listed, 7); }, "SELECT CLASSID FROM ZLSPINFO WHERE SPCODE = ?", "7",
         "1"},
        {"pinyin",
         [&] {
             // Only the first three codes get new IM codes, one name each in order; the check
             // reads B0000, which takes the first name and is expected to hold HB.
             return store().setIMCodes(listed.mid(0, 3),
                                       {QStringLiteral("红笔"), QStringLiteral("蓝笔"), QStringLiteral("x")});
         },
         "SELECT IMCODE FROM ZLSPINFO WHERE SPCODE = ?", "HB", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int changed = c.run();
        // setIMCodes changed three rows; every other setter changed all 1100 listed ones.
        EXPECT_EQ(changed, QLatin1String(c.name) == QLatin1String("pinyin") ? 3 : 1100);
        EXPECT_EQ(scalar(QLatin1String(c.check), {listed.first()}).toString(), QLatin1String(c.listedValue));
        EXPECT_EQ(scalar(QLatin1String(c.check), {unlisted}).toString(), QLatin1String(c.unlistedValue));
    }
}

} // namespace

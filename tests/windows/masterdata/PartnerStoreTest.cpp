/*
 * Exercises the partner master-data store against the test database: automatic codes, insert and
 * update stamping, recoding across every table that `KeyHolders::partnerCode()` lists, deletion
 * guarded by use, pinyin code regeneration and price-source captions. `SetUp` pins the clock and
 * operator name so the stamped columns can be compared exactly. Helpers seed rows with plain SQL
 * and count them, so each check reads the database rather than trusting the store's own answer.
 * `store()` is rebuilt for every call, so nothing carries between calls except what is in the
 * database.
 */
#include "engine/masterdata/PartnerStore.h"
#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/masterdata/KeyHolders.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"

namespace {

class PartnerStoreTest : public DmTest {
protected:
    // The clock returns one fixed moment and the operator is a known name, so `INPUTDATE`,
    // `LASTDATE` and `OPERMAN` written by the store can be compared to exact strings.
    void SetUp() override
    {
        DmTest::SetUp();
        globals().sUserName = QStringLiteral("张三");
        Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); });
    }

    // A new store per call keeps every check dependent only on database contents, not on anything
    // a previous store instance held.
    PartnerStore store() { return PartnerStore(dm()); }

    // Writes only code, name and class; every other `ZLCUSTOM` column is left unset, unlike rows
    // written through the store.
    void addPartner(const QString &code, const QString &name = QStringLiteral("客户"), int classId = 1)
    {
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CLASSID) VALUES (?, ?, ?)"),
                {code, name, classId});
    }

    // A row naming the partner in one table that holds partner codes.
    void addHolderRow(const KeyPlace &place, const QString &code, const QString &key = QStringLiteral("B1"))
    {
        // Each holder table needs its own row shape: `CUSTOMPRICE` needs a goods code and price,
        // `INITMONEY` a bill type. Any other table gets `BILLCODE` plus `CUSCODE`, and the code
        // always goes into `CUSCODE` whatever `place.column` names. `key` becomes the goods or
        // bill code, so different keys give distinct rows for the same partner.
        const QString table = QString::fromLatin1(place.table);
        if (table == QLatin1String("ZLCUSTOM"))
            addPartner(code);
        else if (table == QLatin1String("CUSTOMPRICE"))
            execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE, SALEPRICE) VALUES (?, ?, 5)"),
                    {code, key});
        else if (table == QLatin1String("INITMONEY"))
            execSql(QStringLiteral("INSERT INTO INITMONEY (BILLCODE, BILLTYPE, CUSCODE) VALUES (?, 1, ?)"),
                    {key, code});
        else
            execSql(QStringLiteral("INSERT INTO %1 (BILLCODE, CUSCODE) VALUES (?, ?)").arg(table), {key, code});
    }

    // Table and column come from the `KeyPlace` and are spliced into the SQL text; only the code
    // is bound as a parameter.
    int countIn(const KeyPlace &place, const QString &code)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(place.table), QLatin1String(place.column)),
                      {code})
            .toInt();
    }

    // Code and name carry surrounding blanks, so the checks after insert and recode show the store
    // trims them: the name is read back as "北京华联". `imCode` is taken from the padded name through
    // `imCodeOf`, and the stored value is later expected to be "BJHL".
    static Partner partner(const QString &code)
    {
        Partner p;
        p.code = QStringLiteral(" %1 ").arg(code);
        p.name = QStringLiteral(" 北京华联 ");
        p.man = QStringLiteral("李四");
        p.phone = QStringLiteral("010-1234");
        p.addr = QStringLiteral("北京");
        p.fax = QStringLiteral("010-5678");
        p.email = QStringLiteral("a@b.cn");
        p.url = QStringLiteral("www.b.cn");
        p.bank = QStringLiteral("工商银行");
        p.accNo = QStringLiteral("6222");
        p.taxNo = QStringLiteral("9111");
        p.note = QStringLiteral("备注");
        p.priceSource = QStringLiteral("2)预设出库价2");
        p.classId = 4;
        p.inUse = true;
        p.imCode = PartnerStore::imCodeOf(p.name);
        return p;
    }
};

// Each case empties `ZLCUSTOM`, seeds its codes and asks for the next one. Only codes of the form
// K plus five digits take part: with K00002, K9, KABCDE and S00099 present, the highest counted is
// K00002, so the next is K00003. An empty table starts at K00001.
TEST_F(PartnerStoreTest, AutomaticCodesFollowTheHighestCodeOfTheirForm)
{
    const struct {
        QStringList existing;
        const char *next;
    } cases[] = {
        {{}, "K00001"},
        {{QStringLiteral("K00001"), QStringLiteral("K00007")}, "K00008"},
        // Hand-typed codes of another form do not count.
        {{QStringLiteral("K00002"), QStringLiteral("K9"), QStringLiteral("KABCDE"), QStringLiteral("S00099")},
         "K00003"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        execSql(QStringLiteral("DELETE FROM ZLCUSTOM"));
        for (const QString &code : c.existing)
            addPartner(code);
        EXPECT_EQ(store().nextAutoCode(), QString::fromLatin1(c.next));
    }
}

TEST_F(PartnerStoreTest, InsertStampsAndAnEditKeepsBalancesAndCreationTime)
{
    store().insert(partner(QStringLiteral("K00001")));
    std::optional<Partner> found = store().find(QStringLiteral("K00001"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("北京华联"));
    EXPECT_EQ(found->imCode, QStringLiteral("BJHL"));
    EXPECT_EQ(found->priceSource, QStringLiteral("2)预设出库价2"));
    EXPECT_EQ(found->classId, 4);
    EXPECT_TRUE(found->inUse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT INPUTDATE FROM ZLCUSTOM")).toString(),
              QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LASTDATE FROM ZLCUSTOM")).toString(),
              QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPERMAN FROM ZLCUSTOM")).toString(), QStringLiteral("张三"));
    // A freshly inserted partner starts with both balances at zero: `YSMONEY` reads back as a
    // default `Decimal`, and exactly one row has `YFMONEY` = 0.
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT YSMONEY FROM ZLCUSTOM"))), Decimal());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCUSTOM WHERE YFMONEY = 0")).toInt(), 1);
    // Inserting an existing code throws `SqlError` instead of overwriting the row.
    EXPECT_THROW(store().insert(partner(QStringLiteral("K00001"))), SqlError);

    // Money documents have moved the balances meanwhile.
    execSql(QStringLiteral("UPDATE ZLCUSTOM SET YSMONEY = 12.5, YFMONEY = 3"));
    // Moving the clock and operator before the edit separates the two stamps. `INPUTDATE` must
    // keep the insert time, `LASTDATE` and `OPERMAN` take the new values, and the balances set by
    // hand above must survive the update.
    Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 13), QTime(8, 0)); });
    globals().sUserName = QStringLiteral("王五");
    Partner edited = partner(QStringLiteral("K00001"));
    edited.name = QStringLiteral("上海");
    edited.priceSource.clear();
    edited.inUse = false;
    store().update(edited);

    found = store().find(QStringLiteral("K00001"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("上海"));
    EXPECT_EQ(found->priceSource, QString());
    EXPECT_FALSE(found->inUse);
    EXPECT_EQ(scalar(QStringLiteral("SELECT INPUTDATE FROM ZLCUSTOM")).toString(),
              QStringLiteral("2026-12-12 09:30:05"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LASTDATE FROM ZLCUSTOM")).toString(),
              QStringLiteral("2026-12-13 08:00:00"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT OPERMAN FROM ZLCUSTOM")).toString(), QStringLiteral("王五"));
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT YSMONEY FROM ZLCUSTOM"))), *Decimal::parse(u"12.5"));
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT YFMONEY FROM ZLCUSTOM"))), *Decimal::parse(u"3"));

    // Another client deleted it: the edit reports that instead of saving nothing.
    execSql(QStringLiteral("DELETE FROM ZLCUSTOM"));
    // Updating a row that no longer exists throws rather than reporting success for zero changed
    // rows.
    EXPECT_THROW(store().update(edited), SqlError);
}

// Every holder place gets a K00001 row, and a K00002 partner owns a `BUSBILL` bill as a bystander.
// Recoding with padded codes must trim both, move exactly one row per place to C-001, and leave
// the bystander's bill on K00002.
TEST_F(PartnerStoreTest, RecodeRewritesEveryTableThatHoldsTheCode)
{
    for (const KeyPlace &place : KeyHolders::partnerCode())
        addHolderRow(place, QStringLiteral("K00001"));
    addPartner(QStringLiteral("K00002"));
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, CUSCODE) VALUES ('B2', 'K00002')"));

    EXPECT_EQ(store().recode(QStringLiteral(" K00001 "), QStringLiteral(" C-001 ")),
              PartnerStore::RecodeResult::Recoded);
    for (const KeyPlace &place : KeyHolders::partnerCode()) {
        SCOPED_TRACE(place.table);
        EXPECT_EQ(countIn(place, QStringLiteral("K00001")), 0);
        EXPECT_EQ(countIn(place, QStringLiteral("C-001")), 1);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT CUSCODE FROM BUSBILL WHERE BILLCODE = 'B2'")).toString(),
              QStringLiteral("K00002"));
}

TEST_F(PartnerStoreTest, RecodeIsRefusedOrUndoneAsAWhole)
{
    for (const KeyPlace &place : KeyHolders::partnerCode())
        addHolderRow(place, QStringLiteral("K00001"));
    addPartner(QStringLiteral("K00002"));
    // Each holder table must still hold its single K00001 row.
    auto unchanged = [&] {
        for (const KeyPlace &place : KeyHolders::partnerCode()) {
            SCOPED_TRACE(place.table);
            EXPECT_EQ(countIn(place, QStringLiteral("K00001")), 1);
        }
    };

    // A code in use, or the same code, is refused before anything is written.
    EXPECT_EQ(store().recode(QStringLiteral("K00001"), QStringLiteral("K00002")),
              PartnerStore::RecodeResult::CodeTaken);
    // Recoding a code to itself is reported as `CodeTaken`, the same as a code owned by another
    // partner.
    EXPECT_EQ(store().recode(QStringLiteral("K00001"), QStringLiteral("K00001")),
              PartnerStore::RecodeResult::CodeTaken);
    unchanged();

    // The last table refuses the change: every table before it is rolled back.
    dm().exec(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused'"));
    const KeyPlace &last = KeyHolders::partnerCode().last();
    // The trigger makes any update of the last holder table raise. Recode therefore fails after
    // earlier tables were already rewritten, and `unchanged()` together with zero K00009 rows in
    // the first table shows those writes were rolled back.
    dm().exec(QStringLiteral("CREATE TRIGGER T_REFUSE FOR %1 BEFORE UPDATE AS BEGIN EXCEPTION E_REFUSED; END")
                  .arg(QLatin1String(last.table)));
    EXPECT_THROW(store().recode(QStringLiteral("K00001"), QStringLiteral("K00009")), SqlError);
    unchanged();
    EXPECT_EQ(countIn(KeyHolders::partnerCode().first(), QStringLiteral("K00009")), 0);

    // A partner that is gone takes no documents along to a new code.
    execSql(QStringLiteral("DELETE FROM ZLCUSTOM WHERE CUSCODE = 'K00001'"));
    dm().exec(QStringLiteral("DROP TRIGGER T_REFUSE"));
    // With the partner row deleted the recode throws, and the second holder table still has its
    // K00001 row, so documents are not moved to the new code.
    EXPECT_THROW(store().recode(QStringLiteral("K00001"), QStringLiteral("K00009")), SqlError);
    EXPECT_EQ(countIn(KeyHolders::partnerCode().at(1), QStringLiteral("K00001")), 1);
}

// Runs once per document table, skipping `ZLCUSTOM` and `CUSTOMPRICE`. Each round seeds a partner,
// one price row and one row in that table, using the table name as the key. The partner must count
// as in use even with a padded code, `remove` must answer `InUse`, and the price row must stay.
// The table's row is deleted at the end so the next round sees only its own table.
TEST_F(PartnerStoreTest, APartnerNamedByAnyDocumentIsNotDeleted)
{
    for (const KeyPlace &place : KeyHolders::partnerCode()) {
        const QString table = QString::fromLatin1(place.table);
        if (table == QLatin1String("ZLCUSTOM") || table == QLatin1String("CUSTOMPRICE"))
            continue;
        SCOPED_TRACE(place.table);
        execSql(QStringLiteral("DELETE FROM ZLCUSTOM"));
        execSql(QStringLiteral("DELETE FROM CUSTOMPRICE"));
        addPartner(QStringLiteral("K00001"));
        addHolderRow({"CUSTOMPRICE", "CUSCODE"}, QStringLiteral("K00001"), table);
        addHolderRow(place, QStringLiteral("K00001"), table);

        EXPECT_TRUE(store().isInUse(QStringLiteral(" K00001 ")));
        EXPECT_EQ(store().remove(QStringLiteral("K00001")), PartnerStore::DeleteResult::InUse);
        EXPECT_TRUE(store().exists(QStringLiteral("K00001")));
        EXPECT_EQ(countIn({"CUSTOMPRICE", "CUSCODE"}, QStringLiteral("K00001")), 1);
        execSql(QStringLiteral("DELETE FROM %1").arg(table));
    }
}

// Two partners each get prices for S1 and S2. Removing the unused K00001 (padded) deletes its two
// price rows and leaves K00002's two.
TEST_F(PartnerStoreTest, DeletingAnUnusedPartnerTakesItsPricesAlong)
{
    addPartner(QStringLiteral("K00001"));
    addPartner(QStringLiteral("K00002"));
    for (const char *goods : {"S1", "S2"}) {
        addHolderRow({"CUSTOMPRICE", "CUSCODE"}, QStringLiteral("K00001"), QLatin1String(goods));
        addHolderRow({"CUSTOMPRICE", "CUSCODE"}, QStringLiteral("K00002"), QLatin1String(goods));
    }
    EXPECT_FALSE(store().isInUse(QStringLiteral("K00001")));
    EXPECT_EQ(store().remove(QStringLiteral(" K00001 ")), PartnerStore::DeleteResult::Deleted);
    EXPECT_FALSE(store().exists(QStringLiteral("K00001")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMPRICE WHERE CUSCODE = 'K00001'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMPRICE WHERE CUSCODE = 'K00002'")).toInt(), 2);

    // Gone meanwhile: reported, and nothing of the code is deleted.
    addHolderRow({"CUSTOMPRICE", "CUSCODE"}, QStringLiteral("K00001"), QStringLiteral("S3"));
    // Removing a partner already gone throws `SqlError`, and the S3 price row added for its code
    // is kept.
    EXPECT_THROW(store().remove(QStringLiteral("K00001")), SqlError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMPRICE WHERE CUSCODE = 'K00001'")).toInt(), 1);
}

// All three rows start with `IMCODE` 'OLD'. Only the two listed codes are rewritten, the padded
// "K00001 " being trimmed, and the return value counts them (2). K00003 keeps 'OLD', and an empty
// list changes nothing and returns 0.
TEST_F(PartnerStoreTest, PinyinCodesAreRegeneratedForTheGivenPartnersOnly)
{
    addPartner(QStringLiteral("K00001"), QStringLiteral("北京华联"));
    addPartner(QStringLiteral("K00002"), QStringLiteral("上海 a1"));
    addPartner(QStringLiteral("K00003"), QStringLiteral("广州"));
    execSql(QStringLiteral("UPDATE ZLCUSTOM SET IMCODE = 'OLD'"));

    EXPECT_EQ(store().regenerateImCodes({{QStringLiteral("K00001 "), QStringLiteral("北京华联")},
                                         {QStringLiteral("K00002"), QStringLiteral("上海 a1")}}),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMCODE FROM ZLCUSTOM WHERE CUSCODE = 'K00001'")).toString(),
              QStringLiteral("BJHL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMCODE FROM ZLCUSTOM WHERE CUSCODE = 'K00002'")).toString(),
              PartnerStore::imCodeOf(QStringLiteral("上海 a1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT IMCODE FROM ZLCUSTOM WHERE CUSCODE = 'K00003'")).toString(),
              QStringLiteral("OLD"));
    EXPECT_EQ(store().regenerateImCodes({}), 0);
}

// With no `ZLSPINFO` captions the four items are the defaults, each "n)" followed by a caption. A
// `ZLSPINFO` caption for `SPOUTPRICE` replaces the text of item 1 after "1)". The `ZLCUSTOM`
// caption for `SPFIELD1` changes nothing, since only the goods table's captions count.
TEST_F(PartnerStoreTest, PriceSourceItemsTakeTheGoodsPriceCaptions)
{
    const QStringList defaults = {QStringLiteral("0)预设入库价"), QStringLiteral("1)预设出库价1"),
                                  QStringLiteral("2)预设出库价2"), QStringLiteral("3)预设出库价3")};
    execSql(QStringLiteral("DELETE FROM SYSFIELDINFO WHERE FTABLENAME = 'ZLSPINFO'"));
    EXPECT_EQ(store().priceSourceItems(), defaults);

    // Only the goods table's caption of the column counts.
    execSql(QStringLiteral(
        "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME) VALUES ('ZLSPINFO', 'SPOUTPRICE', '批发价')"));
    execSql(QStringLiteral(
        "INSERT INTO SYSFIELDINFO (FTABLENAME, FFIELDNAME, SHOWNAME) VALUES ('ZLCUSTOM', 'SPFIELD1', '别的')"));
    QStringList expected = defaults;
    expected[1] = QStringLiteral("1)批发价");
    EXPECT_EQ(store().priceSourceItems(), expected);
}

} // namespace

/*
 * Tests CustomPriceStore on a seeded database. Partners come from ZLCUSTOM, and goods with their
 * default out price come from ZLSPINFO. applyStoredPrices lays a customer's stored CUSTOMPRICE
 * rows over the goods list, and savePrices writes one row per goods item. The tests fix code
 * ordering, trimming of texts and customer codes, and case-insensitive matching of stored goods
 * codes. They also cover updating rather than duplicating on a second save, all-or-nothing saves,
 * and deletion limited to one customer.
 */
#include "engine/masterdata/CustomPriceStore.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Decimal.h"
#include "engine/core/SqlError.h"
#include "support/DmTest.h"

namespace {

QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// The parse result is dereferenced without a check, so only valid literals may be passed.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

class CustomPriceStoreTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Inserted out of code order; G002 has no default price.
        addGoods(QStringLiteral("G003"), q("螺丝"), QStringLiteral("3.5"));
        addGoods(QStringLiteral("G001"), q(" 扳手 "), QStringLiteral("12.3456"));
        addGoods(QStringLiteral("G002"), q("钳子"), QVariant());
        // The padded name, spec and brand check trimming. The stopped partner K002 goes in before
        // K001, so both the order of loadCustoms and its inclusion of stopped partners are
        // visible.
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES (?, ?, FALSE)"),
                {QStringLiteral("K002"), q("停用供应商")});
        execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME) VALUES (?, ?)"),
                {QStringLiteral("K001"), q("甲")});
    }

    void addGoods(const QString &code, const QString &name, const QVariant &price)
    {
        execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPPINPAI, SPCOLOR, SPOUTPRICE) "
                               "VALUES (?, ?, ' 10mm ', ?, ?, ?, ?)"),
                {code, name, q("个"), q("牌 "), q("红"), price});
    }
    void addPrice(const QString &customer, const QString &goods, const QString &price)
    {
        execSql(QStringLiteral("INSERT INTO CUSTOMPRICE (CUSCODE, SPCODE, SALEPRICE) VALUES (?, ?, ?)"),
                {customer, goods, price});
    }
    // "SPCODE=price" of the customer's stored rows, by goods code.
    QStringList stored(const QString &customer)
    {
        QStringList rows;
        // Keeps the row order that storedPrices returns.
        const DataSet prices = CustomPriceStore(dm()).storedPrices(customer);
        for (int i = 0; i < prices.rowCount(); ++i)
            rows << prices.value(i, QStringLiteral("SPCODE")).toString() + QLatin1Char('=') +
                        DbDecimal::fromDb(prices.value(i, QStringLiteral("SALEPRICE"))).toString();
        return rows;
    }
    // Reads the customer-price column, which loadGoodsPrices fills with the default price and
    // applyStoredPrices overwrites.
    static Decimal cusPrice(const DataSet &rows, int row)
    {
        return rows.value(row, QLatin1String(CustomPriceStore::kCusPrice)).value<Decimal>();
    }
};

TEST_F(CustomPriceStoreTest, ListsEveryPartnerAndEveryGoodsItemInCodeOrderAtTheDefaultPrice)
{
    CustomPriceStore store(dm());
    const DataSet customs = store.loadCustoms();
    // Both partners are listed, the stopped one included, with K001 first although it was inserted
    // second.
    ASSERT_EQ(customs.rowCount(), 2);
    EXPECT_EQ(customs.value(0, QStringLiteral("CUSCODE")).toString(), QStringLiteral("K001"));
    EXPECT_EQ(customs.value(1, QStringLiteral("CUSNAME")).toString(), q("停用供应商"));

    const DataSet goods = store.loadGoodsPrices();
    ASSERT_EQ(goods.rowCount(), 3);
    const char *codes[] = {"G001", "G002", "G003"};
    // G002's NULL SPOUTPRICE reads as a default-constructed Decimal, and each customer price
    // starts equal to its default price.
    const Decimal prices[] = {dec("12.3456"), Decimal(), dec("3.5")};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(goods.value(row, QLatin1String(CustomPriceStore::kSpCode)).toString(), QLatin1String(codes[row]));
        EXPECT_EQ(goods.value(row, QLatin1String(CustomPriceStore::kSpOutPrice)).value<Decimal>(), prices[row]);
        EXPECT_EQ(cusPrice(goods, row), prices[row]);
    }
    // Texts arrive trimmed.
    EXPECT_EQ(goods.value(0, QLatin1String(CustomPriceStore::kSpName)).toString(), q("扳手"));
    EXPECT_EQ(goods.value(0, QLatin1String(CustomPriceStore::kSpKG)).toString(), QStringLiteral("10mm"));
    EXPECT_EQ(goods.value(0, QLatin1String(CustomPriceStore::kSpPinPai)).toString(), q("牌"));
}

TEST_F(CustomPriceStoreTest, StoredPricesMatchGoodsWithoutRegardToCaseAndPricesOfDeletedGoodsAreIgnored)
{
    addPrice(QStringLiteral("K001"), QStringLiteral("g003"), QStringLiteral("2.75"));
    addPrice(QStringLiteral("K001"), QStringLiteral("GONE"), QStringLiteral("99"));
    addPrice(QStringLiteral("K002"), QStringLiteral("G001"), QStringLiteral("8"));

    CustomPriceStore store(dm());
    DataSet goods = store.loadGoodsPrices();
    // The customer code arrives padded. The stored g003 still lands on G003 in row 2, GONE has no
    // goods row to land on, and K002's price for G001 stays out.
    CustomPriceStore::applyStoredPrices(goods, store.storedPrices(QStringLiteral(" K001 ")));
    ASSERT_EQ(goods.rowCount(), 3);
    EXPECT_EQ(cusPrice(goods, 0), dec("12.3456")); // K002's price does not leak in
    EXPECT_EQ(cusPrice(goods, 2), dec("2.75"));
    EXPECT_EQ(goods.value(2, QLatin1String(CustomPriceStore::kSpOutPrice)).value<Decimal>(), dec("3.5"));
    // The orphan price stays in the table.
    EXPECT_EQ(stored(QStringLiteral("K001")), (QStringList{QStringLiteral("GONE=99"), QStringLiteral("g003=2.75")}));
}

TEST_F(CustomPriceStoreTest, SavingWritesEveryGoodsItemAndSavingAgainUpdatesTheSameRows)
{
    // A code with a quote travels as a value.
    const QString customer = QStringLiteral("K'9");
    addPrice(customer, QStringLiteral("G002"), QStringLiteral("1"));
    addPrice(QStringLiteral("K001"), QStringLiteral("G001"), QStringLiteral("5"));

    CustomPriceStore store(dm());
    DataSet goods = store.loadGoodsPrices();
    goods.setValue(1, QLatin1String(CustomPriceStore::kCusPrice), QVariant::fromValue(dec("7.125")));
    int rowsWritten = 0;
    // The padded " K'9 " is saved under K'9. The callback runs once per goods row, three times
    // here, including rows left at their default price.
    store.savePrices(QStringLiteral(" K'9 "), goods, [&] { ++rowsWritten; });
    EXPECT_EQ(rowsWritten, 3);
    const QStringList expected{QStringLiteral("G001=12.3456"), QStringLiteral("G002=7.125"),
                               QStringLiteral("G003=3.5")};
    // G002's earlier price of 1 is overwritten by 7.125, and the other two rows are written at
    // their default prices.
    EXPECT_EQ(stored(customer), expected);

    goods.setValue(2, QLatin1String(CustomPriceStore::kCusPrice), QVariant::fromValue(dec("0.0001")));
    store.savePrices(customer, goods);
    EXPECT_EQ(stored(customer), (QStringList{QStringLiteral("G001=12.3456"), QStringLiteral("G002=7.125"),
                                             QStringLiteral("G003=0.0001")}));
    // The second save updates the same three rows, so the count stays 3, and K001's row is
    // untouched.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CUSTOMPRICE WHERE CUSCODE = ?"), {customer}).toInt(), 3);
    EXPECT_EQ(stored(QStringLiteral("K001")), QStringList{QStringLiteral("G001=5")});
}

TEST_F(CustomPriceStoreTest, AFailureDuringTheSaveLeavesNoPriceOfThatSave)
{
    addPrice(QStringLiteral("K001"), QStringLiteral("G001"), QStringLiteral("5"));
    // The database refuses the last goods item's row.
    execSql(QStringLiteral("CREATE EXCEPTION E_NO_PRICE 'no price'"));
    execSql(QStringLiteral("CREATE TRIGGER T_NO_PRICE FOR CUSTOMPRICE BEFORE INSERT OR UPDATE AS BEGIN "
                           "IF (NEW.SPCODE = 'G003') THEN EXCEPTION E_NO_PRICE; END"));

    CustomPriceStore store(dm());
    DataSet goods = store.loadGoodsPrices();
    goods.setValue(0, QLatin1String(CustomPriceStore::kCusPrice), QVariant::fromValue(dec("6")));
    EXPECT_THROW(store.savePrices(QStringLiteral("K001"), goods), SqlError);
    // G001's change to 6 does not survive the trigger's throw on G003, so K001 still reads G001=5.
    EXPECT_EQ(stored(QStringLiteral("K001")), QStringList{QStringLiteral("G001=5")});

    // An amount the driver cannot carry exactly is refused the same way.
    DataSet tooLarge = store.loadGoodsPrices();
    // 100000000000 in row 1 is refused with DecimalOverflow. K002 ends with no stored row at all,
    // G001's row included.
    tooLarge.setValue(1, QLatin1String(CustomPriceStore::kCusPrice), QVariant::fromValue(dec("100000000000")));
    EXPECT_THROW(store.savePrices(QStringLiteral("K002"), tooLarge), DecimalOverflow);
    EXPECT_TRUE(stored(QStringLiteral("K002")).isEmpty());
}

TEST_F(CustomPriceStoreTest, DeletingRemovesOnlyThatCustomersPrices)
{
    addPrice(QStringLiteral("K001"), QStringLiteral("G001"), QStringLiteral("5"));
    addPrice(QStringLiteral("K001"), QStringLiteral("G002"), QStringLiteral("6"));
    addPrice(QStringLiteral("K002"), QStringLiteral("G001"), QStringLiteral("7"));
    // The padded code is trimmed, and the call returns the number of rows removed, 2 for K001,
    // while K002's row stays.
    EXPECT_EQ(CustomPriceStore(dm()).deletePrices(QStringLiteral(" K001 ")), 2);
    EXPECT_TRUE(stored(QStringLiteral("K001")).isEmpty());
    EXPECT_EQ(stored(QStringLiteral("K002")), QStringList{QStringLiteral("G001=7")});
}

} // namespace

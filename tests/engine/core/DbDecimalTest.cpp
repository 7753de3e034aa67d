/*
 * Checks that decimals pass through DbDecimal::toDb and DbDecimal::fromDb into the STOCKINFO
 * NUMERIC columns and back unchanged, that a NULL column reads as zero, and where that conversion
 * stops carrying a value. The round trip writes each value to both SPQTY and SPPRICE, then reads
 * the rows back in the order they were inserted, so the nth row answers the nth text.
 */
#include "engine/core/DbDecimal.h"
#include "engine/core/DbConnection.h"
#include "engine/core/SqlStatement.h"
#include "support/TemplateDb.h"

namespace {

class DbDecimalRoundTrip : public TemplateDbTest {};

// Stores values through the one conversion point into a NUMERIC(18,4) column and reads them
// back; every value below 10^11 must come back exactly.
TEST_F(DbDecimalRoundTrip, ValuesSurviveTheDriverUnchanged)
{
    const char *texts[] = {"0.29",    "1.005", "-0.0001", "99999999999.9999", "-99999999999.9999",
                           "12.3456", "0",     "0.0001",  "123456789.1234",   "98765432109.8765",
                           "-5.5555"};
    // Numbers the rows 1 to 11 as SPCODE text; the query casts SPCODE to integer, so "10" and "11"
    // sort after "9".
    int sh = 0;
    for (const char *text : texts) {
        const Decimal value = *Decimal::parse(QString::fromLatin1(text));
        execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("仓库"), QString::number(++sh), DbDecimal::toDb(value), DbDecimal::toDb(value)});
    }
    SqlStatement query(db(), QStringLiteral("SELECT SPQTY, SPPRICE FROM STOCKINFO ORDER BY CAST(SPCODE AS INTEGER)"));
    query.exec();
    for (const char *text : texts) {
        ASSERT_TRUE(query.next());
        // Column 0 is compared by its shortest text and column 1 by value, so both the digits and
        // the equality must survive.
        EXPECT_EQ(DbDecimal::fromDb(query.value(0)).toString(), Decimal::parse(QString::fromLatin1(text))->toString())
            << text;
        EXPECT_EQ(DbDecimal::fromDb(query.value(1)), *Decimal::parse(QString::fromLatin1(text))) << text;
    }
}

TEST_F(DbDecimalRoundTrip, NullReadsAsZero)
{
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('A', 'S1', NULL)"));
    // A NULL SPQTY gives the default Decimal, zero, and not an error.
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT SPQTY FROM STOCKINFO"))), Decimal());
}

TEST(DbDecimalRange, RefusesMagnitudesTheDriverCannotCarry)
{
    // 10^11 is refused and 99999999999.9999 just below it passes, so the limit lies between them.
    EXPECT_THROW((void)DbDecimal::toDb(*Decimal::parse(u"100000000000")), DecimalOverflow);
    EXPECT_THROW((void)DbDecimal::toDb(*Decimal::parse(u"-100000000000")), DecimalOverflow);
    EXPECT_NO_THROW((void)DbDecimal::toDb(*Decimal::parse(u"99999999999.9999")));
    // A double of 10^12 from the driver throws DecimalOverflow.
    EXPECT_THROW((void)DbDecimal::fromDb(QVariant(1e12)), DecimalOverflow);
    // Text (from a CAST to VARCHAR) carries the full range exactly.
    EXPECT_EQ(DbDecimal::fromDb(QVariant(QStringLiteral("123456789012345.6789"))).toString(),
              QStringLiteral("123456789012345.6789"));
}

} // namespace

/*
 * Checks a database built from the schema template against what the template script promises:
 * every table the script creates exists, the page size and character set are as expected,
 * non-ASCII text, booleans and decimals round-trip, a new account set has its seed rows, duplicate
 * natural keys are refused and omitted columns take their defaults. Each test works through the
 * fixture's db(), scalar() and execSql() on the built template. Table names come from a
 * regular-expression scan of the script text, so only tables written as CREATE TABLE followed by a
 * plain word are found.
 */
#include "engine/core/DbConnection.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "support/TemplateDb.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// Table names that schema/template.sql creates.
QSet<QString> tablesOfScript()
{
    // The directory macro is a string literal, so the path is pasted together at compile time.
    QFile file(QStringLiteral(VELMO_SCHEMA_DIR "/template.sql"));
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; an unreadable file yields an empty set, which the caller's size check then rejects.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QSet<QString> names;
    // Names are uppercased so they compare with the catalogue's names, which hold unquoted
    // identifiers in upper case.
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = create.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1).toUpper());
    return names;
}

class TemplateSchema : public TemplateDbTest {};

TEST_F(TemplateSchema, EveryScriptTableExistsInTheBuiltTemplate)
{
    const QSet<QString> expected = tablesOfScript();
    // Without this floor an empty or misparsed script would make the set difference below pass
    // with nothing checked.
    ASSERT_GT(expected.size(), 30);
    // TRIM strips the blank padding of the fixed-width name column, and the system-flag filter
    // leaves only user tables.
    const DataSet tables = Sql::fetch(
        db(),
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    QSet<QString> actual;
    for (int r = 0; r < tables.rowCount(); ++r)
        actual.insert(tables.value(r, 0).toString());
    // Only script tables missing from the database fail; extra tables in the database are allowed,
    // and the failure message lists the missing names.
    EXPECT_EQ(expected - actual, QSet<QString>());
}

TEST_F(TemplateSchema, PageSizeAndCharacterSet)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")).toInt(), 16384);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
              QStringLiteral("UNICODE_FSS"));
}

TEST_F(TemplateSchema, ChineseTextNumericAndBooleanRoundTrip)
{
    const Decimal price = *Decimal::parse(u"12.3456");
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPSTATE, SPLOW) VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("S00001"), QStringLiteral("重庆火锅底料（麻辣）"), QStringLiteral("500克/袋"), true,
             DbDecimal::toDb(price)});
    SqlStatement query(db(), QStringLiteral("SELECT SPNAME, SPKG, SPSTATE, SPLOW FROM ZLSPINFO WHERE SPCODE = ?"));
    // ASSERT stops the test here if no row came back, so the value reads below never run on an
    // empty result.
    ASSERT_TRUE(query.exec({QStringLiteral("S00001")}).next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("重庆火锅底料（麻辣）"));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("500克/袋"));
    EXPECT_EQ(query.value(2).toBool(), true);
    // Compared as Decimal values, so all four fractional digits of 12.3456 must survive storage.
    EXPECT_EQ(DbDecimal::fromDb(query.value(3)), price);
}

TEST_F(TemplateSchema, SeedRowsOfANewAccountSet)
{
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLUSERINFO WHERE USERCODE = 'admin' AND USERNAME = 'admin'"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLCOMPANY")).toInt(), 1);
}

TEST_F(TemplateSchema, NaturalKeysRefuseDuplicates)
{
    // The first insert must succeed so the second one below meets an existing key.
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.20261212-00001', 'XS')"));
    const auto insertKind = [&](const char *sql) {
        try {
            Sql::change(db(), QString::fromUtf8(sql));
        } catch (const SqlError &e) {
            return e.kind();
        }
        // An insert that does not throw comes back as Other, so a duplicate the schema wrongly
        // accepts fails the UniqueKey expectation.
        return SqlError::Kind::Other;
    };
    EXPECT_EQ(insertKind("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.20261212-00001', 'XS')"),
              SqlError::Kind::UniqueKey);
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('总仓', 'S00001')"));
    EXPECT_EQ(insertKind("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('总仓', 'S00001')"),
              SqlError::Kind::UniqueKey);
}

TEST_F(TemplateSchema, ColumnsLeftOutOfAnInsertGetTheirDefaults)
{
    execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('总仓', 'S00001', 5)"));
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT SPPRICE FROM STOCKINFO"))), Decimal());
    // The separate isNull check is what tells a stored default of zero apart from a NULL.
    EXPECT_FALSE(scalar(QStringLiteral("SELECT SPPRICE FROM STOCKINFO")).isNull());
    execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES ('XS.1', 'XS')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ISSH FROM BUSBILL")).toBool(), false);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT ISSH FROM BUSBILL")).isNull());
}

} // namespace

#include "engine/masterdata/KeyHolders.h"
#include "support/TemplateDb.h"

#include <QSet>
#include <QSqlQuery>

namespace {

class KeyHoldersTest : public TemplateDbTest {
protected:
    // Every table of the account set that keeps rows (no view, no temporary work table) and has one
    // of the columns.
    QSet<QString> tablesWith(const QStringList &columns)
    {
        QSet<QString> places;
        for (const QString &column : columns) {
            QSqlQuery q(db());
            q.prepare(
                QStringLiteral("SELECT TRIM(f.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS f "
                               "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = f.RDB$RELATION_NAME "
                               "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND COALESCE(r.RDB$RELATION_TYPE, 0) = 0 "
                               "AND TRIM(f.RDB$FIELD_NAME) = ?"));
            q.addBindValue(column);
            EXPECT_TRUE(q.exec());
            while (q.next())
                places.insert(q.value(0).toString() + QLatin1Char('.') + column);
        }
        return places;
    }
    static QSet<QString> listed(const QList<KeyPlace> &places)
    {
        QSet<QString> names;
        for (const KeyPlace &p : places)
            names.insert(QString::fromLatin1(p.table) + QLatin1Char('.') + QString::fromLatin1(p.column));
        return names;
    }
};

// A new table that holds a key must be added to its list, or renames would leave it behind.
TEST_F(KeyHoldersTest, EveryCopyOfAKeyInTheAccountSetIsListed)
{
    EXPECT_EQ(listed(KeyHolders::goodsCode()), tablesWith({QStringLiteral("SPCODE")}));
    EXPECT_EQ(listed(KeyHolders::partnerCode()), tablesWith({QStringLiteral("CUSCODE")}));
    EXPECT_EQ(listed(KeyHolders::warehouseName()),
              tablesWith({QStringLiteral("CKNAME"), QStringLiteral("INCK"), QStringLiteral("OUTCK")}));
    EXPECT_EQ(listed(KeyHolders::accountCode()), tablesWith({QStringLiteral("BANKCODE")}));
}

} // namespace

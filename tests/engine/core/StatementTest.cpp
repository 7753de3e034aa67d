/*
 * Checks the SQL helpers and DbTransaction on a TemplateDbTest account set: failures while
 * fetching, how errors are sorted into kinds, decimal binding and counts of affected rows, NULL
 * versus empty text, nested transaction guards, run() retrying on conflicts, and require(). SetUp
 * seeds STOCKINFO with rows A, B and C at quantity 10, so stockRows() starts at 3 in every test.
 * Conflicts are made by opening a second connection to dbFile() under another name, then dropping
 * its handle and closing it before the test ends.
 */
#include "engine/core/DbConnection.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "support/TemplateDb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QUuid>

#include <latch>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

class Statement : public TemplateDbTest {
protected:
    void SetUp() override
    {
        TemplateDbTest::SetUp();
        for (const char *code : {"A", "B", "C"})
            execSql(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES ('总仓', ?, 10)"),
                    {QString::fromLatin1(code)});
    }

    // Counts every STOCKINFO row; the tests use it to see which deletes and inserts were
    // committed.
    int stockRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO")).toInt(); }

    // Runs fn on a thread with a connection of its own to the same account set.
    template<typename Fn>
    std::thread otherClient(Fn fn)
    {
        // The lambda captures fn by copy, so the thread does not depend on the caller's lambda
        // object. A UUID in the name keeps each thread's connection apart from the others in
        // QSqlDatabase's registry.
        return std::thread([this, fn] {
            const QString name = QStringLiteral("other-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            {
                DbParams params;
                params.database = dbFile();
                // The inner block ends before close, so the handle passed to fn is gone when the
                // connection is closed.
                fn(DbConnection::open(name, params));
            }
            DbConnection::close(name);
        });
    }
};

// holder changes B without committing. The reader begins its transaction, counts the latch down
// and starts a locking read. Once the latch is released, holder commits a version of B newer than
// the reader's transaction. The test asserts that the reader gets an exception, not a row count
// cut short after A.
TEST_F(Statement, AFetchThatFailsMidWayIsAnErrorNotFewerRows)
{
    // Another client changes row B and has not committed.
    DbParams params;
    params.database = dbFile();
    const QString holder = QStringLiteral("holder");
    QSqlDatabase holding = DbConnection::open(holder, params);
    ASSERT_TRUE(holding.transaction());
    Sql::change(holding, QStringLiteral("UPDATE STOCKINFO SET SPQTY = 7 WHERE SPCODE = 'B'"));

    // The latch only guarantees that the reader's transaction exists before holder commits; the
    // commit may come before or during the fetch.
    std::latch begun(1);
    std::optional<int> rowsRead;
    std::optional<SqlError::Kind> failure;
    std::thread reader = otherClient([&](QSqlDatabase db) {
        try {
            DbTransaction transaction(db);
            begun.count_down();
            // Reads A, then meets B locked by the other client; that client then commits a
            // version this transaction cannot lock.
            rowsRead =
                Sql::fetch(db, QStringLiteral("SELECT SPCODE FROM STOCKINFO ORDER BY SPCODE WITH LOCK")).rowCount();
        } catch (const SqlError &e) {
            failure = e.kind();
        }
    });
    begun.wait();
    ASSERT_TRUE(holding.commit());
    reader.join();
    // The handle is dropped before DbConnection::close, so no copy of the connection is still in
    // use when it is closed.
    holding = QSqlDatabase();
    DbConnection::close(holder);

    EXPECT_FALSE(rowsRead.has_value()) << "read " << rowsRead.value_or(-1) << " rows";
    EXPECT_EQ(failure, SqlError::Kind::Conflict);
}

TEST_F(Statement, ErrorsAreClassifiedByWhatTheCallerCanDoAboutThem)
{
    // Returns the kind of the SqlError thrown by the statement, or nullopt when the statement
    // runs.
    const auto kindOf = [&](const QString &sql) -> std::optional<SqlError::Kind> {
        try {
            Sql::fetch(db(), sql);
        } catch (const SqlError &e) {
            return e.kind();
        }
        return std::nullopt;
    };
    // Row A was seeded in SetUp, so inserting it again breaks a unique key.
    EXPECT_EQ(kindOf(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('总仓', 'A')")),
              SqlError::Kind::UniqueKey);
    EXPECT_EQ(kindOf(QStringLiteral("SELECT NOSUCHCOLUMN FROM STOCKINFO")), SqlError::Kind::Other);
    EXPECT_EQ(kindOf(QStringLiteral("SELECT SPCODE FROM STOCKINFO")), std::nullopt);
    // identifier() refuses a name with a semicolon and further SQL instead of quoting it into a
    // statement.
    EXPECT_THROW(Sql::identifier(QStringLiteral("STOCKINFO; DROP TABLE X")), SqlError);

    // A row another client changed and committed after this transaction began.
    DbParams params;
    params.database = dbFile();
    QSqlDatabase other = DbConnection::open(QStringLiteral("other"), params);
    // Both transactions begin before the other connection commits C, so db's transaction sees a
    // newer committed version of C and its update conflicts.
    ASSERT_TRUE(db().transaction());
    ASSERT_TRUE(other.transaction());
    Sql::change(other, QStringLiteral("UPDATE STOCKINFO SET SPQTY = 1 WHERE SPCODE = 'C'"));
    ASSERT_TRUE(other.commit());
    EXPECT_EQ(kindOf(QStringLiteral("UPDATE STOCKINFO SET SPQTY = 2 WHERE SPCODE = 'C'")), SqlError::Kind::Conflict);
    db().rollback();
    other = QSqlDatabase();
    DbConnection::close(QStringLiteral("other"));
}

TEST_F(Statement, DecimalsAreBoundExactlyAndAffectedRowsCounted)
{
    SqlStatement update(db(), QStringLiteral("UPDATE STOCKINFO SET SPPRICE = ? WHERE SPCODE = ?"));
    // The first update changes one row. An update that finds no row ('Z') reports 0 affected rows
    // instead of failing.
    EXPECT_EQ(update.exec({QVariant::fromValue(*Decimal::parse(u"12.3456")), QStringLiteral("A")}).affectedRows(), 1);
    EXPECT_EQ(update.exec({QVariant::fromValue(*Decimal::parse(u"1")), QStringLiteral("Z")}).affectedRows(), 0);
    EXPECT_EQ(DbDecimal::fromDb(scalar(QStringLiteral("SELECT SPPRICE FROM STOCKINFO WHERE SPCODE = 'A'"))),
              *Decimal::parse(u"12.3456"));
    // All three seeded rows are updated, so the count is 3.
    EXPECT_EQ(Sql::change(db(), QStringLiteral("UPDATE STOCKINFO SET SPQTY = 0")), 3);
}

// An empty or null QString is bound as empty text, and only a variant without a value, a typed
// null or a NULL read back is bound as NULL. The date and number columns get a null variant in
// every case and must end up NULL each time.
TEST_F(Statement, AnEmptyTextIsBoundAsTextAndOnlyANullValueAsNull)
{
    // What a value stores in a text, a date and an integer column: "NULL" or the text in quotes.
    const QVariant storedNull = scalar(QStringLiteral("SELECT CAST(NULL AS VARCHAR(10)) FROM RDB$DATABASE"));
    const struct {
        const char *name;
        QVariant text, date, number;
        const char *stored;
    } cases[] = {
        {"a null QString", QString(), QVariant(), QVariant(), "''"},
        {"an empty QString", QStringLiteral(""), QVariant(), QVariant(), "''"},
        {"a text", QStringLiteral(" x "), QVariant(), QVariant(), "' x '"},
        {"a variant without a value", QVariant(), QVariant(), QVariant(), "NULL"},
        {"a null variant of each type", QVariant(QMetaType::fromType<QString>()),
         QVariant(QMetaType::fromType<QDate>()), QVariant(QMetaType::fromType<int>()), "NULL"},
        {"a NULL read from the database", storedNull, QVariant(), QVariant(), "NULL"},
    };
    ASSERT_TRUE(storedNull.isNull());
    SqlStatement insert(db(), QStringLiteral("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPADDR, EMPINDATE, CLASSID) "
                                             "VALUES (?, ?, ?, ?)"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::fromLatin1(c.name);
        insert.exec({code, c.text, c.date, c.number});
        // Concatenating with NULL gives NULL, so COALESCE turns a NULL into the word NULL, while
        // any text comes back in quotes.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE('''' || EMPADDR || '''', 'NULL') FROM ZLEMPLOYEE "
                                        "WHERE EMPCODE = ?"),
                         {code})
                      .toString()
                      .toStdString(),
                  c.stored);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE EMPCODE = ? "
                                        "AND EMPINDATE IS NULL AND CLASSID IS NULL"),
                         {code})
                      .toInt(),
                  1);
    }
    // A null QString compared with a column finds the empty texts, as a filter means it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ZLEMPLOYEE WHERE EMPADDR = ?"), {QString()}).toInt(), 2);
}

// Reuses the Statement fixture, so each transaction test starts from the same three rows.
class Transaction : public Statement {};

// An inner guard on the same connection joins the outer one, and its commit only hands the work
// back. The outer guard ending without a commit rolls back the delete, so three rows remain.
TEST_F(Transaction, AnInnerGuardJoinsTheOuterOne)
{
    {
        DbTransaction outer(db());
        {
            DbTransaction inner(db());
            EXPECT_TRUE(inner.isJoined());
            Sql::change(db(), QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'A'"));
            inner.commit(); // leaves the work to the outer guard
        }
        EXPECT_TRUE(DbTransaction::isOpenOn(connectionName()));
        // The outer guard ends without committing: the inner work goes too.
    }
    EXPECT_FALSE(DbTransaction::isOpenOn(connectionName()));
    EXPECT_EQ(stockRows(), 3);

    // An inner guard that ends without committing dooms the whole transaction.
    {
        DbTransaction outer(db());
        Sql::change(db(), QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'A'"));
        {
            DbTransaction inner(db());
            Sql::change(db(), QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'B'"));
        }
        // The inner guard ended without committing, so committing the outer one throws, and the
        // rows stay at 3.
        EXPECT_THROW(outer.commit(), SqlError);
    }
    EXPECT_EQ(stockRows(), 3);

    {
        // Both guards commit, so deleting A is kept and two rows remain.
        DbTransaction outer(db());
        DbTransaction inner(db());
        Sql::change(db(), QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = 'A'"));
        inner.commit();
        outer.commit();
    }
    EXPECT_EQ(stockRows(), 2);
}

// run() calls the work, and on a Conflict it rolls back and starts it again, up to
// kConflictAttempts times. It then throws with conflictRefusal() as the message. A committed
// attempt leaves its insert, giving 4 rows, while a refusal rolls every attempt back, leaving 3.
// Each case deletes its own row afterwards, so the next case starts again at 3.
TEST_F(Transaction, RunRetriesConflictsFromTheStartAndThenRefuses)
{
    struct Case {
        const char *name;
        int conflicts; // attempts that end in a conflict before one succeeds
        std::optional<SqlError::Kind> thrown;
        int attempts;
        int rowsAfter;
    } cases[] = {
        {"no conflict", 0, std::nullopt, 1, 4},
        {"two conflicts, then through", 2, std::nullopt, 3, 4},
        {"always in conflict", 1000, SqlError::Kind::Conflict, DbTransaction::kConflictAttempts, 3},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case inserts its own code, N1, N2 and N3 in turn, so the inserts never repeat a key
        // across cases.
        const QString code = QStringLiteral("N%1").arg(++n);
        int attempts = 0;
        std::optional<SqlError::Kind> thrown;
        QString message;
        try {
            DbTransaction::run(db(), [&] {
                ++attempts;
                // Every attempt writes; only the committed one may stay.
                Sql::change(db(), QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE) VALUES ('总仓', ?)"), {code});
                // With conflicts = 2, attempts 1 and 2 throw and attempt 3 commits, which makes 3
                // attempts.
                if (attempts <= c.conflicts)
                    throw SqlError(QStringLiteral("update conflicts with concurrent update"), SqlError::Kind::Conflict);
            });
        } catch (const SqlError &e) {
            thrown = e.kind();
            message = e.message();
        }
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(stockRows(), c.rowsAfter);
        if (thrown) {
            EXPECT_EQ(message, DbTransaction::conflictRefusal());
        }
        Sql::change(db(), QStringLiteral("DELETE FROM STOCKINFO WHERE SPCODE = ?"), {code});
    }

    // Any other failure ends the work at once, rolled back.
    int attempts = 0;
    // A failure that is not a Conflict ends run() after one attempt, and the delete is rolled
    // back.
    EXPECT_THROW(DbTransaction::run(db(),
                                    [&] {
                                        ++attempts;
                                        Sql::change(db(), QStringLiteral("DELETE FROM STOCKINFO"));
                                        throw SqlError(QStringLiteral("arithmetic exception"));
                                    }),
                 SqlError);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(stockRows(), 3);
    // No transaction is left open on the connection after run() fails.
    EXPECT_FALSE(DbTransaction::isOpenOn(connectionName()));
}

TEST_F(Transaction, WorkThatNeedsATransactionRefusesToRunWithoutOne)
{
    // require() throws std::logic_error when no transaction is open and returns quietly once a
    // guard has opened one.
    EXPECT_THROW(DbTransaction::require(db(), "posting"), std::logic_error);
    DbTransaction transaction(db());
    EXPECT_NO_THROW(DbTransaction::require(db(), "posting"));
}

} // namespace

/*
 * Tests how document numbers are drawn: the header, the day as yyyyMMdd, a dash, and a five-digit
 * serial one above the highest of that header and day. The fixture fixes the clock and inserts
 * bare delivery headers. Saves run on the data module's connection, while execSql plays another
 * client. The save with a new number runs the caller's writes inside a transaction and retries
 * with a fresh number when the number is taken or rows are locked. Conflicts that last through
 * every attempt become a refusal; any other failure passes through unchanged.
 */
#include "engine/documents/BillNumbering.h"
#include "engine/core/Clock.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

class BillNumberingTest : public DmTest {
protected:
    void setToday(const QDate &day)
    {
        // Fixed at 10:00 of the given day, so every number drawn carries that date.
        Clock::setNowForTesting([day] { return QDateTime(day, QTime(10, 0)); });
    }
    void addDelivery(const QString &code)
    {
        // Only number and type are filled, which is all the reading of the highest number needs.
        execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (?, 'XS')"), {code});
    }
};

TEST_F(BillNumberingTest, BillNumbersCountPerHeaderAndDay)
{
    setToday(QDate(2026, 12, 12));
    EXPECT_EQ(BillNumbering::GetBillCode(dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"),
                                         QStringLiteral("XS.")),
              QStringLiteral("XS.20261212-00001"));

    addDelivery(QStringLiteral("XS.20261212-00041"));
    addDelivery(QStringLiteral("XS.20261211-00090")); // another day
    addDelivery(QStringLiteral("XT.20261212-00077")); // another header
    addDelivery(QStringLiteral("XS.20261212-9"));     // not of the program's form
    // The highest serial for XS. on 2026-12-12 is 00041, so the next is 00042. The other day, the
    // XT. header and "-9", which is not five digits, are not counted.
    EXPECT_EQ(BillNumbering::GetBillCode(dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"),
                                         QStringLiteral("XS.")),
              QStringLiteral("XS.20261212-00042"));

    setToday(QDate(2026, 12, 13)); // just after midnight the serial starts again
    // The header is trimmed first, so " XS. " draws XS. numbers.
    EXPECT_EQ(BillNumbering::GetBillCode(dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"),
                                         QStringLiteral(" XS. ")),
              QStringLiteral("XS.20261213-00001"));

    // A null table, a column of spaces or a null header gives an empty string instead of a number.
    const QString blanks[][3] = {{QString(), QStringLiteral("BILLCODE"), QStringLiteral("XS.")},
                                 {QStringLiteral("BUSBILL"), QStringLiteral(" "), QStringLiteral("XS.")},
                                 {QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"), QString()}};
    for (const auto &args : blanks)
        EXPECT_EQ(BillNumbering::GetBillCode(dm().database(), args[0], args[1], args[2]), QString());
}

TEST_F(BillNumberingTest, ANumberTakenByAnotherClientMeanwhileIsPassedForTheNext)
{
    setToday(QDate(2026, 12, 12));
    int attempts = 0;
    // On the first attempt the other client's 00001 makes this insert break the key, so the whole
    // attempt runs again. It draws 00002, and the row marked 'mine' lands under it. That leaves
    // two XS. rows: the other client's and this one.
    const QString saved = BillNumbering::SaveWithNewBillCode(
        dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"), QStringLiteral("XS."),
        QStringLiteral("保存单据失败。"), [&](const QString &code) {
            if (++attempts == 1) {
                // Another client commits the same number after this save's transaction began:
                // the reading of the highest number cannot see it, the key refuses it.
                execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (?, 'XS')"), {code});
            }
            Sql::change(dm().database(),
                        QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, BILLNOTE) VALUES (?, 'XS', 'mine')"),
                        {code});
        });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(saved, QStringLiteral("XS.20261212-00002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BILLNOTE FROM BUSBILL WHERE BILLCODE = 'XS.20261212-00002'")).toString(),
              QStringLiteral("mine"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLCODE STARTING WITH 'XS.'")).toInt(), 2);
}

TEST_F(BillNumberingTest, ANumberThatAnEarlierDocumentLeftRowsUnderIsSavedCleanly)
{
    // Two clients of one account set: this one saves (the data module's connection), the other
    // writes on the test's own connection and commits at once.
    const QString day = QStringLiteral("XS.20261214-");
    const Bill mine =
        BillTestData::delivery(QStringLiteral("总仓"), {{QStringLiteral("A"), "1"}, {QStringLiteral("B"), "2"}});
    // before runs ahead of the save; meanwhile runs from inside the save's open transaction.
    struct Case {
        const char *name;
        std::function<void()> before;    // committed before the save begins
        std::function<void()> meanwhile; // committed after the save's transaction began
        int serial;                      // the number the save must get
    } cases[] = {
        {"another client saves and deletes the number this save is about to draw", nullptr,
         [&] {
             BillStore other(BillKind::salesDelivery(), db());
             const QString code = other.saveNew(
                 BillTestData::delivery(QStringLiteral("总仓"), {{QStringLiteral("A"), "5"}}), QStringLiteral("他人"));
             ASSERT_EQ(code, day + QStringLiteral("00001"));
             // Its count of lines stays at 0 under the number, unseen by this save's snapshot.
             other.remove(code);
         },
         1},
        {"lines that outlived their header hold the number",
         [&] {
             execSql(QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE) VALUES (?, 1, 'A')"),
                     {day + QStringLiteral("00001")});
         },
         nullptr, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from empty tables. LINE_COUNTS holds a count of lines per document and
        // lines table.
        execSql(QStringLiteral("DELETE FROM BUSBILL_2"));
        execSql(QStringLiteral("DELETE FROM BUSBILL"));
        execSql(QStringLiteral("DELETE FROM LINE_COUNTS"));
        if (c.before)
            c.before();
        // The number is drawn inside the save's transaction, where the clock is first asked.
        std::function<void()> meanwhile = c.meanwhile;
        // The hook runs meanwhile only on its first call, because std::exchange leaves it null for
        // later calls. That first call also checks that a transaction is open on the data module's
        // connection. Every call returns 10:00 on 2026-12-14.
        Clock::setNowForTesting([&] {
            if (const std::function<void()> run = std::exchange(meanwhile, nullptr)) {
                EXPECT_TRUE(DbTransaction::isOpenOn(dm().database().connectionName()));
                run();
            }
            return QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        });
        QString saved, failure;
        // Any failure is turned into text, so it shows in the expectation instead of ending the
        // loop.
        try {
            saved = BillStore(dm(), BillKind::salesDelivery()).saveNew(mine, QStringLiteral("操作员"));
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        EXPECT_EQ(failure.toStdString(), "");
        // arg(serial, 5, 10, '0') pads the serial to five digits: 1 becomes 00001.
        EXPECT_EQ(saved.toStdString(),
                  (day + QStringLiteral("%1").arg(c.serial, 5, 10, QLatin1Char('0'))).toStdString());
        if (saved.isEmpty())
            continue;
        // Both lines are stored, and this document's LINE_COUNTS row says 2, even in the first
        // case, where a row with count 0 was left under the same number. No LINE_COUNTS row for
        // BUSBILL_2 may differ from its real count.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL_2 WHERE BILLCODE = ?"), {saved}).toInt(), 2);
        // Every document's kept count is its lines'.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT LINES FROM LINE_COUNTS WHERE LINESTABLE = 'BUSBILL_2' AND BILLCODE = ?"),
                   {saved})
                .toInt(),
            2);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LINE_COUNTS c WHERE c.LINESTABLE = 'BUSBILL_2' AND "
                                        "c.LINES <> (SELECT COUNT(*) FROM BUSBILL_2 n WHERE n.BILLCODE = c.BILLCODE)"))
                      .toInt(),
                  0);
    }
}

TEST_F(BillNumberingTest, WhatOutlastsThePatienceIsRefusedInTheSystemsWordsAndOtherFailuresPassAtOnce)
{
    // The text of a database key violation, where %1 is the constraint and %2 the table.
    const QString keyOf = QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"%1\" on table \"%2\"");
    struct Case {
        const char *name;
        SqlError failure;
        int attempts;    // runs of the save
        QString refusal; // empty: the failure itself passes
    } cases[] = {
        {"the number is always taken",
         SqlError(keyOf.arg(QStringLiteral("PK_BUSBILL"), QStringLiteral("BUSBILL")), SqlError::Kind::UniqueKey),
         DbTransaction::kConflictAttempts,
         QStringLiteral("保存单据失败。其他用户正在处理相同的数据，请稍后再试一次。")},
        {"another client always holds a row",
         SqlError(QStringLiteral("lock conflict on no wait transaction"), SqlError::Kind::Conflict),
         DbTransaction::kConflictAttempts,
         QStringLiteral("保存单据失败。其他用户正在处理相同的数据，请稍后再试一次。")},
        {"another table's key always refuses the number",
         SqlError(keyOf.arg(QStringLiteral("PK_LINE_COUNTS"), QStringLiteral("LINE_COUNTS")) +
                      QStringLiteral(" - Problematic key value is (\"LINESTABLE\" = 'BUSBILL_2', \"BILLCODE\" = '%1')"),
                  SqlError::Kind::UniqueKey),
         DbTransaction::kConflictAttempts,
         QStringLiteral("保存单据失败。其他用户正在处理相同的数据，请稍后再试一次。")},
        {"a key that the number is not part of",
         SqlError(keyOf.arg(QStringLiteral("PK_BUSBILL_2"), QStringLiteral("BUSBILL_2")), SqlError::Kind::UniqueKey), 1,
         QString()},
        {"any other failure", SqlError(QStringLiteral("arithmetic exception")), 1, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int attempts = 0;
        QString refusal, passed;
        try {
            // No patience beyond the usual attempts, to keep the test short.
            BillNumbering::SaveWithNewBillCode(
                dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"), QStringLiteral("XS."),
                QStringLiteral("保存单据失败。"),
                [&](const QString &code) {
                    // Each run inserts a header and then throws the case's failure, so attempts
                    // counts how often the whole save ran.
                    ++attempts;
                    Sql::change(dm().database(),
                                QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (?, 'XS')"), {code});
                    // A key's values name the number drawn.
                    throw SqlError(QString(c.failure.message()).replace(QLatin1String("%1"), code), c.failure.kind());
                },
                std::chrono::milliseconds::zero());
        } catch (const BillError &e) {
            // A conflict that lasts through every attempt ends as a refusal: the given failure
            // text followed by a sentence asking the user to try again later.
            EXPECT_TRUE(e.isRefusal());
            refusal = e.message();
        } catch (const SqlError &e) {
            passed = e.message();
        }
        // Conflicts run kConflictAttempts times. Other failures run once and pass on as an
        // SqlError with the same message.
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(passed, c.refusal.isEmpty() ? c.failure.message() : QString());
        // Nothing of a failed save stays.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLCODE STARTING WITH 'XS.'")).toInt(), 0);
    }
}

} // namespace

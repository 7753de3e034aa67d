#include "engine/documents/BillNumbering.h"
#include "engine/core/Clock.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillError.h"
#include "support/DmTest.h"

#include <gtest/gtest.h>

namespace {

class BillNumberingTest : public DmTest {
protected:
    void setToday(const QDate &day)
    {
        Clock::setNowForTesting([day] { return QDateTime(day, QTime(10, 0)); });
    }
    void addDelivery(const QString &code)
    {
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
    EXPECT_EQ(BillNumbering::GetBillCode(dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"),
                                         QStringLiteral("XS.")),
              QStringLiteral("XS.20261212-00042"));

    setToday(QDate(2026, 12, 13)); // just after midnight the serial starts again
    EXPECT_EQ(BillNumbering::GetBillCode(dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"),
                                         QStringLiteral(" XS. ")),
              QStringLiteral("XS.20261213-00001"));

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

TEST_F(BillNumberingTest, WhatOutlastsThePatienceIsRefusedInTheSystemsWordsAndOtherFailuresPassAtOnce)
{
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
        {"a line repeats its key",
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
                    ++attempts;
                    Sql::change(dm().database(),
                                QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (?, 'XS')"), {code});
                    throw c.failure;
                },
                std::chrono::milliseconds::zero());
        } catch (const BillError &e) {
            EXPECT_TRUE(e.isRefusal());
            refusal = e.message();
        } catch (const SqlError &e) {
            passed = e.message();
        }
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(passed, c.refusal.isEmpty() ? c.failure.message() : QString());
        // Nothing of a failed save stays.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLCODE STARTING WITH 'XS.'")).toInt(), 0);
    }
}

} // namespace

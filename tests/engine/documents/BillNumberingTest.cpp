#include "engine/documents/BillNumbering.h"
#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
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

TEST_F(BillNumberingTest, ANumberTakenByAnotherClientIsDrawnAgain)
{
    setToday(QDate(2026, 12, 12));
    int attempts = 0;
    const QString saved = BillNumbering::SaveWithNewBillCode(
        dm().database(), QStringLiteral("BUSBILL"), QStringLiteral("BILLCODE"), QStringLiteral("XS."),
        [&](const QString &code) {
            if (++attempts == 1) {
                // Another client saves the same number between our drawing and our insert.
                execSql(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE) VALUES (?, 'XS')"), {code});
            }
            dm().exec(QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, BILLNOTE) VALUES (?, 'XS', 'mine')"),
                      {code});
        });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(saved, QStringLiteral("XS.20261212-00002"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BILLNOTE FROM BUSBILL WHERE BILLCODE = 'XS.20261212-00002'")).toString(),
              QStringLiteral("mine"));
}

TEST_F(BillNumberingTest, CollisionRetriesAreBoundedAndOtherErrorsPassThrough)
{
    int attempts = 0;
    auto alwaysTaken = [&](const QString &) {
        ++attempts;
        throw SqlError(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_BUSBILL\""),
                       SqlError::Kind::UniqueKey);
    };
    EXPECT_THROW(BillNumbering::SaveWithNewBillCode(dm().database(), QStringLiteral("BUSBILL"),
                                                    QStringLiteral("BILLCODE"), QStringLiteral("XS."), alwaysTaken),
                 SqlError);
    EXPECT_EQ(attempts, BillNumbering::kAttempts);

    attempts = 0;
    auto otherFailure = [&](const QString &) {
        ++attempts;
        throw SqlError(QStringLiteral("arithmetic exception"));
    };
    EXPECT_THROW(BillNumbering::SaveWithNewBillCode(dm().database(), QStringLiteral("BUSBILL"),
                                                    QStringLiteral("BILLCODE"), QStringLiteral("XS."), otherFailure),
                 SqlError);
    EXPECT_EQ(attempts, 1);
}

} // namespace

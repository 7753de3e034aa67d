#include "engine/core/Clock.h"
#include "engine/core/DbConnection.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillNumbering.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"
#include "support/DeliverySoak.h"
#include "support/PrivateFbServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QUuid>

#include <algorithm>
#include <latch>
#include <memory>
#include <thread>

namespace {

const QString kCk = QStringLiteral("总仓");
const QString kOrder = QStringLiteral("XD.RACE");

// Clients of one Firebird server, as on a shop's network: each test has its own account set on
// a private server, each client its own connection and thread.
class ServerRace : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<PrivateFbServer>();
        if (!s_server->start(&s_error))
            s_server.reset();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_FAIL() << "no private Firebird server: " << s_error.toStdString();
        m_params = accountSet();
        ASSERT_FALSE(m_params.database.isEmpty()) << s_error.toStdString();
        m_db = DbConnection::open(kCheck, m_params);
    }
    void TearDown() override
    {
        BillNumbering::setSavePatienceForTesting({});
        Clock::setNowForTesting({});
        m_db = QSqlDatabase();
        DbConnection::close(kCheck);
    }

    // A fresh copy of the template account set on the server; no database when it cannot be made.
    static DbParams accountSet()
    {
        const QString file = s_server->copyTemplate(QStringLiteral("Race-%1.FDB").arg(++s_files), &s_error);
        return file.isEmpty() ? DbParams() : s_server->params(file);
    }

    void exec(const QString &sql, const QVariantList &values = {}) { Sql::change(m_db, sql, values); }
    Decimal number(const QString &sql, const QVariantList &values = {})
    {
        return DbDecimal::fromDb(Sql::scalar(m_db, sql, values));
    }

    void addDelivery(const QString &code, const char *qty)
    {
        Bill bill = BillTestData::delivery(kCk, {{QStringLiteral("A"), qty}}, kOrder);
        bill.billCode = code;
        InsertDelivery(m_db, bill);
    }

    // Each client approves its delivery at the same moment; the outcome of each, empty for success.
    QStringList approveAtOnce(const QStringList &codes)
    {
        std::latch ready(codes.size());
        QStringList outcomes(codes.size());
        std::vector<std::thread> clients;
        for (qsizetype i = 0; i < codes.size(); ++i)
            clients.emplace_back([&, i] {
                const QString name = QStringLiteral("client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
                try {
                    const QSqlDatabase db = DbConnection::open(name, m_params);
                    ready.arrive_and_wait();
                    BillApproval(BillKind::salesDelivery(), db).approve(codes[i], QStringLiteral("客户端"), true);
                } catch (const BillError &e) {
                    outcomes[i] =
                        (e.isRefusal() ? QStringLiteral("refusal: ") : QStringLiteral("failure: ")) + e.message();
                } catch (const std::exception &e) {
                    outcomes[i] = QStringLiteral("error: ") + errorText(e);
                }
                DbConnection::close(name);
            });
        for (std::thread &t : clients)
            t.join();
        return outcomes;
    }

    // Each client saves its new deliveries one after another, all clients starting at the same
    // moment; the numbers saved under, and what failed.
    QStringList saveAtOnce(int clients, int each, QStringList &failures)
    {
        std::latch ready(clients);
        const auto count = std::size_t(clients);
        std::vector<QStringList> numbers(count), failed(count);
        std::vector<std::thread> threads;
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] {
                const QString name = QStringLiteral("client-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
                try {
                    const QSqlDatabase db = DbConnection::open(name, m_params);
                    ready.arrive_and_wait();
                    for (int n = 0; n < each; ++n)
                        numbers[std::size_t(i)]
                            << BillStore(BillKind::salesDelivery(), db)
                                   .saveNew(BillTestData::delivery(kCk, {{QStringLiteral("A"), "1"}}),
                                            QStringLiteral("客户端"));
                } catch (const BillError &e) {
                    failed[std::size_t(i)] << e.message();
                } catch (const std::exception &e) {
                    failed[std::size_t(i)] << errorText(e);
                }
                DbConnection::close(name);
            });
        for (std::thread &t : threads)
            t.join();
        QStringList all;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            all << numbers[i];
            failures << failed[i];
        }
        return all;
    }

    static inline std::unique_ptr<PrivateFbServer> s_server;
    static inline QString s_error;
    static inline int s_files = 0;
    static inline const QString kCheck = QStringLiteral("race-check");
    DbParams m_params;
    QSqlDatabase m_db;
};

TEST_F(ServerRace, TwoDeliveriesOfOneOrderApprovedAtOnceBothAdvanceIt)
{
    exec(QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, 'A', 1000)"), {kCk});
    exec(QStringLiteral(
             "INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, ISSH, BILLDHQTY) VALUES (?, 'XS', 'C001', TRUE, 0)"),
         {kOrder});
    exec(QStringLiteral("INSERT INTO DBILL_2 (BILLCODE, SH, SPCODE, SPQTY, SPDHQTY) VALUES (?, 1, 'A', 1000, 0)"),
         {kOrder});
    const int rounds = 12;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        const QString first = QStringLiteral("XS.R%1-1").arg(round), second = QStringLiteral("XS.R%1-2").arg(round);
        addDelivery(first, "1");
        addDelivery(second, "2");
        EXPECT_EQ(approveAtOnce({first, second}), (QStringList{QString(), QString()}));
        EXPECT_EQ(number(QStringLiteral("SELECT SPDHQTY FROM DBILL_2 WHERE BILLCODE = ?"), {kOrder}),
                  Decimal::fromInt(3 * round));
        EXPECT_EQ(number(QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = ?"), {kOrder}),
                  Decimal::fromInt(3 * round));
        EXPECT_EQ(number(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'A'")),
                  Decimal::fromInt(1000 - 3 * round));
    }
}

TEST_F(ServerRace, OneDeliveryApprovedByTwoClientsAtOncePostsOnce)
{
    exec(QStringLiteral(
             "INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, ISSH, BILLDHQTY) VALUES (?, 'XS', 'C001', TRUE, 0)"),
         {kOrder});
    exec(QStringLiteral("INSERT INTO DBILL_2 (BILLCODE, SH, SPCODE, SPQTY, SPDHQTY) VALUES (?, 1, 'A', 1000, 0)"),
         {kOrder});
    const int rounds = 8;
    for (int round = 1; round <= rounds; ++round) {
        SCOPED_TRACE(round);
        // Goods without a stock row: both clients would create it.
        const QString code = QStringLiteral("XS.ONE-%1").arg(round);
        addDelivery(code, "1");
        const QStringList outcomes = approveAtOnce({code, code});
        EXPECT_EQ(outcomes.count(QString()), 1) << outcomes.join(QStringLiteral(" | ")).toStdString();
        for (const QString &outcome : outcomes)
            EXPECT_TRUE(outcome.isEmpty() || outcome.startsWith(QStringLiteral("refusal: 单据审核失败。")))
                << outcome.toStdString();
        EXPECT_EQ(number(QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE SPCODE = 'A'")), Decimal::fromInt(-round));
        EXPECT_EQ(number(QStringLiteral("SELECT SPDHQTY FROM DBILL_2 WHERE BILLCODE = ?"), {kOrder}),
                  Decimal::fromInt(round));
    }
}

// The clients of a round meet at each number: one takes it, the others go on to the next, so the
// last of them gets through only once the whole round's saves have, one after another. How long
// that takes is the machine's (a sanitizer build on two loaded cores takes many times what a
// quick machine does), so the clients' patience is the program's, or more where the round's saves
// made one at a time by a client alone just before would use a tenth of it.
TEST_F(ServerRace, ClientsSavingNewDocumentsAtOnceEachGetTheNextFreeNumber)
{
    const QDateTime roundsDay(QDate(2026, 12, 14), QTime(10, 0));
    const int each = 2;
    int saved = 0;
    for (const int clients : {8, 16}) {
        SCOPED_TRACE(clients);
        // A client alone saving deliveries one after another, on a day of its own.
        const QDateTime aloneDay = roundsDay.addDays(-clients);
        Clock::setNowForTesting([aloneDay] { return aloneDay; });
        QElapsedTimer alone;
        alone.start();
        const int aloneSaves = 4;
        for (int n = 0; n < aloneSaves; ++n)
            BillStore(BillKind::salesDelivery(), m_db)
                .saveNew(BillTestData::delivery(kCk, {{QStringLiteral("A"), "1"}}), QStringLiteral("客户端"));
        const std::chrono::milliseconds oneSave(alone.elapsed() / aloneSaves);
        BillNumbering::setSavePatienceForTesting(std::max(BillNumbering::kPatience, 10 * oneSave * clients * each));
        Clock::setNowForTesting([roundsDay] { return roundsDay; });
        QStringList failures;
        QStringList numbers = saveAtOnce(clients, each, failures);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        // Every save went through, each under a number of its own, with no number left out.
        numbers.sort();
        QStringList expected;
        for (int n = saved + 1; n <= saved + clients * each; ++n)
            expected << QStringLiteral("XS.20261214-%1").arg(n, 5, 10, QLatin1Char('0'));
        EXPECT_EQ(numbers, expected);
        saved += clients * each;
        EXPECT_EQ(Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLCODE STARTING WITH "
                                                   "'XS.20261214-'"))
                      .toInt(),
                  saved);
    }
}

TEST_F(ServerRace, ASoakOfClientsLeavesStockAndOrdersInAgreement)
{
    for (const int clients : {4, 8}) {
        SCOPED_TRACE(clients);
        DeliverySoakOptions options;
        options.params = accountSet();
        ASSERT_FALSE(options.params.database.isEmpty()) << s_error.toStdString();
        options.clients = clients;
        const DeliverySoakResult result = runDeliverySoak(options);
        EXPECT_EQ(result.operations, options.operations);
        EXPECT_EQ(result.errors, QStringList());
        EXPECT_EQ(result.mismatches, QStringList());
        // The mix did happen: most operations went through, some met a changed delivery.
        EXPECT_GT(result.succeeded, options.operations / 3);
        EXPECT_GT(result.refusals, 0);
    }
}

} // namespace

/*
 * Seeds an account set, then lets several client threads, each on its own database connection,
 * enter, approve, un-approve, edit and delete deliveries at random, and finally checks stock and
 * order totals against what the approved deliveries hold. Seeding comes first because the shared
 * Deliveries list starts from the codes seeding inserted. Clients share that list, which is
 * guarded by its own mutex, and each client writes only its own ClientTally. runDeliverySoak adds
 * the tallies together only after every thread has joined, then runs check on its own connection.
 * Refusals reported through BillError are counted apart from every other failure.
 */
#include "support/DeliverySoak.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/SqlStatement.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillError.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "support/BillTestData.h"

#include <QHash>
#include <QUuid>

#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

const QString kWarehouse = QStringLiteral("总仓");
const QStringList kGoods{QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G3"), QStringLiteral("G4")};
// G3 and G4 have no stock row at the start: the first approval creates it.
const QHash<QString, Decimal> kStartStock{{QStringLiteral("G1"), Decimal::fromInt(100)},
                                          {QStringLiteral("G2"), Decimal::fromInt(100)}};
const QStringList kOrders{QStringLiteral("XD.SOAK-1"), QStringLiteral("XD.SOAK-2")};
// Quantities are given as text and include fractions such as 0.5 and 1.25, so the sums compared at
// the end are not only whole numbers.
const char *const kQuantities[] = {"0.5", "1", "1.25", "2", "3"};

// Pads the number to three digits: 7 gives "XS.SOAK-007". From 1000 upward the code simply gets
// longer.
QString deliveryCode(int i)
{
    return QStringLiteral("XS.SOAK-%1").arg(i, 3, 10, QLatin1Char('0'));
}

using BillTestData::LineSpec;

QList<LineSpec> randomLines(std::mt19937 &random)
{
    QList<LineSpec> lines;
    // Each delivery has one to three lines. Goods are drawn independently, so the same goods can
    // appear twice in one delivery.
    const int count = 1 + int(random() % 3);
    for (int i = 0; i < count; ++i)
        lines << LineSpec{kGoods[int(random() % kGoods.size())], kQuantities[random() % std::size(kQuantities)], "2"};
    return lines;
}

// Builds the delivery for the one warehouse and the given order, then overrides its code. The
// client passes an empty code when it enters a new delivery, and saveNew then returns the number
// it chose.
Bill deliveryRecord(const QString &code, const QString &order, const QList<LineSpec> &lines)
{
    Bill record = BillTestData::delivery(kWarehouse, lines, order);
    record.billCode = code;
    return record;
}

} // namespace

// Writes the header and its lines inside one DbTransaction::run call. The header has ISSH FALSE
// and zero money, so the delivery starts unapproved.
void InsertDelivery(const QSqlDatabase &db, const Bill &record)
{
    DbTransaction::run(db, [&] {
        Sql::change(
            db,
            QStringLiteral("INSERT INTO BUSBILL (BILLCODE, BILLTYPE, DDATE, CUSCODE, CKNAME, DBILLCODE, BILLQTY, "
                           "YSMONEY, GETEDMONEY, ISSH, ISOVER, ISPRINT) "
                           "VALUES (?, 'XS', ?, ?, ?, ?, ?, 0, 0, FALSE, FALSE, FALSE)"),
            {record.billCode, record.header.value(QStringLiteral("DDATE")),
             record.header.text(QStringLiteral("CUSCODE")), record.header.text(QStringLiteral("CKNAME")),
             record.header.text(QStringLiteral("DBILLCODE")), record.header.value(QStringLiteral("BILLQTY"))});
        // One statement is prepared and executed once per line. SH comes from each line of the
        // record.
        SqlStatement insert(
            db, QStringLiteral("INSERT INTO BUSBILL_2 (BILLCODE, SH, SPCODE, SPNAME, SPQTY, SPPRICE, SPMONEY) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const BillRow &line : record.lines)
            insert.exec({record.billCode, line.value(QStringLiteral("SH")), line.text(QStringLiteral("SPCODE")),
                         line.text(QStringLiteral("SPNAME")), line.value(QStringLiteral("SPQTY")),
                         line.value(QStringLiteral("SPPRICE")), line.value(QStringLiteral("SPMONEY"))});
    });
}

namespace {

// Seeds stock of 100 for G1 and G2 only. It adds two orders, each with one line of 1000 per goods
// (4000 in all) and nothing delivered yet. The seeded deliveries alternate between the orders:
// delivery 1 goes to XD.SOAK-2 and delivery 2 to XD.SOAK-1. They draw from the same generator, so
// options.seed fixes their lines.
void seed(const QSqlDatabase &db, const DeliverySoakOptions &options, std::mt19937 &random)
{
    DbTransaction::run(db, [&] {
        for (auto it = kStartStock.begin(); it != kStartStock.end(); ++it)
            Sql::change(db, QStringLiteral("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY) VALUES (?, ?, ?)"),
                        {kWarehouse, it.key(), QVariant::fromValue(it.value())});
        for (const QString &order : kOrders) {
            // Of the deliveries' customer, whose deliveries alone move it.
            Sql::change(db,
                        QStringLiteral("INSERT INTO DBILL (BILLCODE, BILLTYPE, CUSCODE, ISSH, BILLQTY, BILLDHQTY) "
                                       "VALUES (?, 'XS', ?, TRUE, 4000, 0)"),
                        {order, BillTestData::delivery(kWarehouse, {}).header.text(QStringLiteral("CUSCODE"))});
            // Order lines are numbered 1 to 4 in kGoods order.
            for (int i = 0; i < kGoods.size(); ++i)
                Sql::change(db,
                            QStringLiteral(
                                "INSERT INTO DBILL_2 (BILLCODE, SH, SPCODE, SPQTY, SPDHQTY) VALUES (?, ?, ?, 1000, 0)"),
                            {order, i + 1, kGoods[i]});
        }
    });
    // Each seeded delivery goes in through its own transaction, after the stock and order
    // transaction has finished.
    for (int i = 1; i <= options.deliveries; ++i)
        InsertDelivery(db, deliveryRecord(deliveryCode(i), kOrders[i % 2], randomLines(random)));
}

// The deliveries the clients work on: the seeded ones and those the clients enter. One that a
// client deleted leaves the list; another client's action on it meanwhile is refused.
class Deliveries {
public:
    // Rebuilds the same codes that seed inserted, provided the same count is passed.
    explicit Deliveries(int seeded)
    {
        for (int i = 1; i <= seeded; ++i)
            m_codes << deliveryCode(i);
    }
    // Returns an empty string once every delivery has been deleted; runClient treats that as a cue
    // to enter a new one. The mutex is mutable so that this const method can lock it.
    QString pick(std::mt19937 &random) const
    {
        const std::scoped_lock lock(m_mutex);
        return m_codes.isEmpty() ? QString() : m_codes[qsizetype(random() % std::size_t(m_codes.size()))];
    }
    void add(const QString &code)
    {
        const std::scoped_lock lock(m_mutex);
        m_codes << code;
    }
    // removeOne drops the first match. A code that is already gone leaves the list unchanged.
    void remove(const QString &code)
    {
        const std::scoped_lock lock(m_mutex);
        m_codes.removeOne(code);
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_codes;
};

// There is one tally per client, touched only by that client's thread, so it needs no lock. It is
// read after the join.
struct ClientTally {
    int operations = 0;
    int succeeded = 0;
    int refusals = 0;
    QStringList errors;
};

void runClient(const DeliverySoakOptions &options, Deliveries &deliveries, int client, int operations,
               ClientTally &tally)
{
    const BillKind &kind = BillKind::salesDelivery();
    const QString name = QStringLiteral("soak-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Each client has its own reproducible sequence. With seed 20261212, client 0 starts from
    // 20261212 + 7919 = 20269131.
    std::mt19937 random(options.seed + 7919u * unsigned(client + 1));
    try {
        const QSqlDatabase db = DbConnection::open(name, options.params);
        const QString operatorName = QStringLiteral("客户端%1").arg(client);
        // Every iteration draws picked, order, dice and lines, whichever action follows. This
        // keeps a client's random sequence independent of the branches it took.
        for (int n = 0; n < operations; ++n) {
            const QString picked = deliveries.pick(random);
            const QString &order = kOrders[random() % 2];
            const unsigned dice = random() % 100;
            const QList<LineSpec> lines = randomLines(random);
            // Dice 92-99, or an empty list, enters a new delivery. Otherwise 0-39 approves, 40-64
            // un-approves, 65-84 edits and 85-91 deletes. For example, dice 70 on a picked code
            // saves an edit. Another client may have acted on the picked code since it was drawn.
            const bool enter = picked.isEmpty() || dice >= 92;
            const QString code = enter ? QStringLiteral("new delivery") : picked;
            ++tally.operations;
            try {
                if (enter) {
                    // Another operator enters a new delivery under the next free number.
                    deliveries.add(BillStore(kind, db).saveNew(deliveryRecord(QString(), order, lines), operatorName));
                } else if (dice < 40) {
                    BillApproval(kind, db).approve(code, operatorName, true);
                } else if (dice < 65) {
                    BillApproval(kind, db).unapprove(code, operatorName);
                } else if (dice < 85) {
                    BillStore(kind, db).saveEdit(deliveryRecord(code, order, lines), operatorName);
                } else {
                    BillStore(kind, db).remove(code);
                    // The code leaves the shared list only after the store's remove returned. If
                    // remove throws, the code stays and can be picked again.
                    deliveries.remove(code);
                }
                ++tally.succeeded;
            } catch (const BillError &e) {
                // Only refusals are counted as a number. Every other failure is kept with the code
                // it concerned.
                if (e.isRefusal())
                    ++tally.refusals;
                else
                    tally.errors << code + QStringLiteral(": ") + e.message();
            } catch (const std::exception &e) {
                tally.errors << code + QStringLiteral(": ") + errorText(e);
            }
        }
    } catch (const std::exception &e) {
        // Catches a failure to open the connection. The close below still runs for that name.
        tally.errors << QStringLiteral("client %1: ").arg(client) + errorText(e);
    }
    DbConnection::close(name);
}

QString describe(const QString &what, Decimal expected, Decimal actual)
{
    return QStringLiteral("%1: expected %2, found %3").arg(what, expected.toString(), actual.toString());
}

// Recomputes from the approved deliveries alone what each stock row and each order line should
// show. Mismatches are added to result rather than thrown.
void check(const QSqlDatabase &db, DeliverySoakResult &result)
{
    // What the approved deliveries hold, per goods and per (order, goods).
    const DataSet posted = Sql::fetch(db, QStringLiteral("SELECT h.DBILLCODE, l.SPCODE, SUM(l.SPQTY) FROM BUSBILL h "
                                                         "JOIN BUSBILL_2 l ON l.BILLCODE = h.BILLCODE "
                                                         "WHERE h.BILLTYPE = 'XS' AND h.ISSH = TRUE "
                                                         "GROUP BY h.DBILLCODE, l.SPCODE"));
    // Holds totals per goods across both orders, used for the stock check.
    QHash<QString, Decimal> issued;
    // Holds totals per order and goods. Suppose approved deliveries hold 1.25 of G1 on XD.SOAK-1
    // and 2 on XD.SOAK-2. Then G1 has 3.25 issued and an expected stock of 96.75, and
    // "XD.SOAK-1|G1" holds 1.25.
    QHash<QString, Decimal> delivered; // "order|goods"
    for (int r = 0; r < posted.rowCount(); ++r) {
        const Decimal qty = DbDecimal::fromDb(posted.value(r, 2));
        issued[posted.value(r, 1).toString()] += qty;
        delivered[posted.value(r, 0).toString() + QLatin1Char('|') + posted.value(r, 1).toString()] += qty;
    }

    for (const QString &goods : kGoods) {
        // G3 and G4 have no start entry, so their expected stock is the default Decimal less what
        // was issued.
        const Decimal expected = kStartStock.value(goods) - issued.value(goods);
        const Decimal actual = DbDecimal::fromDb(Sql::scalar(
            db, QStringLiteral("SELECT SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE = ?"), {kWarehouse, goods}));
        if (actual != expected)
            result.mismatches << describe(QStringLiteral("stock of ") + goods, expected, actual);
    }
    // Each order header's BILLDHQTY must equal the sum of the per-goods amounts just checked for
    // its lines.
    for (const QString &order : kOrders) {
        Decimal total;
        for (const QString &goods : kGoods) {
            const Decimal expected = delivered.value(order + QLatin1Char('|') + goods);
            total += expected;
            const Decimal actual = DbDecimal::fromDb(Sql::scalar(
                db, QStringLiteral("SELECT SPDHQTY FROM DBILL_2 WHERE BILLCODE = ? AND SPCODE = ?"), {order, goods}));
            if (actual != expected)
                result.mismatches << describe(order + QStringLiteral(" delivered ") + goods, expected, actual);
        }
        const Decimal actual = DbDecimal::fromDb(
            Sql::scalar(db, QStringLiteral("SELECT BILLDHQTY FROM DBILL WHERE BILLCODE = ?"), {order}));
        if (actual != total)
            result.mismatches << describe(order + QStringLiteral(" BILLDHQTY"), total, actual);
    }
}

} // namespace

// Uses one connection to seed and, after the clients finish, to check.
DeliverySoakResult runDeliverySoak(const DeliverySoakOptions &options)
{
    const QString name = QStringLiteral("soak-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    DeliverySoakResult result;
    try {
        const QSqlDatabase db = DbConnection::open(name, options.params);
        std::mt19937 random(options.seed);
        seed(db, options, random);

        Deliveries deliveries(options.deliveries);
        // The tallies vector is sized before any thread starts, so the references handed to the
        // threads never move.
        std::vector<ClientTally> tallies(std::size_t(options.clients));
        std::vector<std::thread> clients;
        for (int c = 0; c < options.clients; ++c) {
            // Shares out the operations, giving the remainder to the first clients: 10 operations
            // over 3 clients gives 4, 3 and 3.
            const int share = options.operations / options.clients + (c < options.operations % options.clients ? 1 : 0);
            clients.emplace_back(runClient, std::cref(options), std::ref(deliveries), c, share,
                                 std::ref(tallies[std::size_t(c)]));
        }
        for (std::thread &t : clients)
            t.join();
        for (const ClientTally &t : tallies) {
            result.operations += t.operations;
            result.succeeded += t.succeeded;
            result.refusals += t.refusals;
            result.errors << t.errors;
        }
        // Runs only after every thread has joined, so no client is still writing while the totals
        // are read.
        check(db, result);
    } catch (...) {
        DbConnection::close(name);
        throw;
    }
    DbConnection::close(name);
    return result;
}

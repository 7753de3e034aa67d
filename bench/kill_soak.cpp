// The long run of kills: a child process opens a copy of the template account set as the program
// opens it, stores a 200-line delivery and approves and un-approves it over and over until the
// parent kills it with SIGKILL at a random moment. After every kill the parent validates the file
// with gfix, opens it, and reads whether every delivery is complete and the stock equals its
// approved lines exactly. A damaged file is kept for a look and the run goes on with a fresh copy.
// Prints one line per damaged or inconsistent kill and the totals; exits 1 when any kill left one.
//
//   kill_soak [--kills N] [--seed N]

#include "BenchAccountSet.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/Decimal.h"
#include "engine/core/EmbeddedEngine.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <iostream>
#include <random>

namespace {

const char *const kChildFlag = "--child";
const QString kOperator = QStringLiteral("admin");
const QString kWarehouse = QStringLiteral("仓库1");
constexpr int kLines = 200;
// The first children each store a delivery of their own (so some kills land in a save); later
// ones keep approving the newest.
constexpr int kDeliveries = 20;
// One kill in this many lands in the child's start-up (opening, the first save); the others
// within the next few approvals or un-approvals after it is ready. The times are learnt from
// the children so far, since they vary with the machine's load.
constexpr int kStartUpKillOneIn = 6;
constexpr int kActionsInWindow = 3;
constexpr int kChildStartMs = 30000;
constexpr int kReadyMs = 120000;
constexpr int kGfixMs = 300000;

// 200 lines of the goods SP00001 to SP00200.
Bill soakDelivery()
{
    QList<int> goods;
    for (int g = 1; g <= kLines; ++g)
        goods << g;
    return deliveryOfGoods(goods);
}

// ---- The child: approves and un-approves until it is killed. Prints "ready" once it holds a
// stored delivery, then "a" or "u" after each approval or un-approval.

int runChild(const QString &folder)
{
    try {
        const std::unique_ptr<Tdm> dm = openBenchAccountSet(folder, true);
        if (!dm)
            return 2;
        const BillKind &kind = BillKind::salesDelivery();
        QString code;
        if (dm->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL WHERE BILLTYPE = 'XS'")).toInt() < kDeliveries)
            code = BillStore(*dm, kind).saveNew(soakDelivery(), kOperator);
        else
            code = dm->scalar(QStringLiteral("SELECT MAX(BILLCODE) FROM BUSBILL WHERE BILLTYPE = 'XS'")).toString();
        std::cout << "ready" << std::endl;
        BillApproval approval(*dm, kind);
        for (;;) {
            const bool approved =
                dm->scalar(QStringLiteral("SELECT ISSH FROM BUSBILL WHERE BILLCODE = ?"), {code}).toBool();
            if (approved)
                approval.unapprove(code, kOperator);
            else
                approval.approve(code, kOperator, false);
            std::cout << (approved ? "u" : "a") << std::flush;
        }
    } catch (const std::exception &e) {
        std::cerr << "child: " << e.what() << std::endl;
        return 1;
    }
}

// ---- The parent.

// The goods, the customer and the warehouse the deliveries name, in a fresh copy of the template.
bool prepare(const QString &folder)
{
    const std::unique_ptr<Tdm> dm = openBenchAccountSet(folder, false);
    if (!dm)
        return false;
    dm->exec(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                 "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPINPRICE, SPOUTPRICE, "
                 "SPSTATE) VALUES ('SP' || LPAD(:I, 5, '0'), '商品' || :I, '规格' || MOD(:I, 17), '个', "
                 "'69' || LPAD(:I, 11, '0'), '品牌' || MOD(:I, 9), '色' || MOD(:I, 5), 8 + MOD(:I, 50), "
                 "10 + MOD(:I, 50), TRUE); I = I + 1; END END")
                 .arg(kLines));
    dm->exec(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSSTATE) VALUES (?, ?, '', TRUE)"),
             {QStringLiteral("KH001"), QStringLiteral("客户1")});
    dm->exec(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES (?, TRUE)"), {kWarehouse});
    return true;
}

// gfix's full validation without repairs: its error counts, empty when it found none. Warnings
// are no damage: a killed transaction leaves back versions that nothing points to ("orphan
// backversions"), and the next writer reuses their space.
QString validate(const QString &file)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral(VELMO_GFIX), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"),
                                            QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
    if (!gfix.waitForFinished(kGfixMs))
        return QStringLiteral("gfix did not finish: ") + gfix.errorString();
    const QString output = QString::fromLocal8Bit(gfix.readAll()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return QStringLiteral("gfix exit %1: %2").arg(gfix.exitCode()).arg(output);
    QStringList errors;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("warning"), Qt::CaseInsensitive) &&
            !line.startsWith(QLatin1String("Summary of validation errors")) && !line.trimmed().isEmpty())
            errors << line.trimmed();
    }
    return errors.join(QLatin1String("; "));
}

// What reading the account set after a kill found.
struct ReadBack {
    bool readable = false; // it opened and every statement ran
    QString problem;       // empty: every delivery whole and the stock exactly its approved lines
};

// Opens the account set as the program does and reads it: every delivery holds its 200 lines and
// the warehouse's stock is exactly what the approved ones took out.
ReadBack readBack(const QString &folder)
{
    ReadBack result;
    try {
        std::unique_ptr<Tdm> dm = openBenchAccountSet(folder, true);
        if (!dm) {
            result.problem = QStringLiteral("the account set does not open");
            return result;
        }
        const DataSet deliveries = dm->query(QStringLiteral(
            "SELECT H.BILLCODE, (SELECT COUNT(*) FROM BUSBILL_2 L WHERE L.BILLCODE = H.BILLCODE) FROM BUSBILL H "
            "WHERE H.BILLTYPE = 'XS'"));
        QHash<QString, Decimal> expected;
        const DataSet issued = dm->query(
            QStringLiteral("SELECT L.SPCODE, SUM(L.SPQTY) FROM BUSBILL_2 L JOIN BUSBILL H ON H.BILLCODE = L.BILLCODE "
                           "WHERE H.BILLTYPE = 'XS' AND H.ISSH GROUP BY L.SPCODE"));
        const DataSet stock =
            dm->query(QStringLiteral("SELECT SPCODE, SPQTY FROM STOCKINFO WHERE CKNAME = ?"), {kWarehouse});
        result.readable = true;
        for (int i = 0; i < deliveries.rowCount(); ++i) {
            if (deliveries.value(i, 1).toInt() != kLines) {
                result.problem = QStringLiteral("delivery %1 has %2 lines")
                                     .arg(deliveries.value(i, 0).toString(), deliveries.value(i, 1).toString());
                return result;
            }
        }
        for (int i = 0; i < issued.rowCount(); ++i)
            expected[issued.value(i, 0).toString()] = -DbDecimal::fromDb(issued.value(i, 1));
        QHash<QString, Decimal> held;
        for (int i = 0; i < stock.rowCount(); ++i)
            held[stock.value(i, 0).toString()] = DbDecimal::fromDb(stock.value(i, 1));
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            if (it.value() != expected.value(it.key())) {
                result.problem = QStringLiteral("stock of %1 is %2, the approved lines say %3")
                                     .arg(it.key(), it.value().toString(), expected.value(it.key()).toString());
                return result;
            }
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            if (!held.contains(it.key())) {
                result.problem = QStringLiteral("no stock row of %1").arg(it.key());
                return result;
            }
        }
    } catch (const std::exception &e) {
        result.readable = false;
        result.problem = QString::fromUtf8(e.what());
    }
    return result;
}

// Damaged: the account set does not open or a statement on it fails. Inconsistent: it reads, but
// a delivery is not whole or the stock is not its approved lines. Validation errors only: it
// reads exactly, and gfix reports errors (a killed writer can leave a new data page that its
// pointer page does not list yet, which gfix counts as an error; the engine never reads it).
struct Totals {
    int kills = 0;
    int survived = 0;
    int damaged = 0;
    int inconsistent = 0;
    int validationOnly = 0;
    int beforeReady = 0;
    qint64 approvals = 0;
};

int runParent(const QStringList &args)
{
    int kills = 100;
    unsigned seed = 1;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--kills"))
            kills = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--seed"))
            seed = args[i + 1].toUInt();
    }
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        std::cerr << "no temporary folder\n";
        return 2;
    }
    const QString pristine = dir.filePath(QStringLiteral("pristine"));
    const QString folder = dir.filePath(QStringLiteral("work"));
    const QString file = folder + QStringLiteral("/data/Bench.FDB");
    if (!prepare(pristine) || !QDir(folder).mkpath(QStringLiteral("data")) ||
        !QFile::copy(pristine + QStringLiteral("/data/Bench.FDB"), file)) {
        std::cerr << "cannot prepare the account set\n";
        return 2;
    }

    std::mt19937 random(seed);
    // Running estimates of the child's start-up and of one approval or un-approval.
    double readyMs = 5000;
    double actionMs = 1000;
    Totals totals;
    QElapsedTimer timer;
    timer.start();
    for (int k = 1; k <= kills; ++k) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildFlag), folder});
        if (!child.waitForStarted(kChildStartMs)) {
            std::cerr << "cannot start the child: " << child.errorString().toStdString() << std::endl;
            return 2;
        }
        QElapsedTimer sinceStart;
        sinceStart.start();
        QByteArray said;
        // Reads what the child says until the moment (ms since its start) or until it is ready.
        const auto waitUntil = [&](qint64 moment, bool untilReady) {
            while (sinceStart.elapsed() < moment && child.state() == QProcess::Running) {
                if (untilReady && said.startsWith("ready"))
                    return;
                child.waitForReadyRead(int(std::max<qint64>(1, moment - sinceStart.elapsed())));
                said += child.readAllStandardOutput();
            }
        };
        qint64 readyAt = -1;
        qint64 killAt = 0;
        if (std::uniform_int_distribution<int>(1, kStartUpKillOneIn)(random) == 1) {
            killAt = std::uniform_int_distribution<qint64>(0, qint64(readyMs))(random);
            waitUntil(killAt, false);
        } else {
            waitUntil(kReadyMs, true);
            readyAt = sinceStart.elapsed();
            killAt = readyAt + std::uniform_int_distribution<qint64>(0, qint64(kActionsInWindow * actionMs))(random);
            waitUntil(killAt, false);
        }
        if (child.state() != QProcess::Running) {
            std::cerr << "kill " << k << ": the child ended by itself (exit " << child.exitCode() << ")" << std::endl;
            return 2;
        }
        child.kill();
        child.waitForFinished(-1);
        said += child.readAllStandardOutput();
        if (readyAt >= 0 && said.startsWith("ready")) {
            readyMs = 0.8 * readyMs + 0.2 * double(readyAt);
            if (const qint64 actions = said.count('a') + said.count('u'); actions > 0)
                actionMs = 0.8 * actionMs + 0.2 * double(killAt - readyAt) / double(actions);
        }
        ++totals.kills;
        if (!said.startsWith("ready"))
            ++totals.beforeReady;
        totals.approvals += said.count('a') + said.count('u');
        const char last = said.isEmpty() ? ' ' : said.back();
        const QString phase = !said.startsWith("ready") ? QStringLiteral("opening or saving")
                              : last == 'a'             ? QStringLiteral("un-approving")
                                                        : QStringLiteral("approving");

        const QString validation = validate(file);
        const ReadBack read = readBack(folder);
        if (validation.isEmpty() && read.readable && read.problem.isEmpty()) {
            ++totals.survived;
        } else {
            if (!read.readable)
                ++totals.damaged;
            else if (!read.problem.isEmpty())
                ++totals.inconsistent;
            else
                ++totals.validationOnly;
            // Kept beside the working folder for a look; the run goes on with a fresh copy.
            const QString kept = QStringLiteral("kill_soak-%1-%2.FDB").arg(seed).arg(k);
            QFile::remove(kept);
            QFile::copy(file, kept);
            std::cout << "kill " << k << " while " << phase.toStdString() << ": kept as " << kept.toStdString()
                      << "\n  gfix: " << (validation.isEmpty() ? "no errors" : validation.toStdString())
                      << "\n  read: " << (read.problem.isEmpty() ? "as approved" : read.problem.toStdString())
                      << std::endl;
            QFile::remove(file);
            if (!QFile::copy(pristine + QStringLiteral("/data/Bench.FDB"), file)) {
                std::cerr << "cannot copy a fresh account set\n";
                return 2;
            }
        }
        if (k % 50 == 0 || k == kills) {
            std::cout << "kills " << totals.kills << ", survived " << totals.survived << ", damaged " << totals.damaged
                      << ", inconsistent " << totals.inconsistent << ", validation errors only "
                      << totals.validationOnly << std::endl;
        }
    }
    std::cout << "seed " << seed << ", kills before the child was ready " << totals.beforeReady
              << ", approvals and un-approvals finished " << totals.approvals << "\nseconds "
              << timer.elapsed() / 1000.0 << std::endl;
    return totals.survived == totals.kills ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // As the program does at its start: the parent, its gfix runs (which inherit the parent's
    // folder) and every child each keep the engine's shared state in a folder of their own.
    EmbeddedEngine::useOwnLockFolder();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String(kChildFlag))
        return runChild(args[2]);
    return runParent(args);
}

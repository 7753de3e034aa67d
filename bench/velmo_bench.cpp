// Times the document work on a seeded account set: saving and approving a 200-line delivery,
// un-approving it, and opening pages of the delivery list over the whole period. Prints one
// line per measurement (the median of its repetitions).
#include "core/Clock.h"
#include "core/PagedQuery.h"
#include "core/Settings.h"
#include "core/UnitDm.h"
#include "documents/BillApproval.h"
#include "documents/BillKind.h"
#include "documents/BillRecord.h"
#include "documents/BillStore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace {

constexpr int kGoods = 5000;
constexpr int kCustomers = 200;
constexpr int kWarehouses = 3;
constexpr int kDeliveries = 100000;
constexpr int kDeliveriesPerBlock = 5000;
constexpr int kDeliveriesPerDay = 200;
constexpr int kLinesPerBenchDelivery = 200;
constexpr int kPageSize = 50;
const QDate kFirstDay(2023, 1, 1);

std::unique_ptr<Tdm> g_dm;

void seed(Tdm &dm)
{
    dm.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPINPRICE, SPOUTPRICE, SPSTATE) "
        "VALUES ('SP' || LPAD(:I, 5, '0'), '商品' || :I, '规格' || MOD(:I, 17), '个', '69' || LPAD(:I, 11, '0'), "
        "'品牌' || MOD(:I, 9), '色' || MOD(:I, 5), 8 + MOD(:I, 50), 10 + MOD(:I, 50), TRUE); "
        "I = I + 1; END END")
                .arg(kGoods));
    dm.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSADDR, CUSSTATE) VALUES ('KH' || LPAD(:I, 3, '0'), "
                           "'客户' || :I, '地址' || :I, TRUE); I = I + 1; END END")
                .arg(kCustomers));
    dm.exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ZLCKINFO (CKNAME, CKSTATE) VALUES ('仓库' || :I, TRUE); I = I + 1; END END")
                .arg(kWarehouses));

    // Approved deliveries: 200 a day from the first day, 1 to 20 lines of distinct goods each.
    for (int from = 0; from < kDeliveries; from += kDeliveriesPerBlock) {
        dm.exec(QStringLiteral(
            "EXECUTE BLOCK (FIRST_DAY DATE = ?, FROM_NO INTEGER = ?, TO_NO INTEGER = ?) AS "
            "DECLARE I INTEGER; DECLARE J INTEGER; DECLARE N INTEGER; DECLARE G INTEGER; DECLARE D DATE; "
            "DECLARE CODE VARCHAR(50); DECLARE QTY NUMERIC(18,4); DECLARE PRICE NUMERIC(18,4); "
            "DECLARE SUMQTY NUMERIC(18,4); DECLARE SUMMONEY NUMERIC(18,4); DECLARE STAMP VARCHAR(50); "
            "BEGIN I = FROM_NO; WHILE (I < TO_NO) DO BEGIN "
            "  D = FIRST_DAY + I / %1; "
            "  CODE = 'XS.' || EXTRACT(YEAR FROM D) || LPAD(EXTRACT(MONTH FROM D), 2, '0') || "
            "         LPAD(EXTRACT(DAY FROM D), 2, '0') || '-' || LPAD(MOD(I, %1) + 1, 5, '0'); "
            "  STAMP = CAST(D AS VARCHAR(10)) || ' 09:00:00'; "
            "  N = 1 + MOD(I * 7919, 20); J = 0; SUMQTY = 0; SUMMONEY = 0; "
            "  WHILE (J < N) DO BEGIN "
            "    G = MOD(I * 31 + J * 97, %2) + 1; QTY = 1 + MOD(I + J, 5); PRICE = 10 + MOD(G, 50); "
            "    INSERT INTO BUSBILL_2 (BILLCODE, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPPRICE, SPQTY, "
            "      JK, JKPRICE, SPMONEY, SH, SPNOTE, SPINPRICE, SPINMONEY) VALUES (:CODE, 'SP' || LPAD(:G, 5, '0'), "
            "      '商品' || :G, '规格' || MOD(:G, 17), '个', '69' || LPAD(:G, 11, '0'), '品牌' || MOD(:G, 9), "
            "      '色' || MOD(:G, 5), :PRICE, :QTY, 1, :PRICE, :QTY * :PRICE, :J + 1, '', 8, :QTY * 8); "
            "    SUMQTY = SUMQTY + QTY; SUMMONEY = SUMMONEY + QTY * PRICE; J = J + 1; "
            "  END "
            "  INSERT INTO BUSBILL (BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, CUSADDR, DBILLCODE, BILLMONEY, BILLQTY, "
            "    YSMONEY, GETEDMONEY, BILLNOTE, ISSH, ISPRINT, OPERMAN, INPUTDATE, LASTDATE, FPCODE, SHMAN, BILLTYPE, "
            "    ISOVER, CKNAME, YHMONEY, WLMONEY) VALUES (:CODE, :D, '经手人', 'KH' || LPAD(MOD(:I, %3) + 1, 3, '0'), "
            "    '客户' || (MOD(:I, %3) + 1), '地址', '', :SUMMONEY, :SUMQTY, :SUMMONEY, 0, '', TRUE, FALSE, 'admin', "
            "    :STAMP, :STAMP, '', 'admin', 'XS', FALSE, '仓库' || (MOD(:I, %4) + 1), 0, 0); "
            "  I = I + 1; "
            "END END")
                    .arg(kDeliveriesPerDay)
                    .arg(kGoods)
                    .arg(kCustomers)
                    .arg(kWarehouses),
                {kFirstDay, from, std::min(from + kDeliveriesPerBlock, kDeliveries)});
    }

    // The stock those approvals left: every goods started at 100000 in every warehouse.
    dm.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE CODE VARCHAR(100); DECLARE CK VARCHAR(200); DECLARE OUTQTY NUMERIC(18,4); BEGIN "
        "FOR SELECT SPCODE FROM ZLSPINFO INTO :CODE DO BEGIN "
        "  FOR SELECT CKNAME FROM ZLCKINFO INTO :CK DO BEGIN "
        "    SELECT COALESCE(SUM(L.SPQTY), 0) FROM BUSBILL_2 L JOIN BUSBILL H ON H.BILLCODE = L.BILLCODE "
        "      WHERE L.SPCODE = :CODE AND H.CKNAME = :CK AND H.BILLTYPE = 'XS' AND H.ISSH = TRUE INTO :OUTQTY; "
        "    INSERT INTO STOCKINFO (CKNAME, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPQTY, SPPRICE) "
        "      SELECT :CK, SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, 100000 - :OUTQTY, SPINPRICE "
        "      FROM ZLSPINFO WHERE SPCODE = :CODE; "
        "  END "
        "END END"));
}

BillRecord benchDelivery()
{
    BillRecord record;
    record.header.setDate(QStringLiteral("DDATE"), Clock::today());
    record.header.setText(QStringLiteral("CUSCODE"), QStringLiteral("KH001"));
    record.header.setText(QStringLiteral("CUSNAME"), QStringLiteral("客户1"));
    record.header.setText(QStringLiteral("CKNAME"), QStringLiteral("仓库1"));
    record.header.setText(QStringLiteral("BILLMAN"), QStringLiteral("经手人"));
    Decimal qty, money;
    for (int i = 0; i < kLinesPerBenchDelivery; ++i) {
        const int g = (i * 23) % kGoods + 1;
        const Decimal q = Decimal::fromInt(1 + i % 7);
        const Decimal p = Decimal::fromInt(10 + g % 50);
        BillRow line;
        line.set(QStringLiteral("SH"), i + 1);
        line.setText(QStringLiteral("SPCODE"), QStringLiteral("SP%1").arg(g, 5, 10, QLatin1Char('0')));
        line.setText(QStringLiteral("SPNAME"), QStringLiteral("商品%1").arg(g));
        line.setText(QStringLiteral("SPKG"), QStringLiteral("规格"));
        line.setText(QStringLiteral("SPDW"), QStringLiteral("个"));
        line.setText(QStringLiteral("SPSN"), QStringLiteral("69%1").arg(g, 11, 10, QLatin1Char('0')));
        line.setText(QStringLiteral("SPPINPAI"), QStringLiteral("品牌"));
        line.setText(QStringLiteral("SPCOLOR"), QStringLiteral("色"));
        line.setDecimal(QStringLiteral("SPQTY"), q);
        line.setDecimal(QStringLiteral("SPPRICE"), p);
        line.setDecimal(QStringLiteral("JK"), Decimal::fromInt(1));
        line.setDecimal(QStringLiteral("JKPRICE"), p);
        line.setDecimal(QStringLiteral("SPMONEY"), q * p);
        line.setText(QStringLiteral("SPNOTE"), QString());
        line.setDecimal(QStringLiteral("SPINPRICE"), Decimal::fromInt(8));
        line.setDecimal(QStringLiteral("SPINMONEY"), q * Decimal::fromInt(8));
        record.lines << line;
        qty += q;
        money += q * p;
    }
    record.header.setDecimal(QStringLiteral("BILLQTY"), qty);
    record.header.setDecimal(QStringLiteral("BILLMONEY"), money);
    record.header.setDecimal(QStringLiteral("YSMONEY"), money);
    return record;
}

QString saveAndApprove()
{
    const BillKind &kind = BillKind::salesDelivery();
    const QString code = BillStore(*g_dm, kind).saveNew(benchDelivery(), QStringLiteral("admin"));
    BillApproval(*g_dm, kind).approve(code, QStringLiteral("admin"), true);
    return code;
}

void SaveAndApprove200Lines(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(saveAndApprove());
}

void Unapprove200Lines(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString code = saveAndApprove();
        state.ResumeTiming();
        BillApproval(*g_dm, BillKind::salesDelivery()).unapprove(code, QStringLiteral("admin"));
    }
}

void DeliveryListPage(benchmark::State &state)
{
    PagedQuery list(QStringLiteral("SELECT * FROM BUSBILL"), QStringLiteral("BILLCODE DESC"));
    SqlWhere where(QStringLiteral("BILLTYPE = ?"), {QStringLiteral("XS")});
    where.add(QStringLiteral("DDATE BETWEEN ? AND ?"), {kFirstDay, Clock::today()});
    list.setWhere(where);
    list.setPageIndex(int(state.range(0)) - 1);
    for (auto _ : state) {
        list.open(*g_dm, kPageSize);
        if (list.rows().rowCount() != kPageSize)
            state.SkipWithError("short page");
    }
}

BENCHMARK(SaveAndApprove200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(Unapprove200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9);
BENCHMARK(DeliveryListPage)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(7);

// Prints the median of each measurement only.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> medians;
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians.push_back(run);
        if (!medians.empty())
            ConsoleReporter::ReportRuns(medians);
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral("data"))) {
        std::cerr << "no temporary folder\n";
        return 1;
    }
    const QString file = dir.filePath(QStringLiteral("data/Bench.FDB"));
    if (!QFile::copy(QStringLiteral(VELMO_TEMPLATE_DB), file)) {
        std::cerr << "cannot copy " << VELMO_TEMPLATE_DB << "\n";
        return 1;
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    globals().sAppPath = dir.path() + QLatin1Char('/');
    globals().sDBName = QStringLiteral("Bench");
    g_dm = std::make_unique<Tdm>();
    g_dm->setIdleTimerRunning(false);
    if (!g_dm->DataModuleCreate())
        return 1;

    QElapsedTimer seeding;
    seeding.start();
    try {
        seed(*g_dm);
    } catch (const std::exception &e) {
        std::cerr << "seeding failed: " << e.what() << "\n";
        return 1;
    }
    std::cout << "seeded " << kGoods << " goods, " << kCustomers << " customers, " << kWarehouses << " warehouses, "
              << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL")).toInt() << " deliveries with "
              << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM BUSBILL_2")).toInt() << " lines and "
              << g_dm->scalar(QStringLiteral("SELECT COUNT(*) FROM STOCKINFO")).toInt() << " stock rows in "
              << seeding.elapsed() / 1000.0 << " s" << std::endl;

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_dm.reset();
    return 0;
}

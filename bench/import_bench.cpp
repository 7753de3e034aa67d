// Times the spreadsheet import of goods: a 20,000-row .xlsx read into a sheet table, and the
// same sheet imported into a copy of the template account set (the goods are deleted again
// between runs, outside the timing). Also a sheet at the cell limit: 360,000 rows of 10
// distinct shared strings, read with the peak memory of the process.
//
// `import_bench --read FILE` instead reads the first sheet of a workbook once and says what
// came of it, for /usr/bin/time to measure one read of any file.

#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterImporter.h"
#include "engine/masterdata/Workbook.h"

#include "BenchAccountSet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <iostream>
#include <memory>

namespace {

constexpr int kRows = 20000;

QString g_workbook;
std::unique_ptr<Tdm> g_dm;

// Goods with the columns of the goods template: codes, names in Chinese, barcodes, prices.
bool writeWorkbook(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    const char *header[] = {"商品编码", "商品名称",   "品牌名称",   "颜色",     "规格型号", "商品条码",
                            "计量单位", "预设入库价", "预设出库价", "备注说明", "库存下限"};
    for (lxw_col_t c = 0; c < 11; ++c)
        worksheet_write_string(sheet, 0, c, header[c], nullptr);
    for (int r = 1; r <= kRows; ++r) {
        const lxw_row_t row = lxw_row_t(r);
        worksheet_write_string(sheet, row, 0,
                               QStringLiteral("B%1").arg(r, 6, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 1, QStringLiteral("测试商品%1号").arg(r).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, row, 2, "东方牌", nullptr);
        worksheet_write_string(sheet, row, 3, "红色", nullptr);
        worksheet_write_string(sheet, row, 4, "500ml", nullptr);
        worksheet_write_number(sheet, row, 5, 6900000000000.0 + r, nullptr);
        worksheet_write_string(sheet, row, 6, "瓶", nullptr);
        worksheet_write_number(sheet, row, 7, 1.25 + r % 100, nullptr);
        worksheet_write_number(sheet, row, 8, 2.5 + r % 100, nullptr);
        worksheet_write_string(sheet, row, 9, "备注", nullptr);
        worksheet_write_number(sheet, row, 10, r % 10, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// 360,000 rows of 10 columns below a header: 3.6 M cells, each a shared string of its own.
constexpr int kLargeRows = 360000;
constexpr int kLargeColumns = 10;

bool writeLargeWorkbook(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    for (lxw_col_t c = 0; c < kLargeColumns; ++c)
        worksheet_write_string(sheet, 0, c, QStringLiteral("列%1").arg(c).toUtf8().constData(), nullptr);
    for (int r = 1; r <= kLargeRows; ++r) {
        for (lxw_col_t c = 0; c < kLargeColumns; ++c)
            worksheet_write_string(sheet, lxw_row_t(r), c,
                                   QStringLiteral("文本%1-%2").arg(r).arg(c).toUtf8().constData(), nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

ImportChoices goodsChoices()
{
    return {{QStringLiteral("cbbSpCode"), QStringLiteral("商品编码")},
            {QStringLiteral("cbbSpName"), QStringLiteral("商品名称")},
            {QStringLiteral("cbbPinPai"), QStringLiteral("品牌名称")},
            {QStringLiteral("cbbColor"), QStringLiteral("颜色")},
            {QStringLiteral("cbbSpKg"), QStringLiteral("规格型号")},
            {QStringLiteral("cbbSpSn"), QStringLiteral("商品条码")},
            {QStringLiteral("cbbSpDw"), QStringLiteral("计量单位")},
            {QStringLiteral("cbbSpInPrice"), QStringLiteral("预设入库价")},
            {QStringLiteral("cbbSpOutPrice"), QStringLiteral("预设出库价")},
            {QStringLiteral("cbbSpNote"), QStringLiteral("备注说明")},
            {QStringLiteral("cbbLOW"), QStringLiteral("库存下限")},
            {QStringLiteral("cbbSpClass"), QStringLiteral("0)全部")},
            {QStringLiteral("cbbSpState"), QStringLiteral("启用")}};
}

void ReadGoodsWorkbook(benchmark::State &state)
{
    for (auto _ : state) {
        const DataSet sheet = Workbook::open(g_workbook).readSheet(0, SheetValues::Typed);
        if (sheet.rowCount() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(sheet.rowCount());
    }
}
BENCHMARK(ReadGoodsWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// Linux keeps a process's peak resident size; writing 5 to clear_refs starts it anew from what
// the process holds now.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void ReadDistinctStringsAtTheCellLimit(benchmark::State &state)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("large.xlsx"));
    // Written by a child process: the writer holds every text too, and this process's peak is
    // to show the read alone.
    if (!QFile::exists(path) &&
        QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-large"), path}) != 0) {
        state.SkipWithError("cannot write the workbook");
        return;
    }
    resetPeakMemory();
    for (auto _ : state) {
        const DataSet sheet = Workbook::open(path).readSheet(0, SheetValues::Typed);
        if (sheet.rowCount() != kLargeRows)
            state.SkipWithError("wrong row count");
    }
    state.counters["peak_MB"] = double(peakMemoryKb()) / 1024.0;
}
BENCHMARK(ReadDistinctStringsAtTheCellLimit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

void ImportGoodsSheet(benchmark::State &state)
{
    const DataSet sheet = Workbook::open(g_workbook).readSheet(0, SheetValues::Typed);
    for (auto _ : state) {
        if (MasterImporter(*g_dm, MasterImport::goods()).run(sheet, goodsChoices()) != kRows)
            state.SkipWithError("wrong count");
        state.PauseTiming();
        g_dm->exec(QStringLiteral("DELETE FROM ZLSPINFO"));
        state.ResumeTiming();
    }
}
BENCHMARK(ImportGoodsSheet)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--write-large")
        return writeLargeWorkbook(QFile::decodeName(argv[2])) ? 0 : 1;
    if (argc == 3 && QByteArray(argv[1]) == "--read") {
        try {
            const DataSet sheet = Workbook::open(QFile::decodeName(argv[2])).readSheet(0, SheetValues::Typed);
            std::cout << sheet.rowCount() << " rows, " << sheet.columnCount() << " columns\n";
        } catch (const WorkbookError &e) {
            std::cout << "refused: " << e.message().toStdString() << "\n";
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    g_workbook = dir.filePath(QStringLiteral("goods.xlsx"));
    if (!writeWorkbook(g_workbook)) {
        std::cerr << "cannot write the workbook\n";
        return 1;
    }
    g_dm = openBenchAccountSet(dir);
    if (!g_dm)
        return 1;
    Settings &g = globals();
    g.sUserCode = QStringLiteral("admin");
    g.sUserName = QStringLiteral("admin");

    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::cerr << "benchmark failed: " << e.what() << "\n";
        return 1;
    }
    benchmark::Shutdown();
    g_dm.reset();
    return 0;
}

// Times the report engine: a 200-line delivery laid out and its first page painted for the
// preview, and a 10,000-row report laid out. No database: the rows are made here.
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"
#include "engine/printing/ReportValue.h"

#include <QApplication>
#include <QDate>
#include <QFile>

#include <benchmark/benchmark.h>

namespace {

ReportEnvironment environment()
{
    ReportEnvironment e;
    for (const char *name : {"COMPANYNAME", "COMPANYADDRESS", "COMPANYPHONE"})
        e.texts.insert(QLatin1String(name), QStringLiteral("东方商行"));
    e.smallToBig = [](const ReportValue &v) { return v.toText(); };
    e.depotName = [](int) { return QString(); };
    return e;
}

ReportData delivery(int lines)
{
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE"), QStringLiteral("CUSNAME"), QStringLiteral("CUSADDR"),
                           QStringLiteral("CUSPHONE"), QStringLiteral("CKNAME"), QStringLiteral("BILLMAN"),
                           QStringLiteral("DDATE"), QStringLiteral("YSMONEY"), QStringLiteral("BILLQTY"),
                           QStringLiteral("YHMONEY"), QStringLiteral("BILLNOTE"), QStringLiteral("OPERMAN"),
                           QStringLiteral("SHMAN")});
    data.master.appendRow({QStringLiteral("XS.20240315-00001"), QStringLiteral("华东商贸"), QString(), QString(),
                           QStringLiteral("总仓"), QStringLiteral("张三"), QDate(2024, 3, 15), 12345.5, 400.0, 0.0,
                           QString(), QString(), QString()});
    data.detail = DataSet({QStringLiteral("SPCODE"), QStringLiteral("SPNAME"), QStringLiteral("SPKG"),
                           QStringLiteral("SPDW"), QStringLiteral("SPQTY"), QStringLiteral("JKPRICE"),
                           QStringLiteral("SPMONEY"), QStringLiteral("SPNOTE")});
    for (int i = 0; i < lines; ++i)
        data.detail.appendRow({QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(i),
                               QString(), QStringLiteral("个"), 2.0, 3.5, 7.0, QString()});
    return data;
}

ReportTemplate deliveryTemplate()
{
    QFile file(QStringLiteral(VELMO_REPORTS_DIR "/00-btSXCH.fr3"));
    file.open(QIODevice::ReadOnly);
    return TemplateXml::read(file.readAll());
}

void PreviewDelivery200Lines(benchmark::State &state)
{
    const ReportTemplate report = deliveryTemplate();
    const ReportData data = delivery(200);
    const ReportEnvironment env = environment();
    for (auto _ : state) {
        const PreparedReport prepared = layoutReport(report, data, env);
        benchmark::DoNotOptimize(ReportRenderer::pageImage(prepared, 0, 96));
    }
}

void PrepareReport10000Rows(benchmark::State &state)
{
    ReportTemplate report;
    TemplateBand detail;
    detail.kind = TemplateBand::Kind::Detail;
    detail.height = 6;
    detail.dataset = QStringLiteral("从表");
    double x = 0;
    for (const char *field : {"SPCODE", "SPNAME", "SPQTY", "JKPRICE", "SPMONEY"}) {
        TemplateObject o;
        o.text = QStringLiteral("[从表.%1]").arg(QLatin1String(field));
        o.rect = {x, 0, 38, 6};
        o.frame = FrameAll;
        detail.objects << o;
        x += 38;
    }
    report.bands << detail;
    const ReportData data = delivery(10000);
    const ReportEnvironment env = environment();
    for (auto _ : state)
        benchmark::DoNotOptimize(layoutReport(report, data, env));
}

// A template whose texts repeat a 256-character date format until they would hold hundreds of
// millions of characters, laid out on a 30-line document: how long until it is refused. Arg 0:
// one object of 20,000 parts (the runaway file of the fuzz corpus); arg 1: the same spread over
// 400 objects of 150 parts (some 60,000 characters each), each inside its own bound.
void RefuseRunawayTemplateText(benchmark::State &state)
{
    ReportTemplate report;
    if (state.range(0) == 0) {
        QFile file(QStringLiteral(VELMO_FUZZ_CORPUS "/template/detail-text-20000-date-parts-256-char-format.fr3"));
        file.open(QIODevice::ReadOnly);
        report = TemplateXml::read(file.readAll());
    } else {
        TemplateBand detail;
        detail.kind = TemplateBand::Kind::Detail;
        detail.dataset = QStringLiteral("从表");
        for (int i = 0; i < 400; ++i) {
            TemplateObject o;
            o.text = QStringLiteral("[DDATE]").repeated(150);
            o.format = QStringLiteral("dddd MMMM ").repeated(26).left(256);
            detail.objects << o;
        }
        report.bands << detail;
    }
    ReportData data;
    data.master = DataSet({QStringLiteral("BILLCODE")});
    data.master.appendRow({QStringLiteral("XS.1")});
    data.detail = DataSet({QStringLiteral("DDATE")});
    for (int i = 0; i < 30; ++i)
        data.detail.appendRow({QDate(2026, 12, 14)});
    const ReportEnvironment env = environment();
    for (auto _ : state) {
        try {
            layoutReport(report, data, env);
            state.SkipWithError("laid out");
        } catch (const TemplateError &) {
        }
    }
}

BENCHMARK(PreviewDelivery200Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(PrepareReport10000Rows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(RefuseRunawayTemplateText)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

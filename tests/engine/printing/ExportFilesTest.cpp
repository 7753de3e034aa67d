#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "support/LimitedWrites.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

// The report exports on a full disk: each says so, and the file it was replacing stays as it was.

namespace {

using LimitedWrites::FailAt;

// A page of the size (millimetres) holding rows of four text objects each.
PreparedReport report(int rows, QSizeF page)
{
    PreparedReport prepared;
    prepared.pageSize = page;
    PreparedPage &items = prepared.pages.emplace_back();
    const double height = (page.height() - 10) / rows;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 4; ++column) {
            PageItem item;
            item.rect = QRectF(5 + column * (page.width() - 10) / 4, 5 + row * height, (page.width() - 10) / 4, height);
            item.text = QStringLiteral("R%1C%2 text").arg(row).arg(column);
            items.items << item;
        }
    return prepared;
}

// An export writing a report of that many rows for each way.
LimitedWrites::Writer exporter(const char *name, const char *file, int writeRows, int flushRows, QSizeF page,
                               std::function<void(const PreparedReport &, const QString &)> write)
{
    return {name, QLatin1String(file), {}, [=](const QString &target, FailAt at) {
                const PreparedReport prepared = report(at == FailAt::Write ? writeRows : flushRows, page);
                const LimitedWrites::FullDisk full;
                try {
                    write(prepared, target);
                } catch (const std::runtime_error &e) {
                    return QString::fromUtf8(e.what());
                }
                return QString();
            }};
}

TEST(ExportFiles, EveryReportExportFailsWholeOnAFullDisk)
{
    const QSizeF a4(210, 297);
    LimitedWrites::expectEachFailsWhole({
        exporter("PDF", "report.pdf", 200, 10, a4, ReportRenderer::writePdf),
        exporter("JPEG", "report.jpg", 60, 1, QSizeF(60, 60),
                 [](const PreparedReport &r, const QString &file) { ReportRenderer::writeJpeg(r, file); }),
        exporter("HTML", "report.html", 400, 100, a4, ReportRenderer::writeHtml),
        exporter("RTF", "report.rtf", 500, 120, a4, ReportRenderer::writeRtf),
        exporter("XLS", "report.xls", 400, 10, a4, ReportRenderer::writeXls),
    });
}

} // namespace

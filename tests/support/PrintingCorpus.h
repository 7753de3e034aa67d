#pragma once

#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The fuzz corpus's files as the printing tests read them, and what "printed whole" means for a
// template that a run accepts (for the test binaries that define VELMO_FUZZ_CORPUS).
namespace PrintingCorpus {

// A file of the corpus, by its path under fuzz/corpus ("template/seed-delivery.fr3").
inline QByteArray file(const char *path)
{
    QFile corpus(QStringLiteral(VELMO_FUZZ_CORPUS "/") + QLatin1String(path));
    if (!corpus.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path;
    return corpus.readAll();
}

// Every page painted as the preview paints it, and a window of it at the preview's largest zoom;
// every export written, none of them empty.
inline void expectPrintedWhole(const PreparedReport &report)
{
    const double zoomed = ReportCost::kScreenDpi * ReportCost::kLargestZoom;
    const QRect window(0, 0, 1000, 700);
    for (int page = 0; page < report.pages.size(); ++page) {
        EXPECT_FALSE(ReportRenderer::pageImage(report, page, ReportCost::kScreenDpi).isNull());
        EXPECT_EQ(ReportRenderer::pageImage(report, page, zoomed, window).size(),
                  (window & QRect(QPoint(0, 0), ReportRenderer::pageSizeAt(report, zoomed))).size());
    }
    const QTemporaryDir dir;
    ReportRenderer::writePdf(report, dir.filePath(QStringLiteral("report.pdf")));
    for (const QString &page : ReportRenderer::writeJpeg(report, dir.filePath(QStringLiteral("report.jpg"))))
        EXPECT_GT(QFileInfo(page).size(), 0) << page.toStdString();
    ReportRenderer::writeRtf(report, dir.filePath(QStringLiteral("report.rtf")));
    ReportRenderer::writeHtml(report, dir.filePath(QStringLiteral("report.html")));
    ReportRenderer::writeXls(report, dir.filePath(QStringLiteral("report.xls")));
    for (const char *name : {"report.pdf", "report.rtf", "report.html", "report.xls"})
        EXPECT_GT(QFileInfo(dir.filePath(QLatin1String(name))).size(), 0) << name;
}

} // namespace PrintingCorpus

#include "windows/printing/ReportPreview.h"

#include "engine/core/XlsWriter.h"
#include "engine/printing/ReportRenderer.h"

#include "support/ScriptedResponder.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

PreparedReport pages(int count)
{
    PreparedReport report;
    report.pageSize = {100, 100};
    for (int i = 0; i < count; ++i) {
        PageItem item;
        item.rect = {10, 10, 80, 10};
        item.text = QStringLiteral("page %1").arg(i + 1);
        report.pages << PreparedPage{{item}};
    }
    return report;
}

// The export's file dialog picks that file.
void chooseFile(ScriptedResponder &responder, const QString &file)
{
    responder.answerBy([file](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        files.selectFile(file);
        static_cast<QDialog &>(files).accept();
    });
}

TEST(ReportPreview, PagesTurnAndAnExportOrACancelledPrintIsNoPrint)
{
    TfrmReportPreview preview(pages(3), {}, TemplatePage{});
    EXPECT_EQ(preview.lbPage->text(), QString::fromUtf8("第 1 / 3 页"));
    EXPECT_FALSE(preview.btnPrior->isEnabled());
    preview.btnNext->click();
    preview.btnNext->click();
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_FALSE(preview.btnNext->isEnabled());
    const QSize before = preview.pageView->size();
    preview.btnZoomIn->click();
    EXPECT_GT(preview.pageView->width(), before.width());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    {
        ScriptedResponder responder;
        chooseFile(responder, file);
        responder.answerYes(); // "已成功导出到：…"
        preview.btnPdf->click();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_TRUE(responder.shown()[1].text.endsWith(file));
    }
    EXPECT_GT(QFileInfo(file).size(), 0);
    {
        ScriptedResponder responder;
        responder.answerNo(); // the print dialog cancelled
        preview.btnPrint->click();
    }
    EXPECT_FALSE(preview.printed());
}

TEST(ReportPreview, AnExcelExportOfMoreRowsThanASheetHoldsIsRefusedInWords)
{
    PreparedReport report;
    report.pageSize = {100, 100};
    // The preview paints the first page only.
    for (const int count : {1, XlsWriter::kMaxRows}) {
        PreparedPage rows;
        for (int row = 0; row < count; ++row) {
            PageItem item;
            item.rect = {10, row * 2.0, 80, 1};
            item.text = QStringLiteral("r%1").arg(row);
            rows.items << item;
        }
        report.pages << rows;
    }
    TfrmReportPreview preview(report, {}, TemplatePage{});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.xls"));
    ScriptedResponder responder;
    chooseFile(responder, file);
    responder.answerYes(); // the refusal
    preview.btnXls->click();
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].kind, MsgKind::Error);
    EXPECT_EQ(responder.shown()[1].title, QString::fromUtf8("错误提示"));
    EXPECT_EQ(responder.shown()[1].text,
              QString::fromUtf8("导出失败：报表有 65537 行，超出 .xls 工作表的上限 65536 行"));
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Zoomed in as far as it goes on a page of almost a metre and a half a side (21,000 pixels at the
// zoom), the preview paints only what its window shows, and shows there what the page's image shows.
TEST(ReportPreview, ALargePageZoomedInPaintsOnlyWhatTheWindowShows)
{
    PreparedReport report;
    report.pageSize = {1390, 1390};
    PageItem item;
    item.rect = {0, 0, 190, 20};
    item.text = QStringLiteral("x 华东商贸");
    item.frame = FrameAll;
    report.pages << PreparedPage{{item}};
    TfrmReportPreview preview(report, {}, TemplatePage{});
    while (preview.zoom() < ReportCost::kLargestZoom)
        preview.btnZoomIn->click();
    const double dpi = ReportCost::kScreenDpi * ReportCost::kLargestZoom;
    EXPECT_EQ(preview.pageView->size(), ReportRenderer::pageSizeAt(report, dpi));

    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto *scroll = preview.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    for (const int x : {0, 300}) {
        SCOPED_TRACE(x);
        scroll->horizontalScrollBar()->setValue(x);
        preview.pageView->repaint();
        const QRect painted = preview.pageView->lastPainted();
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_LE(painted.width(), scroll->viewport()->width());
        EXPECT_LE(painted.height(), scroll->viewport()->height());
        EXPECT_EQ(painted.left(), x);
        EXPECT_TRUE(preview.pageView->grab(painted).toImage().convertToFormat(QImage::Format_RGB32) ==
                    ReportRenderer::pageImage(report, 0, dpi, painted));
    }
}

} // namespace

/*
 * Tests TfrmReportPreview, the window that pages, zooms, prints and exports a PreparedReport. The
 * reports are built directly as pages of PageItems rather than by layout. Modal dialogs are driven
 * by ScriptedResponder: its queued answers are taken in the order the dialogs appear, and shown()
 * records each dialog. The last test checks that at the largest zoom the page view paints only the
 * visible region, and that its pixels match ReportRenderer::pageImage.
 */
#include "windows/printing/ReportPreview.h"

#include "engine/core/WholeFileWriter.h"
#include "engine/core/XlsWriter.h"
#include "engine/printing/ReportRenderer.h"

#include "support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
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

// Each page carries a single item with its page number, so pages can be told apart.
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
    // Queued in order with the other answers; it is meant for the next dialog, which must be a
    // QFileDialog or the dynamic_cast throws.
    responder.answerBy([file](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        files.selectFile(file);
        static_cast<QDialog &>(files).accept();
    });
}

TEST(ReportPreview, PagesTurnAndAnExportOrACancelledPrintIsNoPrint)
{
    TfrmReportPreview preview(pages(3), {}, TemplatePage{});
    // The label counts from 1, while currentPage() counts from 0: two clicks from the first page
    // reach index 2, the last page.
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
        // The two dialogs are the file dialog and the success message, whose text ends with the
        // chosen path.
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_TRUE(responder.shown()[1].text.endsWith(file));
    }
    EXPECT_GT(QFileInfo(file).size(), 0);
    {
        ScriptedResponder responder;
        // Taken by the print dialog, so the cancelled print must leave printed() false.
        responder.answerNo(); // the print dialog cancelled
        preview.btnPrint->click();
    }
    EXPECT_FALSE(preview.printed());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a missing file fails a content check rather
    // than crashing it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QTemporaryDir &dir)
{
    // Hidden entries are listed too, so a leftover temporary file from the export would show up as
    // an extra name.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The JPEG export asks about the page files it replaces, those of them that exist and only when
// one does; the pages go in together, and a file of the name that it does not write stays as it
// was (the third page of an earlier, longer export among them).
TEST(ReportPreview, AJpegExportAsksAboutThePageFilesItReplaces)
{
    const QStringList threePages{QStringLiteral("out_1.jpg"), QStringLiteral("out_2.jpg"), QStringLiteral("out_3.jpg")};
    const struct {
        const char *name;
        int pages;
        // Each earlier file holds its own name, so one left untouched can be told from one
        // rewritten.
        QStringList earlier; // there before, each holding its name
        QStringList asked;   // named by the question; none: not asked
        bool replace;        // the answer
    } cases[] = {
        {"three pages, none there", 3, {}, {}, true},
        {"three pages beside a one-page export", 3, {QStringLiteral("out.jpg")}, {}, true},
        {"three pages over three", 3, threePages, threePages, true},
        {"two pages over three", 2, threePages, threePages.mid(0, 2), true},
        {"one page over its file",
         1,
         {QStringLiteral("out.jpg"), QStringLiteral("out_1.jpg")},
         {QStringLiteral("out.jpg")},
         true},
        {"three pages over three, not replaced", 3, threePages, threePages, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const QString &name : c.earlier)
            ASSERT_TRUE(writeWholeFile(dir.filePath(name), name.toUtf8()));
        const QString file = dir.filePath(QStringLiteral("out.jpg"));
        TfrmReportPreview preview(pages(c.pages), {}, TemplatePage{});
        // The names an export would write, found only when it is allowed to replace; otherwise
        // none are expected and the folder must end up as it was.
        const QStringList written = c.replace ? ReportRenderer::jpegFiles(pages(c.pages), file) : QStringList();
        {
            ScriptedResponder responder;
            chooseFile(responder, file);
            if (!c.asked.isEmpty())
                responder.answer(c.replace ? QDialog::Accepted : QDialog::Rejected);
            if (c.replace) {
                responder.answerYes(); // "已成功导出到：…"
            } else {
                // "否" opens the dialog again at the file chosen; cancelled there, nothing is written.
                responder.answerBy([file](QDialog &dialog) {
                    EXPECT_EQ(dynamic_cast<QFileDialog &>(dialog).selectedFiles(), QStringList{file});
                    dialog.reject();
                });
            }
            preview.btnJpeg->click();
            // Without a question, the dialogs are the file dialog and either the success message
            // or the reopened file dialog; a question adds one.
            ASSERT_EQ(responder.shown().size(), c.asked.isEmpty() ? 2u : 3u);
            if (!c.asked.isEmpty()) {
                QStringList question{QString::fromUtf8("以下文件已存在，是否替换？")};
                for (const QString &name : c.asked)
                    question << QDir::toNativeSeparators(dir.filePath(name));
                EXPECT_EQ(responder.shown()[1].kind, MsgKind::Question);
                // The question lists the existing files with native separators, one per line under
                // the heading.
                EXPECT_EQ(responder.shown()[1].text, question.join(QLatin1Char('\n')));
            }
            if (c.replace) {
                EXPECT_EQ(
                    responder.shown().back().text,
                    QString::fromUtf8("已成功导出到：") +
                        (c.pages == 1 ? file : QString::fromUtf8("%1 等 %2 个文件").arg(written[0]).arg(c.pages)));
            }
        }
        QStringList expected = c.earlier;
        for (const QString &page : written) {
            // Every JPEG file starts with the bytes FF D8 FF.
            EXPECT_TRUE(readFile(page).startsWith("\xFF\xD8\xFF")) << page.toStdString();
            expected << QFileInfo(page).fileName();
        }
        for (const QString &name : c.earlier) {
            if (!written.contains(dir.filePath(name))) {
                EXPECT_EQ(readFile(dir.filePath(name)), name.toUtf8()) << name.toStdString();
            }
        }
        // A rewritten earlier file appears in both lists, hence the dedupe before comparing with
        // the sorted directory listing.
        expected.removeDuplicates();
        expected.sort();
        EXPECT_EQ(filesIn(dir), expected);
    }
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
    // The refusal comes before any file is created.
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
    // Zooms in step by step until the preview reports the largest zoom.
    while (preview.zoom() < ReportCost::kLargestZoom)
        preview.btnZoomIn->click();
    const double dpi = ReportCost::kScreenDpi * ReportCost::kLargestZoom;
    // The page view is as big as the whole page rendered at screen DPI times that zoom.
    EXPECT_EQ(preview.pageView->size(), ReportRenderer::pageSizeAt(report, dpi));

    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    auto *scroll = preview.findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // At scroll positions 0 and 300, the painted rectangle must start at the scroll position and
    // fit inside the viewport.
    for (const int x : {0, 300}) {
        SCOPED_TRACE(x);
        scroll->horizontalScrollBar()->setValue(x);
        preview.pageView->repaint();
        const QRect painted = preview.pageView->lastPainted();
        EXPECT_FALSE(painted.isEmpty());
        EXPECT_LE(painted.width(), scroll->viewport()->width());
        EXPECT_LE(painted.height(), scroll->viewport()->height());
        EXPECT_EQ(painted.left(), x);
        // The grabbed pixels must equal the renderer's image of that same rectangle, compared as
        // RGB32.
        EXPECT_TRUE(preview.pageView->grab(painted).toImage().convertToFormat(QImage::Format_RGB32) ==
                    ReportRenderer::pageImage(report, 0, dpi, painted));
    }
}

} // namespace

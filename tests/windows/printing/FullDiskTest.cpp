/*
 * Runs each file write of the printing windows under LimitedWrites' full disk. Each check expects
 * the failure reported in an error box or exception, and the replaced file left unchanged.
 * expectEachFailsWhole takes named cases, each with a target file name and a lambda given the
 * target path and a FailAt point. The lambda returns the shown error text, or empty when nothing
 * failed. The JPEG test reruns itself as a child through ChildRun, passing the folder as DIR. The
 * parent checks the folder's files afterwards.
 */
#include "engine/core/WholeFileWriter.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportTemplate.h"
#include "support/DmTest.h"
#include "support/LimitedWrites.h"
#include "support/ScriptedResponder.h"
#include "windows/printing/ReportDesigner.h"
#include "windows/printing/ReportPreview.h"
#include "windows/printing/ReportPrinting.h"
#include "windows/printing/Unit_BillReport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

// The printing windows' files on a full disk: each says the failure, and the file it was
// replacing stays as it was.

namespace {

using LimitedWrites::FailAt;

// Turns the UTF-8 literals of this file into QString.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The text of the last box shown when it is an error; empty for any other.
QString errorShown(const ScriptedResponder &responder)
{
    if (responder.shown().empty())
        return {};
    const ShownDialog &shown = responder.shown().back();
    return shown.kind == MsgKind::Error ? shown.text : QString();
}

// A template of as many text objects as the way needs.
ReportTemplate designed(FailAt at)
{
    ReportTemplate report;
    TemplateBand &band = report.bands.emplace_back();
    band.kind = TemplateBand::Kind::PageHeader;
    band.height = 200;
    // 200 objects for FailAt::Write, 50 otherwise.
    for (int i = 0; i < (at == FailAt::Write ? 200 : 50); ++i) {
        TemplateObject o;
        o.name = QStringLiteral("text%1").arg(i);
        o.text = q("第%1行：送货单的说明文字").arg(i);
        o.rect = QRectF(0, i, 100, 1);
        band.objects << o;
    }
    return report;
}

// A page of rows of text objects.
PreparedReport prepared(FailAt at)
{
    PreparedReport report;
    report.pageSize = QSizeF(210, 297);
    PreparedPage &page = report.pages.emplace_back();
    const int rows = at == FailAt::Write ? 500 : 10;
    for (int row = 0; row < rows; ++row) {
        PageItem item;
        // Rows split 280 units of height evenly: 500 rows are 0.56 each, 10 rows are 28 each.
        item.rect = QRectF(5, 5 + row * 280.0 / rows, 200, 280.0 / rows);
        item.text = QStringLiteral("Row %1 of the printed report").arg(row);
        page.items << item;
    }
    return report;
}

class PrintingFullDisk : public DmTest {};

TEST_F(PrintingFullDisk, EveryFileOfThePrintingWindowsFailsWholeAndIsSaid)
{
    LimitedWrites::expectEachFailsWhole({
        {"a template exported from the print manager",
         QStringLiteral("template.fr3"),
         {},
         [this](const QString &target, FailAt at) {
             const QString name = QStringLiteral("出库单");
             execSql(QStringLiteral("DELETE FROM REPORTS"));
             execSql(QStringLiteral("INSERT INTO REPORTS (REPORTNAME, ORDERNO, ISVISIBLE, TYPE, REPORTOBJ) "
                                    "VALUES (?, 1, TRUE, ?, ?)"),
                     {name, int(btSXCH), QByteArray("template bytes ").repeated(at == FailAt::Write ? 2000 : 400)});
             TfrmBillReport report;
             // The disk is full from the file's name on: the template is read from the database before.
             std::optional<LimitedWrites::FullDisk> full;
             ScriptedResponder responder;
             responder.answerBy([&](QDialog &) { QTest::mouseClick(report.btnOutFR, Qt::LeftButton); });
             responder
                 .answerBy([&](QDialog &dialog) {
                     // Held in an optional so it can start inside the file dialog answer.
                     full.emplace();
                     static_cast<QFileDialog &>(dialog).selectFile(target);
                     dialog.done(QDialog::Accepted);
                 })
                 .answerBy([&](QDialog &message) {
                     // Released before the failure box is accepted, so only the export ran on the
                     // full disk.
                     full.reset();
                     message.done(QDialog::Accepted);
                 });
             // Empty data suffices, since exporting needs only the stored template.
             report.ShowReport(btSXCH, ReportData{});
             const QString failure = errorShown(responder);
             EXPECT_TRUE(failure.isEmpty() || failure.startsWith(q("导出失败：写入文件失败：")))
                 << failure.toStdString();
             return failure;
         }},
        {"a template saved by the designer",
         QStringLiteral("designed.fr3"),
         {},
         [](const QString &target, FailAt at) {
             TfrmReportDesigner designer(designed(at), ReportData{}, target);
             designer.show();
             ScriptedResponder responder;
             // In the child run a box is expected, answered Yes here.
             if (ChildRun::isChild())
                 responder.answerYes(); // only a failure is said
             {
                 // The full disk covers only the save click, ending with this scope.
                 const LimitedWrites::FullDisk full;
                 designer.btnSave->click();
             }
             const QString failure = errorShown(responder);
             // What failed is not taken for saved.
             EXPECT_EQ(designer.saved(), failure.isEmpty());
             EXPECT_TRUE(failure.isEmpty() || failure.startsWith(q("保存失败：写入文件失败：")))
                 << failure.toStdString();
             return failure;
         }},
        {"a report printed to a PDF file",
         QStringLiteral("printed.pdf"),
         {},
         [](const QString &target, FailAt at) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(target);
             const LimitedWrites::FullDisk full;
             try {
                 // A failure comes back as a std::runtime_error whose message is the text
                 // returned.
                 EXPECT_TRUE(ReportPrinting::print(prepared(at), printer));
             } catch (const std::runtime_error &e) {
                 return QString::fromUtf8(e.what());
             }
             return QString();
         }},
    });
}

// Three pages, the first blank and small enough for the full disk, the others not.
PreparedReport firstPageFits()
{
    PreparedReport report;
    // Pages 2 and 3 hold 40 rows of 1.15 each from y 2, ending at 48 on a 50-high page; page 1 is
    // left empty.
    report.pageSize = QSizeF(50, 50);
    report.pages.emplace_back();
    for (int page = 2; page <= 3; ++page) {
        PreparedPage &rows = report.pages.emplace_back();
        for (int row = 0; row < 40; ++row) {
            PageItem item;
            item.rect = QRectF(2, 2 + row * 1.15, 46, 1.15);
            item.text = QStringLiteral("Page %1, row %2 of the printed label").arg(page).arg(row);
            rows.items << item;
        }
    }
    return report;
}

// A JPEG export of three pages with room for the first alone says the second's failure and
// leaves the folder as it was: no page of it, an earlier export of the name whole.
TEST(ReportPreviewFullDisk, TheJpegPagesAreWrittenAllOrNone)
{
    const QStringList pages{QStringLiteral("label_1.jpg"), QStringLiteral("label_2.jpg"),
                            QStringLiteral("label_3.jpg")};
    // The child branch does the export; the parent below only inspects the folder after it.
    if (ChildRun::isChild()) {
        const QDir dir(ChildRun::value(QStringLiteral("DIR")));
        TfrmReportPreview preview(firstPageFits(), {}, TemplatePage{});
        std::optional<LimitedWrites::FullDisk> full;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            // Pages are saved as label_1.jpg to label_3.jpg beside this chosen name.
            static_cast<QFileDialog &>(dialog).selectFile(dir.filePath(QStringLiteral("label.jpg")));
            // The disk fills only after the name is chosen, once the dialog is answered.
            full.emplace();
            dialog.accept();
        });
        // An earlier export makes the preview ask before replacing it.
        if (QFile::exists(dir.filePath(pages[0])))
            responder.answerYes(); // replace the earlier pages
        responder.answerBy([&](QDialog &message) {
            full.reset();
            message.done(QDialog::Accepted);
        });
        preview.btnJpeg->click();
        // The error must name the second page, in native separators, since the first page fit.
        EXPECT_TRUE(errorShown(responder).startsWith(q("导出失败：写入文件失败：") +
                                                     QDir::toNativeSeparators(dir.filePath(pages[1]))))
            << errorShown(responder).toStdString();
        return;
    }
    // Run once into an empty folder and once over a full earlier export.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier export" : "no earlier export");
        QTemporaryDir dir;
        for (const QString &page : earlier ? pages : QStringList())
            ASSERT_TRUE(writeWholeFile(dir.filePath(page), "earlier " + page.toUtf8()));
        QString output;
        EXPECT_TRUE(ChildRun::runCurrentTest({{QStringLiteral("DIR"), dir.path()}}, &output)) << output.toStdString();
        // Hidden entries are listed too, so no temporary file may be left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  earlier ? pages : QStringList());
        for (const QString &page : earlier ? pages : QStringList()) {
            QFile file(dir.filePath(page));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Each earlier page keeps its original content.
            EXPECT_EQ(file.readAll(), "earlier " + page.toUtf8());
        }
    }
}

} // namespace

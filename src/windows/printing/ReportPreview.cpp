/*
 * Shows a prepared report one page at a time at a chosen zoom, and lets the user print it, lay it
 * out again on a new page setup, or export it. ReportPageView holds only a pointer to the dialog's
 * PreparedReport and repaints just the exposed part of one page from an image the renderer makes.
 * TfrmReportPreview owns the report, and render() is the one place that brings the label, the view
 * and the prior and next buttons in line after the page, the zoom or the report changes. Page
 * setup asks the caller's relayout function for a new report. The export buttons all go through
 * exportClick, which asks for a file name and reports how the export went.
 */
#include "windows/printing/ReportPreview.h"

#include "engine/core/SqlError.h"
#include "engine/printing/ReportRenderer.h"
#include "windows/printing/ReportPrinting.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/FileChoice.h"
#include "windows/widgets/ModalSeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    // Qt does not erase the background before each paint, because paintEvent covers the exposed
    // part of the page with an image.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ReportPageView::showPage(const PreparedReport *report, int page, double dpi)
{
    m_report = report;
    m_page = page;
    m_dpi = dpi;
    // The widget takes the page's pixel size at this dpi, so the scroll area shows scrollbars when
    // the page is bigger than its viewport. A null report shrinks the widget to an empty size.
    resize(report ? ReportRenderer::pageSizeAt(*report, dpi) : QSize());
    update();
}

void ReportPageView::paintEvent(QPaintEvent *event)
{
    if (!m_report)
        return;
    // Only the exposed part inside the widget is rendered. For example, a 200×100 exposed
    // rectangle at (0,500) gets a 200×100 image drawn at (0,500). The rectangle is kept in
    // m_lastPainted.
    m_lastPainted = event->rect() & rect();
    if (m_lastPainted.isEmpty())
        return;
    QPainter(this).drawImage(m_lastPainted.topLeft(),
                             ReportRenderer::pageImage(*m_report, m_page, m_dpi, m_lastPainted));
}

// The report arrives already laid out. When relayout is empty, page setup does nothing.
TfrmReportPreview::TfrmReportPreview(PreparedReport report,
                                     std::function<PreparedReport(const TemplatePage &)> relayout, TemplatePage page,
                                     QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_relayout(std::move(relayout)), m_pageSetup(page)
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    // Makes a text-only tool button and adds it to the bar, so the buttons appear in the order
    // they are created.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    btnPrint = button("btnPrint", QStringLiteral("打印"));
    btnPageSetup = button("btnPageSetup", QStringLiteral("页面设置"));
    btnPdf = button("btnPdf", QStringLiteral("导出PDF"));
    btnXls = button("btnXls", QStringLiteral("导出Excel"));
    btnHtml = button("btnHtml", QStringLiteral("导出HTML"));
    btnJpeg = button("btnJpeg", QStringLiteral("导出图片"));
    btnRtf = button("btnRtf", QStringLiteral("导出RTF"));
    btnZoomIn = button("btnZoomIn", QStringLiteral("放大"));
    btnZoomOut = button("btnZoomOut", QStringLiteral("缩小"));
    btnPrior = button("btnPrior", QStringLiteral("上一页"));
    btnNext = button("btnNext", QStringLiteral("下一页"));
    lbPage = new QLabel(this);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    bar->addWidget(lbPage);
    // The stretch pushes the close button to the right end of the bar.
    bar->addStretch(1);
    btnClose = button("btnClose", QStringLiteral("关闭"));

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    pageView = new ReportPageView;
    pageView->setObjectName(QStringLiteral("pageView"));
    m_scroll->setWidget(pageView);
    layout->addWidget(m_scroll, 1);

    connect(btnPrint, &QToolButton::clicked, this, &TfrmReportPreview::printClick);
    connect(btnPageSetup, &QToolButton::clicked, this, &TfrmReportPreview::pageSetupClick);
    // Each click multiplies or divides the zoom by 1.25, and setZoom keeps the result within its
    // bounds.
    connect(btnZoomIn, &QToolButton::clicked, this, [this] { setZoom(m_zoom * 1.25); });
    connect(btnZoomOut, &QToolButton::clicked, this, [this] { setZoom(m_zoom / 1.25); });
    connect(btnPrior, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btnNext, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(btnClose, &QToolButton::clicked, this, &QDialog::accept);
    // The writer runs on m_report at the time of the click, so an export made after a page setup
    // writes the report as laid out again.
    const auto exporter = [this](QToolButton *b, const QString &title, const QString &filter, const QString &suffix,
                                 std::function<void(const PreparedReport &, const QString &)> write) {
        connect(b, &QToolButton::clicked, this, [this, title, filter, suffix, write] {
            exportClick(title, filter, suffix, [this, write](const QString &file) { write(m_report, file); });
        });
    };
    exporter(btnPdf, QStringLiteral("导出PDF"), QStringLiteral("PDF 文件 (*.pdf)"), QStringLiteral("pdf"),
             ReportRenderer::writePdf);
    exporter(btnXls, QStringLiteral("导出Excel"), QStringLiteral("Excel 文件 (*.xls)"), QStringLiteral("xls"),
             ReportRenderer::writeXls);
    exporter(btnHtml, QStringLiteral("导出HTML"), QStringLiteral("HTML 文件 (*.html)"), QStringLiteral("html"),
             ReportRenderer::writeHtml);
    exporter(btnRtf, QStringLiteral("导出RTF"), QStringLiteral("RTF 文件 (*.rtf)"), QStringLiteral("rtf"),
             ReportRenderer::writeRtf);
    // One file a page: the question and the message name the pages, not the name chosen.
    connect(btnJpeg, &QToolButton::clicked, this, [this] {
        // Passing jpegFiles lets the file chooser and the success message work with the list of
        // page files.
        exportClick(
            QStringLiteral("导出图片"), QStringLiteral("JPEG 图片 (*.jpg)"), QStringLiteral("jpg"),
            [this](const QString &file) { ReportRenderer::writeJpeg(m_report, file); },
            [this](const QString &file) { return ReportRenderer::jpegFiles(m_report, file); });
    });
    render();
}

void TfrmReportPreview::showPage(int page)
{
    // Requests out of range are ignored, so the page index always stays within the report's pages.
    if (page < 0 || page >= pageCount())
        return;
    m_page = page;
    render();
}

void TfrmReportPreview::setZoom(double zoom)
{
    // For example, zooming out from 0.3 gives 0.24, which is raised to 0.25.
    m_zoom = qBound(0.25, zoom, ReportCost::kLargestZoom);
    render();
}

void TfrmReportPreview::render()
{
    // With no pages the label reads "0 / 0" instead of counting from page 1.
    lbPage->setText(QStringLiteral("第 %1 / %2 页").arg(pageCount() == 0 ? 0 : m_page + 1).arg(pageCount()));
    pageView->showPage(&m_report, m_page, ReportCost::kScreenDpi * m_zoom);
    btnPrior->setEnabled(m_page > 0);
    // Next is enabled only when a later page exists. With 3 pages on index 2, 2 + 1 < 3 is false,
    // so Next is disabled.
    btnNext->setEnabled(m_page + 1 < pageCount());
}

void TfrmReportPreview::printClick()
{
    // HighResolution makes the printer work at the device's own resolution instead of the
    // screen's.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    try {
        // A false result gives a general failure box, and an exception shows its own text. Only a
        // successful print sets m_printed.
        if (ReportPrinting::print(m_report, printer))
            m_printed = true;
        else
            ShowError(QStringLiteral("打印失败。"), QStringLiteral("错误提示"));
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打印失败：") + errorText(e), QStringLiteral("错误提示"));
    }
}

void TfrmReportPreview::pageSetupClick()
{
    // Without a relayout function there is no way to lay the report out again, so the button does
    // nothing.
    if (!m_relayout)
        return;
    QPrinter printer;
    const QSizeF paper = m_pageSetup.paper;
    // Starts the dialog from the template's paper, orientation and margins in millimetres, so it
    // opens on the current setup.
    printer.setPageLayout(QPageLayout(QPageSize(paper, QPageSize::Millimeter),
                                      m_pageSetup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      m_pageSetup.margins, QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer, this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    // The chosen layout is read back in millimetres, the unit TemplatePage uses.
    const QPageLayout chosen = printer.pageLayout();
    m_pageSetup.paper = chosen.pageSize().size(QPageSize::Millimeter);
    m_pageSetup.landscape = chosen.orientation() == QPageLayout::Landscape;
    m_pageSetup.margins = chosen.margins(QPageLayout::Millimeter);
    try {
        m_report = m_relayout(m_pageSetup);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("错误信息：") + errorText(e), QStringLiteral("错误提示"));
        return;
    }
    // Keeps the page index within the new page count. Index 7 with 5 new pages becomes 4, and with
    // no pages it becomes 0.
    m_page = qMin(m_page, qMax(0, pageCount() - 1));
    render();
}

void TfrmReportPreview::exportClick(const QString &title, const QString &filter, const QString &suffix,
                                    const std::function<void(const QString &file)> &write,
                                    const std::function<QStringList(const QString &file)> &files)
{
    FileChoice choice{QStringLiteral("exportFileDialog"), title, QString(), filter, suffix};
    choice.files = files;
    // An empty name means the choice was cancelled.
    const QString file = ChooseSaveFile(this, choice);
    if (file.isEmpty())
        return;
    try {
        write(file);
        // With a files function, the message names the first written file and how many there are.
        // Otherwise it names the file that was chosen.
        const QStringList written = files ? files(file) : QStringList{file};
        ShowInfo(QStringLiteral("已成功导出到：") +
                     (written.size() > 1 ? QStringLiteral("%1 等 %2 个文件").arg(written.first()).arg(written.size())
                                         : file),
                 QStringLiteral("友情提示"));
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("导出失败：") + errorText(e), QStringLiteral("错误提示"));
    }
}

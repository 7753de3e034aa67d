#pragma once

#include "engine/printing/ReportLayout.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;

// One page of a prepared report at a resolution, as large as the page is at it, painting only
// the part that its window exposes: a page zoomed in costs what the window shows of it, never an
// image of the whole page.
class ReportPageView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // The report must outlive the view, or be shown again.
    void showPage(const PreparedReport *report, int page, double dpi);
    // The part of the page painted last, in its pixels at the resolution; empty before any.
    QRect lastPainted() const { return m_lastPainted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PreparedReport *m_report = nullptr;
    int m_page = 0;
    double m_dpi = 96;
    QRect m_lastPainted;
};

// The preview of a prepared report: its pages at a zoom, page by page, with page setup (the
// report is laid out again on the new paper), printing and the exports. It tells whether the
// report went to a printer.
class TfrmReportPreview : public QDialog {
    Q_OBJECT
public:
    // relayout lays the report out again on other paper (page setup); it may be empty.
    TfrmReportPreview(PreparedReport report, std::function<PreparedReport(const TemplatePage &)> relayout,
                      TemplatePage page, QWidget *parent = nullptr);

    bool printed() const { return m_printed; }
    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_report.pages.size()); }
    double zoom() const { return m_zoom; }

    QToolButton *btnPrint;
    QToolButton *btnPdf;
    QToolButton *btnJpeg;
    QToolButton *btnHtml;
    QToolButton *btnXls;
    QToolButton *btnRtf;
    QToolButton *btnZoomIn;
    QToolButton *btnZoomOut;
    QToolButton *btnPrior;
    QToolButton *btnNext;
    QToolButton *btnPageSetup;
    QToolButton *btnClose;
    QLabel *lbPage;
    ReportPageView *pageView;

    void showPage(int page);
    void setZoom(double zoom);
    void printClick();
    void pageSetupClick();
    // Asks for a file and writes the export; a cancelled choice writes nothing. files, when given,
    // are the files the export writes under the name chosen (FileChoice::files).
    void exportClick(const QString &title, const QString &filter, const QString &suffix,
                     const std::function<void(const QString &file)> &write,
                     const std::function<QStringList(const QString &file)> &files = {});

private:
    void render();

    PreparedReport m_report;
    std::function<PreparedReport(const TemplatePage &)> m_relayout;
    TemplatePage m_pageSetup;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_printed = false;
    QScrollArea *m_scroll;
};

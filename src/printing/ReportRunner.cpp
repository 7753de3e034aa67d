/*
 * Runs a report template against data. The bytes are parsed once, then laid out and either shown
 * in a modal preview that can lay the report out again for another page, or printed.
 */
#include "printing/ReportRunner.h"

#include "printing/ReportLayout.h"
#include "printing/ReportPreview.h"
#include "printing/ReportRenderer.h"
#include "printing/ReportTemplate.h"
#include "widgets/ModalSeam.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

RunOutcome runReport(const QByteArray &templateBytes, RunMode mode, const ReportData &data, const QString &printerName,
                     QWidget *parent)
{
    const ReportTemplate report = TemplateXml::read(templateBytes);
    const ReportEnvironment environment = ReportEnvironment::standard();
    RunOutcome outcome;
    switch (mode) {
    case RunMode::Preview: {
        // Captures copies of the template, data and environment, and lays out the same template
        // with only the page replaced.
        const auto relayout = [report, data, environment](const TemplatePage &page) {
            ReportTemplate onPaper = report;
            onPaper.page = page;
            return layoutReport(onPaper, data, environment);
        };
        TfrmReportPreview preview(layoutReport(report, data, environment), relayout, report.page, parent);
        ModalSeam::exec(preview);
        outcome.printed = preview.printed();
        break;
    }
    case RunMode::Print: {
        const PreparedReport prepared = layoutReport(report, data, environment);
        QPrinter printer(QPrinter::HighResolution);
        const QString name = printerName.trimmed();
        // The trimmed name must match an installed printer exactly; a cancelled dialog returns
        // with printed still false.
        if (QPrinterInfo::availablePrinterNames().contains(name)) {
            printer.setPrinterName(name);
        } else {
            // No installed printer has exactly that name: the user chooses.
            QPrintDialog dialog(&printer, parent);
            if (ModalSeam::exec(dialog) != QDialog::Accepted)
                return outcome;
        }
        // A renderer that does not start printing turns into an exception rather than a false
        // outcome.
        if (!ReportRenderer::print(prepared, printer))
            throw std::runtime_error("打印机没有开始打印。");
        outcome.printed = true;
        break;
    }
    case RunMode::Design:
        throw std::runtime_error("格式设计器尚未提供。");
    }
    return outcome;
}

QString templateProblem(const QByteArray &templateBytes)
{
    try {
        // Only template errors become a message; other exceptions pass to the caller.
        TemplateXml::read(templateBytes);
    } catch (const TemplateError &e) {
        return e.message();
    }
    return QString();
}

#include "windows/printing/ReportPrinting.h"

#include "engine/printing/PdfToUnicode.h"
#include "engine/printing/ReportRenderer.h"

#include <QPrinter>

namespace ReportPrinting {

bool print(const PreparedReport &report, QPrinter &printer)
{
    printer.setPageLayout(ReportRenderer::pageLayoutOf(report));
    printer.setFullPage(true);
    if (!ReportRenderer::paintPages(report, printer, printer.resolution()))
        return false;
    // "Print to file" writes a PDF; its copied text must read as the characters printed.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return PdfToUnicode::repairFile(printer.outputFileName());
    return true;
}

} // namespace ReportPrinting

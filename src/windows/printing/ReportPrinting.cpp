#include "windows/printing/ReportPrinting.h"

#include "engine/printing/ReportRenderer.h"

#include <QPrinter>

namespace ReportPrinting {

bool print(const PreparedReport &report, QPrinter &printer)
{
    printer.setPageLayout(ReportRenderer::pageLayoutOf(report));
    printer.setFullPage(true);
    return ReportRenderer::paintPages(report, printer, printer.resolution());
}

} // namespace ReportPrinting

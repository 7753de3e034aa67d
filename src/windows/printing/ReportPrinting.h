#pragma once

#include "engine/printing/ReportLayout.h"

class QPrinter;

namespace ReportPrinting {

// Sends every page to the printer (its paper follows the report's); false when it failed to start,
// or when the PDF file it printed to could not be finished.
bool print(const PreparedReport &report, QPrinter &printer);

} // namespace ReportPrinting

#pragma once

#include "engine/printing/ReportLayout.h"

class QPrinter;

namespace ReportPrinting {

// Sends every page to the printer (its paper follows the report's); false when it failed to start.
// Printed to a PDF file, the file is replaced whole; throws std::runtime_error with the reason
// when it could not be written (the old file then stays).
bool print(const PreparedReport &report, QPrinter &printer);

} // namespace ReportPrinting

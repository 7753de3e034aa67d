#pragma once

#include <QString>

// Prints a document through the print manager: printType names the document kind's report
// templates, billCode the document. Never fails the caller's save.
void PrintBillReport(const QString &printType, const QString &billCode);

#pragma once

#include "engine/printing/ReportJob.h"

// The report engine's run: loads the template, lays it out on the data and shows the preview,
// prints, or opens the designer (see ReportRun).
RunOutcome runReport(const QByteArray &templateBytes, RunMode mode, const ReportData &data, const QString &printerName,
                     QWidget *parent);

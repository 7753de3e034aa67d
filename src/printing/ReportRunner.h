#pragma once

#include "printing/ReportJob.h"

// The report engine's run: loads the template, lays it out on the data and shows the preview,
// prints, or opens the designer (see ReportRun).
RunOutcome runReport(const QByteArray &templateBytes, RunMode mode, const ReportData &data, const QString &printerName,
                     QWidget *parent);

// Why the bytes are no template of ours ("不是报表格式文件", "文件不完整", ...); empty when they load.
QString templateProblem(const QByteArray &templateBytes);

#include "printing/ReportRunner.h"

#include <stdexcept>

RunOutcome runReport(const QByteArray &templateBytes, RunMode mode, const ReportData &data, const QString &printerName,
                     QWidget *parent)
{
    Q_UNUSED(templateBytes);
    Q_UNUSED(mode);
    Q_UNUSED(data);
    Q_UNUSED(printerName);
    Q_UNUSED(parent);
    throw std::runtime_error("report engine not ready");
}

QString templateProblem(const QByteArray &templateBytes)
{
    return templateBytes.isEmpty() ? QStringLiteral("文件为空") : QString();
}

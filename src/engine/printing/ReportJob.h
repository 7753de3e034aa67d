#pragma once

#include "engine/core/DataSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class QWidget;

// What a print run works on: the two datasets every template sees — "主表", of which only the
// row masterRow is printed, and "从表", every row — and the report period.
struct ReportData {
    DataSet master;
    int masterRow = 0;
    DataSet detail;
    QDateTime beginDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0)); // the zero date unless a report sets it
    QDateTime endDate = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
};

// How a template is run: shown in the preview, printed to a printer, or opened in the designer.
enum class RunMode { Preview = 0, Print = 1, Design = 2 };

// How a run ended.
struct RunOutcome {
    // The output reached a printer (directly or from the preview); exports and a cancelled
    // print dialog do not count.
    bool printed = false;
    // Design: the template as the designer saved it (empty when nothing was saved).
    QByteArray designed;
};

// Runs a template on the data. printerName is the printer for RunMode::Print (its print dialog
// shows when no installed printer has exactly that name). Throws std::runtime_error with the
// reason when the template cannot be read or laid out.
using ReportRun = std::function<RunOutcome(const QByteArray &templateBytes, RunMode mode, const ReportData &data,
                                           const QString &printerName, QWidget *parent)>;

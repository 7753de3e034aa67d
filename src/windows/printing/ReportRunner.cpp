#include "windows/printing/ReportRunner.h"

#include "engine/core/WholeFileWriter.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportTemplate.h"
#include "windows/printing/ReportDesigner.h"
#include "windows/printing/ReportPreview.h"
#include "windows/printing/ReportPrinting.h"
#include "windows/widgets/ModalSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <stdexcept>

RunOutcome runReport(const QByteArray &templateBytes, RunMode mode, const ReportData &data, const QString &printerName,
                     QWidget *parent)
{
    // The designer opens a template whose margins leave nothing to print on, so it can be mended.
    const TemplateXml::ReadFor purpose =
        mode == RunMode::Design ? TemplateXml::ReadFor::Design : TemplateXml::ReadFor::Run;
    const ReportTemplate report = TemplateXml::read(templateBytes, purpose);
    const ReportEnvironment environment = ReportEnvironment::standard();
    RunOutcome outcome;
    switch (mode) {
    case RunMode::Preview: {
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
        if (QPrinterInfo::availablePrinterNames().contains(name)) {
            printer.setPrinterName(name);
        } else {
            // No installed printer has exactly that name: the user chooses.
            QPrintDialog dialog(&printer, parent);
            if (ModalSeam::exec(dialog) != QDialog::Accepted)
                return outcome;
        }
        if (!ReportPrinting::print(prepared, printer))
            throw std::runtime_error("打印机没有开始打印。");
        outcome.printed = true;
        break;
    }
    case RunMode::Design: {
        // The designer works on a scratch file beside the program, which its save writes. Each run
        // has one of its own, made under a name no other run can take (two logins may run the
        // program from one folder), and removed when the run ends; a killed run leaves only its own.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
        if (!QDir().mkpath(folder))
            throw std::runtime_error(QStringLiteral("不能创建文件夹：%1").arg(folder).toStdString());
        QTemporaryFile scratch(folder + QStringLiteral("/temp-XXXXXX.fr3"));
        if (!scratch.open())
            throw std::runtime_error(
                QStringLiteral("不能在文件夹 %1 中创建文件：%2").arg(folder, scratch.errorString()).toStdString());
        const QString path = scratch.fileName();
        scratch.close(); // the name stays the run's until the scratch file goes
        if (QString error; !writeWholeFile(path, templateBytes, &error))
            throw std::runtime_error(error.toStdString());
        const auto readBack = [&path] {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(QStringLiteral("无法读取文件：%1").arg(path).toStdString());
            return file.readAll();
        };
        TfrmReportDesigner designer(TemplateXml::read(readBack(), purpose), data, path, parent);
        ModalSeam::exec(designer);
        if (designer.saved())
            outcome.designed = readBack();
        break;
    }
    }
    return outcome;
}

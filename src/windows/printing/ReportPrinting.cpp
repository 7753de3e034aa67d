#include "windows/printing/ReportPrinting.h"

#include "engine/core/WholeFileWriter.h"
#include "engine/printing/PdfToUnicode.h"
#include "engine/printing/ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <stdexcept>

namespace ReportPrinting {

namespace {

bool paint(const PreparedReport &report, QPrinter &printer)
{
    printer.setPageLayout(ReportRenderer::pageLayoutOf(report));
    printer.setFullPage(true);
    return ReportRenderer::paintPages(report, printer, printer.resolution());
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

bool print(const PreparedReport &report, QPrinter &printer)
{
    const QString target = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || target.isEmpty())
        return paint(report, printer);

    // "Print to file" writes a PDF. The printer writes its file unchecked, so it prints to a file
    // of its own (keeping every choice of the print dialog, grayscale included), which must end
    // whole; the chosen file is then replaced whole or left as it was.
    QTemporaryFile printed;
    if (!printed.open())
        fail(QStringLiteral("不能创建文件：%1").arg(QDir::toNativeSeparators(printed.fileTemplate())));
    printed.close();
    printer.setOutputFileName(printed.fileName());
    const auto chosen = qScopeGuard([&] { printer.setOutputFileName(target); });
    if (!paint(report, printer))
        return false;
    QFile file(printed.fileName());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("写入文件失败：%1").arg(QDir::toNativeSeparators(target)));
    QByteArray pdf = file.readAll();
    // A PDF ends with its trailer: one cut short by a full disk does not.
    if (!pdf.trimmed().endsWith("%%EOF"))
        fail(QStringLiteral("写入文件失败：%1（磁盘已满，或文件超过了允许的大小）")
                 .arg(QDir::toNativeSeparators(target)));
    // Its copied text must read as the characters printed.
    PdfToUnicode::repair(pdf);
    QString error;
    if (!writeWholeFile(target, pdf, &error))
        fail(error);
    return true;
}

} // namespace ReportPrinting

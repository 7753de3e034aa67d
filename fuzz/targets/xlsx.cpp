// The whole .xlsx reader on the bytes as a file: the zip, the workbook and its parts, and each
// of the first sheets in both modes. A refusal (WorkbookError) is an answer; anything else
// thrown is a fault.
#include "masterdata/Workbook.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QString inputFile()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir.filePath(QStringLiteral("input.xlsx"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Other bytes go to the .xls reader, which has a target of its own.
    if (!bytes.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return 0;
    const QString path = inputFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }
    try {
        const Workbook book = Workbook::open(path);
        const int sheets = std::min<int>(int(book.sheetNames().size()), 4);
        for (int i = 0; i < sheets; ++i) {
            for (const SheetValues mode : {SheetValues::Typed, SheetValues::Text}) {
                try {
                    const DataSet table = book.readSheet(i, mode);
                    if (table.rowCount() > 0 && table.row(0).size() != table.columnCount())
                        std::abort();
                } catch (const WorkbookError &) {
                }
            }
        }
    } catch (const WorkbookError &) {
    } catch (...) {
        std::abort();
    }
    return 0;
}

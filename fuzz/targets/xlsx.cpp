// The whole .xlsx reader on the bytes as a file: the zip, the workbook and its parts, and each
// of the first sheets in both modes. A refusal (WorkbookError) is an answer; anything else
// thrown is a fault.
#include "InputFile.h"
#include "engine/masterdata/Workbook.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // Other bytes go to the .xls reader, which has a target of its own.
    if (!bytes.startsWith(QByteArrayLiteral("PK\x03\x04")))
        return 0;
    const QString path = writeInput(QStringLiteral("input.xlsx"), bytes.constData(), bytes.size());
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

// An .xls (a compound file or a bare BIFF stream) opened and its sheets read in both modes,
// through Workbook as the import window reads it. The reader may refuse a file only with a
// WorkbookError; anything else ends the run.
#include "masterdata/Workbook.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A zip goes to the .xlsx reader, which is not this target's.
    if (size >= 2 && data[0] == 'P' && data[1] == 'K')
        return 0;
    // The reader takes a path: each input is written to the same file in a folder of its own.
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    const QString path = dir.filePath(QStringLiteral("input.xls"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    try {
        const Workbook book = Workbook::open(path);
        // The window reads one sheet at a time; a few show what any one of them does.
        const int sheets = std::min(int(book.sheetNames().size()), 4);
        for (int i = 0; i < sheets; ++i) {
            try {
                book.readSheet(i, SheetValues::Typed);
                book.readSheet(i, SheetValues::Text);
            } catch (const WorkbookError &) {
            }
        }
    } catch (const WorkbookError &) {
    } catch (...) {
        std::abort();
    }
    return 0;
}

// An .xls (a compound file or a bare BIFF stream) opened and its sheets read in both modes,
// through Workbook as the import window reads it. The reader may refuse a file only with a
// WorkbookError; anything else ends the run.
#include "InputFile.h"
#include "engine/masterdata/Workbook.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A zip goes to the .xlsx reader, which is not this target's.
    if (size >= 2 && data[0] == 'P' && data[1] == 'K')
        return 0;
    const QString path = writeInput(QStringLiteral("input.xls"), reinterpret_cast<const char *>(data), qint64(size));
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

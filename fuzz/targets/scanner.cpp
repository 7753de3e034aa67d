// The stock-take scanner file reader on any file: it takes the file or refuses it with its own
// error; what it takes holds at most the rows asked for, each with a barcode and a quantity the
// database can store.
//
// Input: one byte (bit 0: the tab separator, else the comma; the rest: the rows asked for, less
// one), then the file.
#include "InputFile.h"
#include "engine/core/DbDecimal.h"
#include "engine/documents/ScannerFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool blank(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const ScannerSeparator separator = data[0] & 1 ? ScannerSeparator::Tab : ScannerSeparator::Comma;
    const int maxRows = 1 + (data[0] >> 1);
    const QString path =
        writeInput(QStringLiteral("scans.txt"), reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    try {
        const ScannerFileResult result = readScannerFile(path, separator, maxRows);
        if (result.rows.size() > maxRows || (result.truncated && result.rows.size() != maxRows))
            std::abort();
        if (result.rows.isEmpty() ? result.lastLine != 0 : result.lastLine < result.rows.size())
            std::abort();
        for (const ScannedCount &row : result.rows) {
            if (blank(row.barcode) || row.qty.units() >= DbDecimal::kLimitUnits ||
                row.qty.units() <= -DbDecimal::kLimitUnits)
                std::abort();
        }
    } catch (const ScannerFileError &) {
        // The reader's own refusal.
    } catch (...) {
        std::abort();
    }
    return 0;
}

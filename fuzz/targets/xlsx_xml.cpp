// The readers of an .xlsx package's XML parts on the bytes directly, no zip around them: each
// input is read as relationships, a workbook, styles, shared strings and a worksheet. A
// refusal (WorkbookError) is an answer; anything else thrown is a fault.
#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/XlsxParts.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

void readAs(const QByteArray &bytes, const std::function<void(QIODevice &)> &reader)
{
    QBuffer part;
    part.setData(bytes);
    part.open(QIODevice::ReadOnly);
    try {
        reader(part);
    } catch (const WorkbookError &) {
    } catch (...) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    readAs(bytes, [](QIODevice &part) { XlsxParts::readRelationships(part, QStringLiteral("xl/")); });
    readAs(bytes, [](QIODevice &part) { XlsxParts::readWorkbook(part); });
    readAs(bytes, [](QIODevice &part) { XlsxParts::readStyles(part); });
    readAs(bytes, [](QIODevice &part) {
        const std::vector<quint32> positions{0, 1, 7, 1000};
        std::size_t taken = 0;
        XlsxParts::readSharedStrings(part, positions, [&](QString &&) { ++taken; });
        if (taken != positions.size())
            std::abort();
    });
    for (const SheetValues mode : {SheetValues::Typed, SheetValues::Text}) {
        readAs(bytes, [mode](QIODevice &part) {
            SheetTable table(QStringLiteral("S"));
            XlsxParts::readSheet(part, {false, true, true}, false, table);
            table.resolveShared([](const std::vector<quint32> &keys, const SheetTable::Give &give) {
                for (const quint32 key : keys)
                    give(key % 3 ? QString::number(key) : QString());
            });
            table.toDataSet(mode);
        });
    }
    return 0;
}

/*
 * Builds a single-worksheet Excel 97-2003 file in memory and writes it to disk whole. setText and
 * setNumber only append cells, each stamped with a running sequence number. toBytes sorts them,
 * keeps the last setting of each position, drops blank texts, and collects the distinct texts for
 * the shared string table and one number format per decimal count. It then emits the workbook
 * globals followed by the sheet's records, patching the BOUNDSHEET position afterwards because the
 * sheet's offset is only known once the globals are complete. The stream is padded and wrapped in
 * a compound file, and save passes those bytes to writeWholeFile.
 */
#include "engine/core/XlsWriter.h"

#include "engine/core/WholeFileWriter.h"

#include <QHash>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <tuple>

namespace {

// BIFF8 record types.
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kFont = 0x0031;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kStyle = 0x0293;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kExtSst = 0x00FF;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kWindow2 = 0x023E;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kNumber = 0x0203;

// The largest body a single record may carry; longer data, as in the shared string table, has to
// go on in CONTINUE records.
constexpr int kMaxRecordBody = 8224;
// Index of the general cell format, after the 15 style formats every workbook carries; the
// formats of numbers with fixed decimals follow it.
constexpr quint16 kCellXf = 15;
// The first number format index a workbook may define itself.
constexpr quint16 kFirstCustomFormat = 164;
// A stream shorter than this would belong in the compound file's mini stream.
constexpr qsizetype kMiniStreamCutoff = 4096;

// The put helpers append little-endian values whatever the host's byte order, so the produced
// bytes are the same on every platform.
void putU8(QByteArray &out, unsigned value)
{
    out.append(char(value & 0xFF));
}

void putU16(QByteArray &out, unsigned value)
{
    putU8(out, value);
    putU8(out, value >> 8);
}

void putU32(QByteArray &out, quint32 value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Copies the double's bit pattern, then writes the low word first, giving the eight bytes in
// little-endian order.
void putF64(QByteArray &out, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, quint32(bits));
    putU32(out, quint32(bits >> 32));
}

// On a little-endian host QString's UTF-16 buffer already has the file's byte order and is copied
// in one go; otherwise each code unit goes through putU16.
void putUtf16(QByteArray &out, QStringView text)
{
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        out.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    } else {
        for (const QChar c : text)
            putU16(out, c.unicode());
    }
}

// Overwrites four bytes already in out, least significant first; used for a field whose value is
// only known after later records were appended.
void setU32(QByteArray &out, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Each record is its 16-bit type, its 16-bit body length and the body; the assertion keeps the
// length within kMaxRecordBody so it fits the field.
void putRecord(QByteArray &stream, quint16 type, const QByteArray &body)
{
    Q_ASSERT(body.size() <= kMaxRecordBody);
    putU16(stream, type);
    putU16(stream, quint16(body.size()));
    stream.append(body);
}

QByteArray bof(quint16 substream)
{
    QByteArray body;
    putU16(body, 0x0600); // BIFF8
    putU16(body, substream);
    putU16(body, 0x0DBB); // build
    putU16(body, 0x07CC); // build year
    putU32(body, 0);      // file history
    putU32(body, 0x0006); // lowest version that can read it
    return body;
}

QByteArray window1()
{
    QByteArray body;
    putU16(body, 0); // position
    putU16(body, 0);
    putU16(body, 0x4000); // size
    putU16(body, 0x2000);
    putU16(body, 0x0038); // scroll bars and sheet tabs shown
    putU16(body, 0);      // active sheet
    putU16(body, 0);      // first visible tab
    putU16(body, 1);      // selected tabs
    putU16(body, 0x0258); // tab bar width ratio
    return body;
}

QByteArray font()
{
    static const QString kName = QStringLiteral("宋体");
    QByteArray body;
    putU16(body, 220);    // 11 pt in twips
    putU16(body, 0);      // no attributes
    putU16(body, 0x7FFF); // automatic colour
    putU16(body, 400);    // normal weight
    putU16(body, 0);      // no super-/subscript
    putU8(body, 0);       // no underline
    putU8(body, 0);       // family
    putU8(body, 0x86);    // GB2312 character set
    putU8(body, 0);
    putU8(body, quint8(kName.size()));
    putU8(body, 0x01); // 16-bit characters
    putUtf16(body, kName);
    return body;
}

// style picks the bits that mark a style record and its parent; usedAttributes goes unchanged into
// the attribute byte, and numberFormat is a built-in or custom format index.
QByteArray xf(quint16 fontIndex, bool style, quint8 usedAttributes, quint16 numberFormat = 0)
{
    QByteArray body;
    putU16(body, fontIndex);
    putU16(body, numberFormat);            // 0: "General"
    putU16(body, style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell the Normal style
    putU8(body, 0x20);                     // bottom aligned
    putU8(body, 0);
    putU8(body, 0);
    putU8(body, usedAttributes);
    putU32(body, 0); // no borders
    putU32(body, 0);
    putU16(body, 0x20C0); // automatic pattern colours
    return body;
}

// 0 gives "0" and 3 gives "0.000"; only cells with explicit decimals get a format, so kGeneral
// never reaches this.
QString numberFormatCode(int decimals)
{
    return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
}

// The code is stored as 16-bit characters, its length counted in characters rather than bytes.
QByteArray numberFormat(quint16 index, const QString &code)
{
    QByteArray body;
    putU16(body, index);
    putU16(body, quint16(code.size()));
    putU8(body, 0x01);
    putUtf16(body, code);
    return body;
}

// The name length takes one byte; the constructor passes the name through XlsSheetName, which
// keeps it to 31 characters.
QByteArray boundSheet(const QString &name)
{
    QByteArray body;
    putU32(body, 0); // sheet position, patched once known
    putU8(body, 0);  // visible
    putU8(body, 0);  // worksheet
    putU8(body, quint8(name.size()));
    putU8(body, 0x01);
    putUtf16(body, name);
    return body;
}

// SST with its CONTINUE records, then EXTSST. A string's header and first character never
// leave the record they start in; a string split across records repeats its option byte at the
// start of the next one.
void putSharedStrings(QByteArray &stream, const QStringList &strings, quint32 references)
{
    const int count = int(strings.size());
    // Buckets of the index: at least eight strings each, at most 128 buckets.
    const int perBucket = std::max(8, (count + 127) / 128);
    struct Bucket {
        quint32 position;
        quint16 offset;
    };
    std::vector<Bucket> buckets;

    quint16 type = kSst;
    QByteArray body;
    qsizetype recordStart = stream.size();
    // flush writes the pending body, the first time as SST and afterwards as CONTINUE, and records
    // where the next record starts so bucket positions can be taken from recordStart.
    const auto flush = [&] {
        putRecord(stream, type, body);
        body.clear();
        type = kContinue;
        recordStart = stream.size();
    };

    putU32(body, references);
    putU32(body, quint32(count));
    for (int i = 0; i < count; ++i) {
        const QString &text = strings.at(i);
        // The two length bytes, the option byte and the two bytes of the first character must fit;
        // otherwise the record is closed before the string begins.
        if (body.size() + 3 + 2 > kMaxRecordBody)
            flush();
        // A bucket keeps the string's absolute stream position and its offset within the current
        // record, the 4 counting the record header.
        if (i % perBucket == 0)
            buckets.push_back({quint32(recordStart + 4 + body.size()), quint16(4 + body.size())});
        putU16(body, quint16(text.size()));
        putU8(body, 0x01);
        qsizetype done = 0;
        for (;;) {
            // room counts whole characters left in the body; as many as fit are written, and if
            // any remain the record is closed and the text resumes in a CONTINUE record after the
            // repeated option byte.
            const qsizetype room = (kMaxRecordBody - body.size()) / 2;
            const qsizetype part = std::min(room, text.size() - done);
            putUtf16(body, QStringView(text).mid(done, part));
            done += part;
            if (done == text.size())
                break;
            flush();
            putU8(body, 0x01);
        }
    }
    // The last record is always written, so even an empty table yields an SST holding just the two
    // counts.
    flush();

    // EXTSST holds the bucket size, then for each bucket its position, its offset and a reserved
    // zero.
    QByteArray index;
    putU16(index, quint16(perBucket));
    for (const Bucket &bucket : buckets) {
        putU32(index, bucket.position);
        putU16(index, bucket.offset);
        putU16(index, 0);
    }
    putRecord(stream, kExtSst, index);
}

QByteArray window2()
{
    QByteArray body;
    putU16(body, 0x06B6); // grid, headers, zeros, outline symbols shown; sheet selected
    putU16(body, 0);      // top row
    putU16(body, 0);      // left column
    putU32(body, 64);     // automatic grid colour
    putU16(body, 0);      // zoom: default
    putU16(body, 0);
    putU32(body, 0);
    return body;
}

// ---- OLE2 compound file (version 3, 512-byte sectors) with the one "Workbook" stream ----

constexpr quint32 kSectorSize = 512;
constexpr quint32 kEntriesPerSector = kSectorSize / 4;
constexpr quint32 kHeaderDifatEntries = 109;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr quint32 kDifatSector = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

// objectType 0 writes an unused entry with zero name and type. Named entries get the name padded
// to 64 bytes and its length in bytes including the terminating zero, so "Workbook" records 18.
QByteArray directoryEntry(const QString &name, quint8 objectType, quint32 child, quint32 start, quint32 size)
{
    QByteArray entry;
    if (objectType != 0) {
        putUtf16(entry, name);
        entry.append(64 - entry.size(), '\0');
        putU16(entry, quint16((name.size() + 1) * 2));
        putU8(entry, objectType);
        putU8(entry, 1); // black
    } else {
        entry.append(68, '\0');
    }
    putU32(entry, kNoStream); // left sibling
    putU32(entry, kNoStream); // right sibling
    putU32(entry, child);
    entry.append(16 + 4 + 8 + 8, '\0'); // class id, state bits, times
    putU32(entry, start);
    putU32(entry, size);
    putU32(entry, 0);
    Q_ASSERT(entry.size() == 128);
    return entry;
}

// After the 512-byte header come the stream's sectors from 0, then one directory sector, then the
// FAT sectors, then any DIFAT sectors. Example: a 4096-byte workbook takes sectors 0 to 7, the
// directory sector 8 and one FAT sector 9.
QByteArray compoundFile(const QByteArray &workbook)
{
    // toBytes pads the stream to at least kMiniStreamCutoff, so the Workbook stream lives in
    // regular sectors and no mini FAT is needed.
    Q_ASSERT(workbook.size() >= kMiniStreamCutoff);
    const quint32 streamSectors = quint32((workbook.size() + kSectorSize - 1) / kSectorSize);
    const quint32 directorySector = streamSectors;

    // The allocation table must also map its own sectors and those of its index (DIFAT).
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // The FAT must map every sector, its own included, so its count is raised until it covers the
    // total. The header lists the first 109 FAT sectors; each DIFAT sector lists 127 more plus a
    // link to the next, hence the rounded division. Example: 110 FAT sectors need one DIFAT
    // sector.
    for (;;) {
        difatSectors = fatSectors > kHeaderDifatEntries
                           ? (fatSectors - kHeaderDifatEntries + kEntriesPerSector - 2) / (kEntriesPerSector - 1)
                           : 0;
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 needed = (total + kEntriesPerSector - 1) / kEntriesPerSector;
        if (needed <= fatSectors)
            break;
        fatSectors = needed;
    }
    const quint32 firstFatSector = directorySector + 1;
    const quint32 firstDifatSector = firstFatSector + fatSectors;

    // Each sector of the stream points to its successor and the last to kEndOfChain; the table's
    // own sectors and the DIFAT sectors carry their markers, and the rest stay free.
    std::vector<quint32> fat(std::size_t(fatSectors) * kEntriesPerSector, kFreeSector);
    for (quint32 i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
    fat[directorySector] = kEndOfChain;
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[firstFatSector + i] = kFatSector;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[firstDifatSector + i] = kDifatSector;

    QByteArray file;
    file.reserve(qsizetype(kSectorSize) * (1 + streamSectors + 1 + fatSectors + difatSectors));
    file.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(16, '\0'); // class id
    putU16(file, 0x003E);  // minor version
    putU16(file, 0x0003);  // major version
    putU16(file, 0xFFFE);  // little-endian
    putU16(file, 9);       // 512-byte sectors
    putU16(file, 6);       // 64-byte mini sectors
    file.append(6, '\0');
    putU32(file, 0); // directory sectors (always 0 in version 3)
    putU32(file, fatSectors);
    putU32(file, directorySector);
    putU32(file, 0); // transactions
    putU32(file, quint32(kMiniStreamCutoff));
    putU32(file, kEndOfChain); // no mini FAT
    putU32(file, 0);
    // The first DIFAT sector and the count of DIFAT sectors, or end of chain when the header's 109
    // slots are enough.
    putU32(file, difatSectors ? firstDifatSector : kEndOfChain);
    putU32(file, difatSectors);
    for (quint32 i = 0; i < kHeaderDifatEntries; ++i)
        putU32(file, i < fatSectors ? firstFatSector + i : kFreeSector);
    Q_ASSERT(file.size() == kSectorSize);

    file.append(workbook);
    // Pads the stream to whole sectors so the directory starts exactly at sector directorySector.
    file.append(qsizetype(streamSectors) * kSectorSize - workbook.size(), '\0');

    // The root has no mini stream, so its start is end of chain and its size 0; its child 1 is the
    // Workbook entry that follows. The two empty entries fill the directory sector to four
    // entries.
    file.append(directoryEntry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0));
    file.append(directoryEntry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(workbook.size())));
    file.append(directoryEntry(QString(), 0, kNoStream, 0, 0));
    file.append(directoryEntry(QString(), 0, kNoStream, 0, 0));

    for (const quint32 entry : fat)
        putU32(file, entry);

    // The DIFAT sectors go on where the header's 109 entries stop; each holds 127 FAT sector
    // numbers, free where none remain, and ends with the next DIFAT sector or end of chain.
    quint32 nextFat = kHeaderDifatEntries;
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i + 1 < kEntriesPerSector; ++i, ++nextFat)
            putU32(file, nextFat < fatSectors ? firstFatSector + nextFat : kFreeSector);
        putU32(file, d + 1 < difatSectors ? firstDifatSector + d + 1 : kEndOfChain);
    }
    return file;
}

} // namespace

XlsWriter::XlsWriter(const QString &sheetName) : m_sheetName(XlsSheetName(sheetName)) {}

void XlsWriter::add(Cell cell)
{
    if (cell.row < 0 || cell.row >= kMaxRows || cell.column < 0 || cell.column >= kMaxColumns)
        throw std::out_of_range("cell outside the worksheet");
    // The sequence is the cell's position in m_cells, so a later setting of the same position
    // sorts after the earlier one in toBytes and wins. Every call adds an entry, including one
    // that replaces a cell.
    cell.sequence = int(m_cells.size());
    m_cells.push_back(std::move(cell));
}

void XlsWriter::setText(int row, int column, const QString &text)
{
    QString value = text;
    if (value.size() > kMaxTextLength) {
        qsizetype cut = kMaxTextLength;
        // When the last kept unit would be the first half of a surrogate pair, the cut moves back
        // one so no half character is stored; the text then holds kMaxTextLength - 1 units.
        if (value.at(cut - 1).isHighSurrogate())
            --cut;
        value.truncate(cut);
    }
    add({row, column, true, 0, 0.0, value});
}

void XlsWriter::setNumber(int row, int column, double value, int decimals)
{
    // kGeneral passes as it is; any other value must lie from 0 to kMaxDecimals.
    if (decimals != kGeneral && (decimals < 0 || decimals > kMaxDecimals))
        throw std::invalid_argument("number of decimals outside the cell formats");
    add({row, column, false, 0, value, QString(), decimals});
}

QByteArray XlsWriter::toBytes() const
{
    // Cells in row order, the last setting of each.
    std::vector<const Cell *> cells;
    cells.reserve(m_cells.size());
    for (const Cell &cell : m_cells)
        cells.push_back(&cell);
    // Sorting by row, column and sequence puts every setting of a position side by side, the
    // latest last; a cell is written only when the next one is at a different position.
    std::sort(cells.begin(), cells.end(), [](const Cell *a, const Cell *b) {
        return std::tie(a->row, a->column, a->sequence) < std::tie(b->row, b->column, b->sequence);
    });
    std::vector<const Cell *> written;
    written.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell *cell = cells[i];
        const bool replaced =
            i + 1 < cells.size() && cells[i + 1]->row == cell->row && cells[i + 1]->column == cell->column;
        // An empty text that is the latest setting blanks the cell and drops any earlier value
        // there: setNumber(0, 0, 5) followed by setText(0, 0, "") writes nothing at that position.
        if (!replaced && !(cell->isText && cell->text.isEmpty()))
            written.push_back(cell);
    }

    QStringList strings;
    QHash<QString, quint32> stringIndex;
    std::vector<quint32> cellString(written.size(), 0);
    quint32 references = 0;
    // Distinct texts get indices in first-seen order while references counts every text cell: "a",
    // "b", "a" give strings a and b, references 3 and cell indices 0, 1, 0.
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (!written[i]->isText)
            continue;
        auto it = stringIndex.constFind(written[i]->text);
        if (it == stringIndex.constEnd()) {
            it = stringIndex.insert(written[i]->text, quint32(strings.size()));
            strings.append(written[i]->text);
        }
        cellString[i] = *it;
        ++references;
    }

    // One number format and one cell format for each number of decimals the cells show.
    std::vector<int> decimalsUsed;
    for (const Cell *cell : written)
        if (!cell->isText && cell->decimals != kGeneral)
            decimalsUsed.push_back(cell->decimals);
    std::sort(decimalsUsed.begin(), decimalsUsed.end());
    decimalsUsed.erase(std::unique(decimalsUsed.begin(), decimalsUsed.end()), decimalsUsed.end());
    // Example: cells with 2 and 0 decimals give decimalsUsed 0 and 2, written as formats 164 "0"
    // and 165 "0.00" with cell formats 16 and 17. A 2-decimal cell finds index 1 by lower_bound
    // and uses 15 + 1 + 1 = 17. Text and general cells use 15.
    const auto cellXf = [&](const Cell &cell) {
        if (cell.isText || cell.decimals == kGeneral)
            return kCellXf;
        const auto at = std::lower_bound(decimalsUsed.begin(), decimalsUsed.end(), cell.decimals);
        return quint16(kCellXf + 1 + (at - decimalsUsed.begin()));
    };

    QByteArray stream;
    // Substream type 0x0005 opens the workbook globals; the 0x0010 further down opens the
    // worksheet.
    putRecord(stream, kBof, bof(0x0005));
    QByteArray codePage;
    putU16(codePage, 1200); // UTF-16
    putRecord(stream, kCodePage, codePage);
    putRecord(stream, kWindow1, window1());
    // Four fonts: spreadsheet programs expect the default styles' fonts 0 to 3 to exist.
    for (int i = 0; i < 4; ++i)
        putRecord(stream, kFont, font());
    // Custom formats are numbered from kFirstCustomFormat in decimalsUsed order, the same order
    // the cell formats below follow, which cellXf relies on.
    for (std::size_t i = 0; i < decimalsUsed.size(); ++i)
        putRecord(stream, kFormat, numberFormat(quint16(kFirstCustomFormat + i), numberFormatCode(decimalsUsed[i])));
    // The 15 built-in style formats, then the general cell format and those of the numbers.
    putRecord(stream, kXf, xf(0, true, 0x00));
    for (int i = 1; i < 15; ++i)
        putRecord(stream, kXf, xf(i <= 2 ? 1 : i <= 4 ? 2 : 0, true, 0xF4));
    putRecord(stream, kXf, xf(0, false, 0x00));
    for (std::size_t i = 0; i < decimalsUsed.size(); ++i)
        putRecord(stream, kXf, xf(0, false, 0x04, quint16(kFirstCustomFormat + i))); // its own number format
    QByteArray normalStyle;
    putU16(normalStyle, 0x8000); // built-in style, format 0
    putU8(normalStyle, 0);       // "Normal"
    putU8(normalStyle, 0xFF);
    putRecord(stream, kStyle, normalStyle);
    // After BOUNDSHEET's 4-byte header, the first four body bytes hold the sheet's offset, which
    // is unknown until the globals end.
    const qsizetype sheetPositionAt = stream.size() + 4;
    putRecord(stream, kBoundSheet, boundSheet(m_sheetName));
    putSharedStrings(stream, strings, references);
    putRecord(stream, kEof, {});

    // The end of the stream is where the sheet's BOF is about to go, so that offset is stored in
    // BOUNDSHEET.
    setU32(stream, sheetPositionAt, quint32(stream.size()));
    putRecord(stream, kBof, bof(0x0010));
    QByteArray dimensions;
    // With no cells the DIMENSIONS body is all zeros. Otherwise the rows come from the first and
    // last written cells, which are in row order, while the columns have to be scanned; the last
    // row and column are stored one past the end.
    if (written.empty()) {
        dimensions.append(14, '\0');
    } else {
        int lastColumn = 0;
        int firstColumn = kMaxColumns;
        for (const Cell *cell : written) {
            firstColumn = std::min(firstColumn, cell->column);
            lastColumn = std::max(lastColumn, cell->column);
        }
        putU32(dimensions, quint32(written.front()->row));
        putU32(dimensions, quint32(written.back()->row + 1));
        putU16(dimensions, quint16(firstColumn));
        putU16(dimensions, quint16(lastColumn + 1));
        putU16(dimensions, 0);
    }
    putRecord(stream, kDimensions, dimensions);
    // Cells go out in row and column order with their cell format; text cells refer to their
    // shared string by index, and number cells carry the double.
    for (std::size_t i = 0; i < written.size(); ++i) {
        const Cell &cell = *written[i];
        QByteArray body;
        putU16(body, quint16(cell.row));
        putU16(body, quint16(cell.column));
        putU16(body, cellXf(cell));
        if (cell.isText) {
            putU32(body, cellString[i]);
            putRecord(stream, kLabelSst, body);
        } else {
            putF64(body, cell.number);
            putRecord(stream, kNumber, body);
        }
    }
    putRecord(stream, kWindow2, window2());
    putRecord(stream, kEof, {});

    // Padding keeps the stream out of the mini stream; readers stop at the sheet's EOF.
    if (stream.size() < kMiniStreamCutoff)
        stream.append(kMiniStreamCutoff - stream.size(), '\0');
    return compoundFile(stream);
}

// The whole file is built in memory before writing begins; writeWholeFile's message becomes the
// exception text.
void XlsWriter::save(const QString &fileName) const
{
    QString error;
    if (!writeWholeFile(fileName, toBytes(), &error))
        throw std::runtime_error(error.toStdString());
}

QString XlsSizeProblem(const QString &what, qint64 rows, int maxRows, qint64 columns)
{
    // Columns are checked first, so a table that is both too wide and too long reports only the
    // columns; rows equal to maxRows still fit.
    if (columns > XlsWriter::kMaxColumns)
        return QStringLiteral("%1有 %2 列，超出 .xls 工作表的上限 %3 列")
            .arg(what)
            .arg(columns)
            .arg(XlsWriter::kMaxColumns);
    if (rows > maxRows)
        return QStringLiteral("%1有 %2 行，超出 .xls 工作表的上限 %3 行").arg(what).arg(rows).arg(maxRows);
    return {};
}

QString XlsSheetName(const QString &name)
{
    static const QString kRefused = QStringLiteral(":\\/?*[]");
    constexpr qsizetype kMaxLength = 31;

    // Trimming and removing apostrophes repeat until nothing changes, since each can expose the
    // other: " ' a ' " becomes " a " after the first pass and "a" after the second.
    const auto stripEnds = [](QString text) {
        for (;;) {
            const QString before = text;
            text = text.trimmed();
            while (text.startsWith(u'\''))
                text.remove(0, 1);
            while (text.endsWith(u'\''))
                text.chop(1);
            if (text == before)
                return text;
        }
    };

    QString result = name;
    // Refused characters are replaced before trimming, so "[x]" becomes "_x_" rather than losing
    // characters.
    for (QChar &c : result) {
        if (kRefused.contains(c))
            c = u'_';
    }
    result = stripEnds(result);
    // The cut backs off a high surrogate as setText does, and the ends are stripped again because
    // the cut may leave a blank or an apostrophe at the end.
    if (result.size() > kMaxLength) {
        qsizetype cut = kMaxLength;
        if (result.at(cut - 1).isHighSurrogate())
            --cut;
        result = stripEnds(result.left(cut));
    }
    // A name that is empty, or made only of blanks and apostrophes, falls back to "Sheet1".
    return result.isEmpty() ? QStringLiteral("Sheet1") : result;
}

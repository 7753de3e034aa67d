/*
 * Opens .xls workbooks through freexl after a pre-check of its own. inspect maps the file and
 * finds the workbook stream, through a minimal compound-file reader when the file has that
 * signature. It scans the stream's BIFF record headers and refuses encrypted files and oversized
 * DIMENSIONS records before freexl ever opens them. The constructor then opens the file with
 * freexl, refuses password-protected books and collects the sheet names. readSheet walks a sheet's
 * whole used range, feeds every cell into a SheetTable and turns freexl's date texts into Qt date
 * types. The object owns the freexl handle and closes it in its destructor.
 */
#include "masterdata/XlsWorkbook.h"

#include "masterdata/SheetTable.h"
#include "masterdata/WorkbookMessages.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

#include <freexl.h>

#include <vector>

namespace {

// Every refusal in this file leaves through this throw.
[[noreturn]] void fail(const QString &message)
{
    throw WorkbookError(message);
}

// Little-endian reads of 2 and 4 bytes, independent of the host's byte order; the caller must make
// sure the bytes exist.
quint16 u16(const uchar *p) { return quint16(p[0] | p[1] << 8); }
quint32 u32(const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }

constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kDimensions = 0x0200;
// BIFF8 holds 65536 rows of 256 columns.
constexpr quint32 kBiffRows = 65536;
constexpr quint16 kBiffColumns = 256;

struct BiffFindings {
    bool encrypted = false;
    bool oversized = false;
};

// Record headers stay readable in an encrypted workbook: FILEPASS says the rest is scrambled.
// A DIMENSIONS record past the format's size would have freexl allocate that many cells.
BiffFindings inspectBiff(QByteArrayView stream)
{
    BiffFindings found;
    const auto *data = reinterpret_cast<const uchar *>(stream.data());
    qsizetype at = 0;
    // Each record is a 2-byte type and a 2-byte length followed by the body. The walk stops at the
    // first record whose body runs past the stream, so a truncated stream ends the scan instead of
    // being read out of bounds.
    while (at + 4 <= stream.size()) {
        const quint16 type = u16(data + at);
        const quint16 length = u16(data + at + 2);
        const qsizetype body = at + 4;
        if (body + length > stream.size())
            break;
        // Once encryption is known, nothing after FILEPASS needs scanning.
        if (type == kFilePass) {
            found.encrypted = true;
            return found;
        }
        // Only a body of at least 14 bytes is read, which covers the 4-byte row bound at offset 4
        // and the 2-byte column bound at offset 10.
        if (type == kDimensions && length >= 14
            && (u32(data + body + 4) > kBiffRows || u16(data + body + 10) > kBiffColumns))
            found.oversized = true;
        at = body + length;
    }
    return found;
}

// Just enough of an OLE2 compound file to find its streams: the allocation table, the
// directory, and the mini stream that holds small streams. Any inconsistency leaves ok false,
// and the file is then left for freexl to judge.
class CompoundFile {
public:
    explicit CompoundFile(QByteArrayView file) : m_file(file)
    {
        ok = readHeader() && readDirectory();
    }

    bool ok = false;
    bool encryptedPackage = false;

    // The "Workbook" (BIFF8) or "Book" (BIFF5) stream; empty when there is none.
    QByteArray workbook() const
    {
        // A Workbook stream wins over a Book stream when both are present.
        const Entry &entry = m_workbook.size ? m_workbook : m_book;
        if (!entry.size)
            return {};
        // Streams at or above the mini-stream cutoff live in ordinary sectors. Smaller ones are
        // carved out of the root entry's mini stream in 64-byte pieces, located through the mini
        // allocation table.
        if (entry.size >= m_miniCutoff)
            return readChain(m_fat, entry.start, entry.size, m_sectorSize, [&](quint32 id) { return sector(id); });
        const QByteArray mini = readChain(m_fat, m_root.start, m_root.size, m_sectorSize,
                                          [&](quint32 id) { return sector(id); });
        // The mini allocation table is itself an ordinary chain, read as the number of whole
        // sectors the header declares and split into 4-byte ids.
        const QByteArray miniFatBytes = readChain(m_fat, m_miniFatStart, quint64(m_miniFatSectors) * m_sectorSize,
                                                  m_sectorSize, [&](quint32 id) { return sector(id); });
        std::vector<quint32> miniFat(std::size_t(miniFatBytes.size() / 4));
        for (std::size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = u32(reinterpret_cast<const uchar *>(miniFatBytes.constData()) + 4 * i);
        // A mini sector id whose 64 bytes would pass the end of the mini stream gives null, which
        // makes readChain return empty.
        return readChain(miniFat, entry.start, entry.size, 64, [&](quint32 id) -> const uchar * {
            if ((quint64(id) + 1) * 64 > quint64(mini.size()))
                return nullptr;
            return reinterpret_cast<const uchar *>(mini.constData()) + qsizetype(id) * 64;
        });
    }

private:
    struct Entry {
        quint32 start = 0;
        quint32 size = 0;
    };

    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;

    const uchar *sector(quint32 id) const
    {
        // Sector n starts one sector past n times the size, because the header takes the first
        // slot: with 512-byte sectors, sector 0 is at byte 512.
        if (id >= m_sectorCount)
            return nullptr;
        return reinterpret_cast<const uchar *>(m_file.data()) + (qsizetype(id) + 1) * m_sectorSize;
    }

    // The bytes of a chain of sectors, cut to size. Empty when the chain breaks, loops or ends
    // short.
    template <typename SectorAt>
    static QByteArray readChain(const std::vector<quint32> &table, quint32 start, quint64 size, quint32 sectorSize,
                                SectorAt sectorAt)
    {
        QByteArray out;
        // No stream is longer than the file, whatever its directory entry says.
        if (size > quint64(table.size()) * sectorSize || size > quint64(Workbook::kMaxFileSize))
            return out;
        out.reserve(qsizetype(size));
        quint32 id = start;
        // steps is capped by the table size, so a chain that loops back on itself ends with an
        // empty result instead of running forever. Whole sectors are appended and the excess is
        // cut off afterwards.
        for (std::size_t steps = 0; quint64(out.size()) < size; ++steps) {
            const uchar *bytes = id < table.size() && steps < table.size() ? sectorAt(id) : nullptr;
            if (!bytes)
                return {};
            out.append(reinterpret_cast<const char *>(bytes), sectorSize);
            id = table[id];
        }
        out.truncate(qsizetype(size));
        return out;
    }

    bool readHeader()
    {
        if (m_file.size() < 512)
            return false;
        const auto *h = reinterpret_cast<const uchar *>(m_file.data());
        const quint16 shift = u16(h + 0x1E);
        // Only shifts 9 and 12 are accepted, which give 512- or 4096-byte sectors.
        if ((shift != 9 && shift != 12) || u16(h + 0x20) != 6)
            return false;
        m_sectorSize = 1u << shift;
        if (m_file.size() < qsizetype(m_sectorSize))
            return false;
        // Every byte after the header slot counts as sectors; a trailing partial sector is dropped
        // by the integer division.
        m_sectorCount = quint32((m_file.size() - m_sectorSize) / m_sectorSize);
        const quint32 fatSectors = u32(h + 0x2C);
        m_directoryStart = u32(h + 0x30);
        m_miniCutoff = u32(h + 0x38);
        m_miniFatStart = u32(h + 0x3C);
        m_miniFatSectors = u32(h + 0x40);
        quint32 difat = u32(h + 0x44);
        // Counts larger than the file's sector count are refused before any reservation is sized
        // from them.
        if (fatSectors > m_sectorCount || m_miniFatSectors > m_sectorCount)
            return false;

        std::vector<quint32> fatIds;
        fatIds.reserve(fatSectors);
        // The header itself lists up to 109 allocation-table sector ids. Any more come from a
        // chain of further sectors, each holding ids in all but its last word, which links to the
        // next; steps bounds that chain by the sector count.
        for (quint32 i = 0; i < 109 && fatIds.size() < fatSectors; ++i)
            fatIds.push_back(u32(h + 0x4C + 4 * i));
        for (quint32 steps = 0; fatIds.size() < fatSectors; ++steps) {
            const uchar *s = steps < m_sectorCount ? sector(difat) : nullptr;
            if (!s)
                return false;
            for (quint32 i = 0; i + 1 < m_sectorSize / 4 && fatIds.size() < fatSectors; ++i)
                fatIds.push_back(u32(s + 4 * i));
            difat = u32(s + m_sectorSize - 4);
        }
        m_fat.reserve(std::size_t(fatSectors) * (m_sectorSize / 4));
        for (const quint32 id : fatIds) {
            const uchar *s = sector(id);
            if (!s)
                return false;
            for (quint32 i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(s + 4 * i));
        }
        return true;
    }

    bool readDirectory()
    {
        // The directory's length is its chain's: walk it sector by sector.
        quint32 id = m_directoryStart;
        for (std::size_t steps = 0; id != kEndOfChain; ++steps) {
            const uchar *s = id < m_fat.size() && steps < m_fat.size() ? sector(id) : nullptr;
            if (!s)
                return false;
            // Each directory sector holds 128-byte entries, and all of them are read. A later
            // entry with a matching type and name overwrites an earlier one.
            for (quint32 offset = 0; offset < m_sectorSize; offset += 128)
                readEntry(s + offset);
            id = m_fat[id];
        }
        return true;
    }

    void readEntry(const uchar *entry)
    {
        const quint8 type = entry[66];
        // The stored name length is in bytes and counts the terminator, so 18 bytes becomes 8
        // characters; the clamp keeps the read inside the entry's first 64 bytes.
        const int nameLength = std::clamp(int(u16(entry + 64)) / 2 - 1, 0, 31);
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry), nameLength);
        const Entry found{u32(entry + 116), u32(entry + 120)};
        // A type 5 entry's chain is used as the mini stream; type 2 entries are streams, matched
        // by name.
        if (type == 5) {
            m_root = found;
        } else if (type == 2) {
            // An EncryptedPackage stream marks the file as encrypted, whatever else it holds.
            if (name == u"EncryptedPackage")
                encryptedPackage = true;
            else if (name.compare(u"Workbook", Qt::CaseInsensitive) == 0)
                m_workbook = found;
            else if (name.compare(u"Book", Qt::CaseInsensitive) == 0)
                m_book = found;
        }
    }

    QByteArrayView m_file;
    quint32 m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    quint32 m_directoryStart = kEndOfChain;
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = kEndOfChain;
    quint32 m_miniFatSectors = 0;
    std::vector<quint32> m_fat;
    Entry m_root;
    Entry m_workbook;
    Entry m_book;
};

void inspect(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(WorkbookMessages::missing());
    // Mapped rather than read: only the directory and the record headers are looked at.
    QByteArray copy;
    QByteArrayView bytes;
    // An empty file is not mapped and mapping can fail; either case falls back to reading the
    // whole file into copy, which is declared first so that it outlives bytes.
    if (const uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArrayView(mapped, file.size());
    } else {
        copy = file.readAll();
        bytes = copy;
    }
    BiffFindings found;
    if (bytes.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))) {
        const CompoundFile compound(bytes);
        // This flag is checked before ok, since a directory walk that fails part-way may already
        // have set it.
        if (compound.encryptedPackage)
            fail(WorkbookMessages::encrypted());
        // With ok false, found stays all false, so nothing is refused here and freexl judges the
        // file next.
        if (compound.ok)
            found = inspectBiff(compound.workbook());
    } else {
        // Anything without the signature is scanned as a bare BIFF stream.
        found = inspectBiff(bytes);
    }
    if (found.encrypted)
        fail(WorkbookMessages::encrypted());
    if (found.oversized)
        fail(WorkbookMessages::damaged());
}

QString freexlMessage(int code)
{
    // Any code not listed here, unknown ones included, is reported as a damaged file.
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return WorkbookMessages::missing();
    case FREEXL_INSUFFICIENT_MEMORY:
        return WorkbookMessages::outOfMemory();
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return WorkbookMessages::unknownCharset();
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: // a compound file of some other program
        return WorkbookMessages::notWorkbook();
    default:
        return WorkbookMessages::damaged();
    }
}

// freexl gives dates as text: "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
QVariant freexlDate(int type, const char *text)
{
    const QString value = QString::fromUtf8(text);
    switch (type) {
    case FREEXL_CELL_DATE: {
        const QDate date = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        // Text that does not parse in the expected form is kept as the text itself.
        return date.isValid() ? QVariant(date) : QVariant(value);
    }
    case FREEXL_CELL_DATETIME: {
        // The date is the first 10 characters, and the time starts after the separating character
        // at index 10.
        const QDate date = QDate::fromString(value.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(value.mid(11), QStringLiteral("hh:mm:ss"));
        if (!date.isValid() || !time.isValid())
            return value;
        // A date-time at exactly midnight is stored as a plain date.
        return time == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, time));
    }
    // This branch covers FREEXL_CELL_TIME, the only other type readSheet passes in.
    default: {
        const QTime time = QTime::fromString(value, QStringLiteral("hh:mm:ss"));
        return time.isValid() ? QVariant(time) : QVariant(value);
    }
    }
}

} // namespace

XlsWorkbook::XlsWorkbook(const QString &path)
{
    // The pre-check runs first, so an encrypted or oversized file is refused before freexl
    // allocates anything for it.
    inspect(path);
    const int status = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    if (status != FREEXL_OK) {
        // A failed open may still have left a handle, so it is closed before the throw.
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
        fail(freexlMessage(status));
    }
    // The destructor does not run once the constructor throws, so this block closes the handle
    // itself and rethrows.
    try {
        unsigned int password = 0;
        // Any protection other than FREEXL_BIFF_PLAIN is refused; if the query itself fails, the
        // book is treated as unprotected.
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password != FREEXL_BIFF_PLAIN)
            fail(WorkbookMessages::encrypted());
        unsigned int count = 0;
        // Sheet indexes go to freexl as unsigned short, so a count above 0xFFFF is treated as
        // damage.
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count > 0xFFFF)
            fail(WorkbookMessages::damaged());
        for (unsigned int i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                fail(WorkbookMessages::damaged());
            m_names.append(QString::fromUtf8(name));
        }
    } catch (...) {
        freexl_close(m_handle);
        throw;
    }
}

XlsWorkbook::~XlsWorkbook()
{
    freexl_close(m_handle);
}

QStringList XlsWorkbook::sheetNames() const
{
    return m_names;
}

void XlsWorkbook::readSheet(int index, SheetTable &table) const
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    int status = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index));
    if (status == FREEXL_OK)
        status = freexl_worksheet_dimensions(m_handle, &rows, &columns);
    if (status != FREEXL_OK)
        fail(freexlMessage(status));
    // An empty sheet leaves the table untouched, so its column count stays 0 and toDataSet returns
    // an empty set.
    if (rows == 0 || columns == 0)
        return;
    // The sheet's used range, blank formatted cells included, sets the columns.
    table.touch(0, columns - 1);
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue cell;
            status = freexl_get_cell_value(m_handle, row, column, &cell);
            if (status != FREEXL_OK)
                fail(freexlMessage(status));
            switch (cell.type) {
            case FREEXL_CELL_INT:
                // Integers are stored as double, so every number in the table has one type.
                table.add(int(row), column, double(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                table.add(int(row), column, cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                table.add(int(row), column, QString::fromUtf8(cell.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                table.add(int(row), column, freexlDate(cell.type, cell.value.text_value));
                break;
            // Other cell types, such as empty cells, store nothing; the touch above has already
            // set the width.
            default:
                break;
            }
        }
    }
}

#include "engine/masterdata/CompoundFile.h"

#include "engine/masterdata/Workbook.h"
#include "engine/masterdata/WorkbookMessages.h"

#include <QtEndian>

#include <algorithm>

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoEntry = 0xFFFFFFFF;
constexpr quint32 kHeaderSize = 512;
constexpr quint32 kHeaderFatSectors = 109;
constexpr quint32 kEntrySize = 128;
constexpr quint32 kMiniSectorSize = 64;
constexpr quint8 kStreamEntry = 2;
constexpr quint8 kRootEntry = 5;

quint16 u16(const uchar *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const uchar *p)
{
    return qFromLittleEndian<quint32>(p);
}

[[noreturn]] void damaged()
{
    throw WorkbookError(WorkbookMessages::damaged());
}

[[noreturn]] void circular()
{
    throw WorkbookError(WorkbookMessages::circularStructure());
}

// Walks a chain of sector ids from start until its end or until visit returns false. Each of
// the count sectors is visited once at most: an id past them breaks the chain, one seen before
// closes a loop. So no chain costs more steps than there are sectors.
template<typename Next, typename Visit>
void walkChain(quint32 start, quint32 count, Next next, Visit visit)
{
    std::vector<bool> seen(count);
    for (quint32 id = start; id != kEndOfChain; id = next(id)) {
        if (id >= count)
            damaged();
        if (seen[id])
            circular();
        seen[id] = true;
        if (!visit(id))
            return;
    }
}

} // namespace

bool CompoundFile::hasSignature(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
}

CompoundFile::CompoundFile(QByteArray file) : m_file(std::move(file))
{
    readHeader();
    readDirectory();
}

const uchar *CompoundFile::sector(quint32 id) const
{
    if (id >= m_sectorCount)
        damaged();
    return reinterpret_cast<const uchar *>(m_file.constData()) + (qsizetype(id) + 1) * m_sectorSize;
}

// The allocation table is read where it lies rather than copied: a file may claim every one of
// its sectors for it.
quint32 CompoundFile::nextSector(quint32 id) const
{
    const quint32 perSector = m_sectorSize / 4;
    if (id / perSector >= m_fatSectors.size())
        damaged();
    return u32(sector(m_fatSectors[id / perSector]) + 4 * (id % perSector));
}

const uchar *CompoundFile::directoryEntry(quint32 index) const
{
    const quint32 perSector = m_sectorSize / kEntrySize;
    return sector(m_directorySectors[index / perSector]) + kEntrySize * (index % perSector);
}

void CompoundFile::readHeader()
{
    if (m_file.size() < kHeaderSize || !hasSignature(m_file))
        damaged();
    const quint16 shift = u16(reinterpret_cast<const uchar *>(m_file.constData()) + 0x1E);
    if ((shift != 9 && shift != 12) || u16(reinterpret_cast<const uchar *>(m_file.constData()) + 0x20) != 6)
        damaged();
    m_sectorSize = 1u << shift;
    m_largeSizes = shift == 12;
    if (m_file.size() <= qsizetype(m_sectorSize))
        damaged();
    // Some writers leave the last sector short; it reads as if padded.
    if (const qsizetype rest = m_file.size() % m_sectorSize)
        m_file.append(m_sectorSize - rest, '\0');
    m_sectorCount = quint32(m_file.size() / m_sectorSize - 1);
    const auto *h = reinterpret_cast<const uchar *>(m_file.constData());

    const quint32 fatCount = u32(h + 0x2C);
    const quint32 directoryStart = u32(h + 0x30);
    m_miniCutoff = u32(h + 0x38);
    m_miniFatStart = u32(h + 0x3C);
    const quint32 difatStart = u32(h + 0x44);
    if (fatCount == 0 || fatCount > m_sectorCount)
        damaged();

    m_fatSectors.reserve(fatCount);
    for (quint32 i = 0; i < kHeaderFatSectors && m_fatSectors.size() < fatCount; ++i)
        m_fatSectors.push_back(u32(h + 0x4C + 4 * i));
    // The rest of the list lies in its own chain, each sector ending with the next one's id.
    // Only looked at when needed: writers fill the unused link with different markers.
    const quint32 idsPerSector = m_sectorSize / 4 - 1;
    if (m_fatSectors.size() < fatCount) {
        walkChain(
            difatStart, m_sectorCount, [&](quint32 id) { return u32(sector(id) + 4 * idsPerSector); },
            [&](quint32 id) {
                const uchar *s = sector(id);
                for (quint32 i = 0; i < idsPerSector && m_fatSectors.size() < fatCount; ++i)
                    m_fatSectors.push_back(u32(s + 4 * i));
                return m_fatSectors.size() < fatCount;
            });
    }
    if (m_fatSectors.size() < fatCount)
        damaged();
    // Each table sector once: a table that names one sector many times maps nothing real.
    std::vector<bool> seen(m_sectorCount);
    for (const quint32 id : m_fatSectors) {
        if (id >= m_sectorCount)
            damaged();
        if (seen[id])
            circular();
        seen[id] = true;
    }

    walkChain(
        directoryStart, m_sectorCount, [&](quint32 id) { return nextSector(id); },
        [&](quint32 id) {
            m_directorySectors.push_back(id);
            return true;
        });
    m_entryCount = quint32(m_directorySectors.size()) * (m_sectorSize / kEntrySize);
}

void CompoundFile::readDirectory()
{
    if (m_entryCount == 0)
        damaged();
    const auto sizeOf = [&](const uchar *entry) {
        // Version 3 leaves the high half undefined; some writers put garbage there.
        if (m_largeSizes && u32(entry + 124) != 0)
            damaged();
        return u32(entry + 120);
    };
    const auto nameOf = [](const uchar *entry) {
        const quint16 bytes = u16(entry + 64);
        if (bytes > 64 || bytes % 2 != 0)
            damaged();
        QString name;
        for (int i = 0; i + 1 < bytes / 2; ++i) {
            const char16_t c = u16(entry + 2 * i);
            if (c == 0)
                break;
            name.append(QChar(c));
        }
        return name;
    };

    const uchar *root = directoryEntry(0);
    if (root[66] != kRootEntry)
        damaged();
    nameOf(root);
    m_rootStart = u32(root + 116);
    m_rootSize = sizeOf(root);

    // The root's children form a tree through their sibling links; each entry is taken once.
    std::vector<bool> seen(m_entryCount);
    seen[0] = true;
    std::vector<quint32> pending{u32(root + 76)};
    while (!pending.empty()) {
        const quint32 index = pending.back();
        pending.pop_back();
        if (index == kNoEntry)
            continue;
        if (index >= m_entryCount)
            damaged();
        if (seen[index])
            circular();
        seen[index] = true;
        const uchar *entry = directoryEntry(index);
        const QString name = nameOf(entry);
        if (entry[66] == kStreamEntry)
            m_streams.push_back({name, u32(entry + 116), sizeOf(entry)});
        pending.push_back(u32(entry + 68));
        pending.push_back(u32(entry + 72));
    }
}

bool CompoundFile::contains(QStringView name) const
{
    return std::any_of(m_streams.cbegin(), m_streams.cend(),
                       [&](const Stream &s) { return QStringView(s.name).compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray CompoundFile::stream(QStringView name) const
{
    for (const Stream &s : m_streams) {
        if (QStringView(s.name).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (s.size == 0)
            return {};
        return s.size >= m_miniCutoff ? readRegular(s.start, s.size) : readMini(s.start, s.size);
    }
    damaged();
}

QByteArray CompoundFile::readRegular(quint32 start, quint32 size) const
{
    if (quint64(size) > quint64(m_sectorCount) * m_sectorSize)
        damaged();
    QByteArray out;
    out.reserve(qsizetype(size));
    walkChain(
        start, m_sectorCount, [&](quint32 id) { return nextSector(id); },
        [&](quint32 id) {
            const qsizetype part = std::min<qsizetype>(m_sectorSize, qsizetype(size) - out.size());
            out.append(reinterpret_cast<const char *>(sector(id)), part);
            return out.size() < qsizetype(size);
        });
    if (out.size() < qsizetype(size))
        damaged();
    return out;
}

// A small stream lies in 64-byte sectors of the mini stream (the root entry's own stream),
// chained through the mini allocation table, whose sectors are chained like any stream's.
QByteArray CompoundFile::readMini(quint32 start, quint32 size) const
{
    const QByteArray mini = readRegular(m_rootStart, m_rootSize);
    const quint32 miniCount = quint32(mini.size() / kMiniSectorSize);
    if (quint64(size) > quint64(miniCount) * kMiniSectorSize)
        damaged();
    std::vector<quint32> miniFatSectors;
    walkChain(
        m_miniFatStart, m_sectorCount, [&](quint32 id) { return nextSector(id); },
        [&](quint32 id) {
            miniFatSectors.push_back(id);
            return true;
        });
    const quint32 perSector = m_sectorSize / 4;
    const auto next = [&](quint32 id) {
        if (id / perSector >= miniFatSectors.size())
            damaged();
        return u32(sector(miniFatSectors[id / perSector]) + 4 * (id % perSector));
    };

    QByteArray out;
    out.reserve(qsizetype(size));
    walkChain(start, miniCount, next, [&](quint32 id) {
        const qsizetype part = std::min<qsizetype>(kMiniSectorSize, qsizetype(size) - out.size());
        out.append(mini.constData() + qsizetype(id) * kMiniSectorSize, part);
        return out.size() < qsizetype(size);
    });
    if (out.size() < qsizetype(size))
        damaged();
    return out;
}

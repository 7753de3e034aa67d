#include "engine/masterdata/ZipConsistency.h"

#include "engine/masterdata/Workbook.h"
#include "engine/masterdata/WorkbookMessages.h"

#include <QByteArrayView>
#include <QtEndian>

#include <zip.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr quint32 kLocalSignature = 0x04034B50;
constexpr quint32 kCentralSignature = 0x02014B50;
constexpr quint32 kZip64EndSignature = 0x06064B50;
constexpr quint32 kZip64LocatorSignature = 0x07064B50;
constexpr quint32 kDescriptorSignature = 0x08074B50;
constexpr quint64 kLocalSize = 30;
constexpr quint64 kCentralSize = 46;
constexpr quint64 kEndSize = 22;
constexpr quint64 kZip64EndSize = 56;
constexpr quint64 kZip64LocatorSize = 20;
constexpr quint64 kMaxComment = 0xFFFF;
constexpr quint64 kLongestDescriptor = 24; // signature, checksum and two 64-bit sizes
constexpr quint64 kReadAhead = 4096;
constexpr quint32 kAllOnes = 0xFFFFFFFF; // a 32-bit field whose value is in the ZIP64 field
constexpr quint16 kZip64Field = 0x0001;
constexpr quint16 kDescriptorFlag = 0x0008;
// The flags that change how an entry's data are read: encrypted, followed by a data descriptor,
// strongly encrypted. Writers are known to set the others (the name's encoding, the packing
// level) in one header only.
constexpr quint16 kStorageFlags = 0x0001 | kDescriptorFlag | 0x0040;

quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}
quint64 u64(const char *p)
{
    return qFromLittleEndian<quint64>(p);
}

[[noreturn]] void damaged()
{
    throw WorkbookError(WorkbookMessages::damaged());
}

// The data of the ZIP64 field among an entry's extra fields; empty when there is none.
QByteArrayView zip64Field(QByteArrayView extra)
{
    while (extra.size() >= 4) {
        const quint16 id = u16(extra.data());
        const qsizetype length = u16(extra.data() + 2);
        if (length > extra.size() - 4)
            break;
        if (id == kZip64Field)
            return extra.sliced(4, length);
        extra = extra.sliced(4 + length);
    }
    return {};
}

// Writers differ in the descriptor's form: with or without its signature, with 32-bit sizes or
// (ZIP64) 64-bit ones. It agrees when one of the forms gives the directory's values.
bool descriptorGives(QByteArrayView bytes, quint32 crc, quint64 packed, quint64 unpacked)
{
    for (const bool withSignature : {true, false}) {
        for (const bool wide : {false, true}) {
            const qsizetype start = withSignature ? 4 : 0;
            if (bytes.size() < start + (wide ? 20 : 12) || (withSignature && u32(bytes.data()) != kDescriptorSignature))
                continue;
            const char *d = bytes.data() + start;
            if (u32(d) == crc && (wide ? u64(d + 4) : u32(d + 4)) == packed &&
                (wide ? u64(d + 12) : u32(d + 8)) == unpacked)
                return true;
        }
    }
    return false;
}

} // namespace

void ZipConsistency::check(const QString &path, zip *archive)
{
    ZipConsistency file(path);
    file.readEnd();
    file.readDirectory();
    // libzip must have read the directory read here.
    if (zip_get_num_entries(archive, 0) != zip_int64_t(file.m_entries.size()))
        damaged();
    checkNames(archive);

    // In the order of the file, each entry must end before the next one begins, and the last
    // before the directory.
    std::vector<const Entry *> byOffset;
    byOffset.reserve(file.m_entries.size());
    for (const Entry &entry : file.m_entries)
        byOffset.push_back(&entry);
    std::sort(byOffset.begin(), byOffset.end(), [](const Entry *a, const Entry *b) { return a->offset < b->offset; });
    for (std::size_t i = 0; i < byOffset.size(); ++i)
        file.checkLocal(*byOffset[i], i + 1 < byOffset.size() ? byOffset[i + 1]->offset : file.m_directoryOffset);
}

ZipConsistency::ZipConsistency(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw WorkbookError(WorkbookMessages::missing());
    m_size = quint64(m_file.size());
}

QByteArray ZipConsistency::readAt(quint64 at, quint64 length)
{
    if (at > m_size || length > m_size - at || !m_file.seek(qint64(at)))
        damaged();
    QByteArray bytes = m_file.read(qint64(length));
    if (quint64(bytes.size()) != length)
        damaged();
    return bytes;
}

QByteArrayView ZipConsistency::ahead(quint64 at, quint64 length)
{
    if (at < m_windowAt || at - m_windowAt > quint64(m_window.size()) ||
        length > quint64(m_window.size()) - (at - m_windowAt)) {
        m_window.clear();
        m_window = readAt(at, std::max(length, std::min(kReadAhead, m_size - std::min(at, m_size))));
        m_windowAt = at;
    }
    return QByteArrayView(m_window).sliced(qsizetype(at - m_windowAt), qsizetype(length));
}

void ZipConsistency::readEnd()
{
    // libzip looks for the end record in the last bytes that can hold it with the longest
    // comment, and of several candidates there it may take any. The record read here must be
    // the one libzip reads, so a second that could pass for one refuses the file.
    const quint64 window = std::min(m_size, kZip64LocatorSize + kEndSize + kMaxComment);
    const quint64 windowAt = m_size - window;
    const QByteArray tail = readAt(windowAt, window);
    const QByteArrayView signature("PK\x05\x06");
    qsizetype found = -1;
    bool zip64 = false;
    for (qsizetype at = tail.indexOf(signature); at >= 0 && quint64(at) + kEndSize <= window;
         at = tail.indexOf(signature, at + 1)) {
        const char *end = tail.constData() + at;
        const bool locator = quint64(at) >= kZip64LocatorSize && u32(end - kZip64LocatorSize) == kZip64LocatorSignature;
        // A record whose comment runs past the file, or (without ZIP64) that names another
        // disk, is nothing libzip would take.
        if (quint64(at) + kEndSize + u16(end + 20) > window || (!locator && u32(end + 4) != 0))
            continue;
        if (found >= 0)
            damaged();
        found = at;
        zip64 = locator;
    }
    if (found < 0)
        damaged();

    const char *end = tail.constData() + found;
    const quint64 entries = u16(end + 10);
    m_directorySize = u32(end + 12);
    m_directoryOffset = u32(end + 16);
    quint64 directoryEnd = windowAt + quint64(found);
    if (zip64) {
        const quint64 locatorAt = directoryEnd - kZip64LocatorSize;
        const quint64 recordAt = u64(end - kZip64LocatorSize + 8);
        if (recordAt > locatorAt || locatorAt - recordAt < kZip64EndSize)
            damaged();
        const QByteArray record = readAt(recordAt, kZip64EndSize);
        const char *r = record.constData();
        const auto agrees = [](quint64 narrow, quint64 allOnes, quint64 wide) {
            return narrow == allOnes || narrow == wide;
        };
        // Each 32-bit value either leaves it to the ZIP64 record or gives the same.
        if (u32(r) != kZip64EndSignature || u64(r + 24) != u64(r + 32) || !agrees(entries, 0xFFFF, u64(r + 32)) ||
            !agrees(m_directorySize, kAllOnes, u64(r + 40)) || !agrees(m_directoryOffset, kAllOnes, u64(r + 48)))
            damaged();
        m_directorySize = u64(r + 40);
        m_directoryOffset = u64(r + 48);
        directoryEnd = recordAt;
    } else if (u16(end + 8) != entries) {
        damaged();
    }
    if (m_directoryOffset > directoryEnd || m_directorySize > directoryEnd - m_directoryOffset)
        damaged();
}

void ZipConsistency::readDirectory()
{
    m_directory = readAt(m_directoryOffset, m_directorySize);
    const qsizetype size = m_directory.size();
    // As many as the directory's bytes can hold, so that a large directory is not copied as it grows.
    m_entries.reserve(std::size_t(m_directorySize / kCentralSize));
    for (qsizetype at = 0; at < size;) {
        const char *h = m_directory.constData() + at;
        if (size - at < qsizetype(kCentralSize) || u32(h) != kCentralSignature)
            damaged();
        const qsizetype nameLength = u16(h + 28);
        const qsizetype extraLength = u16(h + 30);
        const qsizetype commentLength = u16(h + 32);
        if (size - at - qsizetype(kCentralSize) < nameLength + extraLength + commentLength)
            damaged();
        Entry entry;
        entry.flags = u16(h + 8);
        entry.method = u16(h + 10);
        entry.crc = u32(h + 16);
        entry.packed = u32(h + 20);
        entry.unpacked = u32(h + 24);
        entry.offset = u32(h + 42);
        entry.nameAt = at + qsizetype(kCentralSize);
        entry.nameLength = quint16(nameLength);
        // The ZIP64 field holds, in this order, each of these values the record leaves to it.
        const QByteArrayView field = zip64Field(QByteArrayView(h + kCentralSize + nameLength, extraLength));
        qsizetype taken = 0;
        for (quint64 *value : {&entry.unpacked, &entry.packed, &entry.offset}) {
            if (*value != kAllOnes)
                continue;
            if (field.size() - taken < 8)
                damaged();
            *value = u64(field.data() + taken);
            taken += 8;
        }
        m_entries.push_back(entry);
        at += qsizetype(kCentralSize) + nameLength + extraLength + commentLength;
    }
}

void ZipConsistency::checkLocal(const Entry &entry, quint64 limit)
{
    // A packed size that no file this long can hold is refused as the entry's reading would.
    if (entry.packed > m_size)
        throw WorkbookError(WorkbookMessages::suspiciousPacking());
    if (entry.offset > limit || limit - entry.offset < kLocalSize)
        damaged();
    const QByteArrayView head = ahead(entry.offset, kLocalSize);
    const quint16 flags = u16(head.data() + 6);
    const quint16 method = u16(head.data() + 8);
    const quint32 crc = u32(head.data() + 14);
    quint64 packed = u32(head.data() + 18);
    quint64 unpacked = u32(head.data() + 22);
    const quint64 nameLength = u16(head.data() + 26);
    const quint64 extraLength = u16(head.data() + 28);
    if (u32(head.data()) != kLocalSignature || limit - entry.offset - kLocalSize < nameLength + extraLength)
        damaged();
    const QByteArrayView nameAndExtra = ahead(entry.offset + kLocalSize, nameLength + extraLength);
    if (nameAndExtra.first(qsizetype(nameLength)) !=
            QByteArrayView(m_directory).sliced(entry.nameAt, entry.nameLength) ||
        method != entry.method || (flags & kStorageFlags) != (entry.flags & kStorageFlags))
        damaged();
    const quint64 dataAt = entry.offset + kLocalSize + nameLength + extraLength;
    if (entry.packed > limit - dataAt)
        damaged();

    if (entry.flags & kDescriptorFlag) {
        // The local header was written before the data; the descriptor after them gives the
        // checksum and sizes.
        const quint64 descriptorAt = dataAt + entry.packed;
        if (!descriptorGives(ahead(descriptorAt, std::min(kLongestDescriptor, limit - descriptorAt)), entry.crc,
                             entry.packed, entry.unpacked))
            damaged();
        return;
    }
    if (unpacked == kAllOnes || packed == kAllOnes) {
        // A local ZIP64 field holds both sizes, the unpacked first.
        const QByteArrayView field = zip64Field(nameAndExtra.sliced(qsizetype(nameLength)));
        if (field.size() < (packed == kAllOnes ? 16 : 8))
            damaged();
        if (unpacked == kAllOnes)
            unpacked = u64(field.data());
        if (packed == kAllOnes)
            packed = u64(field.data() + 8);
    }
    if (crc != entry.crc || packed != entry.packed || unpacked != entry.unpacked)
        damaged();
}

void ZipConsistency::checkNames(zip *archive)
{
    // The reader looks entries up by name without regard to the case of ASCII letters, in the
    // names as libzip decodes them, and would take the first of two that match. Sorted, two
    // such names lie side by side.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::vector<std::string> folded;
    folded.reserve(std::size_t(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name)
            damaged();
        std::string &f = folded.emplace_back(name);
        for (char &c : f) {
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        }
    }
    std::sort(folded.begin(), folded.end());
    if (std::adjacent_find(folded.begin(), folded.end()) != folded.end())
        damaged();
}

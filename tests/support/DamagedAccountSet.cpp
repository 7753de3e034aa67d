/*
 * Writes controlled damage into a Firebird database file that is not open in the engine. Each
 * function opens the file afresh with QFile and reports a failure through *error. The page finders
 * walk the file in fixed 16384-byte pages, matching a page-type byte and a little-endian 16-bit
 * relation id at an offset that depends on the page type. The damagers rewrite one record header,
 * zero or overwrite a page, halve the file or change the header page's structure version, and
 * backUpAsIs compresses the raw file into a backup with its record.
 */
#include "support/DamagedAccountSet.h"

#include "engine/core/AccountSetBackup.h"
#include "engine/core/FbzStream.h"

#include <QFile>
#include <QtEndian>

#include <functional>

namespace {

// The on-disk structure (ODS 12) of the template's pages: 16-byte page header, then a data page's
// sequence, relation, line count and its lines (offset, length); a record header's flags at 10
// and, for a fragmented record, the fragment's page and line at 16 and 20.
constexpr int kPageSize = 16384;
// Page-type bytes, compared with the first byte of each page.
constexpr char kPointerPage = 4;
constexpr char kDataPage = 5;
constexpr char kIndexRootPage = 6;
constexpr char kIndexPage = 7;
// Where each page type keeps its relation id, read as a little-endian 16-bit value.
constexpr int kRelationAt = 20;
constexpr int kPointerRelationAt = 26;
constexpr int kIndexRootRelationAt = 16;
// A b-tree page's relation and index id.
constexpr int kIndexRelationAt = 28;
constexpr int kIndexIdAt = 32;
constexpr int kCountAt = 22;
constexpr int kLinesAt = 24;
constexpr int kFlagsAt = 10;
constexpr int kFragmentPageAt = 16;
constexpr int kFragmentLineAt = 20;
constexpr quint16 kIncomplete = 8;
constexpr int kFragmentHeaderSize = 22;
// The header page (page 0) holds the page size at 16 and the on-disk structure's major version at
// 18, marked as Firebird's by its top bit.
constexpr int kStructureVersionAt = 18;
constexpr quint16 kFirebirdStructure = 0x8000;

// The first page of the type whose relation (at relationAt) is relationId, and that passes the
// test; -1 when none is.
int firstPageOf(const QString &file, char type, int relationAt, int relationId, QString *error,
                const std::function<bool(const QByteArray &page)> &test = {})
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return -1;
    }
    // Pages are read in order from offset 0. A short final read ends the scan, so a trailing
    // partial page is never matched.
    for (int page = 0;; ++page) {
        const QByteArray bytes = f.read(kPageSize);
        if (bytes.size() != kPageSize)
            break;
        // The optional test runs only on pages that already match both type and relation.
        if (bytes[0] == type && qFromLittleEndian<quint16>(bytes.constData() + relationAt) == relationId &&
            (!test || test(bytes)))
            return page;
    }
    *error = QStringLiteral("no page of type %1 of relation %2 in %3").arg(int(type)).arg(relationId).arg(file);
    return -1;
}

} // namespace

int firstDataPage(const QString &file, int relationId, QString *error)
{
    return firstPageOf(file, kDataPage, kRelationAt, relationId, error);
}

int firstPointerPage(const QString &file, int relationId, QString *error)
{
    return firstPageOf(file, kPointerPage, kPointerRelationAt, relationId, error);
}

int indexRootPage(const QString &file, int relationId, QString *error)
{
    return firstPageOf(file, kIndexRootPage, kIndexRootRelationAt, relationId, error);
}

int firstIndexPage(const QString &file, int relationId, int indexId, QString *error)
{
    return firstPageOf(file, kIndexPage, kIndexRelationAt, relationId, error,
                       [indexId](const QByteArray &page) { return quint8(page[kIndexIdAt]) == indexId; });
}

bool damageFirstRecord(const QString &file, int relationId, QString *error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)) {
        *error = f.errorString();
        return false;
    }
    // Unlike firstPageOf, this seeks to each page so it can rewrite it in place, which is why the
    // file is opened for reading and writing.
    for (qint64 page = 0; page * kPageSize < f.size(); ++page) {
        if (!f.seek(page * kPageSize)) {
            *error = f.errorString();
            return false;
        }
        QByteArray bytes = f.read(kPageSize);
        // Skips pages that are not data pages of the relation or that have no lines. Only the
        // page's first line, whose offset and length sit at 24 and 26, is damaged.
        if (bytes.size() != kPageSize || bytes[0] != kDataPage ||
            qFromLittleEndian<quint16>(bytes.constData() + kRelationAt) != relationId ||
            qFromLittleEndian<quint16>(bytes.constData() + kCountAt) == 0)
            continue;
        const quint16 offset = qFromLittleEndian<quint16>(bytes.constData() + kLinesAt);
        const quint16 length = qFromLittleEndian<quint16>(bytes.constData() + kLinesAt + 2);
        // The record must hold at least the 22-byte fragment header, because the fragment line is
        // written at bytes 20 and 21, and it must lie inside the page.
        if (length < kFragmentHeaderSize || offset + length > kPageSize)
            continue;
        char *record = bytes.data() + offset;
        // ORs the incomplete flag into the existing flags, so the other flag bits are kept.
        qToLittleEndian<quint16>(qFromLittleEndian<quint16>(record + kFlagsAt) | kIncomplete, record + kFlagsAt);
        qToLittleEndian<quint32>(quint32(page), record + kFragmentPageAt);
        qToLittleEndian<quint16>(qFromLittleEndian<quint16>(bytes.constData() + kCountAt) + 1,
                                 record + kFragmentLineAt);
        // Writes the whole page back at its own offset and flushes before returning, so the damage
        // is on disk when the caller next opens the file.
        if (!f.seek(page * kPageSize) || f.write(bytes) != kPageSize || !f.flush()) {
            *error = f.errorString();
            return false;
        }
        return true;
    }
    *error = QStringLiteral("no record of relation %1 in %2").arg(relationId).arg(file);
    return false;
}

bool zeroPage(const QString &file, int page, QString *error)
{
    QFile f(file);
    // The page offset is computed as page * 16384 in 64-bit arithmetic, so large page numbers do
    // not overflow int.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(page) * kPageSize) ||
        f.write(QByteArray(kPageSize, '\0')) != kPageSize || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool overwritePage(const QString &file, int page, int from, char byte, QString *error)
{
    QFile f(file);
    // Writes from byte `from` of the page to its end. With from 18 on page 0 that is 16366 bytes,
    // starting at the structure version.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(page) * kPageSize + from) ||
        f.write(QByteArray(kPageSize - from, byte)) != kPageSize - from || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool cutToHalf(const QString &file, QString *error)
{
    QFile f(file);
    // QFile can resize a file by name without opening it. Halving rounds down for an odd size.
    if (!f.resize(f.size() / 2)) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool backUpAsIs(const QString &file, const QString &fbz, const QString &setName, QString *error)
{
    QFile in(file);
    QFile out(fbz);
    // The raw bytes go through CompressStream whatever state they are in, without the program's
    // own backup checks.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || !CompressStream(in, out)) {
        *error = QStringLiteral("cannot compress %1 into %2").arg(file, fbz);
        return false;
    }
    // Closed before the record is written, so the compressed file is complete on disk first.
    out.close();
    if (!AccountSetBackup::writeRecordOf(fbz, setName)) {
        *error = QStringLiteral("cannot write the record of %1").arg(fbz);
        return false;
    }
    return true;
}

bool setStructureVersion(const QString &file, quint16 major, QString *error)
{
    QFile f(file);
    char version[2];
    // The Firebird mark is ORed into the major number: 13 becomes 0x800D, stored little-endian as
    // the bytes 0D 80.
    qToLittleEndian<quint16>(quint16(major | kFirebirdStructure), version);
    if (!f.open(QIODevice::ReadWrite) || !f.seek(kStructureVersionAt) || f.write(version, 2) != 2 || !f.flush()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

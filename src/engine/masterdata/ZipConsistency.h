#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <vector>

struct zip;

// Holds a zip archive to one account of its entries before any of them is read. libzip takes
// an entry's sizes and checksum from the central directory but finds its data through the
// local header, and a program that streams the file trusts the local headers alone; so where
// the two disagree, or one name stands for two entries, the same file reads differently in
// different programs. Every local header must give the central directory's name, method and
// storage flags, and its sizes and checksum, or else a data descriptor after the data must
// give them; no entry may run into the next one or into the directory; the end record must be
// the only one; and no two entries may have names equal as the reader looks them up (ASCII
// letters without regard to case). Each offset, length and count is checked against the file
// before it is used, nothing is allocated by a size the file declares, and the file is read
// about once over, so the work is bounded by the file's length.
class ZipConsistency {
public:
    // archive is the same file as opened by libzip. Throws WorkbookError with the damaged-file
    // message, or the packing guard's own for a packed size longer than the whole file.
    static void check(const QString &path, zip *archive);

private:
    struct Entry {
        quint64 offset = 0;
        quint64 packed = 0;
        quint64 unpacked = 0;
        quint32 crc = 0;
        quint16 method = 0;
        quint16 flags = 0;
        qsizetype nameAt = 0; // in m_directory
        quint16 nameLength = 0;
    };

    explicit ZipConsistency(const QString &path);
    QByteArray readAt(quint64 at, quint64 length);
    // The bytes at a place at or after the last one asked for, read ahead; valid until the
    // next call. The local headers are visited in the file's order, so the file is read
    // forward once.
    QByteArrayView ahead(quint64 at, quint64 length);
    void readEnd();
    void readDirectory();
    void checkLocal(const Entry &entry, quint64 limit);
    static void checkNames(zip *archive);

    QFile m_file;
    quint64 m_size = 0;
    quint64 m_directoryOffset = 0;
    quint64 m_directorySize = 0;
    QByteArray m_directory;
    QByteArray m_window;
    quint64 m_windowAt = 0;
    std::vector<Entry> m_entries; // in the directory's order
};

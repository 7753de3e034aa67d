#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

// An OLE2 compound file held in memory, read as far as the workbook readers need: the streams
// that lie directly in its root storage. The file decides nothing on trust: every sector chain
// (the allocation table's own index, the directory, the mini allocation table, each stream) is
// walked at most once over each sector, so a chain that leaves the file, ends short, loops or
// names a sector twice is refused with a WorkbookError, and no stream comes out longer than the
// sectors that hold it.
class CompoundFile {
public:
    static bool hasSignature(QByteArrayView bytes);

    explicit CompoundFile(QByteArray file); // throws WorkbookError

    // Whether the root storage holds a stream of that name (compared without regard to case,
    // as the format does).
    bool contains(QStringView name) const;
    // The bytes of that stream of the root storage. Throws WorkbookError.
    QByteArray stream(QStringView name) const;

private:
    struct Stream {
        QString name;
        quint32 start;
        quint32 size;
    };

    const uchar *sector(quint32 id) const;
    quint32 nextSector(quint32 id) const;
    const uchar *directoryEntry(quint32 index) const;
    void readHeader();
    void readDirectory();
    QByteArray readRegular(quint32 start, quint32 size) const;
    QByteArray readMini(quint32 start, quint32 size) const;

    QByteArray m_file;
    quint32 m_sectorSize = 512;
    quint32 m_sectorCount = 0;
    bool m_largeSizes = false; // version 4: stream sizes are 64-bit
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = 0;
    std::vector<quint32> m_fatSectors;       // the allocation table's sectors, in order
    std::vector<quint32> m_directorySectors; // the directory's sectors, in order
    quint32 m_entryCount = 0;
    quint32 m_rootStart = 0;
    quint32 m_rootSize = 0;
    std::vector<Stream> m_streams;
};

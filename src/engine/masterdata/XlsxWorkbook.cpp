#include "engine/masterdata/XlsxWorkbook.h"

#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/WorkbookMessages.h"
#include "engine/masterdata/XlsxParts.h"
#include "engine/masterdata/ZipConsistency.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <zip.h>

#include <algorithm>

namespace {

constexpr quint64 kMaxEntrySize = 256ULL * 1024 * 1024;
// Ordinary XML packs about ten to one; an entry packed far tighter is built to blow up. Small
// entries cannot do harm whatever their ratio, and a few tiny repetitive ones do pack tightly.
constexpr quint64 kMaxPackingRatio = 100;
constexpr quint64 kRatioCheckedFrom = 1024 * 1024;

[[noreturn]] void fail(const QString &message)
{
    throw WorkbookError(message);
}

QString zipErrorMessage(int code)
{
    switch (code) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return WorkbookMessages::encrypted();
    case ZIP_ER_MEMORY:
        return WorkbookMessages::outOfMemory();
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
        return WorkbookMessages::missing();
    default:
        return WorkbookMessages::damaged();
    }
}

// One zip entry as a sequential device that inflates on demand, so the XML reader streams it.
// Its declared sizes are checked before the first byte, and the bytes that really come out
// are held to the declared size, since a crafted file can declare anything. A fault stops the
// data and becomes the device's errorString.
class ZipEntry : public QIODevice {
public:
    ZipEntry(zip_t *archive, zip_int64_t index, qint64 archiveSize)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0 ||
            (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            fail(WorkbookMessages::damaged());
        if (stat.size > kMaxEntrySize)
            fail(WorkbookMessages::unpackedTooLarge());
        // The packed size is what the ratio is judged by, so it must fit in the file.
        if (stat.comp_size > quint64(archiveSize) ||
            (stat.size > kRatioCheckedFrom && stat.size / kMaxPackingRatio > stat.comp_size))
            fail(WorkbookMessages::suspiciousPacking());
        m_declared = stat.size;
        m_file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!m_file)
            fail(zipErrorMessage(zip_error_code_zip(zip_get_error(archive))));
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    ~ZipEntry() override
    {
        if (m_file)
            zip_fclose(m_file);
    }

    bool isSequential() const override { return true; }

    // Reads what the XML reader left of the entry, at least the empty read after its last
    // byte: only that read compares the checksum, so without it a damaged entry whose XML
    // came out whole would be taken. Every entry read is read to its end.
    void readToEnd()
    {
        char rest[16 * 1024];
        qint64 count = 0;
        while ((count = read(rest, sizeof rest)) > 0) {
        }
        if (count < 0)
            fail(errorString());
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failed)
            return -1;
        const zip_int64_t count = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (count < 0)
            return stop(zipErrorMessage(zip_error_code_zip(zip_file_get_error(m_file))));
        m_read += quint64(count);
        if (m_read > m_declared)
            return stop(WorkbookMessages::suspiciousPacking());
        return count;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 stop(const QString &fault)
    {
        m_failed = true;
        setErrorString(fault);
        return -1;
    }

    zip_file_t *m_file = nullptr;
    quint64 m_declared = 0;
    quint64 m_read = 0;
    bool m_failed = false;
};

zip_int64_t findEntry(zip_t *archive, const QString &name)
{
    if (name.isEmpty())
        return -1;
    return zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

QString folderOf(const QString &entry)
{
    return entry.left(entry.lastIndexOf(u'/') + 1);
}

QString relationshipsOf(const QString &entry)
{
    return folderOf(entry) + QStringLiteral("_rels/") + entry.mid(entry.lastIndexOf(u'/') + 1) +
           QStringLiteral(".rels");
}

// Id -> relationship of one .rels entry; empty when the entry is absent.
QHash<QString, XlsxParts::Relationship> readRelationships(zip_t *archive, qint64 archiveSize, const QString &relsName,
                                                          const QString &folder)
{
    const zip_int64_t index = findEntry(archive, relsName);
    if (index < 0)
        return {};
    ZipEntry entry(archive, index, archiveSize);
    auto relationships = XlsxParts::readRelationships(entry, folder);
    entry.readToEnd();
    return relationships;
}

} // namespace

void XlsxWorkbook::ZipCloser::operator()(zip *archive) const
{
    zip_discard(archive);
}

XlsxWorkbook::XlsxWorkbook(const QString &path) : m_fileSize(QFileInfo(path).size())
{
    int error = 0;
    m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!m_zip)
        fail(error == ZIP_ER_NOZIP ? WorkbookMessages::damaged() : zipErrorMessage(error));
    ZipConsistency::check(path, m_zip.get());
    readWorkbook(locateWorkbook());
}

XlsxWorkbook::~XlsxWorkbook() = default;

QString XlsxWorkbook::locateWorkbook() const
{
    QString name = QStringLiteral("xl/workbook.xml");
    const auto roots = readRelationships(m_zip.get(), m_fileSize, QStringLiteral("_rels/.rels"), QString());
    for (const XlsxParts::Relationship &r : roots) {
        if (r.type.endsWith(u"/officeDocument")) {
            name = r.target;
            break;
        }
    }
    if (findEntry(m_zip.get(), name) >= 0)
        return name;
    if (findEntry(m_zip.get(), QStringLiteral("xl/workbook.bin")) >= 0 || name.endsWith(u".bin"))
        fail(WorkbookMessages::binaryWorkbook());
    fail(WorkbookMessages::notWorkbook());
}

void XlsxWorkbook::readWorkbook(const QString &workbookName)
{
    XlsxParts::WorkbookPart workbook;
    {
        ZipEntry entry(m_zip.get(), findEntry(m_zip.get(), workbookName), m_fileSize);
        workbook = XlsxParts::readWorkbook(entry);
        entry.readToEnd();
    }
    m_1904 = workbook.date1904;

    const QString folder = folderOf(workbookName);
    const auto relationships = readRelationships(m_zip.get(), m_fileSize, relationshipsOf(workbookName), folder);
    QString styles;
    for (const XlsxParts::Relationship &r : relationships) {
        if (r.type.endsWith(u"/sharedStrings"))
            m_sharedStrings = r.target;
        else if (r.type.endsWith(u"/styles"))
            styles = r.target;
    }
    for (const XlsxParts::ListedSheet &sheet : workbook.sheets)
        m_sheets.append({sheet.name, relationships.value(sheet.relationshipId).target});
    if (m_sharedStrings.isEmpty())
        m_sharedStrings = folder + QStringLiteral("sharedStrings.xml");

    const zip_int64_t stylesIndex =
        findEntry(m_zip.get(), styles.isEmpty() ? folder + QStringLiteral("styles.xml") : styles);
    if (stylesIndex >= 0) {
        ZipEntry entry(m_zip.get(), stylesIndex, m_fileSize);
        m_dateStyles = XlsxParts::readStyles(entry);
        entry.readToEnd();
    }
}

QStringList XlsxWorkbook::sheetNames() const
{
    QStringList names;
    for (const Sheet &sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

void XlsxWorkbook::readSheet(int index, SheetTable &table) const
{
    const zip_int64_t sheetIndex = findEntry(m_zip.get(), m_sheets.at(index).entry);
    if (sheetIndex < 0)
        fail(WorkbookMessages::sheetMissing(table.sheetName()));
    {
        ZipEntry entry(m_zip.get(), sheetIndex, m_fileSize);
        XlsxParts::readSheet(entry, m_dateStyles, m_1904, table);
        entry.readToEnd();
    }

    // The shared strings are read after the sheet, and only those it uses are kept, each put in
    // its cells as it is read: the part may list far more (empty) items than any sheet holds
    // values.
    table.resolveShared([&](const std::vector<quint32> &used, const SheetTable::Give &give) {
        const zip_int64_t stringsIndex = findEntry(m_zip.get(), m_sharedStrings);
        if (stringsIndex < 0)
            fail(WorkbookMessages::damaged());
        ZipEntry entry(m_zip.get(), stringsIndex, m_fileSize);
        XlsxParts::readSharedStrings(entry, used, give);
        // The items after the last one used are inflated for the checksum, not parsed.
        entry.readToEnd();
    });
}

/*
 * Reads an .xlsx package through libzip and Qt's streaming XML reader, and turns each sheet's
 * cells into values added to a SheetTable. The constructor opens the zip and follows the root
 * relationships to the workbook entry. From that entry and its relationships it loads the sheet
 * list, the 1904 flag, the shared strings and the cell styles that show dates. readSheet later
 * streams one sheet entry using that state. Every entry is read through EntryXml over a ZipEntry,
 * which bounds inflated size, packing ratio and nesting depth, and every fault leaves as a
 * WorkbookError thrown from fail().
 */
#include "masterdata/XlsxWorkbook.h"

#include "masterdata/SheetDates.h"
#include "masterdata/SheetTable.h"
#include "masterdata/WorkbookMessages.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QUrl>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace {

// No single entry may inflate past 256 MiB, whatever it declares.
constexpr quint64 kMaxEntrySize = 256ULL * 1024 * 1024;
// Ordinary XML packs about ten to one; an entry packed far tighter is built to blow up. Small
// entries cannot do harm whatever their ratio, and a few tiny repetitive ones do pack tightly.
constexpr quint64 kMaxPackingRatio = 100;
// Only entries declaring more than 1 MiB unpacked meet the ratio test: 200 MiB declared over 1 MiB
// packed gives 2 MiB > 1 MiB and is refused, while a 500 KiB entry passes at any ratio.
constexpr quint64 kRatioCheckedFrom = 1024 * 1024;
// A start element nested deeper than this in any entry aborts the read; EntryXml counts each one.
constexpr int kMaxXmlDepth = 64;

// The one exit for every fault in this file; callers rely on it never returning.
[[noreturn]] void fail(const QString &message)
{
    throw WorkbookError(message);
}

// Password and encryption codes read as an encrypted workbook, and any code not listed here as a
// damaged one.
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
// are held to the declared size, since a crafted file can declare anything.
class ZipEntry : public QIODevice {
public:
    // Throws before any byte is inflated when the stat lacks either size, declares more than
    // kMaxEntrySize, or packs tighter than kMaxPackingRatio; a failed open is mapped through
    // zipErrorMessage.
    ZipEntry(zip_t *archive, zip_int64_t index)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &stat) != 0
            || (stat.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            fail(WorkbookMessages::damaged());
        if (stat.size > kMaxEntrySize)
            fail(WorkbookMessages::unpackedTooLarge());
        if (stat.size > kRatioCheckedFrom && stat.size / kMaxPackingRatio > stat.comp_size)
            fail(WorkbookMessages::suspiciousPacking());
        m_declared = stat.size;
        m_file = zip_fopen_index(archive, zip_uint64_t(index), 0);
        if (!m_file)
            fail(zipErrorMessage(zip_error_code_zip(zip_get_error(archive))));
        // Unbuffered, so QIODevice keeps no buffer of its own and every read reaches readData.
        QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    ~ZipEntry() override
    {
        if (m_file)
            zip_fclose(m_file);
    }

    // Sequential, so the XML reader reads it forward only.
    bool isSequential() const override { return true; }

    // The reason the data stopped early, empty when it did not.
    const QString &fault() const { return m_fault; }

protected:
    // Once a fault is recorded, every later read also fails, so the XML reader cannot resume. The
    // running total is checked after each chunk: an entry declaring 1000 bytes that yields 1001 is
    // stopped with the packing message even though libzip reported no error.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!m_fault.isEmpty())
            return -1;
        const zip_int64_t count = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (count < 0) {
            m_fault = zipErrorMessage(zip_error_code_zip(zip_file_get_error(m_file)));
            return -1;
        }
        m_read += quint64(count);
        if (m_read > m_declared) {
            m_fault = WorkbookMessages::suspiciousPacking();
            return -1;
        }
        return count;
    }

    // Opened read-only; writes are refused.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file = nullptr;
    quint64 m_declared = 0;
    quint64 m_read = 0;
    QString m_fault;
};

// Case-insensitive lookup by zip name, -1 when absent; an empty name, as for a sheet with no
// relationship, is never looked up.
zip_int64_t findEntry(zip_t *archive, const QString &name)
{
    if (name.isEmpty())
        return -1;
    return zip_name_locate(archive, name.toUtf8().constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

// A streamed XML entry. Every token passes through next(), which keeps the nesting depth and
// turns any fault into a WorkbookError.
class EntryXml {
public:
    // m_entry is declared before m_xml, so the device is built before the reader that points at it
    // and outlives it.
    EntryXml(zip_t *archive, zip_int64_t index) : m_entry(archive, index) { m_xml.setDevice(&m_entry); }

    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        // Depth counts open elements; a 65th nested start fails even inside a part that is being
        // skipped.
        case QXmlStreamReader::StartElement:
            if (++m_depth > kMaxXmlDepth)
                fail(WorkbookMessages::tooDeep());
            break;
        case QXmlStreamReader::EndElement:
            --m_depth;
            break;
        case QXmlStreamReader::DTD: // no workbook has one; refused so no entity is declared
        case QXmlStreamReader::Invalid:
            // Invalid covers both malformed XML and a device read error; the entry's recorded
            // fault, when there is one, is the more exact message.
            fail(m_entry.fault().isEmpty() ? WorkbookMessages::damaged() : m_entry.fault());
        default:
            break;
        }
        return token;
    }

    // Advances one token and says whether the document has ended; the loops below test it so every
    // token still passes through next().
    bool atEnd() { return next() == QXmlStreamReader::EndDocument; }
    bool isStart(QStringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool isEnd(QStringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    int depth() const { return m_depth; }

    // Past the end of the element just started.
    void skip()
    {
        // Depth is already one past the parent, so reading stops at the matching end tag: started
        // at depth 3, it reads until depth is back to 2.
        const int outside = m_depth - 1;
        while (m_depth > outside)
            step();
    }

    // The text of the element just started, appended to out.
    void appendText(QString &out)
    {
        const int outside = m_depth - 1;
        while (m_depth > outside) {
            // Character data anywhere inside, nested elements included, is appended.
            if (step() == QXmlStreamReader::Characters)
                out += m_xml.text();
        }
    }

    // The text of a string item (<si>, <is>): plain <t>, or its rich runs' <t> joined, without
    // the phonetic guide runs (<rPh>) that Japanese and Chinese input adds.
    QString richText()
    {
        QString out;
        const int outside = m_depth - 1;
        // appendText consumes a <t> through its end tag, so the loop resumes after it; other
        // elements, such as the runs around <t>, are walked into so their <t> children are still
        // found.
        while (m_depth > outside) {
            step();
            if (isStart(u"t"))
                appendText(out);
            else if (isStart(u"rPh"))
                skip();
        }
        return out;
    }

private:
    // Like next(), but the document ending inside the element being read means it was cut short.
    QXmlStreamReader::TokenType step()
    {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::EndDocument)
            fail(WorkbookMessages::damaged());
        return token;
    }

    ZipEntry m_entry;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};

// Only attributes without a namespace match; an empty view comes back when absent, which toInt
// reads as 0.
QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name && a.namespaceUri().isEmpty())
            return a.value();
    return {};
}

// The relationship id of a <sheet>: "r:id", whichever prefix and namespace version the file uses.
QStringView relationshipId(const QXmlStreamAttributes &attributes)
{
    // Any namespaced attribute named "id" matches, so the prefix and namespace URI do not matter.
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value();
    return {};
}

// The zip name of a relationship target: relative to the folder of the entry that refers to
// it, or absolute from the package root.
QString resolveTarget(const QString &folder, QString target)
{
    // Percent-escapes are decoded first, so a target written "my%20sheet.xml" names the entry "my
    // sheet.xml".
    if (target.contains(u'%'))
        target = QUrl::fromPercentEncoding(target.toUtf8());
    // Folder "xl/" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; "/xl/styles.xml"
    // gives "xl/styles.xml".
    const QString joined = target.startsWith(u'/') ? target.mid(1) : folder + target;
    QStringList segments;
    for (const QString &segment : joined.split(u'/')) {
        // A ".." above the root is dropped, so from folder "xl/" the target "../../a.xml" resolves
        // to "a.xml" and no name starts with "..". Empty and "." segments vanish, collapsing
        // doubled slashes.
        if (segment == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (!segment.isEmpty() && segment != u".") {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

QString folderOf(const QString &entry)
{
    // Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash gives an
    // empty folder, the package root.
    return entry.left(entry.lastIndexOf(u'/') + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
QString relationshipsOf(const QString &entry)
{
    return folderOf(entry) + QStringLiteral("_rels/") + entry.mid(entry.lastIndexOf(u'/') + 1)
           + QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;
};

// Id -> relationship of one .rels entry; empty when the entry is absent.
QHash<QString, Relationship> readRelationships(zip_t *archive, const QString &relsName, const QString &folder)
{
    QHash<QString, Relationship> out;
    const zip_int64_t index = findEntry(archive, relsName);
    if (index < 0)
        return out;
    EntryXml xml(archive, index);
    // External targets name no zip entry and are left out; a repeated Id keeps the later
    // relationship.
    while (!xml.atEnd()) {
        if (!xml.isStart(u"Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (attribute(a, u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0)
            continue;
        out.insert(attribute(a, u"Id").toString(),
                   {attribute(a, u"Type").toString(), resolveTarget(folder, attribute(a, u"Target").toString())});
    }
    return out;
}

// "_xHHHH_" stands for a character XML cannot carry (a carriage return, for one).
void decodeEscapes(QString &text)
{
    if (!text.contains(u"_x"))
        return;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // All seven characters must be there: "_x000D_" at i has '_' at i and i+6. The four
        // between must parse as hex, or the underscore is copied and scanning goes on from the
        // next character.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // With the loop's ++i, this steps past the whole seven-character escape.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    text = out;
}

// A t="d" cell: ISO 8601 date, date-time or time, any zone suffix ignored since the sheet
// shows the wall clock.
QVariant isoDate(const QString &text)
{
    // A date part is taken only when the fifth character is a hyphen; any time then follows after
    // "T" or a space.
    QString rest = text.trimmed();
    QDate date;
    if (rest.size() >= 10 && rest.at(4) == u'-') {
        date = QDate::fromString(rest.left(10), Qt::ISODate);
        if (!date.isValid())
            return text;
        rest = rest.mid(10);
        if (rest.startsWith(u'T') || rest.startsWith(u' '))
            rest = rest.mid(1);
    } else if (rest.startsWith(u'T')) {
        rest = rest.mid(1);
    }
    // The date is already cut off, so the first '+', '-' or 'Z' here starts the zone:
    // "10:15:00+08:00" becomes "10:15:00".
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == u'Z' || rest[i] == u'z' || rest[i] == u'+' || rest[i] == u'-') {
            rest.truncate(i);
            break;
        }
    }
    QTime time(0, 0);
    if (!rest.isEmpty()) {
        time = QTime::fromString(rest, Qt::ISODateWithMs);
        if (!time.isValid())
            return text;
        // Milliseconds round to the nearest second: 10:15:00.500 becomes 10:15:01, and
        // 10:15:00.499 becomes 10:15:00.
        time = QTime(time.hour(), time.minute(), time.second()).addSecs(time.msec() >= 500 ? 1 : 0);
    }
    // A time alone gives a QTime, a date at exactly midnight a QDate, and anything else a
    // QDateTime; unparsable text comes back unchanged as a string.
    if (!date.isValid())
        return time;
    return time == QTime(0, 0) ? QVariant(date) : QVariant(QDateTime(date, time));
}

// "B3" -> row 2, column 1 (from 0). A reference without digits keeps the row. False when the
// reference is malformed; row or column past the limits come back as they are for the caller.
bool parseReference(QStringView ref, int &row, int &column)
{
    // Letters form a base-26 number with A as 1: "AA" is 26*1+1 = 27, so column 26.
    qsizetype i = 0;
    qint64 letters = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return false;
        letters = letters * 26 + (c - u'A' + 1);
        if (letters > Workbook::kMaxColumns)
            letters = Workbook::kMaxColumns + 1; // past the limit; no overflow however long
    }
    // A reference must start with a letter.
    if (i == 0)
        return false;
    column = int(letters - 1);
    // Letters only: row stays as the caller passed it.
    if (i == ref.size())
        return true;
    qint64 number = 0;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        // Clamped to one past the row limit, so "A99999999999" cannot overflow and still fails the
        // caller's limit check.
        number = std::min<qint64>(number * 10 + (c - u'0'), qint64(Workbook::kMaxRows) + 1);
    }
    // "A0" is malformed, since rows count from 1.
    if (number < 1)
        return false;
    row = int(number - 1);
    return true;
}

} // namespace

// zip_discard closes the archive without writing anything back.
void XlsxWorkbook::ZipCloser::operator()(zip *archive) const
{
    zip_discard(archive);
}

XlsxWorkbook::XlsxWorkbook(const QString &path)
{
    int error = 0;
    // QFile::encodeName gives the path in the local file system's encoding.
    m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!m_zip)
        fail(error == ZIP_ER_NOZIP ? WorkbookMessages::damaged() : zipErrorMessage(error));
    // The workbook entry must be located before its sheet list, strings and styles can be read.
    readWorkbook(locateWorkbook());
}

XlsxWorkbook::~XlsxWorkbook() = default;

// The root relationships name the workbook part, with xl/workbook.xml as the fallback. When
// neither entry exists, a binary workbook part gets its own message, and anything else is not a
// workbook.
QString XlsxWorkbook::locateWorkbook() const
{
    QString name = QStringLiteral("xl/workbook.xml");
    const auto roots = readRelationships(m_zip.get(), QStringLiteral("_rels/.rels"), QString());
    for (const Relationship &r : roots) {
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
    struct Listed {
        QString name;
        QString id;
    };
    QVector<Listed> listed;
    {
        // locateWorkbook has already found this entry, so the index is valid. The braces close the
        // entry before the relationships entry is opened.
        EntryXml xml(m_zip.get(), findEntry(m_zip.get(), workbookName));
        while (!xml.atEnd()) {
            if (xml.isStart(u"workbookPr")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView value = attribute(a, u"date1904");
                // date1904 may be written "1" or "true"; anything else, or no attribute, leaves
                // m_1904 false.
                m_1904 = value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (xml.isStart(u"sheet")) {
                const QXmlStreamAttributes a = xml.attributes();
                // Sheets are kept in workbook order, which is the order that readSheet's index
                // follows.
                listed.append({attribute(a, u"name").toString(), relationshipId(a).toString()});
            }
        }
    }

    const QString folder = folderOf(workbookName);
    const auto relationships = readRelationships(m_zip.get(), relationshipsOf(workbookName), folder);
    QString sharedStrings;
    QString styles;
    for (const Relationship &r : relationships) {
        if (r.type.endsWith(u"/sharedStrings"))
            sharedStrings = r.target;
        else if (r.type.endsWith(u"/styles"))
            styles = r.target;
    }
    // An id with no relationship gives an empty target, which readSheet reports as a missing
    // sheet.
    for (const Listed &sheet : listed)
        m_sheets.append({sheet.name, relationships.value(sheet.id).target});

    // When no relationship names these parts, the usual names beside the workbook are tried;
    // either may be absent, leaving no strings or no date styles.
    readSharedStrings(sharedStrings.isEmpty() ? folder + QStringLiteral("sharedStrings.xml") : sharedStrings);
    readStyles(styles.isEmpty() ? folder + QStringLiteral("styles.xml") : styles);
}

void XlsxWorkbook::readSharedStrings(const QString &entry)
{
    const zip_int64_t index = findEntry(m_zip.get(), entry);
    if (index < 0)
        return;
    EntryXml xml(m_zip.get(), index);
    while (!xml.atEnd()) {
        if (xml.isStart(u"sst")) {
            // The declared count only sizes the list; a false one must not reserve much.
            const qsizetype count = attribute(xml.attributes(), u"uniqueCount").toInt();
            m_strings.reserve(std::clamp<qsizetype>(count, 0, 1 << 20));
        } else if (xml.isStart(u"si")) {
            QString text = xml.richText();
            decodeEscapes(text);
            // The n-th <si> becomes string n, the index that t="s" cells carry.
            m_strings.append(text);
        }
    }
}

void XlsxWorkbook::readStyles(const QString &entry)
{
    const zip_int64_t index = findEntry(m_zip.get(), entry);
    if (index < 0)
        return;
    QHash<int, bool> customFormats;
    std::vector<int> cellFormats;
    bool inFormats = false;
    bool inCellStyles = false;
    EntryXml xml(m_zip.get(), index);
    while (!xml.atEnd()) {
        // Flags track numFmts and cellXfs, so numFmt and xf elements outside them, such as the xf
        // list of cellStyleXfs, are ignored.
        if (xml.isStart(u"numFmts")) {
            inFormats = true;
        } else if (xml.isEnd(u"numFmts")) {
            inFormats = false;
        } else if (xml.isStart(u"cellXfs")) {
            inCellStyles = true;
        } else if (xml.isEnd(u"cellXfs")) {
            inCellStyles = false;
        } else if (inFormats && xml.isStart(u"numFmt")) {
            const QXmlStreamAttributes a = xml.attributes();
            // Each custom format is recorded as a date or not from its format code, and its id
            // takes precedence over the built-in check below.
            customFormats.insert(attribute(a, u"numFmtId").toInt(), SheetDates::isDateFormatCode(attribute(a, u"formatCode")));
        } else if (inCellStyles && xml.isStart(u"xf")) {
            cellFormats.push_back(attribute(xml.attributes(), u"numFmtId").toInt());
            // Skipping the xf's children keeps the walk at the xf level.
            xml.skip();
        }
    }
    // Each position is a cell style index, a cell's s attribute; ids with a custom format use it,
    // and other ids fall to the built-in check.
    m_dateStyles.reserve(cellFormats.size());
    for (const int id : cellFormats)
        m_dateStyles.push_back(customFormats.value(id, SheetDates::isBuiltInDateFormat(id)));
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
    // index must lie within sheetNames(); an empty entry name from a missing relationship is not
    // found and fails here.
    const zip_int64_t entry = findEntry(m_zip.get(), m_sheets.at(index).entry);
    if (entry < 0)
        fail(WorkbookMessages::sheetMissing(table.sheetName()));
    const auto tooLarge = [&] { fail(WorkbookMessages::sheetTooLarge(table.sheetName())); };

    EntryXml xml(m_zip.get(), entry);
    bool inData = false;
    int row = -1;
    int column = -1;
    QString text; // reused for every <v>
    while (!xml.atEnd()) {
        // Everything before <sheetData> is passed over.
        if (!inData) {
            inData = xml.isStart(u"sheetData");
            continue;
        }
        if (xml.isEnd(u"sheetData")) {
            inData = false;
        } else if (xml.isStart(u"row")) {
            // A row without a number follows the one before it.
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView number = attribute(a, u"r");
            // Rows without r after r="5" become rows 5 and 6, counted from 0; a first row without
            // r becomes row 0, since row starts at -1.
            if (number.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qint64 value = number.toLongLong(&ok);
                if (!ok || value < 1)
                    fail(WorkbookMessages::damaged());
                // Checked in 64 bits before narrowing, so a huge r reports the sheet as too large
                // instead of wrapping.
                if (value > Workbook::kMaxRows)
                    tooLarge();
                row = int(value - 1);
            }
            if (row >= Workbook::kMaxRows)
                tooLarge();
            // Reset so the first cell of the row without a reference lands in column 0.
            column = -1;
        } else if (xml.isStart(u"c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = attribute(a, u"r");
            const QStringView type = attribute(a, u"t");
            const int style = attribute(a, u"s").toInt();
            // A cell without a reference follows the one before it in its row.
            if (ref.isEmpty()) {
                ++column;
                // A cell before any <row> would leave row at -1, so it goes into row 0.
                row = std::max(row, 0);
            } else if (!parseReference(ref, row, column)) {
                fail(WorkbookMessages::damaged());
            }
            if (row >= Workbook::kMaxRows || column >= Workbook::kMaxColumns)
                tooLarge();

            text.clear();
            bool hasValue = false;
            QString inline_;
            bool hasInline = false;
            // Reads the cell's children up to its end tag; a document that ends first is damaged.
            const int outside = xml.depth() - 1;
            while (xml.depth() > outside) {
                if (xml.atEnd())
                    fail(WorkbookMessages::damaged());
                if (xml.isStart(u"v")) {
                    xml.appendText(text);
                    hasValue = true;
                } else if (xml.isStart(u"is")) {
                    inline_ = xml.richText();
                    hasInline = true;
                } else if (xml.isStart(u"f") || xml.isStart(u"extLst")) {
                    // Formula text and extensions are skipped, so their contents are never taken
                    // for a value.
                    xml.skip();
                }
            }

            QVariant value;
            // An inline string prefers its <is> text; a bare <v> is taken as written.
            if (type == u"inlineStr") {
                if (hasInline) {
                    decodeEscapes(inline_);
                    value = inline_;
                } else if (hasValue) {
                    value = text;
                }
            } else if (!hasValue) {
                // An empty cell, or a formula without a stored result.
            } else if (type.isEmpty() || type == u"n") {
                bool ok = false;
                // Text that fails to parse or is infinite stays text. A number whose style shows a
                // date goes through SheetDates::fromSerial with the 1904 flag; a missing s reads
                // as style 0, and an out-of-range one leaves a plain number.
                const double number = QStringView(text).trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(number))
                    value = text;
                else if (style >= 0 && std::size_t(style) < m_dateStyles.size() && m_dateStyles[std::size_t(style)])
                    value = SheetDates::fromSerial(number, m_1904);
                else
                    value = number;
            } else if (type == u"s") {
                bool ok = false;
                const int i = QStringView(text).trimmed().toInt(&ok);
                // A shared-string index outside the loaded list is damage, and that includes any
                // index when the part was absent.
                if (!ok || i < 0 || i >= m_strings.size())
                    fail(WorkbookMessages::damaged());
                value = m_strings.at(i);
            } else if (type == u"b") {
                // Only "1" or "true" in any case reads as true; anything else is false.
                value = text.trimmed() == u"1" || text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (type == u"d") {
                value = isoDate(text);
            } else { // "str" (a formula's text), "e" (an error such as #N/A) and anything unknown
                QString copy = text;
                decodeEscapes(copy);
                value = copy;
            }
            // Cells are added even with a null value, so an empty cell still reaches the table.
            table.add(row, column, std::move(value));
        }
    }
}

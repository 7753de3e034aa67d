#include "engine/masterdata/XlsxParts.h"

#include "engine/core/XmlStartTagLimits.h"
#include "engine/masterdata/SheetDates.h"
#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/WorkbookMessages.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <functional>

namespace XlsxParts {

namespace {

constexpr int kMaxXmlDepth = 64;
// The most attributes a start tag has in a workbook is about twenty (a sheet view, a page
// set-up), the most namespaces in scope about a dozen (a sheet's root and its extensions).
constexpr int kMaxXmlAttributes = 64;
constexpr int kMaxXmlNamespaces = 64;
// The longest item a workbook has is a cell's text: 32767 characters, each at most ten bytes
// as a character reference. The XML reader holds an item whole, so one longer is refused
// before it is read to its end.
constexpr qint64 kMaxItemBytes = 1024 * 1024;
constexpr qint64 kChunk = 64 * 1024;
// Relationships, sheets, cell styles and number formats of one part, and the characters kept
// of their names and targets: far more than any workbook has.
constexpr int kMaxListed = 65536;
constexpr qint64 kMaxListedText = 4 * 1024 * 1024;

// The characters of markup a part may hold: a base for what every part has besides its content
// (views, column widths, merges, conditional formats, validations, extensions), and an
// allowance for each thing the part yields. Whatever the reader passes over is paid from it, so
// the time a part takes follows what it yields: a part of comments or unknown elements is
// refused once the base is spent, after a few megabytes.
//
// The allowances are measured on what the writers spend (characters of the part, the spaces
// between elements counted with the element after them):
// - A cell with a value: 30 to 75 besides its text (openpyxl ~45, libxlsxwriter ~30, Gnumeric
//   ~57 to 75, LibreOffice ~38 to 54); its text is paid as the characters it is written in, so
//   a character reference (openpyxl writes every character past ASCII as "&#NNNNN;", eight
//   for one) pays for itself.
// - A rich-text run with its font ~130, an item's phonetic guide ~60.
// - A cell without a value (formatting of a form left blank, a formula without a stored
//   result): 21 (libxlsxwriter, LibreOffice) to 30 (openpyxl, Gnumeric); a formula cell 38
//   (openpyxl) to 58 (LibreOffice) besides its formula's text.
// - A row's tag with the end of the row before it: 21 (openpyxl) to 41 (Gnumeric), 121
//   (LibreOffice).
// - A style entry (number format, font, fill, border, cell format, named style, differential
//   format): 45 to 350, Gnumeric's borders and cell formats the longest.
// A cell with a value, a shared string item and a style entry are given several times what
// they spend. Rows and cells without a value pay for what the reader passed over to reach
// them, up to a few times what the writers spend, and as many of them as a sheet may have
// cells: a form of a million bordered blank cells reads, a part of nothing but blank cells
// ends after that many, and past them what is passed over is paid from the base.
constexpr qint64 kMarkupBase = 8 * 1024 * 1024;
constexpr qint64 kPerValue = 128;                      // a cell with a value, a shared string item with text
constexpr qint64 kPerCharacter = 2;                    // of a value kept
constexpr qint64 kPerRun = 128;                        // of a rich text, with its run properties
constexpr qint64 kPerListed = 384;                     // a relationship, sheet or style entry
constexpr qint64 kPerPassedOver = 1;                   // a character of text passed over, or of the markup that
                                                       // stood for a kept text's characters
constexpr qint64 kPerBlankCell = 64;                   // at most, besides a formula's text
constexpr qint64 kPerRow = 256;                        // at most
constexpr qint64 kMaxPaidBlanks = Workbook::kMaxCells; // rows and cells without a value paid for

[[noreturn]] void fail(const QString &message)
{
    throw WorkbookError(message);
}

// The namespaces of a part's own elements; elements of any other are extensions this reader
// does not know, passed over with all they hold.
enum class Vocabulary {
    Spreadsheet,   // the workbook, styles, shared strings and sheets
    Relationships, // the .rels parts
};

bool ownNamespace(Vocabulary vocabulary, QStringView uri)
{
    if (vocabulary == Vocabulary::Relationships)
        return uri == u"http://schemas.openxmlformats.org/package/2006/relationships";
    return uri == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           uri == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// The characters of a text element: those kept, the runs they came in, and the markup they
// took in the part.
struct TextShape {
    qint64 characters = 0;
    qint64 runs = 0;
    qint64 passedOver = 0; // of phonetic guides and run properties, as written
    qint64 escaped = 0;    // of the references (and CDATA marks) the kept characters were written as
};

// What a text yielded pays: the item or cell, its characters, runs, and the markup its text
// took beyond the characters kept.
qint64 valueAllowance(qint64 characters, const TextShape &shape)
{
    return kPerValue + kPerCharacter * characters + kPerRun * shape.runs +
           kPerPassedOver * (shape.passedOver + shape.escaped);
}

// A part as a stream of XML tokens. Every token passes through next(), which keeps the
// nesting depth, passes over the elements of other namespaces, feeds the reader from the
// device a chunk at a time (so it never holds more than the item it is in), holds the part's
// markup to its allowance and turns any fault into a WorkbookError. A device that fails says
// why in its errorString.
class PartXml {
public:
    PartXml(QIODevice &part, Vocabulary vocabulary)
        : m_part(part), m_vocabulary(vocabulary), m_tags(kMaxXmlAttributes, kMaxXmlNamespaces)
    {
    }

    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = read();
            if (token != QXmlStreamReader::StartElement || ownNamespace(m_vocabulary, m_xml.namespaceUri()))
                return token;
            // Another vocabulary's element, and all it holds, is not this part's content.
            const int outside = m_depth - 1;
            while (m_depth > outside) {
                if (read() == QXmlStreamReader::EndDocument)
                    fail(WorkbookMessages::damaged());
            }
        }
    }

    bool atEnd() { return next() == QXmlStreamReader::EndDocument; }
    bool isStartElement() const { return m_xml.isStartElement(); }
    bool isStart(QStringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    bool isEnd(QStringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }
    int depth() const { return m_depth; }

    // Where the token just read began and where it ended, in characters of the part.
    qint64 tokenStart() const { return m_tokenStart; }
    qint64 offset() const { return m_xml.characterOffset(); }

    // Adds to what the part may hold besides its content.
    void allow(qint64 characters) { m_allowance += characters; }

    // Past the end of the element just started; the characters of text passed over, as they
    // were written (a reference as the characters it took).
    qint64 skip()
    {
        qint64 characters = 0;
        const int outside = m_depth - 1;
        while (m_depth > outside) {
            if (step() == QXmlStreamReader::Characters)
                characters += offset() - tokenStart();
        }
        return characters;
    }

    // The text of the element just started, appended to out; the characters of markup its
    // characters were written with besides themselves: "&#20013;" is one character and seven.
    qint64 appendText(QString &out)
    {
        qint64 escaped = 0;
        const int outside = m_depth - 1;
        while (m_depth > outside) {
            if (step() == QXmlStreamReader::Characters) {
                escaped += offset() - tokenStart() - m_xml.text().size();
                append(out);
            }
        }
        return escaped;
    }

    // The text of a string item (<si>, <is>): plain <t>, or its rich runs' <t> joined, without
    // the phonetic guide runs (<rPh>) that Japanese and Chinese input adds and the runs'
    // properties. With out null the text is only measured.
    TextShape richText(QString *out)
    {
        TextShape shape;
        QString measured;
        QString &text = out ? *out : measured;
        const int outside = m_depth - 1;
        while (m_depth > outside) {
            step();
            if (isStart(u"t")) {
                const qsizetype before = text.size();
                shape.escaped += appendText(text);
                if (text.size() > before)
                    ++shape.runs;
                if (!out) {
                    shape.characters += text.size();
                    text.clear();
                }
            } else if (m_xml.isStartElement() && !isStart(u"r")) {
                shape.passedOver += skip();
            }
        }
        if (out)
            shape.characters = out->size();
        return shape;
    }

private:
    QXmlStreamReader::TokenType read()
    {
        m_tokenStart = m_xml.characterOffset();
        QXmlStreamReader::TokenType token = m_xml.readNext();
        while (token == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError &&
               !m_partEnded) {
            feed();
            token = m_xml.readNext();
        }
        m_sinceToken = 0;
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++m_depth > kMaxXmlDepth)
                fail(WorkbookMessages::tooDeep());
            break;
        case QXmlStreamReader::EndElement:
            --m_depth;
            break;
        case QXmlStreamReader::DTD: // refused by feed() before the reader sees it
        case QXmlStreamReader::Invalid:
            fail(WorkbookMessages::damaged());
        default:
            break;
        }
        return token;
    }

    QXmlStreamReader::TokenType step()
    {
        const QXmlStreamReader::TokenType token = next();
        if (token == QXmlStreamReader::EndDocument)
            fail(WorkbookMessages::damaged());
        return token;
    }

    // Runs of a rich text are joined, so the joined text is held to a cell's length too.
    void append(QString &out)
    {
        if (out.size() + m_xml.text().size() > Workbook::kMaxCellText)
            fail(WorkbookMessages::itemTooLong());
        // A text of one piece, as most are, is made at its size: appended, it would take a
        // block of the next power of two, and a sheet keeps millions of them.
        if (out.isEmpty())
            out = m_xml.text().toString();
        else
            out += m_xml.text();
    }

    void feed()
    {
        if (m_sinceToken > kMaxItemBytes)
            fail(WorkbookMessages::itemTooLong());
        // The reader has read everything it was given: what the part yielded so far must have
        // paid for it.
        if (m_xml.characterOffset() > m_allowance)
            fail(WorkbookMessages::mostlyMarkup());
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const qint64 count = m_part.read(chunk.data(), kChunk);
        if (count < 0)
            fail(m_part.errorString());
        if (count == 0) {
            m_partEnded = true;
            m_xml.addData(m_held);
            return;
        }
        chunk.truncate(count);
        m_sinceToken += count;
        // Before the XML reader, which takes time by the square of a tag's attributes, decodes
        // by the declaration, and parses a DOCTYPE whole (no workbook has one; refused so no
        // entity or attribute list is declared) before it reports it.
        if (m_tags.scan(chunk) != XmlStartTagLimits::Fault::None || m_tags.declarationSeen())
            fail(WorkbookMessages::damaged());
        // The reader is given the declaration whole in its first bytes; the check bounds how
        // many are held back.
        if (!m_tags.encodingSettled()) {
            m_held += chunk;
            return;
        }
        if (!m_held.isEmpty()) {
            m_xml.addData(m_held);
            m_held.clear();
        }
        m_xml.addData(chunk);
    }

    QIODevice &m_part;
    Vocabulary m_vocabulary;
    XmlStartTagLimits m_tags;
    QByteArray m_held; // the first bytes, until the encoding is settled
    QXmlStreamReader m_xml;
    int m_depth = 0;
    qint64 m_sinceToken = 0;
    qint64 m_tokenStart = 0;
    qint64 m_allowance = kMarkupBase;
    bool m_partEnded = false;
};

// Counts what a reader keeps of a list in its part.
class Listing {
public:
    void take(qsizetype textLength)
    {
        m_text += textLength;
        if (++m_count > kMaxListed || m_text > kMaxListedText)
            fail(WorkbookMessages::tooManyParts());
    }

private:
    int m_count = 0;
    qint64 m_text = 0;
};

QStringView attribute(const QXmlStreamAttributes &attributes, QStringView name)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == name && a.namespaceUri().isEmpty())
            return a.value();
    return {};
}

// The relationship id of a <sheet>: "r:id", whichever prefix the file uses, in the namespace of
// either version of the format.
QStringView relationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &a : attributes) {
        if (a.name() == u"id" &&
            (a.namespaceUri() == u"http://schemas.openxmlformats.org/officeDocument/2006/relationships" ||
             a.namespaceUri() == u"http://purl.oclc.org/ooxml/officeDocument/relationships"))
            return a.value();
    }
    return {};
}

// The zip name of a relationship target: relative to the folder of the entry that refers to
// it, or absolute from the package root.
QString resolveTarget(const QString &folder, QString target)
{
    if (target.contains(u'%'))
        target = QUrl::fromPercentEncoding(target.toUtf8());
    const QString joined = target.startsWith(u'/') ? target.mid(1) : folder + target;
    QStringList segments;
    for (const QString &segment : joined.split(u'/')) {
        if (segment == u"..") {
            if (!segments.isEmpty())
                segments.removeLast();
        } else if (!segment.isEmpty() && segment != u".") {
            segments.append(segment);
        }
    }
    return segments.join(u'/');
}

// "_xHHHH_" stands for a character XML cannot carry (a carriage return, for one).
void decodeEscapes(QString &text)
{
    if (!text.contains(u"_x"))
        return;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    text = out;
}

// A t="d" cell: ISO 8601 date, date-time or time, any zone suffix ignored since the sheet
// shows the wall clock. The time rounds to the second as a serial number's does.
QVariant isoDate(const QString &text)
{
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
    }
    const double seconds = time.msecsSinceStartOfDay() / 1000.0;
    // A time alone has no day to carry into: half a second before midnight is midnight.
    if (!date.isValid())
        return QTime(0, 0).addSecs(SheetDates::roundToSecond(0, seconds).second);
    const auto [day, second] = SheetDates::roundToSecond(date.toJulianDay(), seconds);
    const QDate rounded = QDate::fromJulianDay(day);
    if (rounded.year() > 9999)
        return text;
    return SheetDates::dateValue(rounded, second);
}

// "B3" -> row 2, column 1 (from 0). A reference without digits keeps the row. False when the
// reference is malformed; row or column past the limits come back as they are for the caller.
bool parseReference(QStringView ref, int &row, int &column)
{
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
    if (i == 0)
        return false;
    column = int(letters - 1);
    if (i == ref.size())
        return true;
    qint64 number = 0;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        number = std::min<qint64>(number * 10 + (c - u'0'), qint64(Workbook::kMaxRows) + 1);
    }
    if (number < 1)
        return false;
    row = int(number - 1);
    return true;
}

} // namespace

QHash<QString, Relationship> readRelationships(QIODevice &part, const QString &folder)
{
    QHash<QString, Relationship> out;
    Listing listing;
    PartXml xml(part, Vocabulary::Relationships);
    while (!xml.atEnd()) {
        if (!xml.isStart(u"Relationship"))
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (attribute(a, u"TargetMode").compare(u"External", Qt::CaseInsensitive) == 0) {
            xml.allow((xml.offset() - xml.tokenStart()) / 2);
            continue;
        }
        Relationship relationship{attribute(a, u"Type").toString(),
                                  resolveTarget(folder, attribute(a, u"Target").toString())};
        const QString id = attribute(a, u"Id").toString();
        listing.take(id.size() + relationship.type.size() + relationship.target.size());
        xml.allow(kPerListed);
        out.insert(id, std::move(relationship));
    }
    return out;
}

WorkbookPart readWorkbook(QIODevice &part)
{
    WorkbookPart out;
    Listing listing;
    PartXml xml(part, Vocabulary::Spreadsheet);
    while (!xml.atEnd()) {
        if (xml.isStart(u"workbookPr")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView value = attribute(a, u"date1904");
            out.date1904 = value == u"1" || value.compare(u"true", Qt::CaseInsensitive) == 0;
        } else if (xml.isStart(u"sheet")) {
            const QXmlStreamAttributes a = xml.attributes();
            ListedSheet sheet{attribute(a, u"name").toString(), relationshipId(a).toString()};
            listing.take(sheet.name.size() + sheet.relationshipId.size());
            xml.allow(kPerListed);
            out.sheets.append(std::move(sheet));
        } else if (xml.isStart(u"definedName")) {
            // Named ranges are passed over, and pay for half of themselves: a workbook may
            // have many.
            const qint64 begin = xml.tokenStart();
            xml.skip();
            xml.allow((xml.offset() - begin) / 2);
        }
    }
    return out;
}

std::vector<bool> readStyles(QIODevice &part)
{
    // The lists of the part whose entries pay for themselves, each held to kMaxListed: number
    // formats, fonts, fills, borders, the formats of named styles and of cells, named styles,
    // the formats of conditional formats and table styles. Workbooks copied between files for
    // years carry tens of thousands of named styles, and a spreadsheet program takes 64,000.
    static constexpr std::u16string_view kLists[] = {u"numFmts",    u"fonts",        u"fills",
                                                     u"borders",    u"cellStyleXfs", u"cellXfs",
                                                     u"cellStyles", u"dxfs",         u"tableStyles"};
    constexpr std::size_t kNumberFormats = 0;
    constexpr std::size_t kCellFormats = 5;
    constexpr std::size_t kNone = std::size(kLists);
    QHash<int, bool> customFormats;
    std::vector<int> cellFormats;
    Listing listings[std::size(kLists)];
    std::size_t list = kNone;
    int entryDepth = 0; // of the entries of the list the reader is in
    PartXml xml(part, Vocabulary::Spreadsheet);
    while (!xml.atEnd()) {
        if (list != kNone && xml.depth() < entryDepth - 1) {
            list = kNone; // past the list's end
        }
        if (!xml.isStartElement())
            continue;
        if (list == kNone) {
            // The lists are children of the root.
            if (xml.depth() != 2)
                continue;
            for (std::size_t i = 0; i < kNone; ++i) {
                if (xml.isStart(kLists[i])) {
                    list = i;
                    entryDepth = xml.depth() + 1;
                }
            }
            continue;
        }
        if (xml.depth() != entryDepth)
            continue;
        listings[list].take(0);
        xml.allow(kPerListed);
        const QXmlStreamAttributes a = xml.attributes();
        if (list == kNumberFormats && xml.isStart(u"numFmt")) {
            customFormats.insert(attribute(a, u"numFmtId").toInt(),
                                 SheetDates::isDateFormatCode(attribute(a, u"formatCode")));
        } else if (list == kCellFormats && xml.isStart(u"xf")) {
            cellFormats.push_back(attribute(a, u"numFmtId").toInt());
        }
    }
    std::vector<bool> dateStyles;
    dateStyles.reserve(cellFormats.size());
    for (const int id : cellFormats)
        dateStyles.push_back(customFormats.value(id, SheetDates::isBuiltInDateFormat(id)));
    return dateStyles;
}

void readSharedStrings(QIODevice &part, const std::vector<quint32> &positions,
                       const std::function<void(QString &&text)> &take)
{
    if (positions.empty())
        return;
    PartXml xml(part, Vocabulary::Spreadsheet);
    const auto pay = [&](const TextShape &shape) {
        if (shape.characters > 0)
            xml.allow(valueAllowance(shape.characters, shape));
    };
    quint32 item = 0;
    auto wanted = positions.cbegin();
    while (wanted != positions.cend()) {
        if (xml.atEnd())
            fail(WorkbookMessages::damaged()); // a cell refers to an item the part lacks
        if (!xml.isStart(u"si"))
            continue;
        // The items the sheet does not use are measured, not kept: each pays for itself by
        // the text it holds, as it does for the sheet that uses it.
        if (item++ != *wanted) {
            pay(xml.richText(nullptr));
            continue;
        }
        QString text;
        pay(xml.richText(&text));
        decodeEscapes(text);
        take(std::move(text));
        ++wanted;
    }
}

void readSheet(QIODevice &part, const std::vector<bool> &dateStyles, bool date1904, SheetTable &table)
{
    const auto tooLarge = [&] { fail(WorkbookMessages::sheetTooLarge(table.sheetName())); };

    PartXml xml(part, Vocabulary::Spreadsheet);
    bool inData = false;
    int row = -1;
    int column = -1;
    QString text; // reused for every <v>
    // Where what the sheet data yielded was last paid for; a row or a cell without a value pays
    // for what lies between there and its end, up to `most` besides the text passed over in
    // it, as long as there have not been more of them than a sheet has cells.
    qint64 paidTo = 0;
    qint64 blanks = 0;
    const auto passedOver = [&](qint64 most, qint64 textPassedOver) {
        if (++blanks <= kMaxPaidBlanks)
            xml.allow(std::min(xml.offset() - paidTo - textPassedOver, most) + textPassedOver);
        paidTo = xml.offset();
    };
    while (!xml.atEnd()) {
        if (!inData) {
            inData = xml.isStart(u"sheetData");
            paidTo = xml.offset();
            continue;
        }
        if (xml.isEnd(u"sheetData")) {
            inData = false;
        } else if (xml.isStart(u"row")) {
            passedOver(kPerRow, 0);
            // A row without a number follows the one before it.
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView number = attribute(a, u"r");
            if (number.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qint64 value = number.toLongLong(&ok);
                if (!ok || value < 1)
                    fail(WorkbookMessages::damaged());
                if (value > Workbook::kMaxRows)
                    tooLarge();
                row = int(value - 1);
            }
            if (row >= Workbook::kMaxRows)
                tooLarge();
            column = -1;
        } else if (xml.isStart(u"c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QStringView ref = attribute(a, u"r");
            const QStringView type = attribute(a, u"t");
            const int style = attribute(a, u"s").toInt();
            // A cell without a reference follows the one before it in its row.
            if (ref.isEmpty()) {
                ++column;
                row = std::max(row, 0);
            } else if (!parseReference(ref, row, column)) {
                fail(WorkbookMessages::damaged());
            } else if (row < 0) {
                // A reference of letters alone keeps the row of its <row>, and there is none.
                fail(WorkbookMessages::cellWithoutRow(table.sheetName()));
            }
            if (row >= Workbook::kMaxRows || column >= Workbook::kMaxColumns)
                tooLarge();

            text.clear();
            bool hasValue = false;
            QString inline_;
            bool hasInline = false;
            TextShape shape;
            const int outside = xml.depth() - 1;
            while (xml.depth() > outside) {
                if (xml.atEnd())
                    fail(WorkbookMessages::damaged());
                if (xml.isStart(u"v")) {
                    shape.escaped += xml.appendText(text);
                    hasValue = true;
                } else if (xml.isStart(u"is")) {
                    const TextShape rich = xml.richText(&inline_);
                    shape.characters = rich.characters;
                    shape.runs = rich.runs;
                    shape.passedOver += rich.passedOver;
                    shape.escaped += rich.escaped;
                    hasInline = true;
                } else if (xml.isStartElement()) {
                    // A formula, the cell's extensions: their text pays for itself.
                    shape.passedOver += xml.skip();
                }
            }

            QVariant value;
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
                const double number = QStringView(text).trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(number))
                    value = text;
                else if (style >= 0 && std::size_t(style) < dateStyles.size() && dateStyles[std::size_t(style)])
                    value = SheetDates::fromSerial(number, date1904);
                else
                    value = number;
            } else if (type == u"s") {
                // Its text comes from the shared strings once the sheet is read: only the items
                // the sheet uses are kept.
                bool ok = false;
                const uint item = QStringView(text).trimmed().toUInt(&ok);
                if (!ok)
                    fail(WorkbookMessages::damaged());
                xml.allow(valueAllowance(0, shape));
                paidTo = xml.offset();
                table.addShared(row, column, item);
                continue;
            } else if (type == u"b") {
                value = text.trimmed() == u"1" || text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (type == u"d") {
                value = isoDate(text);
            } else { // "str" (a formula's text), "e" (an error such as #N/A) and anything unknown
                QString copy = text;
                decodeEscapes(copy);
                value = copy;
            }
            if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
                // Formatting alone, or a formula without a stored result.
                passedOver(kPerBlankCell, shape.passedOver);
            } else {
                xml.allow(valueAllowance(text.size() + shape.characters, shape));
                paidTo = xml.offset();
            }
            table.add(row, column, std::move(value));
        }
    }
}

} // namespace XlsxParts

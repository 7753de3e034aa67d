#include "engine/masterdata/XlsWorkbook.h"

#include "engine/core/Iconv.h"
#include "engine/masterdata/CompoundFile.h"
#include "engine/masterdata/SheetDates.h"
#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/Workbook.h"
#include "engine/masterdata/WorkbookMessages.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Record types. BIFF2's cell records are the BIFF3 ones less 0x0200 and are read as those.
constexpr quint16 kBof2 = 0x0009;
constexpr quint16 kBof3 = 0x0209;
constexpr quint16 kBof4 = 0x0409;
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFormat2 = 0x001E; // BIFF2 and BIFF3
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf3 = 0x0243;
constexpr quint16 kXf4 = 0x0443;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kBlank = 0x0201;
constexpr quint16 kInteger = 0x0202; // BIFF2 only
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0206; // BIFF3's number; BIFF2, BIFF5 and BIFF8 write 0x0006, BIFF4 0x0406
constexpr quint16 kString = 0x0207;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kMulBlank = 0x00BE;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kRString = 0x00D6;

constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr qsizetype kMaxSheets = 0xFFFF;
constexpr quint16 kExcel4Workbook = 0x0100;
// A lone worksheet (BIFF2 to BIFF4, or a BIFF5/8 stream without workbook globals) has no name
// of its own.
const char16_t *const kLoneSheetName = u"Worksheet";

[[noreturn]] void fail(const QString &message)
{
    throw WorkbookError(message);
}

[[noreturn]] void damaged()
{
    fail(WorkbookMessages::damaged());
}

double doubleAt(const uchar *b)
{
    const quint64 bits = qFromLittleEndian<quint64>(b);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool isBof(quint16 type)
{
    return type == kBof || type == kBof2 || type == kBof3 || type == kBof4;
}

quint16 u16At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

// The body of one record and of the CONTINUE records after it, read front to back as one.
// It steps from one record into the next as it reads, so a record continued a million times
// costs no list of its parts. Reading past its end refuses the file.
class Body {
public:
    Body(QByteArrayView stream, qsizetype at, qsizetype length) : m_stream(stream), m_at(at), m_end(at + length) {}

    // Bytes left in the record itself, before any CONTINUE.
    qsizetype leftInRecord() const { return m_end - m_at; }
    bool atEnd()
    {
        while (m_at == m_end) {
            if (!nextPart())
                return true;
        }
        return false;
    }

    quint8 u8()
    {
        uchar b[1];
        read(b, 1);
        return b[0];
    }
    quint16 u16()
    {
        uchar b[2];
        read(b, 2);
        return qFromLittleEndian<quint16>(b);
    }
    quint32 u32()
    {
        uchar b[4];
        read(b, 4);
        return qFromLittleEndian<quint32>(b);
    }
    double f64()
    {
        uchar b[8];
        read(b, 8);
        return doubleAt(b);
    }
    void read(uchar *out, qsizetype n)
    {
        while (n > 0) {
            ensureByte();
            const qsizetype part = std::min(n, m_end - m_at);
            std::memcpy(out, m_stream.data() + m_at, std::size_t(part));
            out += part;
            n -= part;
            m_at += part;
        }
    }
    void skip(quint64 n)
    {
        while (n > 0) {
            ensureByte();
            const qsizetype part = qsizetype(std::min<quint64>(n, quint64(m_end - m_at)));
            n -= quint64(part);
            m_at += part;
        }
    }
    // At most 65535 bytes: every caller reads a length of 8 or 16 bits first.
    QByteArray bytes(qsizetype n)
    {
        QByteArray out(n, Qt::Uninitialized);
        read(reinterpret_cast<uchar *>(out.data()), n);
        return out;
    }

    // A BIFF8 string: its character count (8 or 16 bits), option byte, the counts of its
    // formatting runs and phonetic data when the options announce them, the characters, then
    // the runs and the phonetic data, which are skipped. Appended to out.
    void appendUnicode(QString &out, bool shortCount)
    {
        const int count = shortCount ? u8() : u16();
        const quint8 options = u8();
        const quint16 runs = options & 0x08 ? u16() : 0;
        const quint32 phonetic = options & 0x04 ? u32() : 0;
        appendCharacters(out, count, options & 0x01);
        skip(4ULL * runs);
        skip(phonetic);
    }
    QString unicode(bool shortCount)
    {
        QString out;
        appendUnicode(out, shortCount);
        return out;
    }

private:
    // Into the CONTINUE record after this part, if one follows.
    bool nextPart()
    {
        if (m_end + 4 > m_stream.size() || u16At(m_stream, m_end) != kContinue)
            return false;
        const qsizetype length = u16At(m_stream, m_end + 2);
        if (m_end + 4 + length > m_stream.size())
            damaged();
        m_at = m_end + 4;
        m_end = m_at + length;
        return true;
    }

    void ensureByte()
    {
        if (atEnd())
            damaged();
    }

    // Characters one byte (the high byte zero) or two bytes wide. Characters that run on into
    // a CONTINUE record start it with a fresh option byte, which says their width from there.
    void appendCharacters(QString &out, int count, bool wide)
    {
        out.reserve(out.size() + count);
        while (count > 0) {
            if (m_at == m_end) {
                ensureByte();
                wide = u8() & 0x01;
                continue;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype n = std::min<qsizetype>(count, (m_end - m_at) / width);
            if (n == 0)
                damaged(); // half a character
            const auto *p = reinterpret_cast<const uchar *>(m_stream.data()) + m_at;
            for (qsizetype i = 0; i < n; ++i)
                out.append(QChar(wide ? qFromLittleEndian<char16_t>(p + 2 * i) : char16_t(p[i])));
            m_at += n * width;
            count -= int(n);
        }
    }

    QByteArrayView m_stream;
    qsizetype m_at;
    qsizetype m_end;
};

// The records of a stream from a given offset; the CONTINUE records after one belong to its
// body and are passed over.
class Records {
public:
    Records(QByteArrayView stream, qsizetype at) : m_stream(stream), m_next(at) {}

    // False at the end of the stream; a record cut off by the end refuses the file.
    bool next()
    {
        if (m_next >= m_stream.size())
            return false;
        const qsizetype at = m_next;
        m_length = step();
        m_type = u16At(m_stream, at);
        m_body = at + 4;
        while (m_type != kContinue && m_next + 4 <= m_stream.size() && u16At(m_stream, m_next) == kContinue)
            step();
        return true;
    }

    quint16 type() const { return m_type; }
    Body body() const { return Body(m_stream, m_body, m_length); }

private:
    // Steps over the record at m_next; the length of its body.
    qsizetype step()
    {
        if (m_next + 4 > m_stream.size())
            damaged();
        const qsizetype length = u16At(m_stream, m_next + 2);
        if (m_next + 4 + length > m_stream.size())
            damaged();
        m_next += 4 + length;
        return length;
    }

    QByteArrayView m_stream;
    qsizetype m_next;
    quint16 m_type = 0;
    qsizetype m_body = 0;
    qsizetype m_length = 0;
};

// The 8-bit texts of BIFF2 to BIFF5, in the code page the workbook names (Windows-1252 when it
// names none), through iconv. A byte sequence the code page does not have reads as U+FFFD.
class CodePage {
public:
    explicit CodePage(quint16 page) : m_iconv("UTF-16LE", nameOf(page).constData())
    {
        if (!m_iconv.isOpen())
            fail(WorkbookMessages::unknownCharset());
    }

    QString decode(const QByteArray &bytes)
    {
        if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
            return QString::fromLatin1(bytes);
        // A byte of no character reads as U+FFFD, and the next starts anew.
        const std::optional<QByteArray> out =
            m_iconv.convertReplacing(bytes, [](unsigned char) { return QByteArrayLiteral("\xFD\xFF"); });
        if (!out)
            fail(WorkbookMessages::unknownCharset());
        const qsizetype units = out->size() / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(qFromLittleEndian<char16_t>(out->constData() + 2 * i));
        return text;
    }

private:
    static QByteArray nameOf(quint16 page)
    {
        switch (page) {
        case 367:
            return "ASCII";
        case 1200:
            return "CP1252"; // UTF-16: BIFF8's marker; its 8-bit texts are Latin
        case 1361:
            return "JOHAB";
        case 10000:
        case 0x8000:
            return "MACINTOSH";
        case 0x8001:
            return "CP1252";
        default:
            return "CP" + QByteArray::number(page);
        }
    }

    Iconv m_iconv;
};

// RK: a number in 30 bits, either the high bits of a double or an integer, maybe times 100.
double rkValue(quint32 rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return rk & 0x01 ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

} // namespace

XlsWorkbook::XlsWorkbook(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(WorkbookMessages::missing());
    if (file.size() > Workbook::kMaxFileSize)
        fail(WorkbookMessages::fileTooLarge());
    QByteArray bytes = file.read(file.size());
    file.close();

    if (CompoundFile::hasSignature(bytes)) {
        const CompoundFile compound(std::move(bytes));
        if (compound.contains(u"EncryptedPackage"))
            fail(WorkbookMessages::encrypted());
        if (compound.contains(u"Workbook"))
            m_stream = compound.stream(u"Workbook");
        else if (compound.contains(u"Book"))
            m_stream = compound.stream(u"Book");
        else
            fail(WorkbookMessages::notWorkbook()); // a compound file of some other program
    } else {
        m_stream = std::move(bytes);
    }
    readGlobals();
}

XlsWorkbook::~XlsWorkbook() = default;

void XlsWorkbook::readGlobals()
{
    Records records(m_stream, 0);
    if (!records.next() || !isBof(records.type()))
        damaged();
    Body bof = records.body();
    const quint16 version = bof.u16();
    const quint16 substream = bof.u16();
    switch (records.type()) {
    case kBof2:
        m_biff = 2;
        break;
    case kBof3:
        m_biff = 3;
        break;
    case kBof4:
        m_biff = 4;
        break;
    default:
        if (version == 0x0600)
            m_biff = 8;
        else if (version == 0x0500)
            m_biff = 5;
        else
            damaged();
        break;
    }
    if (m_biff == 4 && substream == kExcel4Workbook)
        fail(WorkbookMessages::excel4Workbook());
    const bool lone = m_biff < 5 || substream != kGlobalsSubstream;
    if (lone)
        m_sheets.append({QString::fromUtf16(kLoneSheetName), 0});

    std::unique_ptr<CodePage> codePage;
    const auto decode = [&](const QByteArray &bytes) {
        if (!codePage)
            codePage = std::make_unique<CodePage>(m_codePage);
        return codePage->decode(bytes);
    };
    int legacyFormats = 0; // BIFF2 to BIFF4 number their formats in the order they come
    while (records.next()) {
        const quint16 type = records.type();
        if (type == kEof)
            break;
        Body body = records.body();
        if (type == kFilePass) {
            fail(WorkbookMessages::encrypted());
        } else if (type == kCodePage) {
            m_codePage = body.u16();
            codePage.reset();
            if (m_biff < 8)
                codePage = std::make_unique<CodePage>(m_codePage);
        } else if (type == kDateMode) {
            m_1904 = body.u16() != 0;
        } else if ((type == kFormat2 && m_biff <= 3) || (type == kFormat && m_biff >= 4)) {
            int id = legacyFormats++;
            QString code;
            if (m_biff == 8) {
                id = body.u16();
                code = body.unicode(false);
            } else {
                if (m_biff == 5)
                    id = body.u16();
                else if (m_biff == 4)
                    body.skip(2);
                code = decode(body.bytes(body.u8()));
            }
            // Cells name at most 0xFFFF formats; a file listing more only makes the list long.
            if (id <= 0xFFFF)
                m_formatIsDate.insert(id, SheetDates::isDateFormatCode(code));
        } else if ((type == kXf3 && m_biff == 3) || (type == kXf4 && m_biff == 4)) {
            body.skip(1);
            if (m_cellFormats.size() <= 0xFFFF) // as many as cells can name
                m_cellFormats.push_back(body.u8());
        } else if (type == kXf && m_biff >= 5) {
            body.skip(2);
            if (m_cellFormats.size() <= 0xFFFF)
                m_cellFormats.push_back(body.u16());
        } else if (type == kBoundSheet && !lone) {
            const quint32 offset = body.u32();
            body.skip(2); // visibility and sheet type
            const QString name = m_biff == 8 ? body.unicode(true) : decode(body.bytes(body.u8()));
            if (m_sheets.size() >= kMaxSheets)
                damaged();
            m_sheets.append({name, qsizetype(offset)});
        } else if (type == kSst && m_biff == 8) {
            body.skip(4); // references
            const quint32 count = body.u32();
            // The count is a claim: the strings end where the records do.
            while (quint32(m_sharedEnds.size()) < count && !body.atEnd()) {
                body.appendUnicode(m_sharedText, false);
                m_sharedEnds.push_back(quint32(m_sharedText.size()));
            }
        }
    }

    m_dateCellFormats.reserve(m_cellFormats.size());
    for (const int format : m_cellFormats)
        m_dateCellFormats.push_back(isDateFormat(format));
}

bool XlsWorkbook::isDateFormat(int format) const
{
    const auto found = m_formatIsDate.constFind(format);
    if (found != m_formatIsDate.constEnd())
        return *found;
    // BIFF2 to BIFF4 files carry every format they use; later ones leave out the built-in ones.
    return m_biff >= 5 && SheetDates::isBuiltInDateFormat(format);
}

QStringList XlsWorkbook::sheetNames() const
{
    QStringList names;
    for (const Sheet &sheet : m_sheets)
        names.append(sheet.name);
    return names;
}

void XlsWorkbook::readSheet(int index, SheetTable &table) const
{
    const Sheet &sheet = m_sheets.at(index);
    Records records(m_stream, sheet.offset);
    if (sheet.offset >= m_stream.size() || !records.next() || !isBof(records.type()))
        fail(WorkbookMessages::sheetMissing(sheet.name));

    std::unique_ptr<CodePage> codePage;
    const auto text = [&](Body &body, bool shortCount) {
        if (m_biff == 8)
            return body.unicode(false);
        if (!codePage)
            codePage = std::make_unique<CodePage>(m_codePage);
        return codePage->decode(body.bytes(shortCount ? body.u8() : body.u16()));
    };

    struct Cell {
        int row = 0;
        int column = 0;
        bool date = false; // its format shows a date
    };
    // Row, column and format: BIFF2 gives the number format in the cell's own attributes,
    // later versions a cell format (XF).
    const auto cellOf = [&](Body &body) {
        Cell cell{body.u16(), body.u16(), false};
        if (m_biff == 2) {
            uchar attributes[3];
            body.read(attributes, 3);
            cell.date = isDateFormat(attributes[1] & 0x3F);
        } else {
            const quint16 xf = body.u16();
            cell.date = xf < m_dateCellFormats.size() && m_dateCellFormats[xf];
        }
        return cell;
    };
    const auto putNumber = [&](const Cell &cell, double value) {
        table.add(cell.row, cell.column, cell.date ? SheetDates::fromSerial(value, m_1904) : QVariant(value));
    };
    const quint16 formulaType = m_biff == 2 || m_biff >= 5 ? 0x0006 : m_biff == 4 ? 0x0406 : kFormula;

    QHash<quint32, QString> sharedStrings;
    // A formula's text result comes in the STRING record after it.
    Cell awaitingText;
    bool textAwaited = false; // a STRING record gives the text of the formula cell before it
    int depth = 1;            // an embedded chart's BOF to EOF lies inside the sheet's
    while (records.next()) {
        quint16 type = records.type();
        if (isBof(type)) {
            ++depth;
            continue;
        }
        if (type == kEof) {
            if (--depth == 0)
                return;
            continue;
        }
        if (depth > 1)
            continue;
        if (type == formulaType)
            type = kFormula;
        else if (m_biff == 2 && type <= 0x0007)
            type |= 0x0200;
        else if (type == kInteger || type == kFormula)
            continue; // not in this version
        Body body = records.body();

        switch (type) {
        case kDimensions: {
            // The used range, blank formatted cells included, widens the columns. Past the
            // format's 65536 rows and 256 columns it can only be damage.
            quint32 rows = 0;
            if (m_biff == 8) {
                body.skip(4);
                rows = body.u32();
            } else {
                body.skip(2);
                rows = body.u16();
            }
            body.skip(2);
            const quint16 columns = body.u16();
            if (rows > 65536 || columns > 256)
                damaged();
            if (rows > 0 && columns > 0)
                table.touch(0, columns - 1);
            break;
        }
        case kBlank: {
            const Cell cell = cellOf(body);
            table.touch(cell.row, cell.column);
            break;
        }
        case kMulBlank: {
            const int row = body.u16();
            const int first = body.u16();
            const qsizetype count = (body.leftInRecord() - 2) / 2;
            if (count < 1 || body.leftInRecord() != 2 * count + 2)
                damaged();
            table.touch(row, first);
            table.touch(row, int(first + count - 1));
            break;
        }
        case kInteger: {
            const Cell cell = cellOf(body);
            putNumber(cell, body.u16());
            break;
        }
        case kNumber: {
            const Cell cell = cellOf(body);
            putNumber(cell, body.f64());
            break;
        }
        case kRk: {
            const Cell cell = cellOf(body);
            putNumber(cell, rkValue(body.u32()));
            break;
        }
        case kMulRk: {
            const int row = body.u16();
            const int first = body.u16();
            const qsizetype count = (body.leftInRecord() - 2) / 6;
            if (count < 1 || body.leftInRecord() != 6 * count + 2)
                damaged();
            for (qsizetype i = 0; i < count; ++i) {
                const quint16 xf = body.u16();
                const Cell cell{row, int(first + i), xf < m_dateCellFormats.size() && m_dateCellFormats[xf]};
                putNumber(cell, rkValue(body.u32()));
            }
            break;
        }
        case kLabel:
        case kRString: {
            const Cell cell = cellOf(body);
            table.add(cell.row, cell.column, text(body, m_biff == 2));
            break;
        }
        case kLabelSst: {
            const Cell cell = cellOf(body);
            const quint32 string = body.u32();
            if (m_biff != 8 || string >= m_sharedEnds.size())
                damaged();
            // Made once per sheet and shared by every cell that names it.
            auto found = sharedStrings.constFind(string);
            if (found == sharedStrings.constEnd()) {
                const quint32 start = string ? m_sharedEnds[string - 1] : 0;
                found = sharedStrings.insert(string, m_sharedText.mid(start, m_sharedEnds[string] - start));
            }
            table.add(cell.row, cell.column, *found);
            break;
        }
        case kBoolErr: {
            const Cell cell = cellOf(body);
            const quint8 value = body.u8();
            const bool isError = body.u8() != 0;
            table.add(cell.row, cell.column, isError ? QVariant(errorText(value)) : QVariant(value != 0));
            break;
        }
        case kFormula: {
            const Cell cell = cellOf(body);
            uchar result[8];
            body.read(result, 8);
            textAwaited = false;
            if (result[6] != 0xFF || result[7] != 0xFF) {
                putNumber(cell, doubleAt(result));
            } else if (result[0] == 0) {
                awaitingText = cell;
                textAwaited = true;
            } else if (result[0] == 1) {
                table.add(cell.row, cell.column, result[2] != 0);
            } else if (result[0] == 2) {
                table.add(cell.row, cell.column, errorText(result[2]));
            } else {
                table.touch(cell.row, cell.column); // an empty text
            }
            break;
        }
        case kString:
            if (textAwaited)
                table.add(awaitingText.row, awaitingText.column, text(body, m_biff == 2));
            textAwaited = false;
            break;
        default:
            break;
        }
    }
}

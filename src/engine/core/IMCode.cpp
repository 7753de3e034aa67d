/*
 * Turns GBK text into a pinyin search code and turns Unicode text into GBK. GetIMCode steps
 * through the bytes one character at a time. Single bytes are kept only when alphanumeric or when
 * KeepAll is set. Three symbol rows get their own handling, and every other double-byte character
 * is looked up in PinyinTable. ToCodePage936 passes the text's UTF-32 form through iconv to GBK,
 * putting "?" in place of each character that GBK cannot hold.
 */
#include "engine/core/IMCode.h"

#include "engine/core/Iconv.h"
#include "engine/core/PinyinTable.h"

#include <QList>
#include <QSysInfo>

#include <array>
#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace {

// ASCII only and independent of locale, so bytes of 0x80 and above are never alphanumeric.
bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Changes only a to z, so other bytes pass through unchanged.
char upperAscii(unsigned char c)
{
    return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

void appendUpper(QByteArray &out, std::string_view text)
{
    for (const char c : text)
        out += upperAscii(static_cast<unsigned char>(c));
}

// Row 0xA2: enumerations (small and capital Roman numerals, numbers with a full stop, in
// parentheses, in circles, parenthesised ideographs) reduced to their numbers.
QByteArray numberedSymbol(unsigned trail)
{
    struct Run {
        unsigned first;
        unsigned last;
    };
    static constexpr Run runs[] = {
        {0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8}, {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC},
    };
    for (const Run &run : runs) {
        if (trail >= run.first && trail <= run.last)
            return QByteArray::number(trail - run.first + 1);
    }
    // Trails that fall between the runs add nothing, but they are not marked unknown either.
    return {};
}

// Row 0xA6: Greek capitals at 0xA1..0xB8 and small letters at 0xC1..0xD8, in alphabetical order.
constexpr std::array<std::string_view, 24> greek = {
    "a", "b", "g", "d", "e", "z", "e", "th", "i",  "k",  "l",  "m",
    "n", "x", "o", "p", "r", "s", "t", "u",  "ph", "kh", "ps", "o",
};

// 0 for bytes outside the table as well, so that a stray 0xFF byte cannot read past it.
int syllableOf(unsigned lead, unsigned trail)
{
    // Offsets into the table's grid. Anything outside it, including a lead byte below firstLead,
    // gives 0.
    const int row = static_cast<int>(lead) - PinyinTable::firstLead;
    const int column = static_cast<int>(trail) - PinyinTable::firstTrail;
    if (row < 0 || row >= PinyinTable::leadCount || column < 0 || column >= PinyinTable::trailCount)
        return 0;
    // The grid is stored row by row, with trailCount entries per lead byte.
    return PinyinTable::syllableIndex[row * PinyinTable::trailCount + column];
}

} // namespace

QString GetIMCode(const QByteArray &text, int flags, int maxLength)
{
    // Zero or negative maxLength also gives an empty code.
    if (flags < 0 || maxLength <= 0)
        return {};
    const bool wholeSyllables = flags & IMCodeFlags::WholeSyllables;
    const bool markUnknown = flags & IMCodeFlags::MarkUnknown;
    const bool keepAll = flags & IMCodeFlags::KeepAll;

    QByteArray code;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        // A lead byte at the very end gets trail 0, so it is handled as a single byte.
        const unsigned char trail = i + 1 < size ? bytes[i + 1] : 0;
        // A double-byte character needs a lead of at least 0x81 and a trail of at least 0x40.
        // Anything else is taken one byte at a time.
        if (lead < 0x81 || trail < 0x40) {
            if (keepAll || isAsciiAlnum(lead))
                code += upperAscii(lead);
            ++i;
            continue;
        }
        // Both bytes are consumed, even when the character turns out to have no code.
        i += 2;
        bool unknown = false;
        if (lead == 0xA2) {
            if (trail >= 0xA1 && trail <= 0xFE)
                code += numberedSymbol(trail);
            else
                unknown = true;
        } else if (lead == 0xA3) {
            // Full-width ASCII; the letter keeps its case.
            const auto c = static_cast<unsigned char>(trail - 0x80);
            // Subtracting 0x80 from the trail gives the ASCII byte, for example 0xC1 becomes 0x41
            // 'A'.
            if (keepAll || isAsciiAlnum(c))
                code += static_cast<char>(c);
        } else if (lead == 0xA6) {
            // For example, trail 0xA3 gives greek[2], "g", which is appended as "G". Small and
            // capital letters share the same entries.
            if (trail >= 0xA1 && trail <= 0xB8)
                appendUpper(code, greek[trail - 0xA1]);
            else if (trail >= 0xC1 && trail <= 0xD8)
                appendUpper(code, greek[trail - 0xC1]);
            else
                unknown = true;
        } else if (const int syllable = syllableOf(lead, trail); syllable == 0) {
            // Index 0 means the table has no syllable for this character.
            unknown = true;
        } else {
            const std::string_view name = PinyinTable::syllables[syllable];
            // Without WholeSyllables only the syllable's first letter is kept.
            appendUpper(code, wholeSyllables ? name : name.substr(0, 1));
        }
        if (unknown && markUnknown)
            code += '?';
    }
    // Cut after the whole code is built, so maxLength counts code bytes, not source characters.
    return QString::fromLatin1(code.left(maxLength));
}

QByteArray ToCodePage936(const QString &text)
{
    // Empty text returns before iconv is opened, so it can never throw.
    const QList<uint> ucs4 = text.toUcs4();
    if (ucs4.isEmpty())
        return {};
    // The iconv source is UTF-32 in the machine's byte order, which is how toUcs4 stores the
    // values in memory.
    const char *from = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-32LE" : "UTF-32BE";
    Iconv converter("GBK", from);
    if (!converter.isOpen())
        throw std::runtime_error("iconv cannot convert to GBK");

    QByteArray out;
    // Output is collected 256 bytes at a time. The buffer is reset before each call.
    char buffer[256];
    auto *in = reinterpret_cast<char *>(const_cast<uint *>(ucs4.constData()));
    size_t inLeft = static_cast<size_t>(ucs4.size()) * sizeof(uint);
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = converter.convert(&in, &inLeft, &outPtr, &outLeft);
        // Whatever iconv wrote before stopping is kept, even when the call fails.
        out.append(buffer, outPtr - buffer);
        // E2BIG only means the buffer filled up. The loop continues with a fresh buffer and the
        // same position in the input.
        if (result != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EILSEQ: the character has no GBK form; like the system's own conversion, write "?".
        out += '?';
        in += sizeof(uint);
        // One UTF-32 unit is skipped, so the conversion resumes at the next character.
        inLeft -= sizeof(uint);
    }
    return out;
}

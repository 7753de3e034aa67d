/*
 * Rewrites, in place, the four-digit hex destinations in a PDF's uncompressed ToUnicode maps whose
 * code is a key of ChineseFont::radicalIdeographs, putting that key's value there instead. repair
 * collects the object numbers that fonts name after /ToUnicode and finds each object's unfiltered
 * stream between "stream" and "endstream". It hands that byte span to repairMap, which walks it
 * line by line and tracks whether it is inside a bfrange or bfchar section. Each replacement
 * writes exactly four bytes over four bytes, so stream lengths, cross-reference offsets and the
 * spans already found for later maps stay valid.
 */
#include "engine/printing/PdfToUnicode.h"

#include "engine/core/ChineseFont.h"

#include <QList>
#include <QSet>

namespace PdfToUnicode {

namespace {

// A <hex> string on a map line, kept as a span of the PDF rather than a copy so repairMap can
// overwrite its digits in place; length counts only the digits between the angle brackets.
struct HexToken {
    qsizetype digits = 0; // offset of the first digit in the file
    qsizetype length = 0;
};

// The PDF white-space characters that may separate /ToUnicode from the object number that follows
// it.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// Reads the token's digits as one hexadecimal number without copying them; an empty or malformed
// token reads as 0, which is toUInt's result on failure.
uint hexValue(const QByteArray &pdf, const HexToken &token)
{
    return QByteArray::fromRawData(pdf.constData() + token.digits, token.length).toUInt(nullptr, 16);
}

// The objects that fonts name as their ToUnicode map ("/ToUnicode 12 0 R").
QSet<int> toUnicodeObjects(const QByteArray &pdf)
{
    static const QByteArray key = "/ToUnicode";
    QSet<int> objects;
    // Each search restarts after the previous key, so every occurrence is seen once; the set drops
    // duplicates when several fonts share one map.
    for (qsizetype at = pdf.indexOf(key); at >= 0; at = pdf.indexOf(key, at + key.size())) {
        qsizetype p = at + key.size();
        while (p < pdf.size() && isSpace(pdf[p]))
            ++p;
        const qsizetype digits = p;
        while (p < pdf.size() && pdf[p] >= '0' && pdf[p] <= '9')
            ++p;
        bool ok = false;
        const int object = pdf.mid(digits, p - digits).toInt(&ok);
        // Only a reference of generation 0, written with single spaces, is taken: "/ToUnicode 12 0
        // R" gives 12. An empty digit run fails toInt and is skipped.
        if (ok && pdf.mid(p).startsWith(" 0 R"))
            objects.insert(object);
    }
    return objects;
}

// Where the data of an object's stream lies, [first, last); {-1, -1} when the object has no
// stream that is stored as plain text.
std::pair<qsizetype, qsizetype> plainStream(const QByteArray &pdf, int object)
{
    const QByteArray header = QByteArray::number(object) + " 0 obj";
    for (qsizetype at = pdf.indexOf(header); at >= 0; at = pdf.indexOf(header, at + 1)) {
        // A header counts only at the start of the file or of a line, so searching for "12 0 obj"
        // does not stop inside "112 0 obj".
        if (at > 0 && pdf[at - 1] != '\n' && pdf[at - 1] != '\r')
            continue;
        const qsizetype dictionary = pdf.indexOf("<<", at + header.size());
        const qsizetype keyword = pdf.indexOf("stream", at + header.size());
        const qsizetype objectEnd = pdf.indexOf("endobj", at + header.size());
        // The stream keyword must come after the dictionary opens and before the object's endobj;
        // otherwise the object has no stream of its own and the search ends with no span.
        if (dictionary < 0 || keyword < dictionary || (objectEnd >= 0 && keyword > objectEnd))
            return {-1, -1};
        // Any /Filter in the dictionary means encoded data, whose bytes cannot be edited as map
        // text.
        if (pdf.mid(dictionary, keyword - dictionary).contains("/Filter"))
            return {-1, -1};
        // The data starts after the 6 bytes of "stream" and the line end that follows it, CR LF or
        // LF alone.
        qsizetype first = keyword + 6;
        if (first < pdf.size() && pdf[first] == '\r')
            ++first;
        if (first < pdf.size() && pdf[first] == '\n')
            ++first;
        // last is the offset of "endstream", so a line break just before it falls inside the span;
        // repairMap only edits hex tokens, so it does no harm.
        const qsizetype last = pdf.indexOf("endstream", first);
        if (last < 0)
            return {-1, -1};
        return {first, last};
    }
    return {-1, -1};
}

// Rewrites the destinations of one map's bfrange and bfchar entries.
int repairMap(QByteArray &pdf, qsizetype first, qsizetype last, const QHash<char16_t, char16_t> &ideographs)
{
    enum class Section { None, Range, Char };
    Section section = Section::None;
    int changed = 0;
    // Each pass takes one line, ending at '\n' or at last; the tokens are its <hex> strings, and
    // array records a '[' anywhere on the line.
    for (qsizetype line = first; line < last;) {
        qsizetype lineEnd = pdf.indexOf('\n', line);
        if (lineEnd < 0 || lineEnd > last)
            lineEnd = last;
        const QByteArray text = pdf.mid(line, lineEnd - line).trimmed();
        QList<HexToken> tokens;
        bool array = false;
        for (qsizetype p = line; p < lineEnd; ++p) {
            if (pdf[p] == '[')
                array = true;
            if (pdf[p] != '<')
                continue;
            // A '<' without a '>' before the line's end stops the scan of that line; tokens found
            // before it are kept.
            const qsizetype close = pdf.indexOf('>', p);
            if (close < 0 || close > lineEnd)
                break;
            tokens << HexToken{p + 1, close - p - 1};
            p = close;
        }
        QList<HexToken> destinations;
        // Section markers only change state; the entries between them are recognised by token
        // count within the current section.
        if (text.endsWith("beginbfrange"))
            section = Section::Range;
        else if (text.endsWith("beginbfchar"))
            section = Section::Char;
        else if (text.endsWith("endbfrange") || text.endsWith("endbfchar"))
            section = Section::None;
        else if (section == Section::Range && array && tokens.size() > 2)
            destinations = tokens.mid(2);
        // "<first> <last> <code>" counts the code up over the glyphs: one glyph alone can change,
        // a run cannot at equal length.
        else if (section == Section::Range && tokens.size() == 3 &&
                 hexValue(pdf, tokens[0]) == hexValue(pdf, tokens[1]))
            destinations = tokens.mid(2);
        else if (section == Section::Char && tokens.size() == 2)
            destinations = tokens.mid(1);
        // An array entry "<first> <last> [<d1> <d2> ...]" lists one destination per glyph, so each
        // one can be rewritten alone; a bfchar entry "<glyph> <code>" has its destination second.
        for (const HexToken &token : destinations) {
            // Only four-digit destinations (one UTF-16 unit) are looked up; longer ones, such as
            // several characters or a surrogate pair, are left alone.
            if (token.length != 4)
                continue;
            const auto it = ideographs.constFind(char16_t(hexValue(pdf, token)));
            if (it == ideographs.constEnd())
                continue;
            // Padded to four upper-case digits so the file keeps its length: a value of 0x4E2D
            // gives "4E2D", and a smaller one such as 0x41 would give "0041".
            const QByteArray code = QByteArray::number(uint(*it), 16).toUpper().rightJustified(4, '0');
            pdf.replace(token.digits, 4, code);
            ++changed;
        }
        // Moves past the '\n'; since a replacement never changes the byte count, lineEnd and last
        // still point at the same text after an edit.
        line = lineEnd + 1;
    }
    return changed;
}

} // namespace

int repair(QByteArray &pdf)
{
    const QHash<char16_t, char16_t> &ideographs = ChineseFont::radicalIdeographs();
    // With no pairs to map there is nothing to rewrite, and the PDF is not scanned at all.
    if (ideographs.isEmpty())
        return 0;
    int changed = 0;
    for (const int object : toUnicodeObjects(pdf)) {
        // Spans found here stay correct after earlier maps were edited, because every edit keeps
        // the file's length.
        const auto [first, last] = plainStream(pdf, object);
        if (first >= 0)
            changed += repairMap(pdf, first, last, ideographs);
    }
    return changed;
}

} // namespace PdfToUnicode

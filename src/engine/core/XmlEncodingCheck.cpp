#include "engine/core/XmlEncodingCheck.h"

#include <QStringConverter>
#include <QSysInfo>

namespace {

constexpr char kOpening[] = "<?xml";
constexpr int kOpeningLength = 5;
constexpr char kEncoding[] = "encoding";
constexpr int kEncodingLength = 8;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isNameCharacter(char16_t c)
{
    return isLetter(c) || isDigit(c) || c == u'.' || c == u'_' || c == u'-' || c == u':';
}

} // namespace

XmlEncodingCheck::Units XmlEncodingCheck::detect(QByteArrayView head)
{
    // The reader's own test on the bytes it makes its decoder from.
    const auto found = QStringConverter::encodingForData(head, u'<');
    const auto *b = reinterpret_cast<const unsigned char *>(head.data());
    if (!found) {
        m_units = Units::Bytes; // read as UTF-8
        return m_units;
    }
    switch (*found) {
    case QStringConverter::Utf8:
        m_units = Units::Bytes;
        m_mark = true;
        m_skip = 3;
        break;
    case QStringConverter::Utf16LE:
        m_units = Units::Utf16Le;
        m_mark = b[0] == 0xFF && b[1] == 0xFE;
        m_skip = m_mark ? 1 : 0;
        break;
    case QStringConverter::Utf16BE:
        m_units = Units::Utf16Be;
        m_mark = b[0] == 0xFE && b[1] == 0xFF;
        m_skip = m_mark ? 1 : 0;
        break;
    default: // UTF-32, by its mark or its zero bytes
        m_units = Units::Refused;
        refuse();
        break;
    }
    return m_units;
}

XmlEncodingCheck::Verdict XmlEncodingCheck::take(char16_t c)
{
    if (m_skip > 0) {
        --m_skip;
        return m_verdict;
    }
    if (++m_taken > kMaxDeclaration)
        return refuse();
    switch (m_state) {
    case State::Opening:
        if (c != char16_t(kOpening[m_matched]))
            return m_verdict = Verdict::Accepted; // no declaration: the bytes decide
        if (++m_matched == kOpeningLength)
            m_state = State::Opened;
        return m_verdict;
    case State::Opened:
        // "<?xml-stylesheet" and the like are instructions: the reader takes no encoding from them.
        if (!isBlank(c))
            return m_verdict = Verdict::Accepted;
        m_state = State::Between;
        return m_verdict;
    case State::Between:
        if (isBlank(c))
            return m_verdict;
        if (c == u'?') {
            m_state = State::Closing;
            return m_verdict;
        }
        if (!isNameCharacter(c))
            return refuse();
        m_state = State::Name;
        m_matched = 0;
        m_nameIsEncoding = true;
        [[fallthrough]];
    case State::Name:
        if (isNameCharacter(c)) {
            m_nameIsEncoding = m_nameIsEncoding && m_matched < kEncodingLength && c == char16_t(kEncoding[m_matched]);
            ++m_matched;
            return m_verdict;
        }
        m_nameIsEncoding = m_nameIsEncoding && m_matched == kEncodingLength;
        m_state = State::AfterName;
        [[fallthrough]];
    case State::AfterName:
        if (isBlank(c))
            return m_verdict;
        if (c != u'=')
            return refuse();
        m_state = State::BeforeValue;
        return m_verdict;
    case State::BeforeValue:
        if (isBlank(c))
            return m_verdict;
        if (c != u'"' && c != u'\'')
            return refuse();
        m_quote = c;
        m_nameLength = 0;
        m_state = State::Value;
        return m_verdict;
    case State::Value:
        if (c == m_quote) {
            // Each one counts: the reader takes them all in turn.
            if (m_nameIsEncoding && !agrees())
                return refuse();
            m_state = State::Between;
            return m_verdict;
        }
        if (m_nameIsEncoding) {
            // A plain name only: the reader would resolve a reference in it first.
            const bool allowed =
                isLetter(c) || (m_nameLength > 0 && (isDigit(c) || c == u'.' || c == u'_' || c == u'-'));
            if (!allowed || m_nameLength == kMaxName)
                return refuse();
            m_name[m_nameLength++] = char(c);
        }
        return m_verdict;
    case State::Closing:
        return m_verdict = c == u'>' ? Verdict::Accepted : Verdict::Refused;
    }
    return m_verdict;
}

bool XmlEncodingCheck::agrees()
{
    m_name[m_nameLength] = 0;
    // Resolved as the reader resolves it; a name Qt does not know would go to ICU.
    const auto declared = QStringConverter::encodingForName(m_name);
    if (!declared)
        return false;
    switch (*declared) {
    case QStringConverter::Utf8:
        return m_units == Units::Bytes;
    case QStringConverter::Utf16LE:
        return m_units == Units::Utf16Le;
    case QStringConverter::Utf16BE:
        return m_units == Units::Utf16Be;
    case QStringConverter::Utf16:
        // Qt's UTF-16 decoder follows the mark; without one it takes the machine's order.
        if (m_mark)
            return m_units == Units::Utf16Le || m_units == Units::Utf16Be;
        return m_units == (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? Units::Utf16Le : Units::Utf16Be);
    default:
        return false;
    }
}

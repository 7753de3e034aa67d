/*
 * Checks an XML document's start tags against attribute and namespace limits as its bytes arrive.
 * scan() holds back the first four bytes until XmlEncodingCheck can say how they make characters,
 * then scans those four and the rest. scanUnits() turns bytes into characters: UTF-8 a byte at a
 * time, UTF-16 in pairs. Each character goes to settle() until the encoding check accepts, and to
 * step(), a state machine over markup. step() calls startTag(), attribute() and closeElement(),
 * which keep the current tag's attribute count and a stack of the declarations each open element
 * made.
 */
#include "engine/core/XmlStartTagLimits.h"

#include <cstring>

namespace {

constexpr char kXmlns[] = "xmlns";
constexpr int kXmlnsLength = 5;
// A flagged name longer than this is "xmlns:" plus a prefix: "xmlns:a" (7) declares, "xmlns:" (6)
// alone does not.
constexpr int kDeclarationPrefix = kXmlnsLength + 1; // "xmlns:" matched
constexpr char kCData[] = "[CDATA[";
constexpr int kCDataLength = 7;

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

} // namespace

XmlStartTagLimits::XmlStartTagLimits(int maxAttributes, int maxNamespacesInScope)
    : m_maxAttributes(maxAttributes), m_maxNamespaces(maxNamespacesInScope)
{
}

// Inlined into the loops of scan(), which feed it every character of the markup. A character
// that ends one mode and belongs to the next is dispatched again.
[[gnu::always_inline]] inline void XmlStartTagLimits::step(char16_t c)
{
    // Only a `continue` loops: it hands the same character to the mode just chosen.
    for (;;) {
        switch (m_mode) {
        case Mode::Text:
            if (c == u'<')
                m_mode = Mode::Open;
            return;
        case Mode::Open:
            if (c == u'!') {
                m_mode = Mode::Bang;
                m_bangSeen = 0;
            } else if (c == u'?') {
                // A processing instruction is passed over up to "?>".
                skipTo(u'?', 1);
            } else if (c == u'/') {
                m_mode = Mode::EndTag;
            } else {
                // The character after "<" is the element name's first, so it is not dispatched
                // again.
                startTag();
            }
            return;
        case Mode::Bang:
            // "<!--" opens a comment, "<![CDATA[" a section; anything else is a declaration.
            if (m_bangSeen == 0 && c == u'-') {
                // -1 means one "-" was seen after "<!".
                m_bangSeen = -1;
                return;
            }
            if (m_bangSeen == -1) {
                if (c == u'-') {
                    skipTo(u'-', 2);
                    return;
                }
                // "<!-" followed by anything but "-" is scanned as a declaration, starting with
                // this character.
                m_mode = Mode::Declaration;
                m_declarationSeen = true;
                m_brackets = 0;
                m_quote = 0;
                continue;
            }
            // m_bangSeen counts the characters of "[CDATA[" matched so far: after "<![CD" it is 3.
            if (m_bangSeen < kCDataLength && c == char16_t(kCData[m_bangSeen])) {
                if (++m_bangSeen == kCDataLength)
                    skipTo(u']', 2);
                return;
            }
            m_mode = Mode::Declaration;
            m_declarationSeen = true;
            // If "[" was matched, its bracket already counts: "<![INCLUDE" starts with one bracket
            // open.
            m_brackets = m_bangSeen > 0 ? 1 : 0; // "<![" opened one
            m_quote = 0;
            continue;
        case Mode::Skipped:
            // ">" ends the part only after at least `run` closers in a row: "-->" and "--->" end a
            // comment, "->" does not. Any other character resets the run.
            if (c == u'>' && m_run >= m_closerRun)
                m_mode = Mode::Text;
            else
                m_run = c == m_closer ? m_run + 1 : 0;
            return;
        case Mode::Declaration:
            if (m_quote != 0) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == u'"' || c == u'\'') {
                m_quote = c;
            } else if (c == u'[') {
                ++m_brackets;
            } else if (c == u']') {
                --m_brackets;
            } else if (c == u'>' && m_brackets <= 0) {
                m_mode = Mode::Text;
            }
            return;
        case Mode::EndTag:
            if (c == u'>') {
                // An end tag takes the innermost element's declarations out of scope.
                closeElement();
                m_mode = Mode::Text;
            }
            return;
        case Mode::Name:
            // A character that ends the name is handed back to StartTag.
            if (isBlank(c) || c == u'=' || c == u'>' || c == u'/' || c == u'"' || c == u'\'') {
                m_mode = Mode::StartTag;
                continue;
            }
            // Only the first six characters can clear the flag; any after "xmlns:" leave it as it
            // is.
            if (m_nameLength < kXmlnsLength)
                m_nameIsXmlns = m_nameIsXmlns && c == char16_t(kXmlns[m_nameLength]);
            else if (m_nameLength == kXmlnsLength)
                m_nameIsXmlns = m_nameIsXmlns && c == u':';
            ++m_nameLength;
            return;
        case Mode::StartTag:
            if (c == u'>') {
                // A "/" just before ">" closes the element this tag opened.
                if (m_slash)
                    closeElement();
                m_mode = Mode::Text;
                return;
            }
            m_slash = c == u'/';
            if (isBlank(c) || m_slash)
                return;
            if (c == u'=') {
                // Each "=" counts one attribute, for the name scanned before it.
                attribute();
            } else if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_mode = Mode::Quoted;
            } else {
                // A new name starts; this character is its first and is handed to Name.
                m_mode = Mode::Name;
                m_elementName = false;
                m_nameLength = 0;
                m_nameIsXmlns = true;
                continue;
            }
            return;
        case Mode::Quoted:
            if (c == m_quote)
                m_mode = Mode::StartTag;
            return;
        }
    }
}

XmlStartTagLimits::Fault XmlStartTagLimits::scan(QByteArrayView bytes)
{
    // The first fault stays: later bytes are not scanned.
    if (m_fault != Fault::None)
        return m_fault;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = data + bytes.size();
    // The four bytes may come in several pieces; they are kept until all four are there.
    if (m_headCount < 4) {
        while (m_headCount < 4 && data < end)
            m_head[m_headCount++] = char(*data++);
        // Still fewer than four: nothing is scanned yet.
        if (m_headCount < 4)
            return m_fault;
        m_units = m_encoding.detect(QByteArrayView(m_head, 4));
        if (m_units == XmlEncodingCheck::Units::Refused) {
            m_fault = Fault::UnsupportedEncoding;
            return m_fault;
        }
        const auto *head = reinterpret_cast<const unsigned char *>(m_head);
        // The head bytes are scanned as markup too; `data` already points past those this piece
        // gave.
        scanUnits(head, head + 4);
    }
    scanUnits(data, end);
    return m_fault;
}

void XmlStartTagLimits::settle(char16_t c)
{
    switch (m_encoding.take(c)) {
    case XmlEncodingCheck::Verdict::Pending:
        break;
    case XmlEncodingCheck::Verdict::Accepted:
        // After acceptance, settle() is no longer called.
        m_settled = true;
        break;
    case XmlEncodingCheck::Verdict::Refused:
        m_fault = Fault::UnsupportedEncoding;
        break;
    }
}

void XmlStartTagLimits::scanUnits(const unsigned char *p, const unsigned char *const end)
{
    if (m_units == XmlEncodingCheck::Units::Bytes) {
        for (; p < end && !m_settled && m_fault == Fault::None; ++p) {
            // Until the encoding settles, each byte first goes to the check; a byte it refuses is
            // not stepped.
            settle(*p);
            if (m_fault == Fault::None)
                step(*p);
        }
        // Text and quoted values hold no markup: passed over to their end at once.
        while (p < end && m_fault == Fault::None) {
            // Text and quoted values jump to their next "<" or quote. With none left in the piece,
            // the mode stays for the next piece.
            if (m_mode == Mode::Text || m_mode == Mode::Quoted) {
                const int stop = m_mode == Mode::Text ? '<' : int(m_quote);
                const auto *found = static_cast<const unsigned char *>(std::memchr(p, stop, std::size_t(end - p)));
                if (!found)
                    break;
                p = found;
            }
            step(*p++);
        }
        return;
    }
    const bool little = m_units == XmlEncodingCheck::Units::Utf16Le;
    for (; p < end && m_fault == Fault::None; ++p) {
        // An odd byte left at the end of a piece waits in m_pending for the next one.
        m_pending[m_pendingCount++] = *p;
        if (m_pendingCount < 2)
            continue;
        m_pendingCount = 0;
        const unsigned char a = m_pending[0];
        const unsigned char b = m_pending[1];
        // Bytes 3C 00 make "<" in little-endian order; 00 3C make it in big-endian.
        const char16_t c = little ? char16_t(a | b << 8) : char16_t(a << 8 | b);
        if (!m_settled)
            settle(c);
        if (m_fault == Fault::None)
            step(c);
    }
}

void XmlStartTagLimits::skipTo(char16_t closer, int run)
{
    m_mode = Mode::Skipped;
    m_closer = closer;
    m_closerRun = run;
    m_run = 0;
}

void XmlStartTagLimits::startTag()
{
    // Every start tag pushes an entry, even one that later closes itself; closeElement() pops it.
    m_attributes = 0;
    m_open.push_back(0);
    m_mode = Mode::Name;
    m_elementName = true;
    // Counts the character that started the tag; the element's own name is never a declaration.
    m_nameLength = 1;
    m_nameIsXmlns = false;
    m_slash = false;
}

void XmlStartTagLimits::attribute()
{
    // "xmlns" declares the default namespace, "xmlns:p" a prefix; "xmlnsfoo" is a plain name.
    const bool declaration =
        !m_elementName && m_nameIsXmlns && (m_nameLength == kXmlnsLength || m_nameLength > kDeclarationPrefix);
    m_elementName = false;
    m_nameIsXmlns = false;
    if (++m_attributes > m_maxAttributes) {
        m_fault = Fault::TooManyAttributes;
        return;
    }
    if (declaration) {
        // The declaration is charged to the innermost open element, so it leaves scope when that
        // element closes.
        ++m_open.back();
        if (++m_namespaces > m_maxNamespaces)
            m_fault = Fault::TooManyNamespaces;
    }
}

void XmlStartTagLimits::closeElement()
{
    // An end tag with no open element changes nothing.
    if (m_open.empty())
        return;
    m_namespaces -= m_open.back();
    m_open.pop_back();
}

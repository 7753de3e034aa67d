#pragma once

#include "engine/core/XmlEncodingCheck.h"

#include <QByteArrayView>

#include <cstdint>
#include <vector>

// Holds the start tags of an XML document to a number of attributes and of namespace
// declarations in scope, looking at its bytes before an XML reader parses them.
//
// Qt's reader compares each attribute of a start tag with every earlier one of that tag, and
// looks each prefix up through every namespace declaration in scope: a start tag of a hundred
// thousand attributes, or a root that declares sixty thousand prefixes, costs minutes in a file
// of a few hundred kilobytes. No file the program reads comes near the limits, so one that does
// is refused before the reader sees it.
//
// The bytes are fed in order, in pieces of any size (a part inflated a chunk at a time). The
// scan knows markup, not well-formedness: comments, CDATA sections, processing instructions,
// declarations and quoted values are passed over, so a "=" or ">" inside them counts for
// nothing; what is malformed is left for the reader to refuse. The scan sees the characters the
// reader will decode only in UTF-8 (a byte at a time: every character of markup is the byte it
// is in ASCII) and UTF-16 (a code unit at a time), so XmlEncodingCheck reads the byte-order
// mark and the declaration as the reader does, and a document in any other encoding, or whose
// declaration names another than its bytes are read in, is refused.
class XmlStartTagLimits {
public:
    enum class Fault { None, TooManyAttributes, TooManyNamespaces, UnsupportedEncoding };

    XmlStartTagLimits(int maxAttributes, int maxNamespacesInScope);

    // Scans the next bytes; the first fault found stays, and later bytes are not scanned.
    Fault scan(QByteArrayView bytes);
    Fault fault() const { return m_fault; }

    // Whether the encoding is settled: the declaration, if there is one, has been scanned whole.
    // Qt's reader decodes anew, by the declaration, only the bytes it was last given, so it must
    // be given none of a document before then (a UTF-16 declaration split between two pieces
    // would have it read the rest a byte out of step).
    bool encodingSettled() const { return m_settled; }

    // Whether a declaration ("<!" that opens neither a comment nor a CDATA section: a DOCTYPE)
    // has been scanned. Qt's reader parses a DOCTYPE's internal subset whole before it reports
    // it, comparing each attribute list declared with every earlier one, so a caller that takes
    // no DOCTYPE refuses the document here, before the reader is given these bytes.
    bool declarationSeen() const { return m_declarationSeen; }

private:
    enum class Mode {
        Text,
        Open,        // after "<"
        Bang,        // after "<!": a comment, a CDATA section or a declaration
        Skipped,     // a comment, CDATA section or instruction: up to its closer run and ">"
        Declaration, // up to ">" outside quotes and brackets
        EndTag,      // up to ">"
        StartTag,    // between names and values
        Name,        // in an attribute's (or the element's) name
        Quoted,      // in an attribute's value
    };

    void step(char16_t c);
    void scanUnits(const unsigned char *p, const unsigned char *end);
    void settle(char16_t c);
    // Passes over everything up to `run` closers in a row and ">": "-->", "]]>", "?>".
    void skipTo(char16_t closer, int run);
    void startTag();
    void attribute();
    void closeElement();

    int m_maxAttributes;
    int m_maxNamespaces;
    Fault m_fault = Fault::None;

    // How the bytes make characters: decided by the first four, as the reader decides.
    XmlEncodingCheck m_encoding;
    XmlEncodingCheck::Units m_units = XmlEncodingCheck::Units::Refused;
    bool m_settled = false;
    bool m_declarationSeen = false;
    char m_head[4] = {};
    int m_headCount = 0;
    unsigned char m_pending[2] = {}; // of a UTF-16 code unit
    int m_pendingCount = 0;

    Mode m_mode = Mode::Text;
    char16_t m_quote = 0;
    char16_t m_closer = 0; // of the part skipped
    int m_closerRun = 0;
    int m_run = 0;        // closers just seen
    int m_bangSeen = 0;   // characters of "--" or "[CDATA[" matched after "<!"
    int m_brackets = 0;   // a declaration's internal subset
    bool m_slash = false; // a start tag's last character was "/"
    bool m_elementName = false;
    int m_nameLength = 0;
    bool m_nameIsXmlns = false; // the name so far is "xmlns" or starts "xmlns:"
    int m_attributes = 0;       // of the start tag being scanned
    int m_namespaces = 0;       // declarations in scope
    // Declarations made by each open element, innermost last.
    std::vector<std::uint16_t> m_open;
};

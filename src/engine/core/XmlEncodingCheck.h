#pragma once

#include <QByteArrayView>

// Decides, before an XML reader parses a document, whether it is in an encoding whose markup
// a scan of its bytes sees as the reader will.
//
// Qt's reader picks its decoder from the first four bytes (a byte-order mark, else the zero
// bytes around a first "<", else UTF-8), then takes whatever encoding the XML declaration
// names, any code page ICU has, mark or no mark. In EBCDIC or UTF-7 "<", "=" and quotes are
// other bytes; in ISO-2022-JP or UTF-32 a character's bytes can hold a quote; behind a
// declaration that contradicts its mark the reader decodes something else again. So only
// UTF-8 and UTF-16 are accepted, the form the reader picks from the bytes, and a declared
// encoding must be that same form as the reader resolves its name.
//
// The code units are given in order from the first; the declaration is read as the reader
// reads it and must end within kMaxDeclaration of them.
class XmlEncodingCheck {
public:
    enum class Units { Refused, Bytes, Utf16Le, Utf16Be };
    enum class Verdict { Pending, Accepted, Refused };

    static constexpr int kMaxDeclaration = 1024;

    // How the reader makes characters of a document beginning with these four bytes.
    Units detect(QByteArrayView head);
    // The next code unit (from the first, mark included) while the verdict is pending.
    Verdict take(char16_t c);

private:
    enum class State {
        Opening,     // matching "<?xml"
        Opened,      // a blank must follow
        Between,     // between pseudo-attributes
        Name,        // in a pseudo-attribute's name
        AfterName,   // up to "="
        BeforeValue, // up to the quote
        Value,       // up to the closing quote
        Closing,     // after "?"
    };

    Verdict refuse() { return m_verdict = Verdict::Refused; }
    bool agrees();

    Units m_units = Units::Refused;
    bool m_mark = false;
    int m_skip = 0; // code units of the mark still to pass over
    int m_taken = 0;
    Verdict m_verdict = Verdict::Pending;
    State m_state = State::Opening;
    int m_matched = 0; // of "<?xml", then of the pseudo-attribute's name
    bool m_nameIsEncoding = false;
    char16_t m_quote = 0;
    // The encoding's name as declared; one longer than any the reader knows is refused.
    static constexpr int kMaxName = 32;
    char m_name[kMaxName + 1] = {};
    int m_nameLength = 0;
};

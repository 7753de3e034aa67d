#pragma once

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// XML documents in the encodings Qt's reader decodes, for the tests of what is read and what is
// refused before the reader: each form writes a whole document from a body written without a
// declaration, adding the declaration it is about.
namespace XmlEncodings {

struct Form {
    const char *name;
    std::function<QByteArray(const QString &body)> write;
};

inline void PrintTo(const Form &form, std::ostream *os)
{
    *os << form.name;
}

inline QByteArray declaration(const char *encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>";
}

// What a code page cannot hold (Chinese in EBCDIC) becomes its substitute.
inline QByteArray encoded(const char *encoding, const QString &text, bool mark = false)
{
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder(text);
}

// The declaration in ASCII, the body in the encoding it names (as the files built to pass a scan
// of the bytes are).
inline Form asciiDeclared(const char *name, const char *encoding)
{
    return {name, [encoding](const QString &body) { return declaration(encoding) + encoded(encoding, body); }};
}

// The whole document in `encoding`, declaring `declared`.
inline Form wholeIn(const char *name, const char *encoding, const char *declared, bool mark = false)
{
    return {name, [=](const QString &body) {
                const QString xml = (declared ? QString::fromLatin1(declaration(declared)) : QString()) + body;
                return encoded(encoding, xml, mark);
            }};
}

inline const char *machineUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";
}

inline const char *otherUtf16()
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16BE" : "UTF-16LE";
}

// Refused: other encodings, whatever they keep of ASCII, and declarations that disagree with
// the mark or the bytes.
inline std::vector<Form> refused()
{
    return {
        asciiDeclared("Ibm037", "IBM037"),
        asciiDeclared("Ibm500", "IBM500"),
        asciiDeclared("Ibm1047", "IBM1047"),
        wholeIn("Utf7", "UTF-7", "UTF-7"),
        wholeIn("Iso2022Jp", "ISO-2022-JP", "ISO-2022-JP"),
        asciiDeclared("HzGb2312", "HZ-GB-2312"), // ICU's encoder begins with "~}"
        wholeIn("Scsu", "SCSU", "SCSU"),
        asciiDeclared("Bocu1", "BOCU-1"),
        asciiDeclared("Gb18030", "GB18030"),
        wholeIn("Utf32LeMarked", "UTF-32LE", "UTF-32", true),
        wholeIn("Utf32BeMarked", "UTF-32BE", "UTF-32", true),
        wholeIn("Utf32LeUnmarked", "UTF-32LE", "UTF-32LE"),
        wholeIn("Utf32BeUnmarked", "UTF-32BE", nullptr),
        {"Utf16BehindAnAsciiDeclaration",
         [](const QString &body) { return declaration("UTF-16") + encoded(machineUtf16(), body); }},
        wholeIn("Utf16LeMarkedDeclaringUtf8", "UTF-16LE", "UTF-8", true),
        wholeIn("Utf16BeDeclaringUtf8", "UTF-16BE", "UTF-8"),
        wholeIn("Utf16LeMarkedDeclaringUtf16Be", "UTF-16LE", "UTF-16BE", true),
        // Without a mark Qt's UTF-16 decoder takes the machine's byte order.
        wholeIn("Utf16UnmarkedInTheOtherOrderDeclaringUtf16", otherUtf16(), "UTF-16"),
        {"Utf8MarkDeclaringUtf16",
         [](const QString &body) { return "\xEF\xBB\xBF" + declaration("UTF-16") + body.toUtf8(); }},
        // Byte for byte like UTF-8 in markup, but no file the program reads is in them, and
        // their texts cannot hold Chinese.
        {"Latin1", [](const QString &body) { return declaration("ISO-8859-1") + body.toUtf8(); }},
        {"UsAscii", [](const QString &body) { return declaration("US-ASCII") + body.toUtf8(); }},
        // UTF-8 under a name Qt leaves to ICU.
        {"Ibm1208", [](const QString &body) { return declaration("ibm-1208") + body.toUtf8(); }},
    };
}

// Read by Qt's reader as the scan reads them: UTF-8 and UTF-16, marked, declared or neither.
inline std::vector<Form> accepted()
{
    return {
        wholeIn("Utf8", "UTF-8", nullptr),
        wholeIn("Utf8Declared", "UTF-8", "UTF-8"),
        wholeIn("Utf8DeclaredAsQtAlsoSpellsIt", "UTF-8", "utf8"),
        wholeIn("Utf8Marked", "UTF-8", nullptr, true),
        wholeIn("Utf8MarkedAndDeclared", "UTF-8", "UTF-8", true),
        wholeIn("Utf16LeMarked", "UTF-16LE", nullptr, true),
        wholeIn("Utf16LeMarkedDeclaringUtf16", "UTF-16LE", "UTF-16", true),
        wholeIn("Utf16LeMarkedDeclaringUtf16Le", "UTF-16LE", "UTF-16LE", true),
        wholeIn("Utf16BeMarkedDeclaringUtf16", "UTF-16BE", "UTF-16", true),
        wholeIn("Utf16BeMarkedDeclaringUtf16Be", "UTF-16BE", "UTF-16BE", true),
        wholeIn("Utf16LeDeclaringUtf16Le", "UTF-16LE", "UTF-16LE"),
        wholeIn("Utf16BeDeclaringUtf16Be", "UTF-16BE", "UTF-16BE"),
        wholeIn("Utf16UnmarkedInTheMachinesOrderDeclaringUtf16", machineUtf16(), "UTF-16"),
    };
}

} // namespace XmlEncodings

/*
 * Checks XmlStartTagLimits, with at most four attributes per start tag and three namespace
 * declarations in scope, against documents, encodings and declarations. Each document is scanned
 * whole, one byte at a time, as UTF-16LE with a byte order mark and as UTF-16BE without one, and
 * all four must give the same fault. Other tests show that the first fault sticks, that the
 * encodings listed in XmlEncodings are refused or read as QXmlStreamReader reads them, how the XML
 * declaration is parsed, and the exact byte after which the encoding counts as settled.
 */
#include "engine/core/XmlStartTagLimits.h"

#include "support/XmlEncodings.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using Fault = XmlStartTagLimits::Fault;

constexpr int kAttributes = 4;
constexpr int kNamespaces = 3;

// Builds count attributes with distinct names, for count 2 and the default name: ` a0="v" a1="v"`.
QByteArray attributes(int count, const char *name = "a")
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(" ") + name + QByteArray::number(i) + "=\"v\"";
    return out;
}

struct ScanCase {
    const char *name;
    QByteArray xml;
    Fault fault;
};

void PrintTo(const ScanCase &c, std::ostream *os)
{
    *os << c.name;
}

class StartTagScan : public ::testing::TestWithParam<ScanCase> {};

// Whole, a byte at a time, and in both UTF-16 forms: the same answer.
TEST_P(StartTagScan, FindsTheTagThatPassesALimitHoweverTheBytesArrive)
{
    const ScanCase &c = GetParam();
    EXPECT_EQ(XmlStartTagLimits(kAttributes, kNamespaces).scan(c.xml), c.fault);

    XmlStartTagLimits piecewise(kAttributes, kNamespaces);
    // Feeding single bytes splits every tag, quote and multi-byte UTF-8 sequence across calls; the
    // result is read from fault() since each call's return is ignored.
    for (const char byte : c.xml)
        piecewise.scan(QByteArrayView(&byte, 1));
    EXPECT_EQ(piecewise.fault(), c.fault);

    const QString text = QString::fromUtf8(c.xml);
    // The code units are copied in host byte order, which is UTF-16LE on a little-endian machine,
    // behind an FF FE mark.
    const QByteArray little =
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(XmlStartTagLimits(kAttributes, kNamespaces).scan(little), c.fault) << "UTF-16LE";
    QByteArray big;
    // High byte first and no mark, so the scanner has to tell the form from the bytes alone.
    for (const QChar ch : text) {
        big += char(ch.unicode() >> 8);
        big += char(ch.unicode() & 0xFF);
    }
    EXPECT_EQ(XmlStartTagLimits(kAttributes, kNamespaces).scan(big), c.fault) << "UTF-16BE without a mark";
}

// With limits of 4 and 3: four attributes pass and five fault on any tag at any depth;
// NamespacesInScopeAdd reaches four declarations at t (two on r, one each on s and t); in the
// closed-elements case each s adds two to r's one, three at most, because a closed s drops its
// own; xmlnsx, xmlns:, xml and x:xmlns are plain attributes, three on s.
INSTANTIATE_TEST_SUITE_P(
    Documents, StartTagScan,
    ::testing::Values(
        ScanCase{"AtTheLimit", "<?xml version=\"1.0\"?><r" + attributes(4) + "><c" + attributes(4) + "/></r>",
                 Fault::None},
        ScanCase{"OneMoreOnTheRoot", "<r" + attributes(5) + "/>", Fault::TooManyAttributes},
        ScanCase{"OneMoreDeepInside", "<r><s><t/><t" + attributes(5) + ">x</t></s></r>", Fault::TooManyAttributes},
        ScanCase{"CountedPerTag", "<r" + attributes(4) + "><c" + attributes(4) + "/><c" + attributes(4) + "/></r>",
                 Fault::None},
        ScanCase{"BlanksAroundTheEqualsSign", "<r a = 'x' b\n=\n\"y\" c\t= 'z' d='1' e='2'/>",
                 Fault::TooManyAttributes},
        // Markup inside values, comments, sections and instructions is not markup.
        ScanCase{"QuotedEqualsAndBrackets", "<r a=\"=>=<x y='1'\" b='\"=\"=\"=' c='>/>'/>", Fault::None},
        ScanCase{"CommentsSectionsAndInstructions",
                 "<!-- <x a=1 b=2 c=3 d=4 e=5> -- -> --><r><![CDATA[<x a=1 b=2 c=3 d=4 e=5>]]]>]]>"
                 "<?pi a=1 b=2 c=3 d=4 e=5 ?>text = = = =</r>",
                 Fault::None},
        ScanCase{"AfterAComment", "<!-- x --><r" + attributes(5) + "/>", Fault::TooManyAttributes},
        ScanCase{"GreaterThanInText", "<r>a > b = c</r><s" + attributes(5) + "/>", Fault::TooManyAttributes},
        // Declarations count as attributes of their tag, and stay in scope inside it.
        ScanCase{"NamespacesInScopeAdd", "<r xmlns='u' xmlns:a='u'><s xmlns:b='u'><t xmlns:c='u'/></s></r>",
                 Fault::TooManyNamespaces},
        ScanCase{"NamespacesOfClosedElementsLeaveScope",
                 "<r xmlns='u'><s xmlns:b='u' xmlns:c='u'/><s xmlns:b='u' xmlns:c='u'></s>"
                 "<s xmlns:b='u' xmlns:c='u'/></r>",
                 Fault::None},
        ScanCase{"NamesThatOnlyLookLikeDeclarations",
                 "<r xmlnsx='1' xmlns:='2'><s xmlnsy='1' xml='2' x:xmlns='3'/></r>", Fault::None}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StartTagScan, KeepsTheFirstFaultAndScansNoFurther)
{
    XmlStartTagLimits limits(kAttributes, kNamespaces);
    // The fault comes as soon as the fifth attribute is seen, before the tag is closed.
    EXPECT_EQ(limits.scan("<r" + attributes(5)), Fault::TooManyAttributes);
    // This piece would exceed the namespace limit, but the first fault is kept and nothing more is
    // scanned.
    EXPECT_EQ(limits.scan("/><s xmlns:a='' xmlns:b='' xmlns:c='' xmlns:d=''/>"), Fault::TooManyAttributes);
}

// ---- the encodings the reader decodes ----

// A root of five attributes, one over the limit; its values and text hold Chinese.
QString overTheLimit()
{
    // Chinese values and text, so every encoding form has to carry characters outside ASCII.
    QString body = QStringLiteral("<r");
    for (int i = 0; i < 5; ++i)
        body += QStringLiteral(" a%1=\"值%1\"").arg(i);
    return body + QStringLiteral(">文字</r>");
}

Fault scannedWhole(const QByteArray &bytes)
{
    return XmlStartTagLimits(kAttributes, kNamespaces).scan(bytes);
}

Fault scannedByteByByte(const QByteArray &bytes)
{
    XmlStartTagLimits limits(kAttributes, kNamespaces);
    for (const char byte : bytes)
        limits.scan(QByteArrayView(&byte, 1));
    return limits.fault();
}

class RefusedEncoding : public ::testing::TestWithParam<XmlEncodings::Form> {};

TEST_P(RefusedEncoding, IsRefusedBeforeAnyTag)
{
    const QByteArray bytes = GetParam().write(overTheLimit());
    EXPECT_EQ(scannedWhole(bytes), Fault::UnsupportedEncoding);
    EXPECT_EQ(scannedByteByByte(bytes), Fault::UnsupportedEncoding);
}

INSTANTIATE_TEST_SUITE_P(Forms, RefusedEncoding, ::testing::ValuesIn(XmlEncodings::refused()),
                         [](const auto &info) { return std::string(info.param.name); });

class AcceptedEncoding : public ::testing::TestWithParam<XmlEncodings::Form> {};

// The scan counts the attributes Qt's reader reads, with the values it was written with.
TEST_P(AcceptedEncoding, IsScannedAsTheReaderReadsIt)
{
    const QByteArray bytes = GetParam().write(overTheLimit());
    // Each accepted form must decode far enough for the five attributes to be counted.
    EXPECT_EQ(scannedWhole(bytes), Fault::TooManyAttributes);
    EXPECT_EQ(scannedByteByByte(bytes), Fault::TooManyAttributes);

    QXmlStreamReader reader(bytes);
    // ASSERT, since the attribute and text checks need the start element to have been read.
    ASSERT_TRUE(reader.readNextStartElement()) << reader.errorString().toStdString();
    const QXmlStreamAttributes read = reader.attributes();
    // The reader must see the same five attributes, and the value of a4 and the text must come
    // back as written, so scanner and reader agree on the decoding.
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(read.value(QStringLiteral("a4")), u"值4");
    EXPECT_EQ(reader.readElementText(), u"文字");
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, AcceptedEncoding, ::testing::ValuesIn(XmlEncodings::accepted()),
                         [](const auto &info) { return std::string(info.param.name); });

// The declaration read as the reader reads it: every encoding it names counts, a name must be
// plain, and it must end soon.
TEST(StartTagScan, ReadsTheDeclarationAsTheReaderDoes)
{
    const QByteArray opening = "<?xml version='1.0'";
    const QByteArray closing = "encoding='UTF-8'?>";
    // Pads with spaces so the whole declaration is exactly units bytes: the opening is 19 bytes
    // and the closing 18, so the padding is units minus 37.
    const auto declarationOf = [&](qsizetype units) {
        return opening + QByteArray(units - opening.size() - closing.size(), ' ') + closing;
    };
    const struct {
        const char *name;
        QByteArray xml;
        Fault fault;
    } cases[] = {
        {"blanks around the equals signs",
         "<?xml version = '1.0'\n\tencoding =\r\n\"UTF-8\" standalone='yes' ?><r a='1'/>", Fault::None},
        {"no encoding named", "<?xml version=\"1.0\"?><r" + attributes(5) + "/>", Fault::TooManyAttributes},
        {"the last of two encodings is another", "<?xml version='1.0' encoding='UTF-8' encoding='IBM037'?><r a='1'/>",
         Fault::UnsupportedEncoding},
        {"a character reference in the name", "<?xml version='1.0' encoding='UTF&#45;8'?><r/>",
         Fault::UnsupportedEncoding},
        {"a name longer than any encoding's", "<?xml version='1.0' encoding='" + QByteArray(40, 'U') + "'?><r/>",
         Fault::UnsupportedEncoding},
        {"a declaration as long as its bound", declarationOf(XmlEncodingCheck::kMaxDeclaration) + "<r/>", Fault::None},
        {"a declaration longer than its bound", declarationOf(XmlEncodingCheck::kMaxDeclaration + 1) + "<r/>",
         Fault::UnsupportedEncoding},
        {"something other than a pseudo-attribute", "<?xml version='1.0' <r a='1'/>", Fault::UnsupportedEncoding},
        // Not a declaration: the reader decodes it as the bytes say.
        {"an instruction whose name begins with xml", "<?xml-stylesheet href='a.xsl'?><r" + attributes(5) + "/>",
         Fault::TooManyAttributes},
        {"an instruction named XML", "<?XML encoding='IBM037'?><r" + attributes(5) + "/>", Fault::TooManyAttributes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every declaration case must give the same answer whole and byte by byte, so a
        // declaration split across calls reads the same.
        EXPECT_EQ(scannedWhole(c.xml), c.fault);
        EXPECT_EQ(scannedByteByByte(c.xml), c.fault);
    }
}

// Settled once the declaration's last byte is in, or at the first character that is not one.
TEST(StartTagScan, TheEncodingIsSettledWhenTheDeclarationHasBeenScannedWhole)
{
    const QString declaration = QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>");
    const struct {
        const char *name;
        QByteArray bytes;
        // The count of bytes after which encodingSettled() turns true.
        qsizetype settledAfter;
    } cases[] = {
        {"UTF-16LE declared", XmlEncodings::encoded("UTF-16LE", declaration + QStringLiteral("<r/>"), true),
         2 + 2 * declaration.size()},
        {"UTF-8 declared", "<?xml version='1.0' encoding='UTF-8'?><r/>", 38},
        {"no declaration", "<r/>", 4}, // the reader decides from four bytes
        {"no declaration, marked", "\xEF\xBB\xBF<r/>", 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        XmlStartTagLimits limits(kAttributes, kNamespaces);
        for (qsizetype i = 0; i < c.bytes.size(); ++i) {
            // Checked before feeding byte i, when i bytes are in, so the flag must be false
            // through settledAfter - 1 bytes and true from settledAfter on.
            EXPECT_EQ(limits.encodingSettled(), i >= c.settledAfter) << "after " << i << " bytes";
            limits.scan(c.bytes.mid(i, 1));
        }
        EXPECT_TRUE(limits.encodingSettled());
        // None of these inputs passes a limit, so settling the encoding must leave no fault.
        EXPECT_EQ(limits.fault(), Fault::None);
    }
}

} // namespace

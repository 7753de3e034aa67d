#include "engine/core/XmlStartTagLimits.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

namespace {

using Fault = XmlStartTagLimits::Fault;

constexpr int kAttributes = 4;
constexpr int kNamespaces = 3;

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
    for (const char byte : c.xml)
        piecewise.scan(QByteArrayView(&byte, 1));
    EXPECT_EQ(piecewise.fault(), c.fault);

    const QString text = QString::fromUtf8(c.xml);
    const QByteArray little =
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(XmlStartTagLimits(kAttributes, kNamespaces).scan(little), c.fault) << "UTF-16LE";
    QByteArray big;
    for (const QChar ch : text) {
        big += char(ch.unicode() >> 8);
        big += char(ch.unicode() & 0xFF);
    }
    EXPECT_EQ(XmlStartTagLimits(kAttributes, kNamespaces).scan(big), c.fault) << "UTF-16BE without a mark";
}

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
    EXPECT_EQ(limits.scan("<r" + attributes(5)), Fault::TooManyAttributes);
    EXPECT_EQ(limits.scan("/><s xmlns:a='' xmlns:b='' xmlns:c='' xmlns:d=''/>"), Fault::TooManyAttributes);
}

} // namespace

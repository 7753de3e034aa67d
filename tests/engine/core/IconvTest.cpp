// The lenient conversion of the 8-bit code pages that old workbooks and settings files are in,
// through the system's own iconv tables.
#include "engine/core/Iconv.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

// The bytes of the code page as text, each byte of no character a U+FFFD.
std::optional<QString> lenient(const char *codePage, QByteArrayView bytes)
{
    Iconv iconv("UTF-16LE", codePage);
    EXPECT_TRUE(iconv.isOpen()) << codePage;
    const std::optional<QByteArray> out =
        iconv.convertReplacing(bytes, [](unsigned char) { return QByteArrayLiteral("\xFD\xFF"); });
    if (!out)
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out->constData()), out->size() / 2);
}

} // namespace

TEST(Iconv, ASequenceWithoutACharacterIsReplacedAndEveryOtherCharacterKept)
{
    const struct {
        const char *name;
        const char *codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        // Code page 949 writes ㉾ as A2 E8 but rejects it when reading, after reading both bytes.
        {"949: the rejected pair ends the text", "CP949", "\xB0\xA1\xA2\xE8", u"가\uFFFD"_qs},
        {"949: the rejected pair between characters", "CP949",
         "\xA2\xE8"
         "A\xB0\xA1",
         u"\uFFFDA가"_qs},
        {"949: a lead byte cut off at the end", "CP949", "A\xB0", u"A\uFFFD"_qs},
        // 1255 and 1258 hold a character back in case a combining mark follows.
        {"1258: the character before a bad byte", "CP1258", "ab\x81", u"ab\uFFFD"_qs},
        {"1255: the character before a bad byte", "CP1255",
         "ab\xFF"
         "c",
         u"ab\uFFFDc"_qs},
        {"1258: the last character, combined", "CP1258", "Vi\xEA\xF2t Nam", u"Vi\u1EC7t Nam"_qs},
        {"1258: a combining mark after a replacement", "CP1258", "a\x81\xF2", u"a\uFFFD\u0323"_qs},
        {"936: a byte of no character in the middle", "CP936", "\xC4\xE3\xFF\xBA\xC3", u"你\uFFFD好"_qs},
        {"936: clean", "CP936", "\xC4\xE3\xBA\xC3", u"你好"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lenient(c.codePage, c.bytes), std::optional(c.text));
    }
}

TEST(Iconv, AReplacementRefusedMakesTheConversionNone)
{
    Iconv iconv("UTF-16LE", "CP949");
    EXPECT_EQ(iconv.convertReplacing("\xA2\xE8", [](unsigned char) { return std::optional<QByteArray>(); }),
              std::nullopt);
    EXPECT_EQ(iconv.convertAll("\xA2\xE8"), std::nullopt);
    EXPECT_EQ(iconv.convertAll("\xB0\xA1"), std::optional(QByteArrayLiteral("\x00\xAC")));
}

/*
 * Checks GetIMCode, which builds an upper-case input code from GBK bytes, together with the
 * PinyinTable it reads and ToCodePage936, which makes those bytes from a QString. In the cases,
 * flag 1 gives whole syllables and 2 gives initials with "?" for unknown characters. Flag 3 gives
 * both, flag 4 keeps single bytes, and negative flags give nothing. PinyinTable maps a lead and
 * trail byte pair to a syllable number, and that number indexes a sorted list of syllables.
 */
#include "engine/core/IMCode.h"
#include "engine/core/PinyinTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// repeat copies the encoded bytes that many times, to build input longer than maxLength. raw
// passes text unconverted, so broken byte sequences can be given.
struct IMCodeCase {
    const char *what;
    const char *text; // UTF-8, converted to GBK like the callers do; or raw bytes with raw
    int flags;
    std::string expected;
    int repeat = 1;
    int maxLength = 255;
    bool raw = false;
};

// gtest calls this overload to name a failing parameter by its description instead of dumping its
// bytes.
void PrintTo(const IMCodeCase &c, std::ostream *os)
{
    *os << c.what;
}

class GetIMCodeTest : public ::testing::TestWithParam<IMCodeCase> {};

TEST_P(GetIMCodeTest, Code)
{
    const IMCodeCase &c = GetParam();
    // The text is encoded once and the bytes are then repeated. For "cut to 255", 300 copies of a
    // two-byte character give 600 bytes, whose 300 initials are cut to 255. In the whole-syllables
    // case, three "ZHONG" make 15 letters, which are cut to 12.
    QByteArray once = c.raw ? QByteArray(c.text) : ToCodePage936(QString::fromUtf8(c.text));
    EXPECT_EQ(GetIMCode(once.repeated(c.repeat), c.flags, c.maxLength), QString::fromStdString(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetIMCodeTest,
    ::testing::Values(IMCodeCase{"initials", "中国", 2, "ZG"}, IMCodeCase{"whole syllables", "中国", 1, "ZHONGGUO"},
                      IMCodeCase{"whole syllables marking unknowns", "中国、", 3, "ZHONGGUO?"},
                      IMCodeCase{"seng is a syllable of its own", "僧人", 2, "SR"},
                      IMCodeCase{"customary readings outside the common syllables", "裒欻扽", 2, "PCD"},
                      IMCodeCase{"polyphones take the table's reading", "银行重", 1, "YINHANGZHONG"},
                      IMCodeCase{"first and last syllable", "啊座", 1, "AZUO"},
                      IMCodeCase{"letters and digits upper-cased", "拼音A1b", 2, "PYA1B"},
                      IMCodeCase{"punctuation and blanks dropped", "拼 音-A1b!", 2, "PYA1B"},
                      IMCodeCase{"flag 4 keeps every single byte", "拼 音-a1b!", 4, "P Y-A1B!"},
                      IMCodeCase{"full-width letters and digits", "Ａ１ａ", 2, "A1a"},
                      IMCodeCase{"full-width symbols dropped", "（ａ）", 2, "a"},
                      IMCodeCase{"full-width symbols kept with flag 4", "（ａ）", 4, "(a)"},
                      IMCodeCase{"circled, parenthesised, Roman numbers", "①⑽ⅹⅫ", 2, "1101012"},
                      IMCodeCase{"Greek letters", "αθΩψ", 2, "ATHOPS"},
                      IMCodeCase{"unknown character with flag 2", "、", 2, "?"},
                      IMCodeCase{"unknown character without flag 2", "、", 0, ""},
                      IMCodeCase{"character outside GBK becomes a dropped ?", "中😀", 2, "Z"},
                      IMCodeCase{"cut to 255", "中", 2, std::string(255, 'Z'), 300},
                      IMCodeCase{"whole syllables cut to the maximum", "中", 1, "ZHONGZHONGZH", 3, 12},
                      IMCodeCase{"negative flags", "中国", -1, ""},
                      IMCodeCase{"lead byte at the end is a single byte", "A\xB0", 2, "A", 1, 255, true},
                      IMCodeCase{"lead byte before a low byte",
                                 "\xB0"
                                 "1",
                                 2, "1", 1, 255, true},
                      IMCodeCase{"bytes outside the table are unknown", "\xFF\xFF\xB0\xFF", 2, "??", 1, 255, true}));

// Each character's two GBK bytes are turned into an index as (lead - firstLead) * trailCount +
// trail - firstTrail. The syllable number found there must lie in 1..syllableCount, and it names
// the expected reading.
TEST(PinyinTableTest, SyllablesOfKnownCharacters)
{
    struct Row {
        const char *character;
        const char *syllable;
    };
    const Row rows[] = {
        {"啊", "a"},   {"国", "guo"},  {"行", "hang"}, {"拼", "pin"}, {"音", "yin"}, {"中", "zhong"}, {"重", "zhong"},
        {"座", "zuo"}, {"僧", "seng"}, {"仏", "fo"},   {"囖", "lo"},  {"剖", "pou"}, {"驴", "lv"},    {"略", "lue"},
    };
    for (const Row &row : rows) {
        const QByteArray gbk = ToCodePage936(QString::fromUtf8(row.character));
        // Every listed character must be a two-byte GBK character, because a single byte would
        // index the wrong table entry.
        ASSERT_EQ(gbk.size(), 2) << row.character;
        const auto lead = static_cast<unsigned char>(gbk[0]);
        const auto trail = static_cast<unsigned char>(gbk[1]);
        const int number = PinyinTable::syllableIndex[(lead - PinyinTable::firstLead) * PinyinTable::trailCount +
                                                      trail - PinyinTable::firstTrail];
        ASSERT_GT(number, 0) << row.character;
        ASSERT_LE(number, PinyinTable::syllableCount) << row.character;
        EXPECT_STREQ(PinyinTable::syllables[number], row.syllable) << row.character;
    }
}

// Slot 0 holds an empty string, so that number 0 means no reading. Slots 1..syllableCount are
// non-empty, at most six letters long, sorted and free of duplicates, which is what allows
// binary_search over them.
TEST(PinyinTableTest, SyllableList)
{
    using PinyinTable::syllables;
    EXPECT_STREQ(syllables[0], "");
    std::vector<std::string> list;
    for (int i = 1; i <= PinyinTable::syllableCount; ++i) {
        ASSERT_NE(syllables[i], nullptr) << i;
        list.emplace_back(syllables[i]);
        EXPECT_TRUE(!list.back().empty() && list.back().size() <= 6) << i;
    }
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    EXPECT_EQ(std::adjacent_find(list.begin(), list.end()), list.end());
    EXPECT_EQ(list.front(), "a");
    EXPECT_EQ(list.back(), "zuo");
    for (const char *s : {"fo", "seng", "lo", "pou", "shei", "m", "n", "lv", "nv"})
        EXPECT_TRUE(std::binary_search(list.begin(), list.end(), s)) << s;
}

TEST(ToCodePage936Test, GbkBytes)
{
    EXPECT_EQ(ToCodePage936(QString::fromUtf8("a中①")), QByteArray("a\xD6\xD0\xA2\xD9"));
    // A character outside GBK becomes a single '?' byte, and the other characters are kept.
    EXPECT_EQ(ToCodePage936(QString::fromUtf8("😀x")), QByteArray("?x"));
    EXPECT_EQ(ToCodePage936(QString()), QByteArray());
}

} // namespace

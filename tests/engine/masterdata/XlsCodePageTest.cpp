// Old workbooks (BIFF2 to BIFF5) hold their texts in the code page they name: each code page the
// system converts reads its own characters, and a byte sequence it cannot read becomes a
// replacement character without costing the characters around it.
#include "engine/masterdata/Workbook.h"

#include <gtest/gtest.h>

namespace {

QString corpusFile(const QString &name)
{
    return QStringLiteral(VELMO_XLS_CORPUS "/") + name;
}

DataSet firstSheet(const QString &file)
{
    return Workbook::open(corpusFile(file)).readSheet(0, SheetValues::Typed);
}

} // namespace

// The fuzz corpus holds one workbook a code page, its first header four bytes of that code page.
TEST(XlsCodePage, EachCodePageReadsItsOwnCharacters)
{
    const struct {
        int codePage;
        QString header;
    } cases[] = {
        {367, u"Code"_qs},
        {437, u"\u00C7\u00FC\u00E9\u00E2"_qs},
        {737, u"\u0391\u03B2\u03B3\u03B4"_qs},
        {775, u"\u0100\u010C\u0112\u0122"_qs},
        {850, u"\u00D1o\u00F1o"_qs},
        {852, u"\u0141\u00F3d\u017A"_qs},
        {855, u"\u0452\u0453\u0454\u0455"_qs},
        {857, u"\u0130\u015F\u011F\u00FC"_qs},
        {858, u"\u20AC\u00D1o\u00F1"_qs},
        {860, u"\u00E3\u00F5\u00E7\u00C3"_qs},
        {861, u"\u00DE\u00F0\u00C6\u00E6"_qs},
        {862, u"\u05E9\u05DC\u05D5\u05DD"_qs},
        {863, u"\u00C2\u00CA\u00CE\u00D4"_qs},
        {864, u"\uFE8F\uFE95\uFE99\uFE9D"_qs},
        {865, u"\u00D8\u00F8\u00C6\u00E6"_qs},
        {866, u"\u041C\u0438\u0440!"_qs},
        {869, u"\u0391\u03B2\u03B3\u03B4"_qs},
        {874, u"\u0E2A\u0E27\u0E31\u0E2A"_qs},
        {932, u"\u65E5\u672C"_qs},
        {949, u"\uD55C\uAE00"_qs},
        {950, u"\u7DE8\u78BC"_qs},
        {1200, u"Code"_qs},
        {1250, u"\u0141\u00F3d\u017A"_qs},
        {1251, u"\u041C\u0438\u0440!"_qs},
        {1252, u"Caf\u00E9"_qs},
        {1253, u"\u0391\u03B2\u03B3\u03B4"_qs},
        {1254, u"\u0130\u015F\u011F\u00FC"_qs},
        {1255, u"\u05E9\u05DC\u05D5\u05DD"_qs},
        {1256, u"\u0645\u0631\u062D\u0628"_qs},
        {1257, u"\u0100\u010C\u0112\u0122"_qs},
        {1258, u"Vi\u00EAt"_qs},
        {1361, u"\uD55C\uAE00"_qs},
        {10000, u"Caf\u00E9"_qs},
        {32768, u"Caf\u00E9"_qs},
        {32769, u"Caf\u00E9"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        DataSet sheet;
        try {
            sheet = firstSheet(QStringLiteral("seed-biff5-code-page-%1.xls").arg(c.codePage));
        } catch (const WorkbookError &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        ASSERT_GT(sheet.columnCount(), 0);
        EXPECT_EQ(sheet.columns().first(), c.header);
        // "x", a byte of no character in most code pages, "y".
        EXPECT_TRUE(sheet.value(0, 0).toString().startsWith(u'x')) << sheet.value(0, 0).toString().toStdString();
        EXPECT_TRUE(sheet.value(0, 0).toString().endsWith(u'y')) << sheet.value(0, 0).toString().toStdString();
    }
}

TEST(XlsCodePage, ASequenceTheCodePageCannotReadBecomesAReplacement)
{
    const struct {
        const char *file;
        QString text;
    } cases[] = {
        // 949 writes ㉾ as A2 E8 and cannot read it back: at the end of the cell.
        {"cp949_postal_mark_end.xls", u"서울 \uFFFD"_qs},
        // 1258 holds "b" back in case a combining mark follows it, then meets a byte of nothing.
        {"cp1258_lost_before_bad.xls", u"ab\uFFFD"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const DataSet sheet = firstSheet(QString::fromLatin1(c.file));
        ASSERT_EQ(sheet.columns(), QStringList({QStringLiteral("code"), QStringLiteral("name")}));
        EXPECT_EQ(sheet.value(0, 0), QVariant(QStringLiteral("C1")));
        EXPECT_EQ(sheet.value(0, 1), QVariant(c.text));
    }
}

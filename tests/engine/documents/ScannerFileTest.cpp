/*
 * Tests `readScannerFile`. Each case writes bytes to a file in a temporary directory and reads it
 * with a chosen separator and a limit of 1000 rows. A good file must yield rows rendered by
 * `shown` as "barcode=qty" in file order. A bad file must throw `ScannerFileError` whose message
 * contains both the file's path and the reason, and no rows are taken. A long file must stop at
 * the limit and report `truncated` and the last line read.
 */
#include "engine/documents/ScannerFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// A Chinese file name, so the messages are seen to carry it intact.
QString writeScan(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("盘点机数据.txt"));
    QFile file(path);
    // A failed write is reported, but the path is still returned, so the case goes on and fails
    // again at reading.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Renders the rows as one string, so a single comparison checks their count, order, barcodes and
// quantities. For example "690001=5 | 690002=12.5".
std::string shown(const ScannerFileResult &result)
{
    QStringList out;
    for (const ScannedCount &row : result.rows)
        out << row.barcode + u'=' + row.qty.toString();
    return out.join(QStringLiteral(" | ")).toStdString();
}

QByteArray repeated(const char *unit, int times)
{
    return QByteArray(unit).repeated(times);
}

TEST(ScannerFile, ReadsTheScansOfEachLayout)
{
    // 198 characters plus ",1" make a 200-character line, the longest accepted. The refusal test's
    // 199 plus ",1" makes 201.
    const std::string x198(198, 'x');
    const struct Case {
        const char *name;
        QByteArray bytes;
        ScannerSeparator separator;
        std::string expected;
    } cases[] = {
        {"comma file, comma chosen", "690001,5\n690002,12.5\n", ScannerSeparator::Comma, "690001=5 | 690002=12.5"},
        {"tab file, comma chosen: tabs separate as well", "690001\t5\n690002\t-2\n", ScannerSeparator::Comma,
         "690001=5 | 690002=-2"},
        {"tab file, tab chosen, CR LF", "690001\t5\r\n690002\t0.25\r\n", ScannerSeparator::Tab,
         "690001=5 | 690002=0.25"},
        {"blanks and other control characters around and between fields", "  A1 ,\t 3 \r\nB2 \t\v\x1F 4\n",
         ScannerSeparator::Comma, "A1=3 | B2=4"},
        {"quoted barcode with a doubled quote, a comma and a blank", "\"AB\"\"C, D\",7\n", ScannerSeparator::Comma,
         "AB\"C, D=7"},
        {"separator after the quantity, further fields ignored", "A,5,\nB,6,x,y\n", ScannerSeparator::Comma,
         "A=5 | B=6"},
        {"blank lines skipped, no final line end", "\nA,1\n   \n\t\r\n\nB,2", ScannerSeparator::Comma, "A=1 | B=2"},
        {"UTF-8 BOM skipped",
         "\xEF\xBB\xBF"
         "A,1\n",
         ScannerSeparator::Comma, "A=1"},
        {"UTF-8 Chinese", "盘点甲,2\n", ScannerSeparator::Comma, "盘点甲=2"},
        {"GB18030 Chinese, two- and four-byte",
         "\xC5\xCC\xB5\xE3"
         "A,3\n\"\xC5\xCC \xB5\xE3\",4\n\x95\x32\x82\x36,1\n",
         ScannerSeparator::Comma, "盘点A=3 | 盘 点=4 | 𠀀=1"},
        {"signs, decimals, rounding, the range's edge",
         "A,+2\nB,.5\nC,-0.00005\nD,99999999999.9999\nE,-99999999999.9999\n", ScannerSeparator::Comma,
         "A=2 | B=0.5 | C=-0.0001 | D=99999999999.9999 | E=-99999999999.9999"},
        {"the same barcode on two lines", "A,1\nA,2\n", ScannerSeparator::Comma, "A=1 | A=2"},
        {"200 characters", QByteArray::fromStdString(x198) + ",1\n", ScannerSeparator::Comma, x198 + "=1"},
        {"200 Chinese characters, 600 bytes", repeated("盘", 198) + ",1\n", ScannerSeparator::Comma,
         repeated("盘", 198).toStdString() + "=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // None of these files reaches the 1000-row limit, so `truncated` must stay false.
        const ScannerFileResult result = readScannerFile(writeScan(dir, c.bytes), c.separator, 1000);
        EXPECT_EQ(shown(result), c.expected);
        EXPECT_FALSE(result.truncated);
    }
}

TEST(ScannerFile, RefusesAFileWithABadLineWhole)
{
    // Far longer than the 200-character limit. The cases check that such a line is refused by its
    // line number, and that a bad line before it is reported first.
    const QByteArray longLine = repeated("x", 5000);
    const struct Case {
        const char *name;
        QByteArray bytes;
        ScannerSeparator separator;
        const char *reason;
    } cases[] = {
        {"comma file, tab chosen: one field", "A,1\n", ScannerSeparator::Tab, "第1行缺少数量"},
        {"tab chosen, trailing tab", "A\t\n", ScannerSeparator::Tab, "第1行缺少数量"},
        {"blank lines counted in the line number", "A,1\n\nB\nC,x\n", ScannerSeparator::Comma, "第3行缺少数量"},
        {"separator with no quantity after it", "A,1\nB,\n", ScannerSeparator::Comma, "第2行的数量不是合法的数字"},
        {"letters", "A,abc\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"decimal comma", "A\t1,5\n", ScannerSeparator::Tab, "第1行的数量不是合法的数字"},
        {"exponent", "A,1e3\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"two points", "A,1.2.3\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"10^11", "A,100000000000\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"-10^11", "A,-100000000000\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"rounds up to 10^11", "A,99999999999.99995\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"beyond 64 bits", "A,99999999999999999999\n", ScannerSeparator::Comma, "第1行的数量不是合法的数字"},
        {"no barcode", ",5\n", ScannerSeparator::Comma, "第1行缺少条码"},
        {"quoted blank barcode", "\" \",5\n", ScannerSeparator::Comma, "第1行缺少条码"},
        {"201 characters", "A,1\n" + repeated("x", 199) + ",1\n", ScannerSeparator::Comma, "第2行超过200个字符"},
        {"far beyond one read", "A,1\n" + longLine + ",1\nB,2\n", ScannerSeparator::Comma, "第2行超过200个字符"},
        {"an earlier bad line named first", "A,x\n" + longLine + "\n", ScannerSeparator::Comma,
         "第1行的数量不是合法的数字"},
        {"NUL byte", QByteArray("A,1\nB\0,2\n", 9), ScannerSeparator::Comma, "空字符"},
        {"UTF-16 text",
         QByteArray("\xFF\xFE"
                    "A\0,\0"
                    "1\0",
                    8),
         ScannerSeparator::Comma, "空字符"},
        {"neither UTF-8 nor GB18030", "\xFF\xFF,1\n", ScannerSeparator::Comma, "既不是有效的UTF-8文本"},
        {"GB18030 character cut at the line end", "A,1\xC5\nB,2\n", ScannerSeparator::Comma, "既不是有效的UTF-8文本"},
        {"UTF-8 BOM over GB18030 bytes", "\xEF\xBB\xBF\xC5\xCC,1\n", ScannerSeparator::Comma, "不是有效的UTF-8文本"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = writeScan(dir, c.bytes);
        // Reaching the line after the read means the file was accepted, which every case here
        // counts as a failure.
        try {
            const ScannerFileResult result = readScannerFile(path, c.separator, 1000);
            ADD_FAILURE() << "taken: " << shown(result);
        } catch (const ScannerFileError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.reason))) << e.message().toStdString();
        }
    }
}

// Builds `goodLines` lines "B1,1", "B2,2", … between `head` and `tail`. Line i carries quantity i,
// so the last row taken must be B<rows> with quantity `rows`.
TEST(ScannerFile, StopsOnceMaxRowsAreTaken)
{
    const struct Case {
        const char *name;
        QByteArray head;
        int goodLines;
        QByteArray tail;
        int rows;
        bool truncated;
        int lastLine;
    } cases[] = {
        {"1200 lines", "", 1200, "", 1000, true, 1000},
        {"bad lines beyond the limit are not read", "", 1000, "X\nY,bad\n" + repeated("z", 5000), 1000, true, 1000},
        {"blank lines after the limit do not truncate", "", 1000, "\n  \n\t\r\n", 1000, false, 1000},
        {"blank lines take no row", "\n \n", 1000, "", 1000, false, 1002},
        {"fewer lines than the limit", "", 10, "", 10, false, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.head;
        for (int i = 1; i <= c.goodLines; ++i)
            bytes += "B" + QByteArray::number(i) + "," + QByteArray::number(i) + "\n";
        bytes += c.tail;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const ScannerFileResult result = readScannerFile(writeScan(dir, bytes), ScannerSeparator::Comma, 1000);
        // ASSERT rather than EXPECT, because `front()` and `back()` below need at least one row.
        ASSERT_EQ(result.rows.size(), c.rows);
        EXPECT_EQ(result.rows.front().barcode, QStringLiteral("B1"));
        EXPECT_EQ(result.rows.back().barcode, QStringLiteral("B%1").arg(c.rows));
        EXPECT_EQ(result.rows.back().qty, Decimal::fromInt(c.rows));
        // `truncated` is true only when a line with data follows the limit. Blank lines after it
        // leave it false.
        EXPECT_EQ(result.truncated, c.truncated);
        EXPECT_EQ(result.lastLine, c.lastLine);
    }
}

TEST(ScannerFile, NamesAFileItCannotOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is never created, so the read must throw. The message must still name the path.
    const QString path = dir.filePath(QStringLiteral("没有的文件.txt"));
    try {
        readScannerFile(path, ScannerSeparator::Comma, 1000);
        ADD_FAILURE() << "a missing file was read";
    } catch (const ScannerFileError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
    }
}

} // namespace

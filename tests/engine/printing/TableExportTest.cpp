#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <stdexcept>

// The table exports (HTML, RTF): the bytes they write of a report, and the reports whose tables
// are too large to write.

namespace {

using Write = std::function<void(const PreparedReport &, const QString &)>;

PageItem textAt(double x, double y, const char *text)
{
    PageItem item;
    item.rect = QRectF(x, y, 15, 5);
    item.text = QString::fromUtf8(text);
    return item;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

// Three pages. The first: a header, a blank in the middle of a row and at its ends, texts to
// escape, two objects within half a millimetre of each other sharing a cell, a row of blanks
// only (left out). The second: a column no other page has, a character beyond the BMP. The
// third: nothing to show.
PreparedReport ordinaryReport()
{
    PreparedReport report;
    report.pageSize = QSizeF(210, 297);
    PreparedPage first;
    first.items << textAt(10, 10, "序号") << textAt(30, 10, "名称") << textAt(60, 10, "金额");
    first.items << textAt(10, 20, "1") << textAt(30.2, 20, "a<b & \"c\"");
    first.items << textAt(10, 30, "") << textAt(30, 30, "{x}\\y") << textAt(60, 30, "12.50");
    first.items << textAt(60, 40, "合") << textAt(60.3, 40.3, "计");
    first.items << textAt(10, 50, "  ");
    PreparedPage second;
    second.items << textAt(10, 10, "é") << textAt(90, 10, "𝄞");
    PreparedPage third;
    third.items << textAt(10, 10, " ");
    report.pages = {first, second, third};
    return report;
}

// What the exports have always written of it: every row padded to the report's four columns.
TEST(TableExport, AnOrdinaryReportIsWrittenByteForByteAsItAlwaysWas)
{
    const QByteArray html = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<table border="1" cellspacing="0" cellpadding="2">
<tr><td>序号</td><td>名称</td><td>金额</td><td></td></tr>
<tr><td>1</td><td>a&lt;b &amp; &quot;c&quot;</td><td></td><td></td></tr>
<tr><td></td><td>{x}\y</td><td>12.50</td><td></td></tr>
<tr><td></td><td></td><td>合 计</td><td></td></tr>
</table><br>
<table border="1" cellspacing="0" cellpadding="2">
<tr><td>é</td><td></td><td></td><td>𝄞</td></tr>
</table><br>
<table border="1" cellspacing="0" cellpadding="2">
</table><br>
</body></html>
)";
    const QByteArray rtf = R"({\rtf1\ansi\deff0
\u24207?\u21495?\tab \u21517?\u31216?\tab \u-28207?\u-26467?\tab \par
1\tab a<b & "c"\tab \tab \par
\tab \{x\}\\y\tab 12.50\tab \par
\tab \tab \u21512? \u-29791?\tab \par
\page
\u233?\tab \tab \tab \u-10188?\u-8930?\par
\page
}
)";
    const QTemporaryDir dir;
    const struct {
        const char *file;
        Write write;
        QByteArray expected;
    } cases[] = {
        {"report.html", ReportRenderer::writeHtml, html},
        {"report.rtf", ReportRenderer::writeRtf, rtf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        c.write(ordinaryReport(), path);
        EXPECT_EQ(readAll(path).toStdString(), c.expected.toStdString());
    }
}

// A table of `columns` columns: on the first page a header of one text a column, then on every
// page rows of one text in the first column, `rows` of them on each page (the header counts).
PreparedReport table(std::initializer_list<int> rows, int columns)
{
    PreparedReport report;
    report.pageSize = QSizeF(2000, 2000);
    for (const int count : rows) {
        PreparedPage &page = report.pages.emplace_back();
        int row = 0;
        if (report.pages.size() == 1) {
            for (int column = 0; column < columns; ++column)
                page.items << textAt(column, 0, "H");
            row = 1;
        }
        for (; row < count; ++row)
            page.items << textAt(0, row, "v");
    }
    return report;
}

// Charged by the cells written, the rows of all pages times the columns: a table at the bound is
// written whole, one row or one column more is refused before the file it would replace is
// touched, and nothing is left beside it.
TEST(TableExport, ATableOverItsBoundIsRefusedBeforeItsFileIsTouched)
{
    static_assert(ReportRenderer::kMaxTableCells == 2048 * 2048);
    const struct {
        const char *name;
        PreparedReport report;
        const char *refusal; // empty: written
    } cases[] = {
        {"at the bound, over two pages", table({1024, 1024}, 2048), ""},
        {"a row more, on the last page", table({1024, 1025}, 2048),
         "报表的表格有 4196352 个单元格（2048 列），超出导出的上限 4194304 个"},
        {"a column more", table({2048}, 2049), "报表的表格有 4196352 个单元格（2049 列），超出导出的上限 4194304 个"},
    };
    const struct {
        const char *file;
        Write write;
        const char *row, *cell; // what each row and each cell writes once
        qint64 cellsPerRow;     // the cells a row of 2048 columns writes it for
    } writers[] = {
        {"report.html", ReportRenderer::writeHtml, "</tr>", "<td>", 2048},
        {"report.rtf", ReportRenderer::writeRtf, "\\par\n", "\\tab ", 2047}, // between cells
    };
    for (const auto &w : writers) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(w.file) + ": " + c.name);
            const QTemporaryDir dir;
            const QString path = dir.filePath(QLatin1String(w.file));
            {
                QFile old(path);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            QString refusal;
            try {
                w.write(c.report, path);
            } catch (const std::runtime_error &e) {
                refusal = QString::fromUtf8(e.what());
            }
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QLatin1String(w.file)});
            const QByteArray bytes = readAll(path);
            if (*c.refusal != 0) {
                EXPECT_EQ(bytes, QByteArray("old"));
                continue;
            }
            EXPECT_EQ(bytes.count(w.row), 2048);
            EXPECT_EQ(bytes.count(w.cell), 2048 * w.cellsPerRow);
        }
    }
}

} // namespace

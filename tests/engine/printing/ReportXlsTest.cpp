#include "engine/core/XlsWriter.h"
#include "engine/masterdata/CompoundFile.h"
#include "engine/masterdata/Workbook.h"
#include "engine/printing/ReportLayout.h"
#include "engine/printing/ReportRenderer.h"
#include "engine/printing/ReportTemplate.h"
#include "support/DeliveryPrint.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A prepared report exported to a .xls workbook and read back by the spreadsheet import.

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using Cells = QList<QVariantList>;

// The sheet's rows from its second on (the first names the columns): numbers as double, texts as
// QString, blanks null.
Cells readRows(const QString &path)
{
    const DataSet table = Workbook::open(path).readSheet(0, SheetValues::Typed);
    Cells rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QVariantList line;
        for (int column = 0; column < table.columnCount(); ++column)
            line.append(table.value(row, column));
        rows.append(line);
    }
    return rows;
}

// The number format code of every number cell by its row and column, from the workbook's records.
std::map<std::pair<int, int>, QString> numberFormats(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stream = CompoundFile(file.readAll()).stream(u"Workbook");
    const auto u16 = [&](qsizetype at) { return int(quint8(stream[at]) | quint8(stream[at + 1]) << 8); };
    std::map<int, QString> codes{{0, QStringLiteral("General")}};
    std::vector<int> cellFormats; // each XF's number format
    std::map<std::pair<int, int>, QString> formats;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const int type = u16(at);
        const qsizetype body = at + 4;
        if (type == 0x041E) { // FORMAT: index, length, 16-bit flag, characters
            const int length = u16(body + 2);
            codes[u16(body)] =
                quint8(stream[body + 4]) & 1
                    ? QString::fromUtf16(reinterpret_cast<const char16_t *>(stream.constData() + body + 5), length)
                    : QString::fromLatin1(stream.constData() + body + 5, length);
        } else if (type == 0x00E0) {
            cellFormats.push_back(u16(body + 2));
        } else if (type == 0x0203) { // NUMBER: row, column, XF, value
            const int xf = u16(body + 4);
            formats[{u16(body), u16(body + 2)}] =
                xf < int(cellFormats.size()) ? codes[cellFormats[std::size_t(xf)]] : QStringLiteral("?");
        }
        at = body + u16(at + 2);
    }
    return formats;
}

ReportEnvironment plainEnvironment()
{
    ReportEnvironment environment;
    environment.texts.insert(QStringLiteral("COMPANYNAME"), q("东方商行"));
    environment.texts.insert(QStringLiteral("COMPANYADDRESS"), q("南京路1号"));
    environment.texts.insert(QStringLiteral("COMPANYPHONE"), QStringLiteral("021-1"));
    environment.smallToBig = [](const ReportValue &) { return q("壹佰元整"); };
    return environment;
}

// The default delivery template on a delivery of three lines, the third without 规格型号.
PreparedReport delivery()
{
    const ReportData data = DeliveryPrint::data(
        {QStringLiteral("XS.20240315-00001"), q("华东商贸"), q("上海路1号"), QStringLiteral("021-2"), q("总仓"),
         q("张三"), QDate(2024, 3, 15), 185.87, 17.0, 0.5, QString(), q("王经理"), QString()},
        {{q("G001"), q("特级龙井茶叶1号"), q("250g"), q("盒"), 10.0, 12.5, 125.0, QString()},
         {q("G002"), q("特级龙井茶叶2号"), q("500g"), q("盒"), 5.0, 6.0, 30.0, q("赠品")},
         {q("G003"), q("特级龙井茶叶3号"), QString(), q("箱"), 2.0, 15.4333, 30.87, QString()}});
    return layoutReport(DeliveryPrint::defaultTemplate(), data, plainEnvironment());
}

// The sheet's rows from its second on (the first names the columns) as lines, cells joined by
// "|": a text as it is, a number as "=" and its value followed by its format code ("=15.4333
// 0.00"), a blank as nothing.
std::vector<std::string> sheetLines(const QString &path)
{
    const std::map<std::pair<int, int>, QString> formats = numberFormats(path);
    const Cells rows = readRows(path);
    std::vector<std::string> lines;
    for (int row = 0; row < rows.size(); ++row) {
        QStringList cells;
        for (int column = 0; column < rows[row].size(); ++column) {
            const QVariant &value = rows[row][column];
            const auto format = formats.find({row + 1, column});
            if (value.typeId() == QMetaType::Double)
                cells << QStringLiteral("=%1 %2").arg(QString::number(value.toDouble(), 'g', 15),
                                                      format == formats.end() ? QStringLiteral("?") : format->second);
            else
                cells << value.toString();
        }
        lines.push_back(cells.join(u'|').toStdString());
    }
    return lines;
}

TEST(ReportXls, EveryValueStaysUnderItsHeaderAndNumbersAreNumberCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("delivery.xls"));
    ReportRenderer::writeXls(delivery(), path);

    const std::vector<std::string> lines = sheetLines(path);
    const auto header =
        std::find_if(lines.begin(), lines.end(), [](const std::string &line) { return line.starts_with("序号|"); });
    ASSERT_NE(header, lines.end());
    ASSERT_GE(lines.end() - header, 5);
    // A column for each left edge of the page's objects: besides the lines' columns, those of
    // the header's 仓库 (63 mm), 单号 (95 mm) and 经手人 (127 mm). The empty lines the form is
    // padded with are left out; the summary follows the last line. Each number keeps its value
    // and shows the decimals the page shows (15.4333 as 15.43).
    const std::vector<std::string> expected{
        "序号|商品编码|商品名称||规格型号|单位||数量|单价||金额|备注",
        "=1 0|G001|特级龙井茶叶1号||250g|盒||=10 0|=12.5 0.00||=125 0.00|",
        "=2 0|G002|特级龙井茶叶2号||500g|盒||=5 0|=6 0.00||=30 0.00|赠品",
        "=3 0|G003|特级龙井茶叶3号|||箱||=2 0|=15.4333 0.00||=30.87 0.00|",
        "合计金额（大写）：壹佰元整|||||||=17 0|优惠||=0.5 0.00|=185.87 0.00",
    };
    EXPECT_EQ(std::vector<std::string>(header, header + 5), expected);
    EXPECT_EQ(*(header - 3), "客户：华东商贸||||||单号：XS.20240315-00001|||||");
}

// Rows of numbered objects, one page per entry of rowsPerPage; each row's objects side by side.
PreparedReport textRows(const QList<int> &rowsPerPage, int objectsPerRow = 1)
{
    PreparedReport report;
    report.pageSize = {210, 297};
    int number = 0;
    for (const int rows : rowsPerPage) {
        PreparedPage page;
        page.items.reserve(qsizetype(rows) * objectsPerRow + 1);
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < objectsPerRow; ++column) {
                PageItem item;
                item.rect = QRectF(column * 2.0, row * 2.0, 2, 1);
                item.number = ShownNumber{Decimal::fromInt(++number), 0};
                item.text = QString::number(number);
                page.items << std::move(item);
            }
        // An empty padded line below them counts for nothing.
        PageItem padded;
        padded.rect = QRectF(0, rows * 2.0, 2, 1);
        page.items << padded;
        report.pages << std::move(page);
    }
    return report;
}

// The HTML table's rows (cells joined by "|") and the RTF's lines (fields joined by "|"), as a
// reader of each sees them.
std::vector<std::string> htmlLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString html = QString::fromUtf8(file.readAll());
    std::vector<std::string> lines;
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<td>(.*?)</td>"));
    for (auto rows = row.globalMatch(html); rows.hasNext();) {
        QStringList cells;
        for (auto in = cell.globalMatch(rows.next().captured(1)); in.hasNext();)
            cells << in.next().captured(1);
        lines.push_back(cells.join(u'|').toStdString());
    }
    return lines;
}

std::vector<std::string> rtfLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString rtf = QString::fromLatin1(file.readAll());
    static const QRegularExpression unicode(QStringLiteral("\\\\u(-?\\d+)\\?"));
    QString text;
    qsizetype at = 0;
    for (auto escapes = unicode.globalMatch(rtf); escapes.hasNext();) {
        const auto escape = escapes.next();
        text += rtf.mid(at, escape.capturedStart() - at) + QChar(char16_t(escape.captured(1).toShort()));
        at = escape.capturedEnd();
    }
    text += rtf.mid(at);
    std::vector<std::string> lines;
    for (const QString &line : text.split(QStringLiteral("\\par\n")))
        lines.push_back(QString(line).replace(QStringLiteral("\\tab "), QStringLiteral("|")).toStdString());
    return lines;
}

TEST(ReportXls, TheHtmlAndRtfExportsKeepEveryValueInItsHeadersColumnToo)
{
    QTemporaryDir dir;
    const QString html = dir.filePath(QStringLiteral("delivery.html"));
    const QString rtf = dir.filePath(QStringLiteral("delivery.rtf"));
    const PreparedReport report = delivery();
    ReportRenderer::writeHtml(report, html);
    ReportRenderer::writeRtf(report, rtf);

    // The texts as the page shows them; a blank 规格型号 stays an empty cell.
    const std::vector<std::string> expected{
        "序号|商品编码|商品名称||规格型号|单位||数量|单价||金额|备注",
        "1|G001|特级龙井茶叶1号||250g|盒||10|12.50||125.00|",
        "2|G002|特级龙井茶叶2号||500g|盒||5|6.00||30.00|赠品",
        "3|G003|特级龙井茶叶3号|||箱||2|15.43||30.87|",
    };
    for (const auto &[format, lines] : {std::pair{"html", htmlLines(html)}, std::pair{"rtf", rtfLines(rtf)}}) {
        const auto header = std::find(lines.begin(), lines.end(), expected.front());
        ASSERT_NE(header, lines.end()) << format;
        ASSERT_GE(lines.end() - header, 4) << format;
        EXPECT_EQ(std::vector<std::string>(header, header + 4), expected) << format;
    }
}

TEST(ReportXls, AReportASheetCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xls"));
    const struct {
        const char *what;
        PreparedReport report;
        const char *refusal;
    } cases[] = {
        // The rows past the sheet on the last page, where a cut would go unnoticed.
        {"rows", textRows({XlsWriter::kMaxRows - 100, 101}), "报表有 65537 行，超出 .xls 工作表的上限 65536 行"},
        {"columns", textRows({1}, XlsWriter::kMaxColumns + 1), "报表有 257 列，超出 .xls 工作表的上限 256 列"},
    };
    for (const auto &c : cases) {
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old");
        }
        try {
            ReportRenderer::writeXls(c.report, path);
            ADD_FAILURE() << c.what << ": written";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(QString::fromStdString(e.what()), q(c.refusal)) << c.what;
        }
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old")) << c.what;
    }

    // A report of exactly a sheet's rows is written whole.
    ReportRenderer::writeXls(textRows({XlsWriter::kMaxRows - 100, 100}), path);
    const Cells rows = readRows(path);
    ASSERT_EQ(rows.size(), XlsWriter::kMaxRows - 1);
    EXPECT_EQ(rows.last().value(0).toDouble(), double(XlsWriter::kMaxRows));
}

} // namespace

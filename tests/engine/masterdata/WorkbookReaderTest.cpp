#include "engine/masterdata/Workbook.h"

#include "engine/core/XlsWriter.h"
#include "engine/masterdata/SheetTable.h"
#include "engine/masterdata/WorkbookMessages.h"
#include "engine/masterdata/XlsxParts.h"

#include "support/XmlEncodings.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A table as text, one line per row: the column names, then each record's cells joined by "|"
// and marked with their type: s text, n number, b boolean, d date, dt date-time, t time,
// "-" null. Compared as one string, a difference shows as a diff of lines.
std::string render(const DataSet &table)
{
    QStringList lines{table.columns().join(u'|')};
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QVariant value = table.value(row, column);
            const char *kind = "?";
            switch (value.typeId()) {
            case QMetaType::UnknownType:
                cells.append(QStringLiteral("-"));
                continue;
            case QMetaType::QString:
                kind = "s";
                break;
            case QMetaType::Double:
                kind = "n";
                break;
            case QMetaType::Bool:
                kind = "b";
                break;
            case QMetaType::QDate:
                kind = "d";
                break;
            case QMetaType::QDateTime:
                kind = "dt";
                break;
            case QMetaType::QTime:
                kind = "t";
                break;
            default:
                break;
            }
            cells.append(QString::fromLatin1(kind) + u':' + sheetCellText(value));
        }
        lines.append(cells.join(u'|'));
    }
    return lines.join(u'\n').toStdString();
}

std::string lines(std::initializer_list<const char *> rows)
{
    std::string out;
    for (auto r = rows.begin(); r != rows.end(); ++r) {
        if (r != rows.begin())
            out += '\n';
        out += *r;
    }
    return out;
}

DataSet readFirst(const QString &path, SheetValues values)
{
    return Workbook::open(path).readSheet(0, values);
}

// ---- hand-built .xlsx packages ----

struct Entry {
    std::string name;
    QByteArray data;
};

void writeZip(const QString &path, const std::vector<Entry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (const Entry &entry : entries) {
        zip_source_t *source = zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        if (!source || zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed");
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture");
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

const char *const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char *const kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The dimension is stale on purpose: the cells, not the declared range, make the table.
QByteArray worksheet(const QByteArray &rows)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMain +
           "\"><dimension ref=\"A1\"/><sheetData>" + rows + "</sheetData></worksheet>";
}

QByteArray sharedStrings(const QByteArray &items)
{
    return QByteArray("<sst xmlns=\"") + kMain + "\">" + items + "</sst>";
}

// cellXfs with the given number formats, in order, and the custom formats they use.
QByteArray styles(const std::vector<int> &cellFormats, const std::vector<std::pair<int, QByteArray>> &custom = {})
{
    QByteArray xml = QByteArray("<styleSheet xmlns=\"") + kMain + "\"><numFmts>";
    for (const auto &[id, code] : custom)
        xml += "<numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\"" + code + "\"/>";
    // A style's own xf must not count as a cell format.
    xml += "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>";
    for (const int id : cellFormats)
        xml += "<xf numFmtId=\"" + QByteArray::number(id) + "\" applyNumberFormat=\"1\"/>";
    return xml + "</cellXfs></styleSheet>";
}

struct SheetFixture {
    QByteArray name;
    QByteArray xml;
    QByteArray target; // relationship target, "worksheets/sheetN.xml" when empty
};

// A package with no content types and no root relationships: the reader needs neither.
std::vector<Entry> package(const std::vector<SheetFixture> &sheets, const QByteArray &strings = {},
                           const QByteArray &styleSheet = {}, const QByteArray &workbookPr = {})
{
    std::vector<Entry> entries;
    QByteArray workbook =
        QByteArray("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelTypes + "\">" + workbookPr + "<sheets>";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i) + 1);
        const QByteArray target = sheets[i].target.isEmpty() ? "worksheets/sheet" + n + ".xml" : sheets[i].target;
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelTypes + "/worksheet\" Target=\"" + target + "\"/>";
        if (!sheets[i].xml.isNull())
            entries.push_back(
                {QDir::cleanPath(target.startsWith('/') ? QString::fromUtf8(target.mid(1))
                                                        : QStringLiteral("xl/") + QString::fromUtf8(target))
                     .toStdString(),
                 sheets[i].xml});
    }
    if (!strings.isEmpty()) {
        rels += QByteArray("<Relationship Id=\"rIdS\" Type=\"") + kRelTypes +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        entries.push_back({"xl/sharedStrings.xml", strings});
    }
    if (!styleSheet.isEmpty()) {
        rels += QByteArray("<Relationship Id=\"rIdY\" Type=\"") + kRelTypes + "/styles\" Target=\"styles.xml\"/>";
        entries.push_back({"xl/styles.xml", styleSheet});
    }
    entries.push_back({"xl/workbook.xml", workbook + "</sheets></workbook>"});
    entries.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
    return entries;
}

QByteArray text(const char *ref, const char *value)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
}

QByteArray number(const char *ref, const char *value, int style = 0)
{
    return QByteArray("<c r=\"") + ref + "\" s=\"" + QByteArray::number(style) + "\"><v>" + value + "</v></c>";
}

QByteArray row(int r, const QByteArray &cells)
{
    return "<row r=\"" + QByteArray::number(r) + "\">" + cells + "</row>";
}

// ---- ordinary workbooks from the two writers ----

struct Cell {
    int row;
    int column;
    QVariant value;
};

// Longer than any width a cell is ever cut to.
QString longText()
{
    return QString(1000, QChar(0x957F));
}

// The same cells through each writer: a blank header, a 13-digit barcode, an empty row
// between records, a decimal that is not exact in binary, a long text, and nothing after the
// last record.
const std::vector<Cell> &commonCells()
{
    static const std::vector<Cell> cells{
        {0, 0, q("编码")}, {0, 1, q("名称")},         {0, 3, q("单价")}, {0, 4, q("条码")},
        {1, 0, q("007")},  {1, 1, q("螺丝刀 十字")},  {1, 3, 12.5},      {1, 4, 6901234567892.0},
        {3, 0, q("A-1")},  {3, 1, q("  两端空格  ")}, {3, 2, q("x")},    {3, 3, 0.1 + 0.2},
        {3, 4, -3.0},      {4, 1, longText()},
    };
    return cells;
}

void writeCommonXls(const QString &path)
{
    XlsWriter writer(q("货品"));
    for (const Cell &cell : commonCells()) {
        if (cell.value.typeId() == QMetaType::QString)
            writer.setText(cell.row, cell.column, cell.value.toString());
        else
            writer.setNumber(cell.row, cell.column, cell.value.toDouble());
    }
    writer.save(path);
}

void writeCommonXlsx(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "货品");
    lxw_format *bordered = workbook_add_format(book);
    format_set_border(bordered, LXW_BORDER_THIN);
    for (const Cell &cell : commonCells()) {
        if (cell.value.typeId() == QMetaType::QString)
            worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column),
                                   cell.value.toString().toUtf8().constData(), nullptr);
        else
            worksheet_write_number(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), cell.value.toDouble(), nullptr);
    }
    // A formatted cell without a value below the records is no record.
    worksheet_write_blank(sheet, 6, 0, bordered);
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("workbook_close failed");
}

class WorkbookReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(q(name)); }

    QTemporaryDir dir;
};

TEST_F(WorkbookReaderTest, XlsAndXlsxWithTheSameCellsGiveTheSameTable)
{
    writeCommonXls(path("a.xls"));
    writeCommonXlsx(path("a.xlsx"));
    EXPECT_EQ(Workbook::open(path("a.xls")).sheetNames(), QStringList{q("货品")});
    EXPECT_EQ(Workbook::open(path("a.xlsx")).sheetNames(), QStringList{q("货品")});

    const std::string typed = lines({
                                  "编码|名称|F3|单价|条码",
                                  "s:007|s:螺丝刀 十字|-|n:12.5|n:6901234567892",
                                  "-|-|-|-|-",
                                  "s:A-1|s:  两端空格  |s:x|n:0.3|n:-3",
                              }) +
                              "\n-|s:" + longText().toStdString() + "|-|-|-";
    const std::string asText = lines({
                                   "编码|名称|F3|单价|条码",
                                   "s:007|s:螺丝刀 十字|-|s:12.5|s:6901234567892",
                                   "-|-|-|-|-",
                                   "s:A-1|s:  两端空格  |s:x|s:0.3|s:-3",
                               }) +
                               "\n-|s:" + longText().toStdString() + "|-|-|-";
    for (const char *file : {"a.xls", "a.xlsx"}) {
        SCOPED_TRACE(file);
        const DataSet table = readFirst(path(file), SheetValues::Typed);
        EXPECT_EQ(render(table), typed);
        // The barcode is the exact integer, not a rounded neighbour.
        EXPECT_EQ(table.value(0, q("条码")).toDouble(), 6901234567892.0);
        EXPECT_EQ(render(readFirst(path(file), SheetValues::Text)), asText);
    }
}

TEST_F(WorkbookReaderTest, TheContentPicksTheReaderWhateverTheName)
{
    writeCommonXlsx(path("x"));
    writeCommonXls(path("b"));
    const struct {
        const char *name;
        const char *from;
    } cases[] = {
        {"saved-as.xls", "x"},
        {"UPPER.XLSX", "x"},
        {"old.xlsx", "b"},
        {"no-extension", "b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::copy(path(c.from), path(c.name)));
        const DataSet table = readFirst(path(c.name), SheetValues::Typed);
        EXPECT_EQ(table.value(0, q("编码")), QVariant(q("007")));
        EXPECT_EQ(table.rowCount(), 4);
    }
}

TEST_F(WorkbookReaderTest, DatesTimesAndNumberFormatsFromAnOrdinaryWorkbook)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path("d.xlsx")).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const auto format = [&](const char *code) {
        lxw_format *f = workbook_add_format(book);
        format_set_num_format(f, code);
        return f;
    };
    const char *headers[] = {"日期", "时间戳", "时刻", "金额", "中文日期"};
    for (int i = 0; i < 5; ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(i), headers[i], nullptr);
    lxw_datetime day{2024, 1, 5, 0, 0, 0};
    lxw_datetime stamp{2024, 2, 29, 8, 30, 15};
    lxw_datetime cjk{2024, 3, 1, 0, 0, 0};
    worksheet_write_datetime(sheet, 1, 0, &day, format("yyyy-mm-dd"));
    worksheet_write_datetime(sheet, 1, 1, &stamp, format("yyyy-mm-dd hh:mm:ss"));
    worksheet_write_number(sheet, 1, 2, 0.75, format("hh:mm"));
    worksheet_write_number(sheet, 1, 3, 1234.5, format("#,##0.00"));
    worksheet_write_datetime(sheet, 1, 4, &cjk, format("yyyy\"年\"m\"月\"d\"日\""));
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    EXPECT_EQ(render(readFirst(path("d.xlsx"), SheetValues::Typed)),
              lines({"日期|时间戳|时刻|金额|中文日期",
                     "d:2024-01-05|dt:2024-02-29 08:30:15|t:18:00:00|n:1234.5|d:2024-03-01"}));
    EXPECT_EQ(render(readFirst(path("d.xlsx"), SheetValues::Text)),
              lines({"日期|时间戳|时刻|金额|中文日期",
                     "s:2024-01-05|s:2024-02-29 08:30:15|s:18:00:00|s:1234.5|s:2024-03-01"}));
}

// Every cell a shared string of its own, as in a sheet near the cell limit (360,000 x 10; this is
// a tenth of it: under the sanitizers the whole takes minutes and gigabytes; bench/import_bench
// reads the whole with its memory): each text lands in its cell, though the texts are put in
// place as the part is read, never held apart.
TEST_F(WorkbookReaderTest, DistinctSharedStringsInEveryCellLandInPlace)
{
    constexpr int kRows = 36000;
    constexpr int kColumns = 10;
    const auto cellText = [](int r, int c) { return QStringLiteral("文本%1-%2").arg(r).arg(c); };
    lxw_workbook *book = workbook_new(QFile::encodeName(path("big.xlsx")).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), ("列" + std::to_string(c)).c_str(), nullptr);
    // Written column by column, so that the items' order is not the cells' order.
    for (int c = kColumns - 1; c >= 0; --c)
        for (int r = 1; r <= kRows; ++r)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), cellText(r, c).toUtf8().constData(), nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    const DataSet table = readFirst(path("big.xlsx"), SheetValues::Typed);
    ASSERT_EQ(table.rowCount(), kRows);
    ASSERT_EQ(table.columnCount(), kColumns);
    int misplaced = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            misplaced += table.value(r, c) != QVariant(cellText(r + 1, c));
    EXPECT_EQ(misplaced, 0);
}

// What writers make of ordinary formatting reads, though its markup runs past what a part may
// hold besides its content: rich text with a font on every run, styled blank cells beside the
// values, merges, a conditional format, a validation. (Half a million cells: not one of the
// hostile files, whose reading must stay small.)
TEST_F(WorkbookReaderTest, FormattingAndRichTextOfAnOrdinaryWorkbookRead)
{
    const QString file = path("formatted.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "S");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    format_set_font_name(bold, "宋体");
    format_set_font_color(bold, LXW_COLOR_RED);
    lxw_format *plain = workbook_add_format(book);
    format_set_font_name(plain, "微软雅黑");
    format_set_italic(plain);
    lxw_format *bordered = workbook_add_format(book);
    format_set_border(bordered, LXW_BORDER_THIN);
    format_set_bg_color(bordered, LXW_COLOR_YELLOW);
    for (lxw_col_t c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, c, ("列" + std::to_string(c)).c_str(), nullptr);
    for (lxw_row_t r = 1; r <= 12000; ++r) {
        const std::string n = std::to_string(r);
        const std::string first = "商品" + n;
        lxw_rich_string_tuple runs[] = {{bold, const_cast<char *>(first.c_str())},
                                        {plain, const_cast<char *>("规格")},
                                        {bold, const_cast<char *>(n.c_str())}};
        lxw_rich_string_tuple *list[] = {&runs[0], &runs[1], &runs[2], nullptr};
        worksheet_write_rich_string(sheet, r, 0, list, nullptr);
        worksheet_write_rich_string(sheet, r, 1, list, bordered);
        worksheet_write_string(sheet, r, 2, ("B" + n).c_str(), bordered);
        worksheet_write_number(sheet, r, 3, r * 1.5, bordered);
        worksheet_write_number(sheet, r, 4, r % 7, bordered);
        worksheet_write_string(sheet, r, 5, "瓶", bordered);
        for (lxw_col_t c = 6; c < 40; ++c)
            worksheet_write_blank(sheet, r, c, bordered);
        if (r % 10 == 0)
            worksheet_merge_range(sheet, r, 40, r, 42, "", bordered);
    }
    lxw_conditional_format condition{};
    condition.type = LXW_CONDITIONAL_TYPE_CELL;
    condition.criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN;
    condition.value = 100;
    condition.format = bold;
    worksheet_conditional_format_range(sheet, 1, 3, 12000, 3, &condition);
    lxw_data_validation validation{};
    validation.validate = LXW_VALIDATION_TYPE_INTEGER;
    validation.criteria = LXW_VALIDATION_CRITERIA_BETWEEN;
    validation.minimum_number = 0;
    validation.maximum_number = 10;
    worksheet_data_validation_range(sheet, 1, 4, 12000, 4, &validation);
    if (workbook_close(book) != LXW_NO_ERROR)
        FAIL() << "workbook_close failed";

    const DataSet table = readFirst(file, SheetValues::Typed);
    ASSERT_EQ(table.rowCount(), 12000);
    EXPECT_EQ(table.value(11999, 0), QVariant(q("商品12000规格12000")));
    EXPECT_EQ(table.value(11999, 1), QVariant(q("商品12000规格12000")));
    EXPECT_EQ(table.value(11999, 3), QVariant(18000.0));
}

// ---- what other writers spend on markup, at the sizes users have ----

// A text as openpyxl (and pandas through it) writes it: every character past ASCII as a
// character reference.
QByteArray referenced(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out += "&#" + QByteArray::number(c.unicode()) + ';';
    }
    return out;
}

// "A" for column 0.
QByteArray columnLetters(int column)
{
    QByteArray letters;
    for (++column; column > 0; column = (column - 1) / 26)
        letters.prepend(char('A' + (column - 1) % 26));
    return letters;
}

QByteArray reference(int column, int row)
{
    return columnLetters(column) + QByteArray::number(row);
}

// A goods description of the given length, starting at its own place in the phrase.
QString description(int row, int length)
{
    const QString phrase = q("本品采用优质原料精心制作，口感细腻，营养丰富，适合家庭日常食用及办公室休闲零食，"
                             "请置于阴凉干燥处保存，避免阳光直射，开封后请尽快食用完毕。");
    return (phrase.repeated(length / phrase.size() + 2)).mid(row % phrase.size(), length);
}

// Goods codes and a 300-character description in 6,200 rows, as openpyxl writes them: inline
// strings, eight characters of markup for each Chinese one.
std::vector<Entry> referencedTexts()
{
    const auto inlineText = [](int column, int row, const QString &value) {
        return "<c r=\"" + reference(column, row) + "\" t=\"inlineStr\"><is><t>" + referenced(value) + "</t></is></c>";
    };
    QByteArray rows = "<row r=\"1\">" + inlineText(0, 1, q("编号")) + inlineText(1, 1, q("商品描述")) + "</row>";
    for (int r = 2; r <= 6201; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">" +
                inlineText(0, r, QStringLiteral("SP%1").arg(r - 1, 6, 10, QLatin1Char('0'))) +
                inlineText(1, r, description(r, 300)) + "</row>";
    }
    return package({{"商品", worksheet(rows), {}}});
}

// 200 goods rows inside an entry form of 30,000 bordered blank rows of 20 columns, as
// Gnumeric writes it: an element a line, indented.
std::vector<Entry> gnumericBlankForm()
{
    QByteArray rows;
    for (int r = 1; r <= 30000; ++r) {
        rows += "\n    <row r=\"" + QByteArray::number(r) + "\" spans=\"1:20\">";
        for (int c = 0; c < 20; ++c) {
            rows += "\n      <c r=\"" + reference(c, r) + "\" s=\"10\"";
            if (r == 1 && c < 2)
                rows += " t=\"inlineStr\">\n        <is>\n          <t>" + QByteArray(c ? "名称" : "编号") +
                        "</t>\n        </is>\n      </c>";
            else if (r <= 201 && c < 2)
                rows += ">\n        <v>" + QByteArray::number(c ? r * 1.5 : r) + "</v>\n      </c>";
            else
                rows += "/>";
        }
        rows += "\n    </row>";
    }
    return package({{"S", worksheet(rows), {}}});
}

// An entry form whose two formula columns LibreOffice filled down to row 40,000, every cell
// bordered: the rows past the goods hold the formulas with an empty result.
std::vector<Entry> libreOfficeFormulaForm()
{
    QByteArray rows;
    for (int r = 1; r <= 40000; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n +
                "\" customFormat=\"false\" ht=\"15\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"0\" "
                "collapsed=\"false\">";
        if (r == 1) {
            rows += "<c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" s=\"1\" t=\"s\"><v>1</v></c>"
                    "<c r=\"C1\" s=\"1\" t=\"s\"><v>2</v></c>";
        } else {
            const bool goods = r <= 201;
            rows += goods ? "<c r=\"A" + n + "\" s=\"2\"><v>" + QByteArray::number(r % 7 + 1) + "</v></c>"
                          : "<c r=\"A" + n + "\" s=\"2\"/>";
            for (int c = 1; c < 8; ++c)
                rows += "<c r=\"" + reference(c, r) + "\" s=\"2\"/>";
            rows += "<c r=\"I" + n + "\" s=\"2\" t=\"" + (goods ? "n" : "str") + "\"><f aca=\"false\">IF(A" + n +
                    "=&quot;&quot;,&quot;&quot;,A" + n + "*2)</f><v>" +
                    (goods ? QByteArray::number((r % 7 + 1) * 2) : QByteArray()) + "</v></c>";
            rows += "<c r=\"J" + n + "\" s=\"2\" t=\"str\"><f aca=\"false\">IF(A" + n +
                    "=&quot;&quot;,&quot;&quot;,&quot;有&quot;)</f><v>" + (goods ? "有" : "") + "</v></c>";
        }
        rows += "</row>";
    }
    // The header's texts are shared, as LibreOffice writes every text.
    QByteArray header = "<si><t xml:space=\"preserve\">数量</t></si><si><t xml:space=\"preserve\">规格</t></si>"
                        "<si><t xml:space=\"preserve\">单位</t></si>";
    return package({{"S", worksheet(rows), {}}}, sharedStrings(header));
}

// 100 goods rows in a workbook carrying 40,000 named styles, each with a font of its own, a
// border on every other and a fill on every third, as years of copying sheets between
// workbooks leave them; written as openpyxl writes them.
std::vector<Entry> namedStyles()
{
    constexpr int kStyles = 40000;
    const char *const prefixes[] = {"常规", "好",   "差",         "适中",       "标题",
                                    "输出", "计算", "检查单元格", "解释性文本", "注释"};
    const auto hex = [](quint32 value) {
        return QByteArray::number(value % 0xFFFFFF, 16).toUpper().rightJustified(6, '0');
    };
    QByteArray fonts = "<font><name val=\"Calibri\"/><family val=\"2\"/><color theme=\"1\"/><sz val=\"11\"/>"
                       "<scheme val=\"minor\"/></font>";
    QByteArray fills = "<fill><patternFill/></fill><fill><patternFill patternType=\"gray125\"/></fill>";
    QByteArray styleFormats = "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>";
    QByteArray names = "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\" hidden=\"0\"/>";
    int fillCount = 2;
    for (quint32 i = 0; i < kStyles; ++i) {
        fonts += "<font><name val=\"宋体\"/><color rgb=\"FF" + hex(i * 2654435761u) + "\"/><sz val=\"" +
                 QByteArray::number(11 + i % 3) + "\"/></font>";
        QByteArray fillId = "0";
        if (i % 3 == 0) {
            fills += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF" + hex(i * 40503u) +
                     "\"/></patternFill></fill>";
            fillId = QByteArray::number(fillCount++);
        }
        styleFormats += "<xf numFmtId=\"0\" fontId=\"" + QByteArray::number(i + 1) + "\" fillId=\"" + fillId +
                        "\" borderId=\"" + (i % 2 ? "1" : "2") + "\"/>";
        names += QByteArray("<cellStyle name=\"") + prefixes[i % 10] + ' ' + QByteArray::number(i / 100) + ' ' +
                 QByteArray::number(i % 100) + "_Sheet" + QByteArray::number(i % 7) + "\" xfId=\"" +
                 QByteArray::number(i + 1) + "\" hidden=\"0\"/>";
    }
    const QByteArray styleSheet =
        QByteArray("<styleSheet xmlns=\"") + kMain + "\"><numFmts count=\"1\">" +
        "<numFmt numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts><fonts count=\"40001\">" + fonts +
        "</fonts><fills>" + fills +
        "</fills><borders count=\"3\"><border><left/><right/><top/><bottom/><diagonal/></border><border><left "
        "style=\"thin\"/><right style=\"thin\"/><top style=\"thin\"/><bottom style=\"thin\"/><diagonal/></border>"
        "<border/></borders><cellStyleXfs count=\"40001\">" +
        styleFormats + "</cellStyleXfs><cellXfs><xf numFmtId=\"0\" xfId=\"0\"/>" +
        "<xf numFmtId=\"164\" xfId=\"7\" applyNumberFormat=\"1\"/></cellXfs><cellStyles count=\"40001\">" + names +
        "</cellStyles><dxfs count=\"0\"/></styleSheet>";
    QByteArray rows = row(1, text("A1", "编号") + text("B1", "入库日期"));
    for (int r = 2; r <= 101; ++r)
        rows += row(r, number(reference(0, r).constData(), QByteArray::number(r).constData()) +
                           number(reference(1, r).constData(), "45292", 1));
    return package({{"S", worksheet(rows), {}}}, {}, styleSheet);
}

struct OrdinaryCase {
    const char *name;
    std::function<std::vector<Entry>()> make;
    int rows;
    std::string last; // the last record, rendered
};

void PrintTo(const OrdinaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkbookOrdinaryWriterTest : public ::testing::TestWithParam<OrdinaryCase> {};

// Each is larger than the markup's base allowance alone would take, and reads whole.
TEST_P(WorkbookOrdinaryWriterTest, ReadsWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(q("ordinary.xlsx"));
    writeZip(file, GetParam().make());
    const DataSet table = readFirst(file, SheetValues::Typed);
    ASSERT_EQ(table.rowCount(), GetParam().rows);
    DataSet last(table.columns());
    last.appendRow(table.row(table.rowCount() - 1));
    EXPECT_EQ(render(last).substr(render(last).find('\n') + 1), GetParam().last);
}

INSTANTIATE_TEST_SUITE_P(Writers, WorkbookOrdinaryWriterTest,
                         ::testing::Values(OrdinaryCase{"CharacterReferencesOfOpenpyxl", referencedTexts, 6200,
                                                        "s:SP006200|s:" + description(6201, 300).toStdString()},
                                           OrdinaryCase{"BlankFormOfGnumeric", gnumericBlankForm, 200,
                                                        "n:201|n:301.5|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-"},
                                           OrdinaryCase{"FormulasFilledDownByLibreOffice", libreOfficeFormulaForm, 200,
                                                        "n:6|-|-|-|-|-|-|-|n:12|s:有"},
                                           OrdinaryCase{"FortyThousandNamedStyles", namedStyles, 100,
                                                        "n:101|d:2024-01-01"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the cells a sheet's table may hold ----

// Row 0 names 32 columns, and each later row holds one value, each in the column after the
// one before: the table costs its rows times its columns, 32 for each cell given.
void fillDiagonally(SheetTable &table, int rows)
{
    for (int column = 0; column < 32; ++column)
        table.add(0, column, QStringLiteral("c%1").arg(column));
    for (int row = 1; row <= rows; ++row)
        table.add(row, row % 32, double(row));
}

TEST(SheetTableTest, ATableOfJustTheCellLimitIsMadeAndOneRowMoreIsRefusedAsItsCellComes)
{
    constexpr int kRows = int(Workbook::kMaxCells / 32);
    {
        SheetTable table(q("S"));
        fillDiagonally(table, kRows);
        const DataSet made = table.toDataSet(SheetValues::Typed);
        ASSERT_EQ(made.rowCount(), kRows);
        EXPECT_EQ(made.value(kRows - 1, kRows % 32), QVariant(double(kRows)));
    }
    SheetTable table(q("S"));
    fillDiagonally(table, kRows);
    try {
        table.add(kRows + 1, 0, 1.0);
        FAIL() << "taken";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.message(), WorkbookMessages::tooManyCells(q("S")));
    }
}

// ---- the XML the writers above never produce ----

struct XlsxCase {
    const char *name;
    QByteArray rows;
    QByteArray strings;
    QByteArray styleSheet;
    QByteArray workbookPr;
    std::string typed;
};

void PrintTo(const XlsxCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<XlsxCase> xlsxCases()
{
    const QByteArray header = row(1, text("A1", "A") + text("B1", "B") + text("C1", "C"));
    return {
        {"SharedInlineAndRichStrings",
         row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>" + text("B1", "名称") +
                    "<c r=\"C1\" t=\"inlineStr\"><is><r><t>备</t></r><r><rPr><b/></rPr><t>注</t></r>"
                    "<rPh sb=\"0\" eb=\"1\"><t>ビ</t></rPh></is></c>") +
             row(2, "<c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\" t=\"s\"><v>2</v></c>"
                    "<c r=\"C2\" t=\"str\"><f>A2&amp;B2</f><v>计算</v></c>") +
             row(3, "<c r=\"A3\" t=\"s\"><v>3</v></c><c r=\"B3\" t=\"e\"><v>#N/A</v></c>"
                    "<c r=\"C3\" t=\"b\"><v>1</v></c>"),
         sharedStrings("<si><t>编码</t></si>"
                       "<si><t xml:space=\"preserve\">  两端空格  </t></si>"
                       "<si><r><t>东</t></r><r><rPr><b/></rPr><t>京</t></r>"
                       "<rPh sb=\"0\" eb=\"1\"><t>トウ</t></rPh><rPh sb=\"1\" eb=\"2\"><t>キョウ</t></rPh>"
                       "<phoneticPr fontId=\"1\"/></si>"
                       "<si><t>甲_x000D_乙</t></si>"),
         {},
         {},
         lines({"编码|名称|备注", "s:  两端空格  |s:东京|s:计算", "s:甲\r乙|s:#N/A|b:TRUE"})},
        {"Numbers",
         header + row(2, number("A2", "6901234567892") + "<c r=\"B2\" t=\"n\"><v>1.5E-3</v></c>" +
                             number("C2", "0.30000000000000004")),
         {},
         {},
         {},
         lines({"A|B|C", "n:6901234567892|n:0.0015|n:0.3"})},
        {"BuiltInDateFormatsWithTheEastAsianOnes",
         header + row(2, number("A2", "45292", 1) + number("B2", "45292", 2) + number("C2", "45292", 0)) +
             row(3, number("A3", "45292.5", 3) + number("B3", "0.75", 4) + number("C3", "45292", 5)),
         {},
         styles({0, 31, 57, 22, 20, 14}),
         {},
         lines({"A|B|C", "d:2024-01-01|d:2024-01-01|n:45292", "dt:2024-01-01 12:00:00|t:18:00:00|d:2024-01-01"})},
        {"CustomFormats",
         header + row(2, number("A2", "45292", 1) + number("B2", "45292", 2) + number("C2", "45292", 3)) +
             row(3, number("A3", "45292", 4) + number("B3", "45292.25", 5) + number("C3", "1.5", 6)),
         {},
         styles({0, 164, 165, 166, 167, 168, 169}, {{164, "yyyy/m/d"},
                                                    {165, "0.00"},
                                                    {166, "&quot;d&quot;0"},
                                                    {167, "[Red]#,##0;[Blue]\\-#,##0"},
                                                    {168, "yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot; h:mm"},
                                                    {169, "[h]:mm:ss"}}),
         {},
         lines({"A|B|C", "d:2024-01-01|n:45292|n:45292", "n:45292|dt:2024-01-01 06:00:00|dt:1900-01-01 12:00:00"})},
        {"The1904DateSystem",
         header + row(2, number("A2", "1", 1) + number("B2", "43830", 1) + number("C2", "43830.5", 1)),
         {},
         styles({0, 14}),
         "<workbookPr date1904=\"1\"/>",
         lines({"A|B|C", "d:1904-01-02|d:2024-01-01|dt:2024-01-01 12:00:00"})},
        {"The1900SystemCountsAFebruary29th",
         header + row(2, number("A2", "1", 1) + number("B2", "59", 1) + number("C2", "61", 1)) +
             row(3, number("A3", "45292.000001", 1) + number("B3", "0.9999999", 1) + number("C3", "0.5", 1)),
         {},
         styles({0, 14}),
         {},
         lines({"A|B|C", "d:1900-01-01|d:1900-02-28|d:1900-03-01", "d:2024-01-01|d:1900-01-01|t:12:00:00"})},
        {"IsoDateCells",
         header + row(2, "<c r=\"A2\" t=\"d\"><v>2024-03-05</v></c><c r=\"B2\" t=\"d\"><v>2024-03-05T08:30:00Z</v></c>"
                         "<c r=\"C2\" t=\"d\"><v>T12:00:00</v></c>"),
         {},
         {},
         {},
         lines({"A|B|C", "d:2024-03-05|dt:2024-03-05 08:30:00|t:12:00:00"})},
        // Half a second before midnight is the next day, as it is for a serial number.
        {"IsoDateTimesRoundToTheSecondCarryingTheDay",
         header +
             row(2, "<c r=\"A2\" t=\"d\"><v>2024-03-05T23:59:59.600</v></c>"
                    "<c r=\"B2\" t=\"d\"><v>2024-12-31T23:59:59.5</v></c>"
                    "<c r=\"C2\" t=\"d\"><v>2024-03-05T08:30:00.499</v></c>") +
             row(3, "<c r=\"A3\" t=\"d\"><v>T23:59:59.7</v></c>"),
         {},
         {},
         {},
         lines({"A|B|C", "d:2024-03-06|d:2025-01-01|dt:2024-03-05 08:30:00", "t:00:00:00|-|-"})},
        // Elements are known by namespace, not by name alone: another vocabulary's <v>, <t>
        // or <row> is passed over with all it holds; the sheet's own under any prefix is read.
        {"ElementsOfOtherNamespacesArePassedOver",
         header +
             row(2, "<c r=\"A2\"><v>1</v><o:v xmlns:o=\"urn:other\">999</o:v></c><c r=\"B2\" t=\"s\"><v>0</v></c>"
                    "<c r=\"C2\" t=\"inlineStr\"><is><t>甲</t><o:t xmlns:o=\"urn:other\">乙</o:t></is></c>") +
             "<o:row xmlns:o=\"urn:other\" r=\"3\"><c r=\"A3\"><v>3</v></c></o:row>" +
             row(4, QByteArray("<m:c xmlns:m=\"") + kMain + "\" r=\"A4\"><m:v>4</m:v></m:c>"),
         sharedStrings("<si><t>名</t><o:t xmlns:o=\"urn:other\">X</o:t>"
                       "<o:r xmlns:o=\"urn:other\"><t>Y</t></o:r></si>"),
         {},
         {},
         lines({"A|B|C", "n:1|s:名|s:甲", "-|-|-", "n:4|-|-"})},
        // Cells and rows without references follow the one before; a row given out of order
        // still lands in its place; cells without values widen the columns but make no record.
        {"SparseRowsAndCellsWithoutReferences",
         "<row r=\"1\"><c t=\"inlineStr\"><is><t>A</t></is></c><c t=\"inlineStr\"><is><t>B</t></is></c></row>"
         "<row><c><v>1</v></c><c><v>2</v></c></row>"
         "<row r=\"4\"><c r=\"C4\"><v>3</v></c><c><v>4</v></c></row>"
         "<row r=\"3\"><c r=\"E3\"><v>5</v></c></row>"
         "<row r=\"6\"><c r=\"B6\" s=\"0\"/></row>"
         "<row r=\"8\"><c r=\"F8\"/></row>",
         {},
         {},
         {},
         lines({"A|B|F3|F4|F5|F6", "n:1|n:2|-|-|-|-", "-|-|-|-|n:5|-", "-|-|n:3|n:4|-|-"})},
        {"BlankAndPaddedHeaders",
         row(1, text("A1", " 编码 ") + text("C1", "   ") + text("D1", "名称")) +
             row(2, number("A2", "1") + number("B2", "2") + number("C2", "3") + number("D2", "4")),
         {},
         {},
         {},
         lines({"编码|F2|F3|名称", "n:1|n:2|n:3|n:4"})},
    };
}

class WorkbookXlsxCellTest : public ::testing::TestWithParam<XlsxCase> {};

TEST_P(WorkbookXlsxCellTest, ReadsAsExpected)
{
    const XlsxCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(q("case.xlsx"));
    writeZip(file, package({{"S", worksheet(c.rows), {}}}, c.strings, c.styleSheet, c.workbookPr));
    EXPECT_EQ(render(readFirst(file, SheetValues::Typed)), c.typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookXlsxCellTest, ::testing::ValuesIn(xlsxCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// One moment stored as a serial number in a date format and as an ISO 8601 text reads the
// same: both round the time to the second, carrying into the next day.
TEST_F(WorkbookReaderTest, SerialAndIsoDatesOfOneMomentReadTheSame)
{
    const struct {
        const char *serial;
        const char *iso;
        const char *read;
    } moments[] = {
        {"45356.99999537037", "2024-03-05T23:59:59.600", "d:2024-03-06"},
        {"45657.99999305556", "2024-12-31T23:59:59.4", "dt:2024-12-31 23:59:59"},
        {"45356.50000462963", "2024-03-05T12:00:00.4", "dt:2024-03-05 12:00:00"},
        {"45356.00000694444", "2024-03-05T00:00:00.6", "dt:2024-03-05 00:00:01"},
    };
    for (const auto &m : moments) {
        SCOPED_TRACE(m.iso);
        writeZip(
            path("m.xlsx"),
            package({{"S",
                      worksheet(row(1, text("A1", "A") + text("B1", "B")) +
                                row(2, number("A2", m.serial, 1) + "<c r=\"B2\" t=\"d\"><v>" + m.iso + "</v></c>")),
                      {}}},
                    {}, styles({0, 14})));
        EXPECT_EQ(render(readFirst(path("m.xlsx"), SheetValues::Typed)),
                  lines({"A|B", (std::string(m.read) + "|" + m.read).c_str()}));
    }
}

// Both versions of the format name their namespaces differently; a workbook of either reads,
// and one whose elements are in no namespace (or another) holds no sheet of this format.
TEST_F(WorkbookReaderTest, TheFormatsNamespacesAreTheOnesRead)
{
    const QByteArray transitional = kMain;
    const QByteArray strict = "http://purl.oclc.org/ooxml/spreadsheetml/main";
    const QByteArray strictRelationships = "http://purl.oclc.org/ooxml/officeDocument/relationships";
    const struct {
        const char *name;
        QByteArray main;
        QByteArray relationships;
        bool reads;
    } cases[] = {
        {"transitional", transitional, kRelTypes, true},
        {"strict", strict, strictRelationships, true},
        {"strict sheets, transitional ids", strict, kRelTypes, true},
        {"another namespace", "urn:other", kRelTypes, false},
        {"sheet ids of another namespace", transitional, "urn:other", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Entry> entries =
            package({{"S", worksheet(row(1, text("A1", "编码")) + row(2, number("A2", "7"))), {}}});
        for (Entry &entry : entries) {
            entry.data.replace("xmlns:r=\"" + QByteArray(kRelTypes) + "\"", "xmlns:r=\"" + c.relationships + "\"");
            entry.data.replace(QByteArray("\"") + kMain + "\"", "\"" + c.main + "\"");
        }
        writeZip(path("ns.xlsx"), entries);
        try {
            const DataSet table = readFirst(path("ns.xlsx"), SheetValues::Typed);
            EXPECT_TRUE(c.reads);
            EXPECT_EQ(render(table), lines({"编码", "n:7"}));
        } catch (const WorkbookError &e) {
            EXPECT_FALSE(c.reads) << e.what();
        }
    }
}

TEST_F(WorkbookReaderTest, SheetsComeInWorkbookOrderWhereverTheirFilesLie)
{
    writeZip(path("s.xlsx"),
             package({{"二月", worksheet(row(1, text("A1", "Feb") + text("B1", "x"))), "/xl/worksheets/b.xml"},
                      {"一月", worksheet(row(1, text("A1", "Jan") + text("B1", "y"))), "sheets/../worksheets/a.xml"},
                      {"丢失", QByteArray(), "worksheets/gone.xml"}}));
    const Workbook book = Workbook::open(path("s.xlsx"));
    EXPECT_EQ(book.sheetNames(), (QStringList{q("二月"), q("一月"), q("丢失")}));
    EXPECT_EQ(book.readSheet(0, SheetValues::Typed).columns(), (QStringList{q("Feb"), q("x")}));
    EXPECT_EQ(book.readSheet(1, SheetValues::Typed).columns(), (QStringList{q("Jan"), q("y")}));
    for (const int index : {2, 3, -1}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(book.readSheet(index, SheetValues::Typed), WorkbookError);
    }
    try {
        book.readSheet(2, SheetValues::Typed);
    } catch (const WorkbookError &e) {
        EXPECT_TRUE(e.message().contains(q("丢失"))) << e.what();
    }
}

// What the two modes load from sheets of unusual shapes.
TEST_F(WorkbookReaderTest, SheetShapesInBothModes)
{
    const struct {
        const char *name;
        QByteArray rows;
        std::string typed;
        std::string asText;
    } cases[] = {
        // The compatible mode loads nothing from a sheet of one column.
        {"one column", row(1, text("A1", "编码")) + row(2, text("A2", "001")) + row(3, number("A3", "2")),
         lines({"编码", "s:001", "n:2"}), ""},
        {"header only", row(1, text("A1", "a") + text("B1", "b")), "a|b", "a|b"},
        {"empty", {}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeZip(path("shape.xlsx"), package({{"S", worksheet(c.rows), {}}}));
        EXPECT_EQ(render(readFirst(path("shape.xlsx"), SheetValues::Typed)), c.typed);
        EXPECT_EQ(render(readFirst(path("shape.xlsx"), SheetValues::Text)), c.asText);
    }

    XlsWriter oneColumn(q("单列"));
    oneColumn.setText(0, 0, q("编码"));
    oneColumn.setText(1, 0, q("001"));
    oneColumn.save(path("one.xls"));
    EXPECT_EQ(render(readFirst(path("one.xls"), SheetValues::Typed)), lines({"编码", "s:001"}));
    EXPECT_EQ(readFirst(path("one.xls"), SheetValues::Text).columnCount(), 0);
}

// A cell far out makes a table of the columns holding values, whatever the range between.
TEST_F(WorkbookReaderTest, AFarCellReadsOnlyTheColumnsHoldingValues)
{
    writeZip(path("far.xlsx"),
             package({{"S",
                       worksheet(row(1, text("A1", "编码") + text("B1", "名称") + "<c r=\"Z1\" s=\"1\"/>") +
                                 row(2, text("A2", "G1") + number("B2", "2")) + row(1024, number("XFD1024", "9"))),
                       {}}}));
    for (const SheetValues mode : {SheetValues::Typed, SheetValues::Text}) {
        const DataSet table = readFirst(path("far.xlsx"), mode);
        EXPECT_EQ(table.columns(), (QStringList{q("编码"), q("名称"), q("F16384")}));
        ASSERT_EQ(table.rowCount(), 1023);
        EXPECT_EQ(sheetCellText(table.value(0, 1)), q("2"));
        EXPECT_EQ(sheetCellText(table.value(1022, 2)), q("9"));
        for (const int r : {1, 500, 1021})
            for (int c = 0; c < 3; ++c)
                EXPECT_FALSE(table.value(r, c).isValid()) << r << "," << c;
    }
}

TEST_F(WorkbookReaderTest, ARepeatedHeaderRefusesTheSheetNamingIt)
{
    writeZip(path("r.xlsx"), package({{"商品",
                                       worksheet(row(1, text("A1", "Code") + text("B1", "名称") + text("C1", "CODE ")) +
                                                 row(2, number("A2", "1"))),
                                       {}}}));
    XlsWriter writer(q("商品"));
    writer.setText(0, 0, q("Code"));
    writer.setText(0, 1, q("CODE"));
    writer.save(path("r.xls"));
    for (const char *file : {"r.xlsx", "r.xls"}) {
        SCOPED_TRACE(file);
        try {
            readFirst(path(file), SheetValues::Typed);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError &e) {
            EXPECT_EQ(e.message(), q("工作表“商品”有重复的列名“CODE”。"));
        }
    }
}

// ---- files that must be refused with a clear message ----

// Sets a 32-bit field of a zip entry, at its offset in the local header and in the central
// directory record.
void patchEntry(QByteArray &zipBytes, const QByteArray &name, qsizetype localAt, qsizetype centralAt, quint32 value)
{
    const auto u16 = [&](qsizetype at) { return int(quint8(zipBytes[at])) | int(quint8(zipBytes[at + 1])) << 8; };
    const auto put32 = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zipBytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    int patched = 0;
    for (qsizetype at = zipBytes.indexOf("PK\x03\x04"); at >= 0; at = zipBytes.indexOf("PK\x03\x04", at + 4)) {
        if (zipBytes.mid(at + 30, u16(at + 26)) == name) {
            put32(at + localAt);
            ++patched;
        }
    }
    for (qsizetype at = zipBytes.indexOf("PK\x01\x02"); at >= 0; at = zipBytes.indexOf("PK\x01\x02", at + 4)) {
        if (zipBytes.mid(at + 46, u16(at + 28)) == name) {
            put32(at + centralAt);
            ++patched;
        }
    }
    if (patched != 2)
        throw std::runtime_error("entry not found");
}

// Sets a size a zip entry declares: the uncompressed size, or the packed one.
enum class SizeField { Unpacked, Packed };

void declareSize(QByteArray &zipBytes, const QByteArray &name, quint32 size, SizeField field = SizeField::Unpacked)
{
    const qsizetype shift = field == SizeField::Packed ? -4 : 0;
    patchEntry(zipBytes, name, 22 + shift, 24 + shift, size);
}

// A sheet entry of 2 MiB, nearly all blanks between two valid tags: it packs about a thousand to one.
void writeBlankBomb(const QString &file, quint32 declared)
{
    const QByteArray sheet = worksheet(row(1, text("A1", "a")) + QByteArray(2 * 1024 * 1024, ' '));
    writeZip(file, package({{"S", sheet, {}}}));
    if (declared) {
        QByteArray bytes = readBytes(file);
        declareSize(bytes, "xl/worksheets/sheet1.xml", declared);
        writeBytes(file, bytes);
    }
}

QByteArray xlsBytes()
{
    XlsWriter writer(q("S"));
    writer.setText(0, 0, q("编码"));
    writer.setNumber(1, 0, 1.0);
    return writer.toBytes();
}

void put16(QByteArray &out, unsigned value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A compound file (512-byte sectors) with one stream short enough to live in the mini stream:
// header, allocation table, directory, mini allocation table, then the mini stream itself.
QByteArray smallCompoundFile(const QString &streamName, const QByteArray &stream)
{
    constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;
    const quint32 miniSectors = quint32((stream.size() + 63) / 64);
    const quint32 dataSectors = (miniSectors * 64 + 511) / 512;
    QByteArray file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    file.append(16, '\0');
    for (const unsigned v : {0x3Eu, 3u, 0xFFFEu, 9u, 6u})
        put16(file, v);
    file.append(6, '\0');
    for (const quint32 v : {0u, 1u, 1u, 0u, 4096u, 2u, 1u, kEnd, 0u})
        put32(file, v); // directory sectors, FAT sectors, first directory sector, transactions,
                        // mini cut-off, first mini FAT sector, mini FAT sectors, no DIFAT
    put32(file, 0);     // the FAT is sector 0
    while (file.size() < 512)
        put32(file, kFree);

    QByteArray fat;
    put32(fat, kFatSector);
    put32(fat, kEnd); // directory
    put32(fat, kEnd); // mini FAT
    for (quint32 i = 0; i < dataSectors; ++i)
        put32(fat, i + 1 < dataSectors ? 4 + i : kEnd);
    while (fat.size() < 512)
        put32(fat, kFree);

    const auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(reinterpret_cast<const char *>(name.utf16()), 2 * name.size());
        e.append(64 - e.size(), '\0');
        put16(e, quint16(2 * (name.size() + 1)));
        e.append(char(type));
        e.append(char(1));
        put32(e, kFree);
        put32(e, kFree);
        put32(e, child);
        e.append(36, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray directory =
        entry(q("Root Entry"), 5, 1, 3, miniSectors * 64) + entry(streamName, 2, kFree, 0, quint32(stream.size()));
    directory.append(512 - directory.size(), '\0');

    QByteArray miniFat;
    for (quint32 i = 0; i < miniSectors; ++i)
        put32(miniFat, i + 1 < miniSectors ? i + 1 : kEnd);
    while (miniFat.size() < 512)
        put32(miniFat, kFree);

    QByteArray data = stream;
    data.append(qsizetype(dataSectors) * 512 - data.size(), '\0');
    return file + fat + directory + miniFat + data;
}

void putRecord(QByteArray &stream, quint16 type, const QByteArray &body)
{
    put16(stream, type);
    put16(stream, quint16(body.size()));
    stream.append(body);
}

// Little-endian fields of a record body, built one after the other.
struct Le {
    QByteArray bytes;
    Le &u8(unsigned v)
    {
        bytes.append(char(v & 0xFF));
        return *this;
    }
    Le &u16(unsigned v)
    {
        put16(bytes, v);
        return *this;
    }
    Le &u32(quint32 v)
    {
        put32(bytes, v);
        return *this;
    }
    Le &u64(quint64 v) { return u32(quint32(v)).u32(quint32(v >> 32)); }
    Le &f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Le &raw(const QByteArray &b)
    {
        bytes += b;
        return *this;
    }
    Le &wide(const QString &text)
    {
        for (const QChar c : text)
            u16(c.unicode());
        return *this;
    }
    operator QByteArray() const { return bytes; }
};

QByteArray record(quint16 type, const QByteArray &body)
{
    QByteArray r;
    putRecord(r, type, body);
    return r;
}

// BIFF8 strings: 16-bit count, option byte, characters two bytes or one byte wide.
QByteArray wideString(const QString &text)
{
    return Le().u16(unsigned(text.size())).u8(1).wide(text);
}
QByteArray latinString(const QByteArray &text)
{
    return Le().u16(unsigned(text.size())).u8(0).raw(text);
}

// Row, column and cell format: how every cell record of BIFF3 and later begins.
QByteArray at(unsigned row, unsigned column, unsigned xf = 0)
{
    return Le().u16(row).u16(column).u16(xf);
}

QByteArray numberCell(unsigned row, unsigned column, double value, unsigned xf = 0)
{
    return record(0x0203, Le().raw(at(row, column, xf)).f64(value));
}
QByteArray rkCell(unsigned row, unsigned column, quint32 rk, unsigned xf = 0)
{
    return record(0x027E, Le().raw(at(row, column, xf)).u32(rk));
}
QByteArray textCell(unsigned row, unsigned column, const QString &text)
{
    return record(0x0204, at(row, column) + wideString(text));
}
QByteArray sharedTextCell(unsigned row, unsigned column, quint32 index)
{
    return record(0x00FD, Le().raw(at(row, column)).u32(index));
}
// Texts across row 0, one column each.
QByteArray headerRow(const QStringList &names)
{
    QByteArray out;
    for (int i = 0; i < names.size(); ++i)
        out += textCell(0, unsigned(i), names[i]);
    return out;
}
QByteArray formulaCell(unsigned row, unsigned column, const QByteArray &result)
{
    return record(0x0006, Le().raw(at(row, column)).raw(result).u16(0).u32(0).u16(0));
}
// A formula result that is not a number: 0 text (in the STRING record after it), 1 boolean,
// 2 error, 3 empty text.
QByteArray specialResult(unsigned kind, unsigned value)
{
    return Le().u8(kind).u8(0).u8(value).u8(0).u16(0).u16(0xFFFF);
}
QByteArray cellFormat(unsigned numberFormat)
{
    return record(0x00E0, Le().u16(0).u16(numberFormat).raw(QByteArray(16, '\0')));
}

// A workbook stream of one sheet: BOF, the globals, the sheet's BOUNDSHEET, EOF, then the
// sheet's BOF, records and EOF. BIFF8 unless the version says 0x0500 (BIFF5).
QByteArray biffBook(const QByteArray &globals, const QByteArray &sheet, quint16 version = 0x0600,
                    const QByteArray &sheetName = "S")
{
    const auto bof = [&](quint16 kind) {
        Le b;
        b.u16(version).u16(kind).u16(0x0DBB).u16(0x07CC);
        if (version == 0x0600)
            b.u32(0).u32(6);
        return record(0x0809, b);
    };
    const QByteArray name = version == 0x0600 ? Le().u8(unsigned(sheetName.size())).u8(0).raw(sheetName)
                                              : Le().u8(unsigned(sheetName.size())).raw(sheetName);
    QByteArray stream = bof(0x0005) + globals;
    const qsizetype boundAt = stream.size() + 4;
    stream += record(0x0085, Le().u32(0).u16(0).raw(name)) + record(0x000A, {});
    const quint32 sheetAt = quint32(stream.size());
    for (int i = 0; i < 4; ++i)
        stream[boundAt + i] = char((sheetAt >> (8 * i)) & 0xFF);
    return stream + bof(0x0010) + sheet + record(0x000A, {});
}

// A BIFF8 workbook of one sheet whose DIMENSIONS record claims the given extent.
QByteArray biffClaiming(quint32 rows, quint16 columns)
{
    return biffBook({}, record(0x0200, Le().u32(0).u32(rows).u16(0).u16(columns).u16(0)));
}

// ---- .xls cells of every kind, from hand-made records ----

struct XlsCase {
    const char *name;
    QByteArray file;
    const char *sheet;
    std::string typed;
};

void PrintTo(const XlsCase &c, std::ostream *os)
{
    *os << c.name;
}

QByteArray inCompoundFile(const QByteArray &stream, const char *name = "Workbook")
{
    return smallCompoundFile(q(name), stream);
}

std::vector<XlsCase> xlsCases()
{
    // Shared strings whose records end inside a text (going on wide after a fresh option
    // byte) and inside a text's formatting runs (going on without one), then phonetic data.
    const QByteArray sharedStrings =
        record(0x00FC, Le().u32(5).u32(5).raw(wideString(q("编码"))).raw(latinString("name")).u16(6).u8(0).raw("ABC")) +
        record(0x003C, Le().u8(1).wide(q("东京市")).u16(2).u8(0x0D).u16(1).u32(6).wide(q("备注")).u16(0)) +
        record(0x003C, Le().u16(1).raw("PHONET").raw(latinString("Z")));

    const QByteArray gbkCode("\xB1\xE0\xC2\xEB"), gbkName("\xC3\xFB\xB3\xC6"), gbkPrice("\xB5\xA5\xBC\xDB"),
        gbkGoods("\xBB\xF5\xC6\xB7");
    const auto biff5Text = [](unsigned row, unsigned column, const QByteArray &bytes) {
        return record(0x0204, Le().raw(at(row, column)).u16(unsigned(bytes.size())).raw(bytes));
    };
    // BIFF2 cells carry three attribute bytes; the second names the number format.
    const auto biff2 = [](quint16 type, unsigned row, unsigned column, unsigned format, const QByteArray &rest) {
        return record(type, Le().u16(row).u16(column).u8(0).u8(format).u8(0).raw(rest));
    };

    return {
        {"SharedStringsAcrossContinueRecords",
         inCompoundFile(biffBook(sharedStrings, sharedTextCell(0, 0, 0) + sharedTextCell(0, 1, 1) +
                                                    textCell(0, 2, q("标签")) + sharedTextCell(1, 0, 2) +
                                                    sharedTextCell(1, 1, 3) + sharedTextCell(1, 2, 4))),
         "S", lines({"编码|name|标签", "s:ABC东京市|s:备注|s:Z"})},
        // RK: an integer, an integer hundredths, the high half of a double, that divided by 100.
        {"NumbersInEveryForm",
         inCompoundFile(biffBook(
             {},
             headerRow({q("A"), q("B"), q("C"), q("D"), q("E")}) + numberCell(1, 0, 12.5) +
                 rkCell(1, 1, 123u << 2 | 2) + rkCell(1, 2, 12345u << 2 | 3) + rkCell(1, 3, 0x3FF80000) +
                 rkCell(1, 4, 0x406F4000 | 1) +
                 record(
                     0x00BD,
                     Le().u16(2).u16(0).u16(0).u32(0xFFFFFFE6).u16(0).u32(0x3FE00000).u16(0).u32(1u << 2 | 3).u16(2)))),
         "S", lines({"A|B|C|D|E", "n:12.5|n:123|n:123.45|n:1.5|n:2.5", "n:-7|n:0.5|n:0.01|-|-"})},
        // A formula's text comes in the STRING record after it, past an ARRAY record; a STRING
        // that follows no formula is nobody's.
        {"BooleansErrorsAndFormulaResults",
         inCompoundFile(biffBook(
             {}, headerRow({q("A"), q("B"), q("C"), q("D"), q("E"), q("F")}) +
                     record(0x0205, Le().raw(at(1, 0)).u8(1).u8(0)) + record(0x0205, Le().raw(at(1, 1)).u8(0).u8(0)) +
                     record(0x0205, Le().raw(at(1, 2)).u8(0x2A).u8(1)) +
                     record(0x0205, Le().raw(at(1, 3)).u8(0x07).u8(1)) + formulaCell(1, 4, Le().f64(3.25)) +
                     formulaCell(1, 5, specialResult(0, 0)) + record(0x0221, QByteArray(14, '\0')) +
                     record(0x0207, wideString(q("合计"))) + formulaCell(2, 0, specialResult(1, 1)) +
                     formulaCell(2, 1, specialResult(2, 0x17)) + formulaCell(2, 2, specialResult(3, 0)) +
                     record(0x0207, wideString(q("孤立"))))),
         "S", lines({"A|B|C|D|E|F", "b:TRUE|b:FALSE|s:#N/A|s:#DIV/0!|n:3.25|s:合计", "b:TRUE|s:#REF!|-|-|-|-"})},
        // Cell formats 0 to 5: General, built-in date, built-in date-time, a custom date with
        // Chinese text, a custom number, built-in time.
        {"DatesByCellFormat",
         inCompoundFile(
             biffBook(record(0x041E, Le().u16(164).raw(wideString(q("yyyy\"年\"m\"月\"d\"日\"")))) +
                          record(0x041E, Le().u16(165).raw(latinString("0.00"))) + cellFormat(0) + cellFormat(14) +
                          cellFormat(22) + cellFormat(164) + cellFormat(165) + cellFormat(20),
                      headerRow({q("A"), q("B"), q("C"), q("D"), q("E"), q("F")}) + numberCell(1, 0, 45292, 1) +
                          numberCell(1, 1, 45292.5, 2) + rkCell(1, 2, 45292u << 2 | 2, 3) + numberCell(1, 3, 45292, 4) +
                          record(0x00BD, Le().u16(1).u16(4).u16(5).u32(0x3FE80000).u16(0).u32(7u << 2 | 2).u16(5)))),
         "S", lines({"A|B|C|D|E|F", "d:2024-01-01|dt:2024-01-01 12:00:00|d:2024-01-01|n:45292|t:18:00:00|n:7"})},
        {"The1904DateSystem",
         inCompoundFile(biffBook(record(0x0022, Le().u16(1)) + cellFormat(0) + cellFormat(14),
                                 headerRow({q("A"), q("B")}) + numberCell(1, 0, 43830, 1) + numberCell(1, 1, 1, 1))),
         "S", lines({"A|B", "d:2024-01-01|d:1904-01-02"})},
        // The used range and blank cells widen the columns; an embedded chart's records inside
        // the sheet are not its cells, and the chart's EOF does not end the sheet.
        {"BlanksWidenTheColumnsAndAChartIsNoCells",
         inCompoundFile(biffBook({}, record(0x0200, Le().u32(0).u32(4).u16(0).u16(8).u16(0)) + textCell(0, 0, q("A")) +
                                         record(0x00BE, Le().u16(1).u16(0).u16(0).u16(0).u16(0).u16(0).u16(0).u16(4)) +
                                         record(0x0201, at(2, 6)) +
                                         record(0x0809, Le().u16(0x0600).u16(0x0020).u32(0).u32(0).u32(0)) +
                                         numberCell(3, 9, 99) + record(0x000A, {}) + numberCell(3, 1, 1))),
         "S", lines({"A|F2|F3|F4|F5|F6|F7|F8", "-|-|-|-|-|-|-|-", "-|-|-|-|-|-|-|-", "-|n:1|-|-|-|-|-|-"})},
        // Excel 5.0/95: the "Book" stream, texts in the code page (GBK here; a byte GBK does not
        // have reads as a replacement character), formats numbered in the file.
        {"Biff5InItsCodePage",
         inCompoundFile(
             biffBook(record(0x0042, Le().u16(936)) + record(0x041E, Le().u16(164).u8(10).raw("yyyy-mm-dd")) +
                          cellFormat(0) + cellFormat(164),
                      biff5Text(0, 0, gbkCode) + record(0x00D6, Le().raw(at(0, 1)).u16(4).raw(gbkName).u8(1).u16(0)) +
                          biff5Text(0, 2, gbkPrice) + biff5Text(1, 0, "x\xFFy") + numberCell(1, 1, 45292, 1) +
                          numberCell(1, 2, 3.5),
                      0x0500, gbkGoods),
             "Book"),
         "货品", lines({"编码|名称|单价", "s:x\xEF\xBF\xBDy|d:2024-01-01|n:3.5"})},
        // Excel 2.x: a bare worksheet stream, formats listed in order and named by the cells.
        {"BareBiff2Worksheet",
         record(0x0009, Le().u16(2).u16(0x0010)) + record(0x001E, Le().u8(7).raw("General")) +
             record(0x001E, Le().u8(10).raw("yyyy-mm-dd")) + biff2(0x0004, 0, 0, 0, Le().u8(4).raw("Code")) +
             biff2(0x0004, 0, 1, 0, Le().u8(3).raw("Day")) + biff2(0x0004, 0, 2, 0, Le().u8(4).raw("Flag")) +
             biff2(0x0002, 1, 0, 0, Le().u16(42)) + biff2(0x0003, 1, 1, 1, Le().f64(45292)) +
             biff2(0x0005, 1, 2, 0, Le().u8(1).u8(0)) + record(0x000A, {}),
         "Worksheet", lines({"Code|Day|Flag", "n:42|d:2024-01-01|b:TRUE"})},
        // Excel 4.0: a bare worksheet with its code page, formats in order and cell formats.
        {"BareBiff4Worksheet",
         record(0x0409, Le().u16(0).u16(0x0010).u16(0)) + record(0x0042, Le().u16(936)) +
             record(0x041E, Le().u16(0).u8(7).raw("General")) + record(0x041E, Le().u16(0).u8(8).raw("yyyy/m/d")) +
             record(0x0443, Le().u8(0).u8(0).raw(QByteArray(10, '\0'))) +
             record(0x0443, Le().u8(0).u8(1).raw(QByteArray(10, '\0'))) + biff5Text(0, 0, gbkCode) +
             biff5Text(0, 1, "Day") + biff5Text(0, 2, "Sum") + rkCell(1, 0, 7u << 2 | 2) + numberCell(1, 1, 45292, 1) +
             record(0x0406, Le().raw(at(1, 2)).f64(10.5).u16(0).u16(0)) + record(0x000A, {}),
         "Worksheet", lines({"编码|Day|Sum", "n:7|d:2024-01-01|n:10.5"})},
    };
}

class WorkbookXlsCellTest : public ::testing::TestWithParam<XlsCase> {};

TEST_P(WorkbookXlsCellTest, ReadsAsExpected)
{
    const XlsCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(q("case.xls"));
    writeBytes(file, c.file);
    const Workbook book = Workbook::open(file);
    EXPECT_EQ(book.sheetNames(), QStringList{q(c.sheet)});
    EXPECT_EQ(render(book.readSheet(0, SheetValues::Typed)), c.typed);
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookXlsCellTest, ::testing::ValuesIn(xlsCases()),
                         [](const auto &info) { return std::string(info.param.name); });

struct BrokenCase {
    const char *name;
    std::function<void(const QString &)> make;
    const char *message; // what the message must contain
};

void PrintTo(const BrokenCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<BrokenCase> brokenCases()
{
    const auto sheetXml = [](QByteArray xml) {
        return [xml](const QString &file) { writeZip(file, package({{"S", xml, {}}})); };
    };
    return {
        {"Garbage",
         [](const QString &f) { writeBytes(f, QByteArray("not a workbook at all, just text\n").repeated(40)); },
         "文件不是Excel工作簿"},
        {"EmptyFile", [](const QString &f) { writeBytes(f, {}); }, "文件不是Excel工作簿"},
        {"Missing", [](const QString &) {}, "文件不存在"},
        {"OverTheFileSizeLimit",
         [](const QString &f) {
             writeBytes(f, xlsBytes());
             QFile file(f);
             if (!file.resize(Workbook::kMaxFileSize + 1))
                 throw std::runtime_error("resize failed");
         },
         "超过64MB"},
        {"TruncatedXlsx",
         [](const QString &f) {
             writeCommonXlsx(f);
             const QByteArray whole = readBytes(f);
             writeBytes(f, whole.left(whole.size() / 2));
         },
         "不完整或已损坏"},
        {"TruncatedXls", [](const QString &f) { writeBytes(f, xlsBytes().left(2048)); }, "不完整或已损坏"},
        {"ZipWithoutWorkbook",
         [](const QString &f) {
             writeZip(f, {{"word/document.xml", "<w/>"}});
         },
         "文件不是Excel工作簿"},
        // The sheet uses the first item only, so the reading of the strings stops long before
        // their end; the entry is read to its end all the same, where its checksum is compared.
        {"SharedStringsWithAWrongChecksum",
         [](const QString &f) {
             writeZip(f, package({{"S", worksheet(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>")), {}}},
                                 sharedStrings(QByteArray("<si><t>x</t></si>").repeated(2000))));
             QByteArray bytes = readBytes(f);
             patchEntry(bytes, "xl/sharedStrings.xml", 14, 16, 0x12345678);
             writeBytes(f, bytes);
         },
         "文件不完整或已损坏。"},
        {"MalformedSheetXml", sheetXml(worksheet(row(1, "<c r=\"A1\"><v>1</v></c"))), "不完整或已损坏"},
        {"DocumentTypeDeclaration", sheetXml("<!DOCTYPE w [<!ENTITY x \"y\">]>" + worksheet(row(1, text("A1", "&x;")))),
         "不完整或已损坏"},
        {"SharedStringOutOfRange", sheetXml(worksheet(row(1, "<c r=\"A1\" t=\"s\"><v>7</v></c>"))), "不完整或已损坏"},
        {"NestedTooDeep",
         sheetXml(
             worksheet(row(1, text("A1", "a")) + QByteArray("<x>").repeated(100) + QByteArray("</x>").repeated(100))),
         "嵌套过深"},
        {"ReferencePastTheLastRow", sheetXml(worksheet(row(1, text("A1", "a")) + number("A1048577", "1"))),
         "超过1048576行"},
        {"RowNumberPastTheLastRow", sheetXml(worksheet(row(1048577, number("A1", "1")))), "超过1048576行"},
        {"ReferencePastTheLastColumn", sheetXml(worksheet(row(1, text("A1", "a") + number("XFE1", "1")))),
         "超过1048576行"},
        // One value in the far corner would make a table of 17 billion cells.
        {"OneValueInTheFarCorner",
         sheetXml(worksheet(row(1, text("A1", "a")) + row(1048576, number("XFD1048576", "1")))), "单元格太多"},
        {"EntryDeclaredOverTheSizeLimit", [](const QString &f) { writeBlankBomb(f, 300u * 1024 * 1024); }, "超过256MB"},
        {"EntryPackedTooTightly", [](const QString &f) { writeBlankBomb(f, 0); }, "压缩内容异常"},
        {"EntryLongerThanDeclared", [](const QString &f) { writeBlankBomb(f, 16 * 1024); }, "压缩内容异常"},
        // A packed size past the end of the file would pass any packing ratio.
        {"EntryClaimingMorePackedBytesThanTheFile",
         [](const QString &f) {
             writeBlankBomb(f, 0);
             QByteArray bytes = readBytes(f);
             declareSize(bytes, "xl/worksheets/sheet1.xml", 64u * 1024 * 1024, SizeField::Packed);
             writeBytes(f, bytes);
         },
         "压缩内容异常"},
        {"RichTextRunsJoinedPastACellsLength",
         sheetXml(worksheet(row(1, "<c r=\"A1\" t=\"inlineStr\"><is>" +
                                       ("<r><t>" + QByteArray(1000, 'x') + "</t></r>").repeated(40) + "</is></c>"))),
         "内容过长"},
        {"WorkbookListingTooManySheets",
         [](const QString &f) {
             writeZip(f, {{"xl/workbook.xml", QByteArray("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRelTypes +
                                                  "\"><sheets>" + QByteArray("<sheet/>").repeated(70000) +
                                                  "</sheets></workbook>"}});
         },
         "太多"},
        // A sheet claiming more rows than the format holds would have the library allocate them.
        {"XlsClaimingMoreRowsThanTheFormat",
         [](const QString &f) {
             QByteArray bytes = xlsBytes();
             const qsizetype at = bytes.indexOf(QByteArray("\x00\x02\x0E\x00", 4));
             if (at < 0)
                 throw std::runtime_error("no DIMENSIONS");
             bytes.replace(at + 8, 4, QByteArray("\xFF\xFF\xFF\x00", 4));
             writeBytes(f, bytes);
         },
         "不完整或已损坏"},
        {"SmallXlsClaimingMoreRowsThanTheFormat",
         [](const QString &f) { writeBytes(f, smallCompoundFile(q("Workbook"), biffClaiming(70000, 1))); },
         "不完整或已损坏"},
        {"Excel4Workbook",
         [](const QString &f) { writeBytes(f, record(0x0409, Le().u16(0).u16(0x0100).u16(0)) + record(0x000A, {})); },
         "不支持Excel 4.0工作簿"},
        {"CodePageWithoutAConverter",
         [](const QString &f) {
             writeBytes(f, inCompoundFile(biffBook(record(0x0042, Le().u16(720)), {}, 0x0500), "Book"));
         },
         "文字编码无法识别"},
        {"EncryptedXlsxPackage",
         [](const QString &f) { writeBytes(f, smallCompoundFile(q("EncryptedPackage"), QByteArray(300, '\x5A'))); },
         "已加密"},
        {"EncryptedXls",
         [](const QString &f) {
             // The record after the workbook's BOF becomes FILEPASS, as in a password-protected file.
             QByteArray bytes = xlsBytes();
             const qsizetype bof = bytes.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
             if (bof < 0)
                 throw std::runtime_error("no BOF");
             bytes[bof + 20] = 0x2F;
             bytes[bof + 21] = 0x00;
             writeBytes(f, bytes);
         },
         "已加密"},
    };
}

class WorkbookBrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(WorkbookBrokenFileTest, IsRefusedWithAClearMessage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(q("broken.xlsx"));
    GetParam().make(file);
    try {
        readFirst(file, SheetValues::Typed);
        FAIL() << "no error";
    } catch (const WorkbookError &e) {
        EXPECT_TRUE(e.message().contains(q(GetParam().message))) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookBrokenFileTest, ::testing::ValuesIn(brokenCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- damaged workbooks from outside, kept in the fuzz corpus ----

struct CorpusCase {
    const char *file;
    const char *refusal;
};

void PrintTo(const CorpusCase &c, std::ostream *os)
{
    *os << c.file;
}

class WorkbookCorpusFileTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(WorkbookCorpusFileTest, IsRefusedForItsReason)
{
    try {
        readFirst(QStringLiteral(VELMO_XLSX_CORPUS "/") + q(GetParam().file), SheetValues::Typed);
        FAIL() << "read";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.message(), q(GetParam().refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorkbookCorpusFileTest,
    ::testing::Values(
        // A value of a stored (unpacked) sheet changed from 100 to 900, its checksum left as it was.
        CorpusCase{"stored-value-altered-crc-stale.xlsx", "文件不完整或已损坏。"},
        CorpusCase{"sheet-entry-wrong-crc.xlsx", "文件不完整或已损坏。"},
        // The sheet's local header gives other sizes, another checksum or another name than the
        // central directory; a data descriptor gives another checksum; two entries have one name.
        CorpusCase{"local-header-sizes-disagree.xlsx", "文件不完整或已损坏。"},
        CorpusCase{"local-header-crc-disagrees.xlsx", "文件不完整或已损坏。"},
        CorpusCase{"local-header-name-disagrees.xlsx", "文件不完整或已损坏。"},
        CorpusCase{"data-descriptor-crc-wrong.xlsx", "文件不完整或已损坏。"},
        CorpusCase{"duplicate-sheet-entry.xlsx", "文件不完整或已损坏。"},
        // <c r="B"> before any <row>: there is no row for the reference to keep.
        CorpusCase{"cell-ref-without-row-before-any-row.xlsx", "工作表“S”有单元格的位置缺少行号，文件不完整或已损坏。"},
        // Start tags that Qt's XML reader would take minutes over: 150,000 attributes on the
        // package's relationships, 60,000 namespace prefixes on a sheet's root.
        CorpusCase{"rels-start-tag-150000-attributes.xlsx", "文件不完整或已损坏。"},
        CorpusCase{"sheet-root-60000-namespace-prefixes.xlsx", "文件不完整或已损坏。"},
        // The same in a sheet whose declaration names EBCDIC, where the markup is other bytes.
        CorpusCase{"sheet-part-ebcdic-ibm037-100000-attributes.xlsx", "文件不完整或已损坏。"},
        // 3.4 MB whose sheet inflates to 255 MiB of comments and empty elements around two rows.
        CorpusCase{"sheet_255m_tight.xlsx", "文件中的大部分内容不是表格数据，文件可能已损坏或是恶意文件，不能载入。"}),
    [](const auto &info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Workbooks from outside that read as other spreadsheet programs read them.
TEST(WorkbookCorpusReadingTest, ReadsAsOtherProgramsDo)
{
    const struct {
        const char *file;
        std::string typed;
    } cases[] = {
        // <v>1</v><o:v xmlns:o="urn:other">999</o:v>: the other namespace's value is no part of it.
        {"x_foreign_v.xlsx", lines({"code|name", "s:K|n:1"})},
        // 23:59:59.600 and 23:59:59.5 round to the next day's midnight.
        {"x_isodate_round.xlsx", lines({"code|name", "s:K1|d:2024-03-06", "s:K2|d:2025-01-01"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(render(readFirst(QStringLiteral(VELMO_XLSX_CORPUS "/") + q(c.file), SheetValues::Typed)), c.typed);
    }
}

// ---- the encodings of the XML parts ----

const char *const kEncodedParts[] = {"_rels/.rels",   "xl/workbook.xml",      "xl/_rels/workbook.xml.rels",
                                     "xl/styles.xml", "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};

// Every part the reader reads: root relationships, the workbook, its relationships, styles,
// shared strings (the sheet uses one) and the sheet; in UTF-8 without a declaration.
std::vector<Entry> everyPart()
{
    std::vector<Entry> entries = package({{"S",
                                           worksheet(row(1, text("A1", "编码") + "<c r=\"B1\" t=\"s\"><v>0</v></c>") +
                                                     row(2, text("A2", "甲") + number("B2", "1.5"))),
                                           {}}},
                                         sharedStrings("<si><t>名称</t></si>"), styles({0}));
    entries.push_back(
        {"_rels/.rels", QByteArray("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                                   "relationships\"><Relationship Id=\"rId1\" Type=\"") +
                            kRelTypes + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    for (Entry &entry : entries) {
        if (entry.data.startsWith("<?xml"))
            entry.data.remove(0, entry.data.indexOf("?>") + 2);
    }
    return entries;
}

// The part named, in the form, its root start tag carrying `extra` attributes more.
std::vector<Entry> withPartIn(const char *name, const XmlEncodings::Form &form, int extra = 0)
{
    std::vector<Entry> entries = everyPart();
    for (Entry &entry : entries) {
        if (entry.name != name)
            continue;
        QByteArray more;
        for (int i = 0; i < extra; ++i)
            more += " x" + QByteArray::number(i) + "=\"1\"";
        entry.data.insert(entry.data.indexOf('>'), more);
        entry.data = form.write(QString::fromUtf8(entry.data));
    }
    return entries;
}

std::string readOrRefusal(const std::vector<Entry> &entries)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(q("parts.xlsx"));
    writeZip(file, entries);
    try {
        return render(readFirst(file, SheetValues::Typed));
    } catch (const WorkbookError &e) {
        return e.message().toStdString();
    }
}

const std::string kEveryPartRead = lines({"编码|名称", "s:甲|n:1.5"});

class WorkbookPartEncodingTest : public ::testing::TestWithParam<XmlEncodings::Form> {};

TEST_P(WorkbookPartEncodingTest, OtherThanUtf8OrUtf16IsRefusedAsDamagedInAnyPart)
{
    ASSERT_EQ(readOrRefusal(everyPart()), kEveryPartRead);
    for (const char *part : kEncodedParts) {
        SCOPED_TRACE(part);
        EXPECT_EQ(readOrRefusal(withPartIn(part, GetParam())), "文件不完整或已损坏。");
    }
}

INSTANTIATE_TEST_SUITE_P(Refused, WorkbookPartEncodingTest, ::testing::ValuesIn(XmlEncodings::refused()),
                         [](const auto &info) { return std::string(info.param.name); });

class ReadableWorkbookPartEncodingTest : public ::testing::TestWithParam<XmlEncodings::Form> {};

TEST_P(ReadableWorkbookPartEncodingTest, ReadsInAnyPartWithItsTagsHeldToTheLimit)
{
    for (const char *part : kEncodedParts) {
        SCOPED_TRACE(part);
        EXPECT_EQ(readOrRefusal(withPartIn(part, GetParam())), kEveryPartRead);
        EXPECT_EQ(readOrRefusal(withPartIn(part, GetParam(), 100)), "文件不完整或已损坏。");
    }
}

// A part that comes a byte at a time: the XML reader decodes anew by the declaration only the
// bytes it was given last, so it must have been given the declaration whole.
TEST_P(ReadableWorkbookPartEncodingTest, ReadsWhenThePartComesAByteAtATime)
{
    class Trickle : public QIODevice {
    public:
        explicit Trickle(QByteArray bytes) : m_bytes(std::move(bytes))
        {
            open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        bool isSequential() const override { return true; }

    protected:
        qint64 readData(char *data, qint64 maxSize) override
        {
            if (m_at == m_bytes.size() || maxSize == 0)
                return 0;
            *data = m_bytes[m_at++];
            return 1;
        }
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        QByteArray m_bytes;
        qsizetype m_at = 0;
    };

    const QString workbook = QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"
                                            "<sheet name=\"货品\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
                                 .arg(QLatin1String(kMain), QLatin1String(kRelTypes));
    Trickle part(GetParam().write(workbook));
    try {
        const XlsxParts::WorkbookPart read = XlsxParts::readWorkbook(part);
        ASSERT_EQ(read.sheets.size(), 1);
        EXPECT_EQ(read.sheets[0].name, q("货品"));
        EXPECT_EQ(read.sheets[0].relationshipId, q("rId1"));
    } catch (const WorkbookError &e) {
        FAIL() << e.what();
    }
}

// A DOCTYPE listing many attribute lists, which Qt's reader would compare each with every
// earlier one (minutes for a few megabytes), is refused from its bytes before the reader sees
// any, in every part and encoding.
TEST_P(ReadableWorkbookPartEncodingTest, ADoctypeIsRefusedBeforeTheReader)
{
    QString lists;
    for (int i = 0; i < 20000; ++i)
        lists += QStringLiteral("<!ATTLIST e a%1 CDATA #IMPLIED>").arg(i);
    for (const char *part : kEncodedParts) {
        SCOPED_TRACE(part);
        std::vector<Entry> entries = everyPart();
        for (Entry &entry : entries) {
            if (entry.name == part)
                entry.data = GetParam().write(QStringLiteral("<!DOCTYPE r [") + lists + QStringLiteral("]>") +
                                              QString::fromUtf8(entry.data));
        }
        EXPECT_EQ(readOrRefusal(entries), "文件不完整或已损坏。");
    }
}

INSTANTIATE_TEST_SUITE_P(Accepted, ReadableWorkbookPartEncodingTest, ::testing::ValuesIn(XmlEncodings::accepted()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- hostile workbooks: files that claim far more than they hold ----

struct HostileCase {
    const char *name;
    std::function<void(const QString &)> make;
    const char *refusal;                        // what the message contains; null when it reads
    std::function<void(const DataSet &)> check; // what it reads
};

void PrintTo(const HostileCase &c, std::ostream *os)
{
    *os << c.name;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// .xlsx packages, small files whose parts inflate far:

// A part made piece by piece while libzip packs it, so that a part of a hundred megabytes never
// sits in the test's memory: head, then pieces 0 to count - 1, then tail.
struct GeneratedPart {
    std::string name;
    QByteArray head;
    qint64 count = 0;
    std::function<QByteArray(qint64)> piece;
    QByteArray tail;
};

struct GeneratedSource {
    const GeneratedPart *part = nullptr;
    QByteArray pending;
    qsizetype offset = 0;
    qint64 next = 0; // the piece after pending; count is the tail, past it the end
    zip_error_t error{};
};

zip_int64_t generate(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto *source = static_cast<GeneratedSource *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        source->pending = source->part->head;
        source->offset = 0;
        source->next = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        zip_uint64_t written = 0;
        while (written < length) {
            if (source->offset == source->pending.size()) {
                if (source->next > source->part->count)
                    break;
                source->pending =
                    source->next < source->part->count ? source->part->piece(source->next) : source->part->tail;
                ++source->next;
                source->offset = 0;
                continue;
            }
            const zip_uint64_t n =
                std::min<zip_uint64_t>(length - written, zip_uint64_t(source->pending.size() - source->offset));
            std::memcpy(static_cast<char *>(data) + written, source->pending.constData() + source->offset, n);
            written += n;
            source->offset += qsizetype(n);
        }
        return zip_int64_t(written);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t *>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The entries of a package, one of them (by name) made by a generator instead.
void writeZip(const QString &path, std::vector<Entry> entries, const GeneratedPart &generated)
{
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const Entry &e) { return e.name == generated.name; }),
        entries.end());
    writeZip(path, entries);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    auto *state = new GeneratedSource;
    state->part = &generated;
    zip_error_init(&state->error);
    zip_source_t *source = zip_source_function(archive, generate, state);
    const zip_int64_t index = source ? zip_file_add(archive, generated.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0 || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) != 0 ||
        zip_close(archive) != 0) {
        zip_discard(archive);
        throw std::runtime_error("generated entry failed");
    }
    // The package must stay small: what it claims comes from inflating, not from its size.
    if (QFileInfo(path).size() >= 8 * 1024 * 1024)
        throw std::runtime_error("generated package too large");
}

// A worksheet up to its first row.
QByteArray sheetHead()
{
    return worksheet({}).chopped(int(std::strlen("</sheetData></worksheet>")));
}

// Reproducible noise, so that a generated part packs no tighter than the reader allows.
struct Noise {
    quint32 state;
    quint32 next() { return (state = state * 1664525u + 1013904223u) >> 16; }
};

// Pieces taken in turn from a few blocks made once, so that making the part costs the test
// nothing; each block is longer than the packer's window, so the part packs as if it never
// repeated.
std::function<QByteArray(qint64)> inTurn(const std::function<QByteArray(Noise &)> &make)
{
    std::vector<QByteArray> blocks;
    for (quint32 seed = 1; seed <= 8; ++seed) {
        Noise noise{seed};
        blocks.push_back(make(noise));
    }
    return [blocks](qint64 piece) { return blocks[std::size_t(piece) % blocks.size()]; };
}

std::vector<HostileCase> hostileCases()
{
    const auto sheetXml = [](QByteArray xml) {
        return [xml](const QString &file) { writeZip(file, package({{"S", xml, {}}})); };
    };
    return {
        // 740 bytes that once built a table of 1,023 x 16,384 cells.
        {"OneFarCell", sheetXml(worksheet(row(1, text("A1", "a")) + row(1024, number("XFD1024", "1")))), nullptr,
         [](const DataSet &table) {
             EXPECT_EQ(table.columns(), (QStringList{q("a"), q("F16384")}));
             EXPECT_EQ(table.rowCount(), 1023);
         }},
        // Every column named, and a value far out in every row: no column is empty to drop.
        {"AValueFarOutInEveryRow",
         [](const QString &file) {
             QByteArray header;
             for (int column = 1; column <= Workbook::kMaxColumns; ++column)
                 header += "<c t=\"inlineStr\"><is><t>c" + QByteArray::number(column) + "</t></is></c>";
             QByteArray rows = "<row r=\"1\">" + header + "</row>";
             for (int r = 2; r <= 1024; ++r)
                 rows += row(r, number(("XFD" + QByteArray::number(r)).constData(), "1"));
             writeZip(file, package({{"S", worksheet(rows), {}}}));
         },
         "单元格太多",
         {}},
        {"OneValueInTheLastRow",
         sheetXml(worksheet(row(1, text("A1", "a")) + row(1048576, number("A1048576", "1")))),
         "单元格太多",
         {}},
        // Twenty-four million empty shared strings, of which the sheet uses the first three.
        {"MillionsOfEmptySharedStrings",
         [](const QString &file) {
             const QByteArray sheet =
                 worksheet(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>") +
                           row(2, "<c r=\"A2\" t=\"s\"><v>2</v></c>" + number("B2", "5")));
             GeneratedPart strings{
                 "xl/sharedStrings.xml",
                 sharedStrings("<si><t>编码</t></si><si><t>数量</t></si><si><t>G1</t></si>").chopped(6), 366,
                 inTurn([](Noise &noise) {
                     QByteArray items;
                     for (int i = 0; i < 65536; ++i)
                         items += noise.next() % 32 ? "<si/>" : "<si />";
                     return items;
                 }),
                 "</sst>"};
             writeZip(file, package({{"S", sheet, {}}}, sharedStrings("<si/>")), strings);
         },
         nullptr,
         [](const DataSet &table) {
             EXPECT_EQ(render(table), lines({"编码|数量", "s:G1|n:5"}));
         }},
        // One text of 160 MB: the XML reader would hold it whole, twice over.
        {"OneTextOfAHundredAndSixtyMegabytes",
         [](const QString &file) {
             GeneratedPart sheet{"xl/worksheets/sheet1.xml",
                                 sheetHead() + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>", 2560,
                                 inTurn([](Noise &noise) {
                                     QByteArray letters(65536, 'a');
                                     for (char &c : letters)
                                         if (noise.next() % 256 == 0)
                                             c = char('a' + noise.next() % 26);
                                     return letters;
                                 }),
                                 "</t></is></c></row></sheetData></worksheet>"};
             writeZip(file, package({{"S", worksheet({}), {}}}), sheet);
         },
         "内容过长",
         {}},
        // Parts that inflate to far more markup than they yield, under the packing ratio: each
        // is refused once the markup a part may hold besides its content is spent.
        {"ASheetOfCommentsAndUnknownElements",
         [](const QString &file) {
             GeneratedPart sheet{"xl/worksheets/sheet1.xml", sheetHead(), 1000, inTurn([](Noise &noise) {
                                     QByteArray block;
                                     while (block.size() < 65536) {
                                         block += "<!-- a note of no use to anyone " +
                                                  QByteArray::number(noise.next() % 1000) + " --><x/><y a=\"" +
                                                  QByteArray::number(noise.next() % 100) + "\"/>";
                                     }
                                     return block;
                                 }),
                                 row(1, text("A1", "a")) + row(2, number("A2", "1")) + "</sheetData></worksheet>"};
             writeZip(file, package({{"S", worksheet({}), {}}}), sheet);
         },
         "不是表格数据",
         {}},
        {"RowsOfStyledBlankCells",
         [](const QString &file) {
             GeneratedPart sheet{"xl/worksheets/sheet1.xml", sheetHead() + row(1, text("A1", "a")), 1000,
                                 inTurn([](Noise &noise) {
                                     QByteArray block;
                                     while (block.size() < 65536) {
                                         block += "<row>";
                                         for (int i = 0; i < 100; ++i)
                                             block += noise.next() % 8 ? "<c s=\"1\"/>" : "<c s=\"2\"/>";
                                         block += "</row>";
                                     }
                                     return block;
                                 }),
                                 "</sheetData></worksheet>"};
             writeZip(file, package({{"S", worksheet({}), {}}}), sheet);
         },
         "不是表格数据",
         {}},
        {"SharedStringsOfCommentsBeforeTheLastItemUsed",
         [](const QString &file) {
             const QByteArray sheet = worksheet(row(1, "<c r=\"A1\" t=\"s\"><v>0</v></c>") +
                                                row(2, "<c r=\"A2\" t=\"s\"><v>99999999</v></c>"));
             GeneratedPart strings{"xl/sharedStrings.xml", sharedStrings("<si><t>编码</t></si>").chopped(6), 1000,
                                   inTurn([](Noise &noise) {
                                       QByteArray block;
                                       while (block.size() < 65536) {
                                           block += "<si/><!-- a note of no use to anyone " +
                                                    QByteArray::number(noise.next() % 1000) + " -->";
                                       }
                                       return block;
                                   }),
                                   "<si><t>G1</t></si></sst>"};
             // The item used second lies past every generated one.
             writeZip(file, package({{"S", sheet, {}}}, sharedStrings("<si/>")), strings);
         },
         "不是表格数据",
         {}},
        // Japanese input puts a phonetic guide on every text.
        {"PhoneticGuidesOnEveryItem",
         [](const QString &file) {
             QByteArray items;
             QByteArray rows = row(1, text("A1", "名称"));
             for (int i = 0; i < 60000; ++i) {
                 items += "<si><r><rPr><sz val=\"11\"/><rFont val=\"ＭＳ Ｐゴシック\"/><family val=\"3\"/></rPr>"
                          "<t>東京" +
                          QByteArray::number(i) +
                          "</t></r><rPh sb=\"0\" eb=\"1\"><t>トウ</t></rPh><rPh sb=\"1\" eb=\"2\"><t>キョウ</t>"
                          "</rPh><phoneticPr fontId=\"1\" type=\"noConversion\"/></si>";
                 rows += "<row r=\"" + QByteArray::number(i + 2) + "\" spans=\"1:1\"><c r=\"A" +
                         QByteArray::number(i + 2) + "\" s=\"0\" t=\"s\"><v>" + QByteArray::number(i) +
                         "</v></c></row>";
             }
             writeZip(file, package({{"S", worksheet(rows), {}}}, sharedStrings(items)));
         },
         nullptr,
         [](const DataSet &table) {
             ASSERT_EQ(table.rowCount(), 60000);
             EXPECT_EQ(table.value(59999, 0), QVariant(q("東京59999")));
         }},
        // More fonts than any workbook has: each style entry pays for itself, as many as a list
        // may hold.
        {"MoreFontsThanAnyWorkbookHas",
         [](const QString &file) {
             QByteArray fonts;
             Noise noise{1};
             for (int i = 0; i < 70000; ++i)
                 fonts += "<font><sz val=\"" + QByteArray::number(noise.next() % 72) + "\"/><name val=\"F" +
                          QByteArray::number(noise.next()) + "\"/></font>";
             writeZip(file, package({{"S", worksheet(row(1, text("A1", "a")) + row(2, number("A2", "1"))), {}}}, {},
                                    QByteArray("<styleSheet xmlns=\"") + kMain + "\"><fonts>" + fonts +
                                        "</fonts></styleSheet>"));
         },
         "样式或关联项太多",
         {}},
        // A sheet of 210 MB declared as 1 MiB: read no further than declared.
        {"APartInflatingFarPastItsDeclaredSize",
         [](const QString &file) {
             GeneratedPart sheet{"xl/worksheets/sheet1.xml", sheetHead(), 3500,
                                 inTurn([](Noise &) { return QByteArray("<row/>").repeated(10000); }),
                                 "</sheetData></worksheet>"};
             writeZip(file, package({{"S", worksheet({}), {}}}), sheet);
             QByteArray bytes = readBytes(file);
             declareSize(bytes, "xl/worksheets/sheet1.xml", 1024 * 1024);
             writeBytes(file, bytes);
         },
         "压缩内容异常",
         {}},
    };
}

// .xls files built to harm the reader:

void patch32(QByteArray &file, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        file[at + i] = char((value >> (8 * i)) & 0xFF);
}

quint32 read32(const QByteArray &file, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(file[at + i]);
    return value;
}

// A compound file header of 512-byte sectors with the given counts and starts; the header's
// own list of allocation-table sectors is left zero.
QByteArray compoundHeader(quint32 fatSectors, quint32 directoryStart, quint32 difatStart, quint32 difatSectors)
{
    QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(512 - 8, '\0');
    patch32(header, 0x18, 0x0003003E);
    patch32(header, 0x1C, 0x0009FFFE);
    patch32(header, 0x20, 6);
    patch32(header, 0x2C, fatSectors);
    patch32(header, 0x30, directoryStart);
    patch32(header, 0x38, 4096);
    patch32(header, 0x3C, 0xFFFFFFFE);
    patch32(header, 0x44, difatSectors ? difatStart : 0xFFFFFFFE);
    patch32(header, 0x48, difatSectors);
    return header;
}

// As large as asked: every allocation-table sector the file lists (in the header and in an
// index chain of its own) is sector 0, whose table sends the directory (sector 1) to itself.
QByteArray everyTableSectorTheSame(qsizetype size)
{
    const quint32 sectors = quint32(size / 512 - 1);
    const quint32 difatSectors = (sectors - 2) / 128;
    QByteArray file = compoundHeader(109 + 127 * difatSectors, 1, 2, difatSectors);
    file.resize(size, '\0');
    patch32(file, 512, 0xFFFFFFFD);
    patch32(file, 516, 1);
    for (quint32 i = 0; i < difatSectors; ++i)
        patch32(file, 512 + 2 * 4 + 4 * qsizetype(i), 0xFFFFFFFC);
    const QByteArray root = QByteArray(reinterpret_cast<const char *>(u"Root Entry"), 20);
    file.replace(1024, root.size(), root);
    file[1024 + 64] = 22;
    file[1024 + 66] = 5;
    for (quint32 i = 0; i < difatSectors; ++i)
        patch32(file, (qsizetype(i) + 3) * 512 + 508, i + 1 < difatSectors ? i + 3 : 0xFFFFFFFE);
    return file;
}

// The small workbook's compound file: sector 0 the allocation table, 1 the directory, 2 the
// mini allocation table, 3 and 4 the mini stream that holds the 1,000-byte workbook stream.
QByteArray smallXls()
{
    QByteArray stream = biffBook({}, textCell(0, 0, q("编码")) + numberCell(1, 0, 1));
    stream.append(1000 - stream.size(), '\0');
    return inCompoundFile(stream);
}

QByteArray patched(QByteArray file, qsizetype at, quint32 value)
{
    patch32(file, at, value);
    return file;
}

// A case's file from its bytes.
std::function<void(const QString &)> writing(std::function<QByteArray()> bytes)
{
    return [bytes](const QString &file) { writeBytes(file, bytes()); };
}

std::vector<HostileCase> hostileXlsCases()
{
    const char *const damaged = "文件不完整或已损坏";
    const char *const circular = "循环或重复引用";
    return {
        // A directory entry claiming a name of 0xFF00 bytes, behind a header whose mini sector
        // size the reader does not know.
        {"NameLengthPastTheEntryBehindABadHeader",
         writing([] {
             QByteArray file(1536, '\0');
             file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
             file[0x1E] = 9;
             file[0x30] = 1;
             file[0x5C1] = char(0xFF);
             return file;
         }),
         damaged,
         {}},
        {"NameLengthPastTheEntry",
         writing([] { return patched(smallXls(), 1024 + 128 + 64, 0x0102FF00); }),
         damaged,
         {}},
        // A bare BIFF4 LABEL claiming 0xFFFF characters in a body of one.
        {"LabelLongerThanItsRecord",
         writing([] {
             return QByteArray::fromHex(
                 "0904060000001000000000020a000000010000000100000004020900000000000f00ffff610a000000");
         }),
         damaged,
         {}},
        {"EveryTableSectorTheSameAt64KB", writing([] { return everyTableSectorTheSame(64 * 1024); }), circular, {}},
        {"EveryTableSectorTheSameAt4MB",
         writing([] { return everyTableSectorTheSame(4 * 1024 * 1024); }),
         circular,
         {}},
        {"EveryTableSectorTheSameAt63MB",
         writing([] { return everyTableSectorTheSame(63 * 1024 * 1024); }),
         circular,
         {}},
        {"DirectoryChainLoops", writing([] { return patched(smallXls(), 512 + 4 * 1, 1); }), circular, {}},
        {"DirectoryTreeLoops", writing([] { return patched(smallXls(), 1024 + 128 + 68, 1); }), circular, {}},
        {"MiniTableChainLoops", writing([] { return patched(smallXls(), 512 + 4 * 2, 2); }), circular, {}},
        {"MiniStreamChainLoops", writing([] { return patched(smallXls(), 512 + 4 * 3, 3); }), circular, {}},
        {"SmallStreamChainLoops", writing([] { return patched(smallXls(), 3 * 512 + 4 * 5, 0); }), circular, {}},
        {"StreamChainLoops",
         writing([] {
             const QByteArray file = xlsBytes();
             return patched(file, (qsizetype(read32(file, 0x4C)) + 1) * 512 + 4 * 1, 0);
         }),
         circular,
         {}},
        // More allocation-table sectors than the header lists, in an index chain that comes
        // back to its own sector.
        {"TableIndexChainLoops",
         writing([] {
             QByteArray file = compoundHeader(240, 1, 5, 2);
             file.append(240 * 512, '\0');
             patch32(file, 6 * 512 + 508, 5);
             return file;
         }),
         circular,
         {}},
        {"StreamLongerThanItsChain",
         writing([] {
             const QByteArray file = xlsBytes();
             const qsizetype entry = (qsizetype(read32(file, 0x30)) + 1) * 512 + 128;
             return patched(file, entry + 120, read32(file, entry + 120) + 10 * 512);
         }),
         damaged,
         {}},
        {"SharedStringPastItsRecord",
         writing([] {
             return inCompoundFile(
                 biffBook(record(0x00FC, Le().u32(1).u32(1).u16(50).u8(0).raw("abc")), sharedTextCell(0, 0, 0)));
         }),
         damaged,
         {}},
        {"SharedStringIndexPastTheTable",
         writing([] {
             return inCompoundFile(
                 biffBook(record(0x00FC, Le().u32(1).u32(1).raw(latinString("a"))), sharedTextCell(0, 0, 5)));
         }),
         damaged,
         {}},
        {"NumbersCutShort",
         writing([] {
             return inCompoundFile(biffBook({}, record(0x00BD, Le().u16(0).u16(0).u16(0).u32(2).u16(0).u8(1))));
         }),
         damaged,
         {}},
        // Two cells 65,535 rows and 255 columns apart: the table keeps the two columns holding
        // them, and the rows between share one line.
        {"OneValueFarOut",
         writing([] { return inCompoundFile(biffBook({}, textCell(0, 0, q("A")) + numberCell(65535, 255, 1))); }),
         nullptr,
         [](const DataSet &table) {
             EXPECT_EQ(table.columns(), (QStringList{q("A"), q("F256")}));
             ASSERT_EQ(table.rowCount(), 65535);
             EXPECT_EQ(table.value(65534, 1), QVariant(1.0));
         }},
        // A header far out and a value in each of 4,000 rows: a table of a million cells for
        // some four thousand values.
        {"AValueInEveryRowOfAWideSheet",
         writing([] {
             XlsWriter writer(q("S"));
             writer.setText(0, 0, q("编码"));
             writer.setText(0, XlsWriter::kMaxColumns - 1, q("备注"));
             for (int r = 1; r <= 4000; ++r)
                 writer.setNumber(r, 0, r);
             return writer.toBytes();
         }),
         "单元格太多",
         {}},
        {"SheetPastTheStream",
         writing([] {
             QByteArray stream = biffBook({}, numberCell(0, 0, 1));
             patch32(stream, stream.indexOf(QByteArray("\x85\x00", 2)) + 4, 0x7FFFFFFF);
             return inCompoundFile(stream);
         }),
         "数据缺失",
         {}},
    };
}

class WorkbookHostileFileTest : public ::testing::TestWithParam<HostileCase> {};

// Each is refused for its reason or read (every sheet, the first checked): what the reading
// takes stays far below what the file claims.
TEST_P(WorkbookHostileFileTest, IsRefusedOrReadSmall)
{
    const HostileCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.filePath(q("hostile"));
    c.make(file);
    const long before = peakMegabytes();
    try {
        const Workbook book = Workbook::open(file);
        DataSet first;
        for (int i = 0; i < book.sheetNames().size(); ++i) {
            DataSet table = book.readSheet(i, SheetValues::Typed);
            if (i == 0)
                first = std::move(table);
        }
        if (c.refusal)
            ADD_FAILURE() << "no error";
        else
            c.check(first);
    } catch (const WorkbookError &e) {
        if (c.refusal)
            EXPECT_TRUE(e.message().contains(q(c.refusal))) << e.what();
        else
            ADD_FAILURE() << e.what();
    }
    EXPECT_LT(peakMegabytes() - before, 512);
}

INSTANTIATE_TEST_SUITE_P(Xlsx, WorkbookHostileFileTest, ::testing::ValuesIn(hostileCases()),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Xls, WorkbookHostileFileTest, ::testing::ValuesIn(hostileXlsCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- archives whose headers must agree ----

// How other writers lay an archive out: a data descriptor after each entry's data (with or
// without its signature), ZIP64 fields for every size and offset, a comment at the end.
enum class Descriptor { None, Signed, Unsigned };

struct ZipForm {
    Descriptor descriptor = Descriptor::None;
    bool zip64 = false;
    QByteArray comment;
};

// Where an entry's headers lie in a laid-out archive.
struct EntryAt {
    qsizetype local = 0;
    qsizetype central = 0;
    qsizetype descriptor = -1; // its checksum
};

struct LaidOut {
    QByteArray bytes;
    std::map<QByteArray, EntryAt> entries;
    qsizetype end = 0; // the end record
};

void patch16(QByteArray &file, qsizetype at, quint16 value)
{
    file[at] = char(value & 0xFF);
    file[at + 1] = char(value >> 8);
}

// The entries of an archive as libzip writes it, laid out again in the given form.
LaidOut layOut(const QByteArray &zip, const ZipForm &form)
{
    const auto u16 = [&](qsizetype at) { return quint16(quint8(zip[at]) | quint8(zip[at + 1]) << 8); };
    const bool described = form.descriptor != Descriptor::None;
    const quint32 allOnes = 0xFFFFFFFF;
    const qsizetype zipEnd = zip.lastIndexOf("PK\x05\x06");
    LaidOut out;
    Le central;
    qsizetype at = read32(zip, zipEnd + 16);
    for (int i = 0; i < u16(zipEnd + 10); ++i) {
        const quint16 flags = u16(at + 8) | (described ? 0x0008 : 0);
        const quint16 method = u16(at + 10);
        const quint32 crc = read32(zip, at + 16), packed = read32(zip, at + 20), unpacked = read32(zip, at + 24);
        const QByteArray name = zip.mid(at + 46, u16(at + 28));
        const qsizetype local = read32(zip, at + 42);
        const QByteArray data = zip.mid(local + 30 + u16(local + 26) + u16(local + 28), packed);
        at += 46 + u16(at + 28) + u16(at + 30) + u16(at + 32);

        EntryAt &where = out.entries[name];
        where.local = out.bytes.size();
        where.central = central.bytes.size();
        // A header written before its data, beside a descriptor, leaves the values zero.
        const quint32 localCrc = described ? 0 : crc;
        const quint64 localPacked = described ? 0 : packed, localUnpacked = described ? 0 : unpacked;
        Le header;
        header.u32(0x04034B50).u16(form.zip64 ? 45 : 20).u16(flags).u16(method).u32(0).u32(localCrc);
        if (form.zip64)
            header.u32(allOnes)
                .u32(allOnes)
                .u16(unsigned(name.size()))
                .u16(20)
                .raw(name)
                .u16(1)
                .u16(16)
                .u64(localUnpacked)
                .u64(localPacked);
        else
            header.u32(quint32(localPacked)).u32(quint32(localUnpacked)).u16(unsigned(name.size())).u16(0).raw(name);
        out.bytes += header;
        out.bytes += data;
        if (described) {
            if (form.descriptor == Descriptor::Signed)
                out.bytes += Le().u32(0x08074B50);
            where.descriptor = out.bytes.size();
            out.bytes += form.zip64 ? Le().u32(crc).u64(packed).u64(unpacked) : Le().u32(crc).u32(packed).u32(unpacked);
        }

        central.u32(0x02014B50)
            .u16(form.zip64 ? 45 : 20)
            .u16(form.zip64 ? 45 : 20)
            .u16(flags)
            .u16(method)
            .u32(0)
            .u32(crc);
        if (form.zip64)
            central.u32(allOnes)
                .u32(allOnes)
                .u16(unsigned(name.size()))
                .u16(28)
                .u16(0)
                .u16(0)
                .u16(0)
                .u32(0)
                .u32(allOnes)
                .raw(name)
                .u16(1)
                .u16(24)
                .u64(unpacked)
                .u64(packed)
                .u64(quint64(where.local));
        else
            central.u32(packed)
                .u32(unpacked)
                .u16(unsigned(name.size()))
                .u16(0)
                .u16(0)
                .u16(0)
                .u16(0)
                .u32(0)
                .u32(quint32(where.local))
                .raw(name);
    }
    const qsizetype directoryAt = out.bytes.size();
    for (auto &entry : out.entries)
        entry.second.central += directoryAt;
    out.bytes += central;
    const quint64 count = out.entries.size(), size = quint64(central.bytes.size());
    if (form.zip64) {
        const qsizetype recordAt = out.bytes.size();
        out.bytes += Le().u32(0x06064B50)
                         .u64(44)
                         .u16(45)
                         .u16(45)
                         .u32(0)
                         .u32(0)
                         .u64(count)
                         .u64(count)
                         .u64(size)
                         .u64(quint64(directoryAt));
        out.bytes += Le().u32(0x07064B50).u32(0).u64(quint64(recordAt)).u32(1);
    }
    out.end = out.bytes.size();
    out.bytes += Le().u32(0x06054B50)
                     .u32(0)
                     .u16(form.zip64 ? 0xFFFF : unsigned(count))
                     .u16(form.zip64 ? 0xFFFF : unsigned(count))
                     .u32(form.zip64 ? allOnes : quint32(size))
                     .u32(form.zip64 ? allOnes : quint32(directoryAt))
                     .u16(unsigned(form.comment.size()))
                     .raw(form.comment);
    return out;
}

// One sheet, and an entry nothing refers to after it: the last in the file.
QByteArray agreeingZip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(q("agreeing.xlsx"));
    std::vector<Entry> entries = package(
        {{"S",
          worksheet(row(1, text("A1", "编码") + text("B1", "名称")) + row(2, number("A2", "7") + text("B2", "螺丝"))),
          {}}});
    entries.push_back({"xl/worksheets/sheet9.xml", worksheet(row(1, text("A1", "other")))});
    writeZip(file, entries);
    return readBytes(file);
}

const QByteArray kSheet = "xl/worksheets/sheet1.xml";
const QByteArray kLast = "xl/worksheets/sheet9.xml";

struct ZipFormCase {
    const char *name;
    ZipForm form;
};

void PrintTo(const ZipFormCase &c, std::ostream *os)
{
    *os << c.name;
}

class WorkbookZipFormTest : public ::testing::TestWithParam<ZipFormCase> {};

TEST_P(WorkbookZipFormTest, ReadsAsLaidOutByLibzip)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(q("form.xlsx"));
    writeBytes(file, layOut(agreeingZip(), GetParam().form).bytes);
    EXPECT_EQ(render(readFirst(file, SheetValues::Typed)), lines({"编码|名称", "n:7|s:螺丝"}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WorkbookZipFormTest,
    ::testing::Values(ZipFormCase{"AsLibzipWritesIt", {}},
                      ZipFormCase{"DescriptorsWithTheirSignature", {Descriptor::Signed, false, {}}},
                      ZipFormCase{"DescriptorsWithoutTheirSignature", {Descriptor::Unsigned, false, {}}},
                      ZipFormCase{"Zip64Fields", {Descriptor::None, true, {}}},
                      ZipFormCase{"Zip64FieldsAndDescriptors", {Descriptor::Signed, true, {}}},
                      ZipFormCase{"ACommentAfterTheEndRecord", {Descriptor::None, false, "saved by a zip tool"}}),
    [](const auto &info) { return std::string(info.param.name); });

// An archive laid out in a form, then changed so that two of its records tell different stories.
struct DisagreeingCase {
    const char *name;
    ZipForm form;
    std::function<void(LaidOut &)> change;
};

void PrintTo(const DisagreeingCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<DisagreeingCase> disagreeingCases()
{
    const auto bump = [](QByteArray &bytes, qsizetype at) { patch32(bytes, at, read32(bytes, at) + 1); };
    const auto rename = [](LaidOut &zip, const QByteArray &from, const QByteArray &to) {
        const EntryAt where = zip.entries.at(from);
        zip.bytes.replace(where.local + 30, to.size(), to);
        zip.bytes.replace(where.central + 46, to.size(), to);
    };
    // The packed size in both headers, so that the data run 16 bytes into what follows.
    const auto lengthen = [](LaidOut &zip, const QByteArray &name) {
        const EntryAt where = zip.entries.at(name);
        patch32(zip.bytes, where.local + 18, read32(zip.bytes, where.local + 18) + 16);
        patch32(zip.bytes, where.central + 20, read32(zip.bytes, where.central + 20) + 16);
    };
    const ZipForm plain, signedDescriptors{Descriptor::Signed, false, {}},
        bareDescriptors{Descriptor::Unsigned, false, {}}, zip64{Descriptor::None, true, {}},
        zip64Descriptors{Descriptor::Signed, true, {}};
    return {
        {"LocalUnpackedSize", plain, [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).local + 22); }},
        {"LocalPackedSize", plain, [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).local + 18); }},
        {"LocalChecksum", plain, [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).local + 14); }},
        {"LocalName", plain, [](LaidOut &z) { z.bytes[z.entries.at(kSheet).local + 30 + kSheet.size() - 5] = '2'; }},
        {"LocalMethod", plain, [](LaidOut &z) { patch16(z.bytes, z.entries.at(kSheet).local + 8, 0); }},
        // The local header says a descriptor follows; the directory says none does.
        {"LocalDescriptorFlag", plain,
         [](LaidOut &z) {
             const qsizetype flags = z.entries.at(kSheet).local + 6;
             z.bytes[flags] = char(z.bytes[flags] | 0x08);
         }},
        {"Zip64LocalUnpackedSize", zip64,
         [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).local + 30 + kSheet.size() + 4); }},
        {"DescriptorChecksum", signedDescriptors, [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).descriptor); }},
        {"DescriptorWithoutSignatureUnpackedSize", bareDescriptors,
         [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).descriptor + 8); }},
        {"Zip64DescriptorPackedSize", zip64Descriptors,
         [=](LaidOut &z) { bump(z.bytes, z.entries.at(kSheet).descriptor + 4); }},
        // The 32-bit end record counts other entries than the ZIP64 one that libzip reads.
        {"Zip64EndRecordCount", zip64, [](LaidOut &z) { patch16(z.bytes, z.end + 10, 5); }},
        {"DataRunningIntoTheNextEntry", plain, [=](LaidOut &z) { lengthen(z, kSheet); }},
        {"DataRunningIntoTheDirectory", plain, [=](LaidOut &z) { lengthen(z, kLast); }},
        {"TwoEntriesOfOneName", plain, [=](LaidOut &z) { rename(z, kLast, kSheet); }},
        // The reader looks names up without regard to case, so it too would take the first.
        {"TwoNamesDifferingInCase", plain, [=](LaidOut &z) { rename(z, kLast, "XL/Worksheets/Sheet1.xml"); }},
        // A copy of the end record in the comment: libzip may take either.
        {"ASecondEndRecordInTheComment",
         {Descriptor::None, false, QByteArray(22, ' ')},
         [](LaidOut &z) { z.bytes.replace(z.end + 22, 22, z.bytes.mid(z.end, 20) + QByteArray(2, '\0')); }},
    };
}

class WorkbookDisagreeingZipTest : public ::testing::TestWithParam<DisagreeingCase> {};

TEST_P(WorkbookDisagreeingZipTest, IsRefusedAsDamagedWhenOpened)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(q("disagreeing.xlsx"));
    LaidOut zip = layOut(agreeingZip(), GetParam().form);
    GetParam().change(zip);
    writeBytes(file, zip.bytes);
    try {
        Workbook::open(file);
        FAIL() << "opened";
    } catch (const WorkbookError &e) {
        EXPECT_EQ(e.message(), q("文件不完整或已损坏。"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkbookDisagreeingZipTest, ::testing::ValuesIn(disagreeingCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- cell text ----

struct TextCase {
    QVariant value;
    const char *expected;
};

void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.expected;
}

class WorkbookCellTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(WorkbookCellTextTest, IsWhatTheImportExpects)
{
    EXPECT_EQ(sheetCellText(GetParam().value), q(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Values, WorkbookCellTextTest,
    ::testing::Values(TextCase{6901234567892.0, "6901234567892"}, TextCase{-42.0, "-42"}, TextCase{-0.0, "0"},
                      TextCase{999999999999999.0, "999999999999999"}, TextCase{1e15, "1000000000000000"},
                      TextCase{12.5, "12.5"}, TextCase{0.1 + 0.2, "0.3"}, TextCase{1.0 / 3, "0.333333333333333"},
                      TextCase{123456789.123456789, "123456789.123457"}, TextCase{0.0000001, "0.0000001"},
                      TextCase{-0.00125, "-0.00125"}, TextCase{2.5e25, "2.5E+25"}, TextCase{q(" 原样 "), " 原样 "},
                      TextCase{QDate(2024, 2, 29), "2024-02-29"},
                      TextCase{QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "2024-02-29 00:00:00"},
                      TextCase{QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)), "2024-02-29 08:05:09"},
                      TextCase{QTime(18, 0), "18:00:00"}, TextCase{true, "TRUE"}, TextCase{false, "FALSE"},
                      TextCase{QVariant(), ""}));

} // namespace

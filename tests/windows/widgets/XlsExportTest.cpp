/*
 * Tests the grid-to-.xls export by building a QTableView over a model, writing it through
 * ExportGridToXls or ExportGridToExcel, and reading the file back with the workbook import
 * (readXls) to compare every cell. The fixture's five-column model shows text that differs from
 * its edit values, and the view hides one column and moves another. Tests can therefore check that
 * only visible columns are written, in view order, with their underlying values. ScriptedResponder
 * records the message boxes the export shows, so tests assert on the success and error dialogs.
 * Other tests cover the worksheet row limit, a large workbook written directly through XlsWriter,
 * and the sheet-name and file-name helpers.
 */
#include "engine/core/DataSetModel.h"
#include "engine/core/Decimal.h"
#include "engine/core/XlsWriter.h"
#include "engine/masterdata/Workbook.h"
#include "windows/widgets/GridExport.h"

#include "support/ScriptedResponder.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

Decimal dec(const char *text)
{
    // The parse result is dereferenced unchecked, so dec must only be given text that parses as a
    // Decimal.
    return *Decimal::parse(QString::fromLatin1(text));
}

using Rows = QList<QVariantList>;

// A workbook as the spreadsheet import reads it: the first row (the column names) as texts,
// then numbers as double, texts as QString, blanks null.
struct ReadBack {
    int sheetCount = 0;
    QString sheetName;
    Rows cells;
};

ReadBack readXls(const QString &path)
{
    const Workbook book = Workbook::open(path);
    // value(0) rather than [0], so a workbook without sheets gives a default name instead of
    // failing an index check.
    ReadBack read{int(book.sheetNames().size()), book.sheetNames().value(0), {}};
    // Only the first sheet is read, with typed values, so numbers come back as double and texts as
    // QString.
    const DataSet table = book.readSheet(0, SheetValues::Typed);
    QVariantList header;
    for (const QString &name : table.columns())
        header.append(name);
    // The column names become row 0 of cells, which is why every expectation lists the header as
    // its first row.
    read.cells.append(header);
    for (int row = 0; row < table.rowCount(); ++row) {
        QVariantList line;
        for (int column = 0; column < table.columnCount(); ++column)
            line.append(table.value(row, column));
        read.cells.append(line);
    }
    return read;
}

// Shows amounts formatted as the program's grids do, while the edit value is the amount itself.
class FormattingModel : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant value = QStandardItemModel::data(index, role);
        // Only Decimal values in the display role are formatted; the edit role and every other
        // type pass through, so 3.5 displays as "3.50" while its edit value stays 3.5.
        if (role == Qt::DisplayRole && value.metaType() == QMetaType::fromType<Decimal>())
            return value.value<Decimal>().format(u"0.00");
        return value;
    }
};

QStandardItem *item(const QVariant &value)
{
    auto *cell = new QStandardItem;
    // QStandardItem keeps DisplayRole and EditRole in one slot, so this single value is also what
    // the view displays before FormattingModel reformats it.
    cell->setData(value, Qt::EditRole);
    return cell;
}

class XlsExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        model.setHorizontalHeaderLabels({q("编码"), q("名称"), q("成本"), q("数量"), q("日期")});
        // Codes with leading zeros such as "007" must stay text; cost and quantity are Decimal,
        // int or double, and the last column holds a QDate, a QDateTime and a null across the
        // three rows.
        model.appendRow({item(q("007")), item(q("螺丝刀 十字")), item(QVariant::fromValue(dec("3.5"))),
                         item(QVariant::fromValue(dec("12.3456"))), item(QDate(2024, 1, 5))});
        model.appendRow({item(q("A-1")), item(q("Ünïcode 😀")), item(1.0), item(42),
                         item(QDateTime(QDate(2024, 2, 29), QTime(8, 30)))});
        model.appendRow({item(q("002")), item(q("铁锤")), item(2.0), item(-0.5), item(QVariant())});
        grid.setModel(&model);
        // Column 2 (cost) is hidden, so the export must drop it.
        grid.setColumnHidden(2, true);
        // Moving logical section 3 to visual position 1 leaves the model order unchanged, so a
        // correct export writes code, quantity, name, date rather than the model's order.
        grid.horizontalHeader()->moveSection(3, 1);
    }

    QString path(const char *name) const { return dir.filePath(q(name)); }

    QTemporaryDir dir;
    FormattingModel model;
    QTableView grid;
};

TEST_F(XlsExportTest, WritesVisibleColumnsInGridOrderThatAReaderReadsBack)
{
    ScriptedResponder responder;
    responder.answerYes();
    ASSERT_TRUE(ExportGridToXls(grid, path("库存")));

    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, MsgKind::Info);
    EXPECT_EQ(responder.shown()[0].title, q("友情提示"));
    EXPECT_EQ(responder.shown()[0].text, q("数据导出成功"));
    // The export appends ".xls" to a name lacking it, so nothing may exist under the bare name.
    EXPECT_FALSE(QFile::exists(path("库存")));

    const ReadBack book = readXls(path("库存.xls"));
    EXPECT_EQ(book.sheetCount, 1);
    EXPECT_EQ(book.sheetName, q("Sheet1"));
    // The hidden cost column is left out, the moved quantity column comes second, amounts are
    // numbers with their own value rather than the two decimals shown, codes stay text.
    const Rows expected{
        {q("编码"), q("数量"), q("名称"), q("日期")},
        {q("007"), 12.3456, q("螺丝刀 十字"), q("2024-01-05")},
        {q("A-1"), 42.0, q("Ünïcode 😀"), q("2024-02-29 08:30:00")},
        {q("002"), -0.5, q("铁锤"), QVariant()},
    };
    // Dates come back as ISO text, a QDateTime with seconds, and the null cell as a null QVariant.
    EXPECT_EQ(book.cells, expected);
}

TEST_F(XlsExportTest, FlagsShownAsCheckBoxesAreWrittenAsTheirPlainText)
{
    // A list's flag column (goods state, approved, printed) shows a check box and no text.
    DataSet rows({q("SPCODE"), q("SPSTATE"), q("ISSH")});
    // Boolean and null values in a DataSetModel, exported through a plain view.
    rows.appendRow({q("S1"), true, false});
    rows.appendRow({q("S2"), false, QVariant()});
    DataSetModel flags;
    flags.setDataSet(rows);
    QTableView view;
    view.setModel(&flags);
    ScriptedResponder responder;
    responder.answerYes();
    ASSERT_TRUE(ExportGridToXls(view, path("flags")));
    const Rows expected{
        {q("SPCODE"), q("SPSTATE"), q("ISSH")},
        {q("S1"), q("True"), q("False")},
        {q("S2"), q("False"), QVariant()},
    };
    // true and false read back as the texts "True" and "False", while the null stays empty.
    EXPECT_EQ(readXls(path("flags.xls")).cells, expected);
}

TEST_F(XlsExportTest, ExcelExportNamesTheSheetAndFallsBackToTheFileWriter)
{
    ScriptedResponder responder;
    responder.answerYes();
    // The sheet title holds a slash and brackets that a sheet name cannot contain, and the path
    // already ends in an upper-case ".XLS", which is kept as given.
    ASSERT_TRUE(ExportGridToExcel(grid, &model, q("商品/列表[2024]"), path("goods.XLS")));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].text, q("数据导出成功"));

    // Named by the pinyin initials of the sheet name, as a spreadsheet program's sheet would be.
    const ReadBack book = readXls(path("goods.XLS"));
    EXPECT_EQ(book.sheetName, q("SPLB2024"));
    EXPECT_EQ(book.cells.value(0).value(1), QVariant(q("数量")));
}

TEST_F(XlsExportTest, NothingToExportReturnsFalseWithoutAMessage)
{
    ScriptedResponder responder; // any dialog fails the test
    // A null model and a blank path are each refused before any file or dialog.
    EXPECT_FALSE(ExportGridToExcel(grid, nullptr, q("s"), path("a.xls")));
    EXPECT_FALSE(ExportGridToExcel(grid, &model, q("s"), q("  ")));

    model.removeRows(0, model.rowCount());
    // With every row removed the model has only a header, and both entry points refuse it.
    EXPECT_FALSE(ExportGridToExcel(grid, &model, q("s"), path("a.xls")));
    EXPECT_FALSE(ExportGridToXls(grid, path("a.xls")));
    EXPECT_FALSE(QFile::exists(path("a.xls")));
}

TEST_F(XlsExportTest, AFileThatCannotBeWrittenShowsTheErrorAndFails)
{
    ScriptedResponder responder;
    responder.answerYes();
    // The folder does not exist inside the temporary directory, so writing fails; ".xls" is still
    // appended and must appear in the error text.
    EXPECT_FALSE(ExportGridToXls(grid, path("missing/folder/a")));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
    EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
    // describe turns the recorded message into text so a failure shows what was displayed.
    EXPECT_TRUE(responder.shown()[0].text.startsWith(q("错误："))) << describe(responder.shown()[0]).toStdString();
    EXPECT_TRUE(responder.shown()[0].text.contains(q("a.xls"))) << describe(responder.shown()[0]).toStdString();
}

// One column of row numbers, as long as asked.
class LongModel : public QAbstractTableModel {
public:
    explicit LongModel(int rows) : m_rows(rows) {}
    int rowCount(const QModelIndex & = {}) const override { return m_rows; }
    int columnCount(const QModelIndex & = {}) const override { return 1; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Each row's value is its own index, so row n of the sheet reads back as the number n.
        return role == Qt::DisplayRole ? QVariant(index.row()) : QVariant();
    }

private:
    int m_rows;
};

TEST(XlsExportLimitTest, ARowCountPastTheWorksheetIsRefusedNotCut)
{
    QTemporaryDir dir;
    QTableView grid;
    // kMaxRows - 1 data rows plus the header row fill the worksheet exactly.
    LongModel fits(XlsWriter::kMaxRows - 1);
    grid.setModel(&fits);
    {
        ScriptedResponder responder;
        responder.answerYes();
        ASSERT_TRUE(ExportGridToXls(grid, dir.filePath(q("fits"))));
    }
    const ReadBack book = readXls(dir.filePath(q("fits.xls")));
    ASSERT_EQ(book.cells.size(), XlsWriter::kMaxRows);
    // The last data row has index kMaxRows - 2 and reads back as a double.
    EXPECT_EQ(book.cells.last(), QVariantList{double(XlsWriter::kMaxRows - 2)});

    // kMaxRows data rows plus the header are one row too many, so the export must fail with an
    // error and leave no file.
    LongModel tooLong(XlsWriter::kMaxRows);
    grid.setModel(&tooLong);
    ScriptedResponder responder;
    responder.answerYes();
    EXPECT_FALSE(ExportGridToXls(grid, dir.filePath(q("too-long"))));
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
    EXPECT_FALSE(QFile::exists(dir.filePath(q("too-long.xls"))));
}

// Strings split across records, more than 109 allocation-table sectors (past the header's own
// index), a cell set twice.
TEST(XlsWriterTest, LargeWorkbookRoundTrips)
{
    // Long enough that nearly every string is split, short enough for a reader that follows a
    // string into one further record only.
    constexpr int kRows = 1000;
    // Each text is a row prefix followed by 4000 CJK characters, far past one record.
    const auto text = [](int row) { return q("第%1行").arg(row) + QString(4000, QChar(0x4E2D)); };
    QTemporaryDir dir;
    XlsWriter writer(q("大表"));
    // This number in cell (0, 0) is overwritten by the text set there in the loop; the expectation
    // for row 0 shows the later value wins.
    writer.setNumber(0, 0, 1.0);
    for (int row = 0; row < kRows; ++row) {
        writer.setText(row, 0, text(row));
        writer.setNumber(row, 1, row + 0.25);
    }
    writer.save(dir.filePath(q("big.xls")));
    // 109 allocation sectors of 512 bytes each index 128 sectors, so 109 * 128 * 512 = 7,143,424
    // bytes is the most the header's own index covers; a larger file needs further index sectors.
    ASSERT_GT(QFile(dir.filePath(q("big.xls"))).size(), 109 * 128 * 512);

    const ReadBack book = readXls(dir.filePath(q("big.xls")));
    EXPECT_EQ(book.sheetName, q("大表"));
    ASSERT_EQ(book.cells.size(), kRows);
    int wrong = 0;
    for (int row = 0; row < kRows; ++row) {
        // Row 1 names the columns, so its number reads as text.
        const QVariantList expected =
            row == 0 ? QVariantList{text(row), q("0.25")} : QVariantList{text(row), row + 0.25};
        // Every mismatch is counted but only the first three are reported, to keep a failure
        // short.
        if (book.cells[row] != expected && ++wrong <= 3)
            ADD_FAILURE() << "row " << row << " differs";
    }
    EXPECT_EQ(wrong, 0);
}

struct NameCase {
    const char *given;
    const char *expected;
};

// Lets gtest print a case by its given name in parameter descriptions and failure output.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << '"' << c.given << '"';
}

class XlsSheetNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(XlsSheetNameTest, IsOneASpreadsheetAccepts)
{
    EXPECT_EQ(XlsSheetName(q(GetParam().given)), q(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Names, XlsSheetNameTest,
    ::testing::Values(NameCase{"StockWarning", "StockWarning"}, NameCase{"  销售出库单  ", "销售出库单"},
                      NameCase{"a:b\\c/d?e*f[g]h", "a_b_c_d_e_f_g_h"}, NameCase{"'quoted'", "quoted"},
                      NameCase{"it's", "it's"}, NameCase{"", "Sheet1"}, NameCase{" ' ' ", "Sheet1"},
                      NameCase{"0123456789012345678901234567890123456789", "0123456789012345678901234567890"},
                      NameCase{"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三",
                               "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"},
                      // Cutting at 31 must leave neither an apostrophe at the end nor half a character.
                      NameCase{"abcdefghijklmnopqrstuvwxyz1234'tail", "abcdefghijklmnopqrstuvwxyz1234"},
                      NameCase{"abcdefghijklmnopqrstuvwxyz1234😀", "abcdefghijklmnopqrstuvwxyz1234"}));

class XlsFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(XlsFileNameTest, GetsTheExtensionUnlessItHasIt)
{
    // ".xls" is added unless the name already ends with it in any letter case; other extensions
    // and dots in folder names do not count, so "a." becomes "a..xls".
    EXPECT_EQ(XlsFileName(q(GetParam().given)), q(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Names, XlsFileNameTest,
                         ::testing::Values(NameCase{"a", "a.xls"}, NameCase{"a.xls", "a.xls"},
                                           NameCase{"a.XLS", "a.XLS"}, NameCase{"/home/u/库存.Xls", "/home/u/库存.Xls"},
                                           NameCase{"a.txt", "a.txt.xls"}, NameCase{"a.xlsx", "a.xlsx.xls"},
                                           NameCase{"a.", "a..xls"}, NameCase{"/tmp/v1.2/a", "/tmp/v1.2/a.xls"},
                                           NameCase{"库存报表", "库存报表.xls"}));

} // namespace

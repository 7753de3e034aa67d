/*
 * Drives the goods, partner and employee Excel import windows through their real buttons and
 * dialogs, then checks what reaches the open lists and the database. Helpers build workbooks with
 * libxlsxwriter, answer the file and class pickers, and pick sheet columns in the mapping boxes.
 * Each test queues its answers on a ScriptedResponder before the click that opens the first
 * window, so the queue must follow the order in which windows and message boxes appear. The
 * fixture fixes the clock and the user, runs MenuPop for the admin user, and seeds one class per
 * table with ids 7, 8 and 9.
 */
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/core/XlsWriter.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_ExcelToCustom2.h"
#include "windows/masterdata/Unit_ExcelToEmp2.h"
#include "windows/masterdata/Unit_ExcelToSp2.h"
#include "windows/masterdata/Unit_ZlCustom.h"
#include "windows/masterdata/Unit_ZlEmployee.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/OperatorRightsUi.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <functional>
#include <memory>

// The import windows driven as an operator drives them, from the list's "导入" to the new rows.

namespace {

// Builds a QString from UTF-8 so the Chinese literals compare exactly with the windows' own texts.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The static_cast assumes the dialog is a QFileDialog, so this answer must sit in the queue
// exactly where a file dialog opens.
ScriptedResponder::Driver chooseFile(const QString &path)
{
    return [path](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(path);
        dialog.done(QDialog::Accepted);
    };
}

// The name must match exactly one node at any depth of the tree; a missing or repeated name fails
// the test inside the dialog, before select is pressed.
ScriptedResponder::Driver chooseClass(const QString &name)
{
    return [name](QDialog &dialog) {
        auto &picker = dynamic_cast<TfrmClassSelect &>(dialog);
        const QList<QTreeWidgetItem *> found = picker.tvClass->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        picker.tvClass->setCurrentItem(found.first());
        QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
    };
}

// Writes an .xlsx of text cells; the first row is the header.
void writeXlsx(const QString &path, const QList<QStringList> &rows)
{
    // encodeName gives the path in the local 8-bit encoding that the C library's file calls
    // expect.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    // Every cell is written as a string, so numbers such as "3.5" and dates such as "2024-03-05"
    // reach the window as text it must parse.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    // The file exists only once workbook_close succeeds, and it must exist before the window's
    // file dialog points at it.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// Picks a sheet column in a column box, as the drop-down offers it.
void map(ExcelImportWindow &w, const char *box, const char *column)
{
    // Boxes are found by object name through the window; a missing box fails with that name in the
    // message.
    QComboBox *combo = w.box(q(box));
    ASSERT_NE(combo, nullptr) << box;
    // Opening and closing the drop-down follows the operator's path to the list of sheet columns,
    // and findText then searches that list for the header text.
    combo->showPopup();
    combo->hidePopup();
    const int index = combo->findText(q(column));
    ASSERT_GE(index, 0) << column;
    combo->setCurrentIndex(index);
}

// Reads the model's data set rather than the view, so every loaded row counts whether or not it is
// scrolled into sight.
QStringList codesShown(const DataGrid &grid, const char *codeColumn)
{
    QStringList codes;
    const DataSet &rows = grid.model()->dataSet();
    for (int r = 0; r < rows.rowCount(); ++r)
        codes << rows.value(r, q(codeColumn)).toString();
    return codes;
}

class ImportWindowsTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // The fixed name and the "admin" code are the operator the windows run as.
        globals().sUserName = q("张三");
        globals().sUserCode = QStringLiteral("admin");
        QMenuBar bar;
        // Only the rights MenuPop sets up matter here; the bar is thrown away at the end of SetUp.
        MenuPop(bar);
        // A fixed now lets the employee with no entry date be checked against 2026-12-12.
        Clock::setNowForTesting([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5)); });
        // The pickers choose these classes by name; the ids 7, 8 and 9 come back in the box text
        // and in CLASSID.
        execSql(q("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (7, 0, '水果')"));
        execSql(q("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (8, 0, '批发客户')"));
        execSql(q("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (9, 0, '销售部')"));
    }
    void TearDown() override
    {
        // Clears the fixed clock so later tests see real time again.
        Clock::setNowForTesting({});
        DmTest::TearDown();
    }

    // The temporary directory and the workbooks written into it go away with each test's fixture.
    QTemporaryDir files;
};

TEST_F(ImportWindowsTest, EachListImportsAWorkbookAndShowsTheNewRows)
{
    // One row per list window: how to build it, reach its import button and grid, which code
    // column to read, the workbook to load, the box-to-header mapping, and the class box with the
    // class to choose.
    struct Case {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> list;
        std::function<QAbstractButton *(QWidget &)> importButton;
        std::function<const DataGrid &(QWidget &)> grid;
        const char *codeColumn;
        QList<QStringList> workbook;
        QList<std::pair<const char *, const char *>> mapping;
        const char *classBox;
        const char *className;
    } cases[] = {
        {"goods",
         [] { return std::make_unique<TfrmZlSp>(); },
         [](QWidget &w) { return static_cast<TfrmZlSp &>(w).btnPrint; },
         [](QWidget &w) -> const DataGrid & { return *static_cast<TfrmZlSp &>(w).DBGrid; },
         "SPCODE",
         {{q("商品编码"), q("商品名称"), q("预设出库价")},
          {q("G1"), q("苹果"), q("5")},
          {q("G2"), q("香蕉"), q("3.5")}},
         {{"cbbSpCode", "商品编码"}, {"cbbSpName", "商品名称"}, {"cbbSpOutPrice", "预设出库价"}},
         "cbbSpClass",
         "水果"},
        {"partners",
         [] { return std::make_unique<TfrmZlCustom>(); },
         [](QWidget &w) { return static_cast<TfrmZlCustom &>(w).btnPrint; },
         [](QWidget &w) -> const DataGrid & { return *static_cast<TfrmZlCustom &>(w).DBGrid; },
         "CUSCODE",
         {{q("编码"), q("名称"), q("联系人")},
          {q("K1"), q("东方商行"), q("李四")},
          {q("K2"), q("西方商行"), QString()}},
         {{"cbbCode", "编码"}, {"cbbName", "名称"}, {"cbbMan", "联系人"}},
         "cbbSpClass",
         "批发客户"},
        {"employees",
         [] { return std::make_unique<TfrmZlEmployee>(); },
         [](QWidget &w) { return static_cast<TfrmZlEmployee &>(w).btnPrint; },
         [](QWidget &w) -> const DataGrid & { return *static_cast<TfrmZlEmployee &>(w).DBGrid; },
         "EMPCODE",
         {{q("工号"), q("姓名"), q("入职日期")},
          {q("E1"), q("王五"), q("2024-03-05")},
          {q("E2"), q("赵六"), QString()}},
         {{"cbbCode", "工号"}, {"cbbName", "姓名"}, {"cbbDate", "入职日期"}},
         "cbbClass",
         "销售部"},
    };
    // Each case builds its own workbook and list window, and the database checks after the loop
    // see the rows of all three.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        writeXlsx(path, c.workbook);
        std::unique_ptr<QWidget> list = c.list();
        list->show();
        // The list must start empty so that the two codes read afterwards can only come from the
        // import.
        ASSERT_TRUE(codesShown(c.grid(*list), c.codeColumn).isEmpty());

        // Four answers in order: the import window, its file dialog, the class picker, and the
        // completion message.
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                auto &w = dynamic_cast<ExcelImportWindow &>(dialog);
                // btnFast opens the file dialog answered by the second entry; once the click
                // returns, the header row has become column names and two data rows remain.
                QTest::mouseClick(w.btnFast, Qt::LeftButton); // the file dialog is answered next
                ASSERT_EQ(w.sheet().rowCount(), 2);
                EXPECT_EQ(w.cbbSheet->currentText(), q("Sheet1"));
                for (const auto &[box, column] : c.mapping)
                    map(w, box, column);
                // Dropping down the class box opens the class picker, which writes the chosen
                // class into the box.
                w.box(q(c.classBox))->showPopup(); // the class picker is answered next
                QTest::mouseClick(w.btnImport, Qt::LeftButton);
            })
            .answerBy(chooseFile(path))
            .answerBy(chooseClass(q(c.className)))
            .answerYes();
        // The click only returns after the import window closes, so every step of the first answer
        // runs inside it.
        QTest::mouseClick(c.importButton(*list), Qt::LeftButton);
        EXPECT_TRUE(responder.unexpected().empty());
        // Exactly four windows were shown; the fourth is the completion message with its count of
        // 2 rows.
        ASSERT_EQ(responder.shown().size(), 4u);
        EXPECT_EQ(responder.shown()[3].text, q("本次导入操作已完成。共计已导入 2 条记录"));
        EXPECT_EQ(responder.shown()[3].title, q("友情提示"));
        QStringList codes = codesShown(c.grid(*list), c.codeColumn);
        codes.sort();
        EXPECT_EQ(codes.size(), 2);
        // Sorting and then comparing only the last character lets one check serve the G, K and E
        // code prefixes.
        EXPECT_EQ(codes.value(0).right(1), q("1"));
        EXPECT_EQ(codes.value(1).right(1), q("2"));
    }
    // The price is stored as the number 3.5, parsed from the text cell.
    EXPECT_EQ(scalar(q("SELECT SPOUTPRICE FROM ZLSPINFO WHERE SPCODE = 'G2'")).toDouble(), 3.5);
    EXPECT_EQ(scalar(q("SELECT CUSMAN FROM ZLCUSTOM WHERE CUSCODE = 'K1'")).toString(), q("李四"));
    // CLASSID 9 is the class chosen by name in the picker, so the choice reached the stored row.
    EXPECT_EQ(scalar(q("SELECT CLASSID FROM ZLEMPLOYEE WHERE EMPCODE = 'E2'")).toInt(), 9);
    EXPECT_EQ(scalar(q("SELECT EMPINDATE FROM ZLEMPLOYEE WHERE EMPCODE = 'E1'")).toDate(), QDate(2024, 3, 5));
    // The empty date cell falls back to the fixed clock's date.
    EXPECT_EQ(scalar(q("SELECT EMPINDATE FROM ZLEMPLOYEE WHERE EMPCODE = 'E2'")).toDate(), QDate(2026, 12, 12));
}

TEST_F(ImportWindowsTest, ABadLoadKeepsTheSheetAndARefusedImportKeepsTheWindowOpen)
{
    const QString good = files.filePath(QStringLiteral("good.xlsx"));
    // The third sheet row has an empty code cell; the import must refuse it.
    writeXlsx(good, {{q("编码"), q("名称")}, {q("G1"), q("苹果")}, {QString(), q("无码")}});
    const QString garbage = files.filePath(QStringLiteral("garbage.xls"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no workbook at all");
    }
    const QString oneColumn = files.filePath(QStringLiteral("one.xls"));
    // XlsWriter writes a one-column .xls for the compatible mode; setText takes the row, then the
    // column.
    XlsWriter single(QStringLiteral("Sheet1"));
    single.setText(0, 0, q("编码"));
    single.setText(1, 0, q("G9"));
    single.save(oneColumn);

    TfrmExcelToSp2 w;
    w.show();
    ScriptedResponder responder;
    // The import window is opened directly here, so only its file dialog needs an answer.
    responder.answerBy(chooseFile(good));
    QTest::mouseClick(w.btnFast, Qt::LeftButton);
    // Both data rows load, the one without a code included; the check on codes comes only at
    // import time.
    ASSERT_EQ(w.sheet().rowCount(), 2);

    // An unreadable file, in either mode: the mode's error, and the sheet loaded before stays.
    responder.answerBy(chooseFile(garbage)).answerYes().answerBy(chooseFile(garbage)).answerYes();
    QTest::mouseClick(w.btnFast, Qt::LeftButton);
    QTest::mouseClick(w.btnCompatible, Qt::LeftButton);
    // One file dialog from the first load, and then a file dialog and an error box for each of the
    // two modes.
    ASSERT_EQ(responder.shown().size(), 5u);
    EXPECT_TRUE(responder.shown()[2].text.startsWith(q("载入EXCEL文件错误，可以尝试使用兼容模式载入：")))
        << responder.shown()[2].text.toStdString();
    EXPECT_TRUE(responder.shown()[4].text.startsWith(q("兼容模式载入EXCEL文件错误：")))
        << responder.shown()[4].text.toStdString();
    EXPECT_EQ(w.sheet().rowCount(), 2);
    // A cancelled file dialog changes nothing either.
    responder.answerNo();
    QTest::mouseClick(w.btnFast, Qt::LeftButton);
    EXPECT_EQ(w.sheet().rowCount(), 2);

    // The second row has no code: nothing is written and the window stays for another try.
    map(w, "cbbSpCode", "编码");
    map(w, "cbbSpName", "名称");
    // The class picker first, then the message that refuses the import.
    responder.answerBy(chooseClass(q("水果"))).answerYes();
    w.box(q("cbbSpClass"))->showPopup();
    // The class box shows the class id, a ')' and then the name.
    EXPECT_EQ(w.box(q("cbbSpClass"))->currentText(), q("7)水果"));
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(responder.shown().back().title, q("友情提示"));
    // Row 3 counts the header as row 1, so it is the row with the empty code.
    EXPECT_TRUE(responder.shown().back().text.contains(q("第3行"))) << responder.shown().back().text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btnImport->isEnabled());
    // The refusal applies to the whole import: not even the good first row is written.
    EXPECT_EQ(scalar(q("SELECT COUNT(*) FROM ZLSPINFO")).toInt(), 0);

    // A one-column sheet loads nothing in the compatible mode, and the import says so.
    responder.answerBy(chooseFile(oneColumn));
    QTest::mouseClick(w.btnCompatible, Qt::LeftButton);
    // The one-column sheet yields no rows, and the grid is left closed rather than showing an
    // empty sheet.
    EXPECT_EQ(w.sheet().rowCount(), 0);
    EXPECT_FALSE(w.DBGrid->isOpen());
    responder.answerYes();
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    // With nothing loaded, the import answers with a warning rather than an error.
    EXPECT_EQ(responder.shown().back().title, q("系统警告"));
    EXPECT_TRUE(responder.unexpected().empty());
}

// Files built to harm the .xls reader: refused in the window's error box, in either mode,
// with nothing loaded and nothing imported.
TEST_F(ImportWindowsTest, AHostileXlsIsRefusedInTheErrorBoxAndNothingIsImported)
{
    // A compound file listing one sector twice as its allocation table.
    QByteArray sameSectorTwice(4 * 512, '\0');
    // The buffer holds four 512-byte sectors; everything not set on the lines below stays zero.
    sameSectorTwice.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    sameSectorTwice[0x1E] = 9;
    sameSectorTwice[0x20] = 6;
    sameSectorTwice[0x2C] = 2;
    sameSectorTwice[0x30] = 1;
    const struct {
        const char *name;
        QByteArray bytes;
        const char *refusal;
    } cases[] = {
        {"label.xls",
         QByteArray::fromHex("0904060000001000000000020a000000010000000100000004020900000000000f00ffff610a000000"),
         "文件不完整或已损坏。"},
        {"table.xls", sameSectorTwice, "文件的内部结构循环或重复引用，可能是恶意文件，不能载入。"},
    };
    TfrmExcelToSp2 w;
    w.show();
    ScriptedResponder responder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();

        // For each mode, a file dialog and an error box; both cases share one window and one
        // responder.
        responder.answerBy(chooseFile(path)).answerYes().answerBy(chooseFile(path)).answerYes();
        QTest::mouseClick(w.btnFast, Qt::LeftButton);
        QTest::mouseClick(w.btnCompatible, Qt::LeftButton);
        // shown() keeps growing across cases, so the checks count back from the end: the fast
        // mode's error is third from last and the compatible mode's is last.
        const std::size_t shown = responder.shown().size();
        ASSERT_GE(shown, 4u);
        EXPECT_EQ(responder.shown()[shown - 3].kind, MsgKind::Error);
        EXPECT_EQ(responder.shown()[shown - 3].title, q("错误提示"));
        EXPECT_EQ(responder.shown()[shown - 3].text, q("载入EXCEL文件错误，可以尝试使用兼容模式载入：") + q(c.refusal));
        EXPECT_EQ(responder.shown()[shown - 1].text, q("兼容模式载入EXCEL文件错误：") + q(c.refusal));
        // Nothing was loaded by either mode, so the grid has no rows and the sheet box lists no
        // sheets.
        EXPECT_EQ(w.sheet().rowCount(), 0);
        EXPECT_EQ(w.cbbSheet->count(), 0);
    }

    // The import with nothing loaded warns, leaves the window open, and writes no row.
    responder.answerYes();
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(responder.shown().back().title, q("系统警告"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(scalar(q("SELECT COUNT(*) FROM ZLSPINFO")).toInt(), 0);
    EXPECT_TRUE(responder.unexpected().empty());
}

// A sheet the reader refuses is said in the window's own box, and nothing of it is loaded or
// imported: read as the first sheet of a workbook, and chosen later in the sheet box.
TEST_F(ImportWindowsTest, ARefusedSheetIsSaidInTheWindowsBoxAndNothingOfItIsLoaded)
{
    const QString path = files.filePath(QStringLiteral("far.xlsx"));
    // The good sheet comes first and is read on load; the bad sheet is only read when it is picked
    // in the sheet box.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    ASSERT_NE(book, nullptr);
    lxw_worksheet *good = workbook_add_worksheet(book, "好表");
    worksheet_write_string(good, 0, 0, "编码", nullptr);
    worksheet_write_string(good, 0, 1, "名称", nullptr);
    worksheet_write_string(good, 1, 0, "G1", nullptr);
    worksheet_write_string(good, 1, 1, "苹果", nullptr);
    // One value in the last row makes a million empty records.
    lxw_worksheet *far = workbook_add_worksheet(book, "坏表");
    worksheet_write_string(far, 0, 0, "编码", nullptr);
    worksheet_write_string(far, 0, 1, "名称", nullptr);
    // Row 1048575, counted from zero, is the last row an .xlsx sheet can have.
    worksheet_write_string(far, 1048575, 0, "G9", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    // The refusal names the sheet and gives the limits on cell count and on blank cells.
    const QString refusal = q(
        "工作表“坏表”的单元格太多（超过4194304个，或空白单元格多于有内容单元格的32倍），不能载入。请删除多余的空行和空列后再试。");

    TfrmExcelToSp2 w;
    w.show();
    ScriptedResponder responder;
    responder.answerBy(chooseFile(path)).answerYes();
    QTest::mouseClick(w.btnFast, Qt::LeftButton);
    // The good sheet loads its one data row under the header.
    ASSERT_EQ(w.sheet().rowCount(), 1);
    QAbstractItemView *sheets = w.cbbSheet->view();
    w.cbbSheet->showPopup();
    // Clicks the second entry of the dropped-down list, as the operator picks the bad sheet.
    QTest::mouseClick(sheets->viewport(), Qt::LeftButton, {},
                      sheets->visualRect(sheets->model()->index(1, 0)).center());
    // Only the file dialog and the refusal were shown.
    ASSERT_EQ(responder.shown().size(), 2u);
    EXPECT_EQ(responder.shown()[1].text, refusal);
    EXPECT_EQ(responder.shown()[1].title, q("错误提示"));
    // After the refusal the box returns to the good sheet, and its loaded row is still there.
    EXPECT_EQ(w.cbbSheet->currentText(), q("好表"));
    EXPECT_EQ(w.sheet().value(0, q("名称")), QVariant(q("苹果")));

    // The same sheet first in a workbook: the load says so and loads nothing.
    const QString farFirst = files.filePath(QStringLiteral("far-first.xlsx"));
    // The same bad sheet, now the only one, so the load itself has to refuse it.
    book = workbook_new(QFile::encodeName(farFirst).constData());
    far = workbook_add_worksheet(book, "坏表");
    worksheet_write_string(far, 0, 0, "编码", nullptr);
    worksheet_write_string(far, 0, 1, "名称", nullptr);
    worksheet_write_string(far, 1048575, 0, "G9", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    TfrmExcelToSp2 fresh;
    fresh.show();
    responder.answerBy(chooseFile(farFirst)).answerYes().answerBy(chooseFile(farFirst)).answerYes();
    QTest::mouseClick(fresh.btnFast, Qt::LeftButton);
    QTest::mouseClick(fresh.btnCompatible, Qt::LeftButton);
    // The two windows from before, then a file dialog and an error box for each mode.
    ASSERT_EQ(responder.shown().size(), 6u);
    EXPECT_EQ(responder.shown()[3].text, q("载入EXCEL文件错误，可以尝试使用兼容模式载入：") + refusal);
    EXPECT_EQ(responder.shown()[5].text, q("兼容模式载入EXCEL文件错误：") + refusal);
    // Neither mode opened the grid or listed the refused sheet.
    EXPECT_FALSE(fresh.DBGrid->isOpen());
    EXPECT_EQ(fresh.cbbSheet->count(), 0);
    responder.answerYes();
    QTest::mouseClick(fresh.btnImport, Qt::LeftButton);
    EXPECT_EQ(responder.shown().back().title, q("系统警告"));
    EXPECT_EQ(scalar(q("SELECT COUNT(*) FROM ZLSPINFO")).toInt(), 0);
    EXPECT_TRUE(responder.unexpected().empty());
}

TEST_F(ImportWindowsTest, ARequiredBoxLeftEmptyIsNamedAndDroppedDown)
{
    const QString path = files.filePath(QStringLiteral("staff.xlsx"));
    writeXlsx(path, {{q("工号"), q("姓名")}, {q("E1"), q("王五")}});
    TfrmExcelToEmp2 w;
    w.show();
    ScriptedResponder responder;
    // Loads a sheet and then imports with no column mapped.
    responder.answerBy(chooseFile(path)).answerYes();
    QTest::mouseClick(w.btnFast, Qt::LeftButton);
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 2u);
    // The first required box left empty is named in the warning.
    EXPECT_EQ(responder.shown()[1].text, q("请选择工号对应的EXCEL列。"));
    EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
    // Dropped down with the sheet's columns to choose from.
    QComboBox *code = w.box(q("cbbCode"));
    // The named box is left dropped down, offering the sheet's two columns.
    EXPECT_TRUE(code->view()->isVisible());
    EXPECT_EQ(code->count(), 2);
    code->hidePopup();
    // Typing into a box does nothing: its text is only ever a choice.
    QTest::keyClicks(code, QStringLiteral("abc"));
    EXPECT_EQ(code->currentText(), QString());

    map(w, "cbbCode", "工号");
    map(w, "cbbName", "姓名");
    // The sex box has a value until it is cleared here; clearing it makes the import stop at that
    // box.
    w.box(q("cbbSex"))->setCurrentIndex(-1);
    responder.answerYes();
    QTest::mouseClick(w.btnImport, Qt::LeftButton);
    EXPECT_EQ(responder.shown().back().text, q("请选择性别。"));
    EXPECT_TRUE(w.box(q("cbbSex"))->view()->isVisible());
    // The state box keeps its value 在职, so only the sex box is reported.
    EXPECT_EQ(w.box(q("cbbState"))->currentText(), q("在职"));
    // The import stops before writing any employee.
    EXPECT_EQ(scalar(q("SELECT COUNT(*) FROM ZLEMPLOYEE")).toInt(), 0);
    EXPECT_TRUE(responder.unexpected().empty());
}

} // namespace

/*
 * Drives the goods, partner and employee picker dialogs through their modal loops with
 * `ScriptedResponder`. Each queued callback runs against the next dialog shown, in order: first
 * the picker itself, then any message box, input box or edit dialog it opens, and `shown()`
 * records them in that order. `SetUp` seeds a class tree, five goods with stock for one, and
 * partners and employees with one inactive record each, then reads the admin's rights. The tests
 * check visible columns, filtering by search and class, paging, every way of choosing, warnings,
 * load failures and the right to add a record on the spot.
 */
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/masterdata/Unit_SelectSp.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/IniFile.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// Literals are UTF-8, so decoding them this way lets Chinese text compare equal to widget and
// database text.
QString q(const char *text)
{
    return QString::fromUtf8(text);
}

// Expects text that parses; the result is unwrapped with `value()` without a check.
Decimal dec(const char *text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// Collects one column of every row as strings, keeping row order, so whole lists can be compared
// at once.
QStringList column(const DataSet &rows, const char *name)
{
    QStringList values;
    for (int i = 0; i < rows.rowCount(); ++i)
        values << rows.value(i, QLatin1String(name)).toString();
    return values;
}

// Searches the whole tree for an exact text match and takes the first hit, or returns null when
// nothing matches.
QTreeWidgetItem *findNode(QTreeWidget &tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Key and mouse events sent through `QTest` need the dialog active. On failure the `ASSERT`
// returns only from this helper, not from the calling test.
void activate(QDialog &dialog)
{
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// `NoUpdate` moves the cursor without touching the selection, so tests can tell the current row
// apart from the selected rows.
void setCurrentRow(PickerWindow &picker, int row)
{
    QTableView *view = picker.gdGrid->view();
    view->selectionModel()->setCurrentIndex(view->model()->index(row, 1), QItemSelectionModel::NoUpdate);
}

// Focus is set first so the key reaches this widget's own handling.
void pressEnter(QWidget *widget)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Return);
}

// Answers the page-size box with a text.
ScriptedResponder::Driver typeAnswer(const QString &answer)
{
    // The dialog is cast by reference, so any dialog other than an input box throws
    // `std::bad_cast` and fails the test. `accept` closes it as if OK had been pressed with the
    // given text.
    return [answer](QDialog &d) {
        auto &box = dynamic_cast<QInputDialog &>(d);
        box.setTextValue(answer);
        box.accept();
    };
}

class PickerWindowsTest : public DmTest {
protected:
    // Classes form 水果 > 热带 > 进口, with 文具 as a second root. Goods are inserted out of code order;
    // S003 is inactive and shares barcode 690001 with S001, and only S001 has stock, in 总仓.
    // Partner K00002 is class 1 with `YFMONEY` 12.5, K00001 has a quote in its name and class 0,
    // and K00003 is inactive; the employees follow the same pattern.
    void SetUp() override
    {
        DmTest::SetUp();
        for (const auto &c : {std::tuple{1, 0, "水果"}, {2, 1, "热带"}, {3, 2, "进口"}, {4, 0, "文具"}})
            execSql(QStringLiteral("INSERT INTO ZLSPCLASS (ID, PARENTID, CLASSNAME) VALUES (?, ?, ?)"),
                    {std::get<0>(c), std::get<1>(c), q(std::get<2>(c))});
        goods("S005", "铅笔", 4, true, "QB", "");
        goods("S001", "苹果", 1, true, "PG", "690001");
        goods("S003", "停用香蕉", 3, false, "TYXJ", "690001");
        goods("S002", "香蕉", 2, true, "XJ", "690002");
        goods("S004", "进口芒果", 3, true, "JKMG", "");
        execSql(q("INSERT INTO STOCKINFO (CKNAME, SPCODE, SPQTY, SPPRICE) VALUES ('总仓', 'S001', 5, 2.5)"));

        execSql(q("INSERT INTO ZLCUSTOMCLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, '客户')"));
        execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSMAN, IMCODE, CUSSTATE, CLASSID, YFMONEY) VALUES "
                  "('K00002', '东方商行', '李四', 'DFSH', TRUE, 1, 12.5)"));
        execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSMAN, IMCODE, CUSSTATE, CLASSID) VALUES "
                  "('K00001', 'O''Neil 公司', '', 'ONGS', TRUE, 0)"));
        execSql(q("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K00003', '停用单位', FALSE)"));
        execSql(q("INSERT INTO ZLEMPLOYEECLASS (ID, PARENTID, CLASSNAME) VALUES (1, 0, '销售部')"));
        execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPPHONE, IMCODE, EMPSTATE, CLASSID) VALUES "
                  "('E00002', '张三', '139', 'ZS', TRUE, 1)"));
        execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPPHONE, IMCODE, EMPSTATE, CLASSID) VALUES "
                  "('E00001', 'O''Hara', '', 'OH', TRUE, 0)"));
        execSql(q("INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E00003', '离职员工', FALSE)"));

        // Rights are read last, after the data exists, so admin's right to add on the spot is in
        // place for every picker.
        loginAs(QStringLiteral("admin"));
    }

    // Every goods row gets in price 1 and out price 2; an empty barcode is stored as an empty
    // string.
    void goods(const char *code, const char *name, int classId, bool active, const char *imCode, const char *sn)
    {
        execSql(QStringLiteral(
                    "INSERT INTO ZLSPINFO (SPCODE, SPNAME, CLASSID, SPSTATE, IMCODE, SPSN, SPINPRICE, SPOUTPRICE) "
                    "VALUES (?, ?, ?, ?, ?, ?, 1, 2)"),
                {q(code), q(name), classId, active, q(imCode), q(sn)});
    }

    // Reads the operator's rights as the main window does at login.
    void loginAs(const QString &userCode)
    {
        // The menu bar is local and discarded after `MenuPop`; what the tests need is the rights
        // it reads for `sUserCode`.
        globals().sUserCode = userCode;
        QMenuBar bar;
        MenuPop(bar);
    }

    // Codes of the rows the grid currently shows, in display order.
    static QStringList shownCodes(const PickerWindow &picker, const char *codeColumn)
    {
        return column(picker.shownRows(), codeColumn);
    }
};

// ---- Goods picker

TEST_F(PickerWindowsTest, TheDocumentKindChoosesTheStockAndPriceColumns)
{
    // Each document kind selects column groups: XT shows quantity and the three out prices, JH
    // quantity and in price, JD quantity only. An empty kind with no warehouse shows none of them,
    // and then `SPQTY` of the first row reads 0.000.
    struct Case {
        const char *kind;
        const char *warehouse;
        bool qty, inPrice, outPrices;
    } cases[] = {
        {"XT", "总仓", true, false, true},
        {"JH", "总仓", true, true, false},
        {"JD", "总仓", true, false, false},
        {"", "", false, false, false},
    };
    // `CountSet` is the quantity display format, so a stock of 5 shows as "5.000".
    globals().CountSet = QStringLiteral("0.000");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        TfrmSelectSp picker;
        picker.setStockWarehouse(q(c.warehouse));
        ScriptedResponder responder;
        // Runs while the picker is modal. Rejecting ends `ShowSpInfo`, so nothing is chosen and no
        // rows come back.
        responder.answerBy([&](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), q("商品选择"));
            const DataGrid &grid = *picker.gdGrid;
            auto visible = [&](const char *field) {
                return grid.isColumnVisible(grid.model()->columnOfField(QLatin1String(field)));
            };
            EXPECT_EQ(visible("SPQTY"), c.qty);
            EXPECT_EQ(visible("SPINPRICE"), c.inPrice);
            for (const char *field : {"SPOUTPRICE", "SPFIELD1", "SPFIELD2"})
                EXPECT_EQ(visible(field), c.outPrices) << field;
            EXPECT_TRUE(visible("SPCODE"));
            // Only active goods, in code order; the stock of the warehouse only.
            EXPECT_EQ(shownCodes(picker, "SPCODE"), (QStringList{q("S001"), q("S002"), q("S004"), q("S005")}));
            EXPECT_EQ(grid.model()->displayText(0, QStringLiteral("SPQTY")), q(c.qty ? "5.000" : "0.000"));
            EXPECT_EQ(picker.lbCount->text(), q("当前4条"));
            EXPECT_EQ(picker.lbPage->text(), q("第1页"));
            EXPECT_EQ(picker.lbTotal->text(), q("每页50条"));
            dialog.reject();
        });
        picker.ShowSpInfo(q(c.kind));
        EXPECT_FALSE(picker.chose());
        EXPECT_EQ(picker.selectedRows().rowCount(), 0);
    }
}

// With nothing selected, Enter takes the current row, row 0 (S001), and closes the dialog. The row
// carries the warehouse stock columns: quantity 5, price 2.5 and warehouse 总仓.
TEST_F(PickerWindowsTest, EnterInTheGridWithoutASelectionChoosesTheCurrentRow)
{
    TfrmSelectSp picker;
    picker.setStockWarehouse(q("总仓"));
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        activate(dialog);
        ASSERT_TRUE(picker.gdGrid->selectedRows().isEmpty());
        pressEnter(picker.gdGrid->view());
        EXPECT_FALSE(dialog.isVisible());
    });
    picker.ShowSpInfo(q("XS"));
    ASSERT_TRUE(picker.chose());
    const DataSet &rows = picker.selectedRows();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, q("SPCODE")).toString(), q("S001"));
    EXPECT_EQ(DbDecimal::fromDb(rows.value(0, q("SPQTY"))), dec("5"));
    EXPECT_EQ(DbDecimal::fromDb(rows.value(0, q("SPPRICE"))), dec("2.5"));
    EXPECT_EQ(rows.value(0, q("CKNAME")).toString(), q("总仓"));
    EXPECT_EQ(column(picker.currentChoice(), "SPCODE"), QStringList{q("S001")});
}

TEST_F(PickerWindowsTest, EveryWayOfChoosingHandsBackTheSelectedRows)
{
    // Every case starts with rows 0 and 2 selected and the cursor on row 1. Select hands back the
    // selection, Enter adds the current row to it, a double click replaces it with the clicked
    // row, and Select all then Select takes all four active goods.
    struct Case {
        const char *way;
        QStringList expected;
    } cases[] = {
        // Rows 0 and 2 selected, the cursor on row 1.
        {"select", {q("S001"), q("S004")}},
        {"double-click", {q("S002")}},                // the click selects the clicked row alone
        {"enter", {q("S001"), q("S002"), q("S004")}}, // Enter adds the current row
        {"all", {q("S001"), q("S002"), q("S004"), q("S005")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        const std::string way = c.way;
        TfrmSelectSp picker;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            activate(dialog);
            QTableView *view = picker.gdGrid->view();
            for (int row : {0, 2})
                view->selectionModel()->select(view->model()->index(row, 1),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            setCurrentRow(picker, 1);
            if (way == "select") {
                QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
            } else if (way == "double-click") {
                // The single click first makes row 1 the only selected row, then the double click
                // chooses it.
                const QPoint at = view->visualRect(view->model()->index(1, 1)).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            } else if (way == "enter") {
                pressEnter(view);
            } else {
                QTest::mouseClick(picker.btnSelectAll, Qt::LeftButton);
                QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
            }
        });
        picker.ShowSpInfo(q("XS"));
        EXPECT_TRUE(picker.chose());
        EXPECT_EQ(column(picker.selectedRows(), "SPCODE"), c.expected);
    }
}

// After a search that finds nothing, Select, Select all, Clear all and Enter in the grid each
// raise the same warning, answered Yes four times, while the picker stays open. That makes five
// dialogs: the picker plus four warnings.
TEST_F(PickerWindowsTest, WithNoRowsEveryChoosingButtonWarnsAndThePickerStaysOpen)
{
    TfrmSelectSp picker;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &dialog) {
            activate(dialog);
            picker.edtKey->setFocus();
            picker.edtKey->insert(q("没有这种商品"));
            pressEnter(picker.edtKey);
            ASSERT_EQ(picker.shownRows().rowCount(), 0);
            EXPECT_EQ(picker.lbCount->text(), q("当前0条"));
            QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
            QTest::mouseClick(picker.btnSelectAll, Qt::LeftButton);
            QTest::mouseClick(picker.btnClearAll, Qt::LeftButton);
            pressEnter(picker.gdGrid->view());
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        })
        .answerYes()
        .answerYes()
        .answerYes()
        .answerYes();
    picker.ShowSpInfo(q("XS"));
    EXPECT_FALSE(picker.chose());
    ASSERT_EQ(responder.shown().size(), 5u);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(responder.shown()[i].text, q("没有商品信息。"));
        EXPECT_EQ(responder.shown()[i].title, q("系统警告"));
    }
}

TEST_F(PickerWindowsTest, TheSearchBoxAndTheClassTreeNarrowTheGoodsList)
{
    // The box shows the hint until it gets focus and is then emptied. A lower-case part of a
    // pinyin code matches, so "pg" finds only S001.
    const QString hint = q("输入编码、名称、规格、条码、拼音码等关键字按回车键搜索");
    TfrmSelectSp picker;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        activate(dialog);
        EXPECT_EQ(picker.edtKey->objectName(), q("edtSpKey"));
        EXPECT_EQ(picker.edtKey->text(), hint);
        picker.edtKey->setFocus();
        EXPECT_EQ(picker.edtKey->text(), QString()); // entering the box empties it
        QTest::keyClicks(picker.edtKey, q("pg"));    // a part of the pinyin code in lower case
        pressEnter(picker.edtKey);
        EXPECT_EQ(shownCodes(picker, "SPCODE"), QStringList{q("S001")});

        // Down arrow drops the text, restores the hint and moves to the grid.
        QTest::keyClicks(picker.edtKey, q("x"));
        QTest::keyClick(picker.edtKey, Qt::Key_Down);
        EXPECT_EQ(picker.edtKey->text(), hint);
        EXPECT_EQ(picker.focusWidget(), picker.gdGrid->view());

        // Enter on the hint or on blanks does not reload.
        activate(dialog); // the wait window took the activation
        picker.edtKey->setFocus();
        picker.edtKey->setText(hint);
        pressEnter(picker.edtKey);
        picker.edtKey->setText(q("   "));
        pressEnter(picker.edtKey);
        EXPECT_EQ(shownCodes(picker, "SPCODE"), QStringList{q("S001")});

        // A class lists its goods and those of its sub-classes; the root lists everything.
        picker.tvClass->setCurrentItem(findNode(*picker.tvClass, q("热带")));
        EXPECT_EQ(shownCodes(picker, "SPCODE"), (QStringList{q("S002"), q("S004")}));
        picker.tvClass->setCurrentItem(picker.tvClass->topLevelItem(0));
        EXPECT_EQ(shownCodes(picker, "SPCODE").size(), 4);
        dialog.reject();
    });
    picker.ShowSpInfo(QString());
}

TEST_F(PickerWindowsTest, PagesMoveOverTheCurrentFilterAndThePageSizeIsStored)
{
    // A page size of 2 splits the four active goods over two full pages.
    globals().iPageSize = 2;
    TfrmSelectSp picker;
    ScriptedResponder responder;
    responder
        .answerBy([&](QDialog &dialog) {
            auto codes = [&] { return shownCodes(picker, "SPCODE"); };
            EXPECT_EQ(picker.lbTotal->text(), q("每页2条"));
            EXPECT_EQ(codes(), (QStringList{q("S001"), q("S002")}));
            QTest::mouseClick(picker.btnUpPage, Qt::LeftButton); // first page: nothing
            EXPECT_EQ(picker.lbPage->text(), q("第1页"));
            QTest::mouseClick(picker.btnNextPage, Qt::LeftButton);
            EXPECT_EQ(codes(), (QStringList{q("S004"), q("S005")}));
            EXPECT_EQ(picker.lbPage->text(), q("第2页"));
            QTest::mouseClick(picker.btnNextPage, Qt::LeftButton); // a full last page is followed by an empty one
            EXPECT_EQ(codes(), QStringList());
            EXPECT_EQ(picker.lbPage->text(), q("第3页"));
            EXPECT_EQ(picker.lbCount->text(), q("当前0条"));
            QTest::mouseClick(picker.btnNextPage, Qt::LeftButton); // from which nothing further
            EXPECT_EQ(picker.lbPage->text(), q("第3页"));
            QTest::mouseClick(picker.btnUpPage, Qt::LeftButton);
            EXPECT_EQ(codes(), (QStringList{q("S004"), q("S005")}));

            // A class filter pages within the class.
            picker.tvClass->setCurrentItem(findNode(*picker.tvClass, q("水果")));
            EXPECT_EQ(picker.lbPage->text(), q("第1页"));
            QTest::mouseClick(picker.btnNextPage, Qt::LeftButton);
            EXPECT_EQ(codes(), QStringList{q("S004")});

            // Five clicks use the five queued input answers in order: "abc" brings an error box,
            // "0" and "-5" a hint box each, blanks change nothing without any box, and "3" is
            // taken. After the change the list restarts at page 1 with three rows.
            for (int i = 0; i < 5; ++i)
                QTest::mouseClick(picker.btnModPage, Qt::LeftButton);
            EXPECT_EQ(picker.lbTotal->text(), q("每页3条"));
            EXPECT_EQ(picker.lbPage->text(), q("第1页"));
            EXPECT_EQ(codes(), (QStringList{q("S001"), q("S002"), q("S004")}));
            dialog.reject();
        })
        .answerBy(typeAnswer(q("abc")))
        .answerYes()
        .answerBy(typeAnswer(q("0")))
        .answerYes()
        .answerBy(typeAnswer(q("-5")))
        .answerYes()
        .answerBy(typeAnswer(q("  ")))
        .answerBy(typeAnswer(q("3")));
    picker.ShowSpInfo(q("XS"));

    const auto &shown = responder.shown();
    // Nine dialogs in all: the picker, five input boxes and three warnings.
    ASSERT_EQ(shown.size(), 9u);
    EXPECT_EQ(shown[1].title, q("修改页记录"));
    EXPECT_TRUE(shown[1].text.startsWith(q("请输入每页显示的行数,视个人电脑网络环境而定")));
    EXPECT_EQ(shown[2].title, q("错误提示"));
    EXPECT_EQ(shown[2].text, q("设置错误：'abc' is not a valid integer value"));
    for (std::size_t i : {4u, 6u}) {
        EXPECT_EQ(shown[i].text, q("请输入一个大于1的整数"));
        EXPECT_EQ(shown[i].title, q("友情提示"));
    }
    // The new size is kept both in the globals and in the ini file under `SysSet`/`iPageSize`.
    EXPECT_EQ(globals().iPageSize, 3);
    EXPECT_EQ(IniFile(iniPath()).readInteger(q("SysSet"), q("iPageSize"), 0), 3);
}

TEST_F(PickerWindowsTest, APreparedLookUpIsShownInsteadOfTheList)
{
    // A second active goods row shares barcode 690001 with S001.
    goods("S006", "苹果礼盒", 1, true, "PGLH", "690001");
    TfrmSelectSp picker;
    picker.setStockWarehouse(q("总仓"));
    // The look-up is loaded before the dialog opens: inactive S003 is excluded, the scan flag is
    // set, and `ShowSpInfo` keeps these rows instead of loading the full list.
    picker.openPrepared(PickerFilter::barcode(q("690001")));
    EXPECT_TRUE(picker.bIsSnScan);
    EXPECT_EQ(shownCodes(picker, "SPCODE"), (QStringList{q("S001"), q("S006")}));
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        activate(dialog);
        EXPECT_EQ(shownCodes(picker, "SPCODE"), (QStringList{q("S001"), q("S006")}));
        setCurrentRow(picker, 1);
        pressEnter(picker.gdGrid->view());
    });
    picker.ShowSpInfo(q("XS"));
    ASSERT_TRUE(picker.chose());
    EXPECT_EQ(column(picker.currentChoice(), "SPCODE"), QStringList{q("S006")});
}

// Escape in the grid, Escape in the search box and Close each end the dialog with nothing chosen.
// The layout file is deleted before each round, so finding it afterwards shows closing wrote it.
TEST_F(PickerWindowsTest, EscapeAndCloseChooseNothingAndKeepTheLayout)
{
    for (const char *way : {"esc-grid", "esc-box", "close"}) {
        SCOPED_TRACE(way);
        QFile::remove(Tdm::GridLayoutPath(q("frmSelectSp")));
        TfrmSelectSp picker;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            activate(dialog);
            setCurrentRow(picker, 1);
            if (std::string(way) == "esc-grid") {
                picker.gdGrid->view()->setFocus();
                QTest::keyClick(picker.gdGrid->view(), Qt::Key_Escape);
            } else if (std::string(way) == "esc-box") {
                picker.edtKey->setFocus();
                QTest::keyClick(picker.edtKey, Qt::Key_Escape);
            } else {
                QTest::mouseClick(picker.btnClose, Qt::LeftButton);
            }
            EXPECT_FALSE(dialog.isVisible());
        });
        picker.ShowSpInfo(q("XS"));
        EXPECT_FALSE(picker.chose());
        EXPECT_EQ(picker.selectedRows().rowCount(), 0);
        EXPECT_TRUE(QFile::exists(Tdm::GridLayoutPath(q("frmSelectSp"))));
    }
}

// ---- Partner and employee pickers

struct PartyCase {
    // Label used in the failure trace.
    const char *name;
    // A factory, so each loop gets a fresh picker.
    std::function<std::unique_ptr<PickerWindow>()> create;
    const char *codeColumn;
    // Codes shown at first, in code order, with the inactive record left out.
    QStringList active;
    const char *quoted;      // a keyword with a quote that finds the first record
    // Warning text shown when a choosing action finds no rows.
    const char *nothingText; // the warning when there is nothing to choose
    const char *editDialog;  // the class "新增" opens
    const char *insertSql;   // what the edit dialog saves in the test
    // Code of the row `insertSql` adds, looked for after the reload.
    const char *newCode;
};

// Shared by the party-picker tests and, together with the goods picker, by the add-on-the-spot
// test.
const PartyCase kParties[] = {
    {"partners",
     [] { return std::make_unique<TfrmSelectCustom>(); },
     "CUSCODE",
     {"K00001", "K00002"},
     "O'Neil",
     "没有客户信息。",
     "TfrmEditCustom",
     "INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSSTATE) VALUES ('K00009', 'n', TRUE)",
     "K00009"},
    {"employees",
     [] { return std::make_unique<TfrmSelectEmp>(); },
     "EMPCODE",
     {"E00001", "E00002"},
     "O'Hara",
     "没有职员信息。",
     "TfrmEditEmployee",
     "INSERT INTO ZLEMPLOYEE (EMPCODE, EMPNAME, EMPSTATE) VALUES ('E00009', 'n', TRUE)",
     "E00009"},
};

// Each picker opens on its two active records under the root class "所有类别". Select hands back the
// current row, the second active code, and `ShowModal` returns `Accepted`.
TEST_F(PickerWindowsTest, PartyPickersListActiveRecordsAndHandBackTheCurrentRow)
{
    for (const PartyCase &c : kParties) {
        SCOPED_TRACE(c.name);
        const auto picker = c.create();
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            activate(dialog);
            EXPECT_EQ(picker->tvClass->topLevelItem(0)->text(0), q("所有类别"));
            EXPECT_EQ(shownCodes(*picker, c.codeColumn), c.active);
            EXPECT_EQ(picker->lbCount->text(), q("当前2条"));
            setCurrentRow(*picker, 1);
            QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
        });
        EXPECT_EQ(picker->ShowModal(), QDialog::Accepted);
        ASSERT_TRUE(picker->chose());
        ASSERT_EQ(picker->selectedRows().rowCount(), 1);
        EXPECT_EQ(picker->selectedRows().value(0, QLatin1String(c.codeColumn)).toString(), c.active[1]);
    }
    // The whole partner row comes back: a payment reads the advance balance.
    TfrmSelectCustom partners;
    ScriptedResponder responder;
    responder.answerBy([&](QDialog &dialog) {
        activate(dialog);
        setCurrentRow(partners, 1);
        pressEnter(partners.gdGrid->view());
    });
    partners.ShowModal();
    // The chosen partner row includes the balance column, 12.5 for K00002.
    EXPECT_EQ(DbDecimal::fromDb(partners.selectedRows().value(0, q("YFMONEY"))), dec("12.5"));
}

TEST_F(PickerWindowsTest, PartyPickersSearchAndPage)
{
    // With one record per page, the two active records fill pages 1 and 2, and page 3 is empty.
    globals().iPageSize = 1;
    for (const PartyCase &c : kParties) {
        SCOPED_TRACE(c.name);
        const auto picker = c.create();
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &dialog) {
            activate(dialog);
            auto codes = [&] { return shownCodes(*picker, c.codeColumn); };
            EXPECT_EQ(picker->edtKey->objectName(), q("edtCustom"));
            EXPECT_EQ(picker->edtKey->text(), q("输入编码、名称、联系人、电话等关键字并按回车键搜索"));
            EXPECT_EQ(codes(), QStringList{c.active[0]});
            QTest::mouseClick(picker->btnUpPage, Qt::LeftButton); // page 1 with rows: reloaded
            EXPECT_EQ(picker->lbPage->text(), q("第1页"));
            EXPECT_EQ(codes(), QStringList{c.active[0]});
            QTest::mouseClick(picker->btnNextPage, Qt::LeftButton);
            EXPECT_EQ(codes(), QStringList{c.active[1]});
            QTest::mouseClick(picker->btnNextPage, Qt::LeftButton);
            QTest::mouseClick(picker->btnNextPage, Qt::LeftButton); // an empty page allows nothing further
            EXPECT_EQ(picker->lbPage->text(), q("第3页"));
            EXPECT_EQ(codes(), QStringList());
            QTest::mouseClick(picker->btnUpPage, Qt::LeftButton);
            EXPECT_EQ(codes(), QStringList{c.active[1]});

            // Enter on an empty box does nothing; a keyword with a quote is found.
            activate(dialog); // the wait window took the activation
            picker->edtKey->setFocus();
            // Enter on an empty box leaves the list and the page (2) as they are.
            pressEnter(picker->edtKey);
            EXPECT_EQ(picker->lbPage->text(), q("第2页"));
            QTest::keyClicks(picker->edtKey, q(c.quoted));
            pressEnter(picker->edtKey);
            // A keyword with a quote finds the first record and restarts at page 1.
            EXPECT_EQ(picker->lbPage->text(), q("第1页"));
            EXPECT_EQ(codes(), QStringList{c.active[0]});
            // A class replaces the search.
            picker->tvClass->setCurrentItem(picker->tvClass->topLevelItem(0)->child(0));
            EXPECT_EQ(codes(), QStringList{c.active[1]});
            dialog.reject();
        });
        picker->ShowModal();
        EXPECT_FALSE(picker->chose());
        EXPECT_EQ(picker->selectedRows().rowCount(), 0);
    }
}

// After a search that finds nothing, Select and Enter each raise the picker's own warning, so
// three dialogs are shown: the picker and two warnings.
TEST_F(PickerWindowsTest, PartyPickersWarnWhenThereIsNothingToChoose)
{
    for (const PartyCase &c : kParties) {
        SCOPED_TRACE(c.name);
        const auto picker = c.create();
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                activate(dialog);
                picker->edtKey->setFocus();
                picker->edtKey->insert(q("没有这个"));
                pressEnter(picker->edtKey);
                QTest::mouseClick(picker->btnSelect, Qt::LeftButton);
                pressEnter(picker->gdGrid->view());
                EXPECT_TRUE(dialog.isVisible());
                dialog.reject();
            })
            .answerYes()
            .answerYes();
        picker->ShowModal();
        EXPECT_FALSE(picker->chose());
        ASSERT_EQ(responder.shown().size(), 3u);
        EXPECT_EQ(responder.shown()[1].text, q(c.nothingText));
        EXPECT_EQ(responder.shown()[2].title, q("系统警告"));
    }
}

// Covers the goods picker plus both party pickers. A search for "O" narrows the list, then Add
// opens the picker's edit dialog, checked by its class name. The callback inserts the row itself
// and rejects; the picker then reloads without the search, so the new code appears on page 1.
TEST_F(PickerWindowsTest, AddingOnTheSpotOpensTheEditDialogAndReloadsEverything)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<PickerWindow>()> create;
        std::function<void(PickerWindow &)> show;
        const char *codeColumn;
        const char *editDialog;
        const char *insertSql;
        const char *newCode;
    };
    std::vector<Case> cases = {
        {"goods", [] { return std::make_unique<TfrmSelectSp>(); },
         [](PickerWindow &p) { static_cast<TfrmSelectSp &>(p).ShowSpInfo(q("XS")); }, "SPCODE", "TfrmEditSp",
         "INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPSTATE) VALUES ('S009', 'n', TRUE)", "S009"},
    };
    // Party pickers open with `ShowModal`; the goods picker needs `ShowSpInfo` with a document
    // kind.
    for (const PartyCase &c : kParties)
        cases.push_back({c.name, c.create, [](PickerWindow &p) { p.ShowModal(); }, c.codeColumn, c.editDialog,
                         c.insertSql, c.newCode});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto picker = c.create();
        ScriptedResponder responder;
        responder
            .answerBy([&](QDialog &dialog) {
                activate(dialog);
                picker->edtKey->setFocus();
                QTest::keyClicks(picker->edtKey, q("O"));
                pressEnter(picker->edtKey);
                ASSERT_TRUE(picker->btnAddUnit->isEnabled());
                QTest::mouseClick(picker->btnAddUnit, Qt::LeftButton);
                // Reloaded without the search.
                EXPECT_TRUE(shownCodes(*picker, c.codeColumn).contains(QLatin1String(c.newCode)));
                EXPECT_EQ(picker->lbPage->text(), q("第1页"));
                dialog.reject();
            })
            .answerBy([&](QDialog &edit) {
                EXPECT_STREQ(edit.metaObject()->className(), c.editDialog);
                execSql(QString::fromUtf8(c.insertSql)); // what saving in the dialog does
                edit.reject();
            });
        c.show(*picker);
    }
}

// Once the data module is destroyed, each picker shows two error boxes, one for the class tree and
// one for the list, then opens with an empty list. The list error's title and text prefix differ
// per picker, and the text must go on past the prefix.
TEST_F(PickerWindowsTest, AFailedLoadIsReportedInEachPickersOwnWords)
{
    struct Case {
        const char *name;
        std::function<void()> show;
        const char *title;
        const char *prefix;
    } cases[] = {
        {"goods", [] { TfrmSelectSp().ShowSpInfo(q("XS")); }, "错误提示", ""},
        {"partners", [] { TfrmSelectCustom().ShowModal(); }, "友情提示", "错误提示："},
        {"employees", [] { TfrmSelectEmp().ShowModal(); }, "友情提示", "错误信息："},
    };
    // Each picker is built after this point, so all its loads meet the broken data module.
    dm().DataModuleDestroy(); // every statement fails from here on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder responder;
        responder
            .answerYes() // the class tree's own error box
            .answerYes() // the list's
            .answerBy([](QDialog &dialog) {
                auto *picker = dynamic_cast<PickerWindow *>(&dialog);
                ASSERT_NE(picker, nullptr);
                EXPECT_EQ(picker->shownRows().rowCount(), 0);
                dialog.reject();
            });
        c.show();
        ASSERT_EQ(responder.shown().size(), 3u);
        const ShownDialog &failure = responder.shown()[1];
        EXPECT_EQ(failure.title, q(c.title));
        EXPECT_TRUE(failure.text.startsWith(q(c.prefix))) << failure.text.toStdString();
        EXPECT_GT(failure.text.size(), q(c.prefix).size());
    }
}

// Rights are copied into `ZLUSERMODULE` for E00001 only for the goods and partner items. `CANPOP`
// 1 enables Add, 0 disables it, and the employee item with no row is denied. admin gets Add in all
// three pickers, and rights that cannot be read deny it everywhere.
TEST_F(PickerWindowsTest, AddingOnTheSpotNeedsTheRightOfTheMasterList)
{
    // Same order as the pickers built below, so index i pairs an item with its picker.
    const char *items[] = {"mmSpInfo", "mmCustom", "mmEmp"};
    auto pickers = [] {
        std::vector<std::unique_ptr<PickerWindow>> list;
        list.push_back(std::make_unique<TfrmSelectSp>());
        list.push_back(std::make_unique<TfrmSelectCustom>());
        list.push_back(std::make_unique<TfrmSelectEmp>());
        return list;
    };
    // Copies the module's rows from `ZLFUNMODULE` for the named item into the operator's rights,
    // with the given `CANPOP`.
    auto grant = [&](const char *item, int canPop) {
        execSql(q("INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) "
                  "SELECT 'E00001', MAINKEY, MODULEENNAME, ? FROM ZLFUNMODULE WHERE MODULEENNAME = ?"),
                {canPop, QLatin1String(item)});
    };
    grant(items[0], 1);
    grant(items[1], 0);
    // mmEmp has no row for the operator: denied.
    loginAs(QStringLiteral("E00001"));
    // Fresh pickers are built after each login and their Add buttons are checked without showing
    // them.
    auto list = pickers();
    EXPECT_TRUE(list[0]->btnAddUnit->isEnabled());
    EXPECT_FALSE(list[1]->btnAddUnit->isEnabled());
    EXPECT_FALSE(list[2]->btnAddUnit->isEnabled());

    loginAs(QStringLiteral("admin"));
    for (const auto &picker : pickers())
        EXPECT_TRUE(picker->btnAddUnit->isEnabled()) << picker->objectName().toStdString();

    // Rights that cannot be read deny.
    dm().DataModuleDestroy();
    loginAs(QStringLiteral("E00001"));
    for (const auto &picker : pickers())
        EXPECT_FALSE(picker->btnAddUnit->isEnabled()) << picker->objectName().toStdString();
}

} // namespace

/*
 * Tests the paged list-manager window through a goods-list subclass over seven seeded ZLSPINFO
 * rows. The fixture inserts the rows, sets the page size to 3, builds the window and loads admin
 * rights. The tests cover paging forward and back, a failing load, the page-size command with its
 * input box and ini entry, and field searches with bound keywords. They also cover grey stopped
 * rows, rights gating the menu items, shortcuts and double-click, saving the grid layout on close,
 * and Excel export refusing existing files. ScriptedResponder answers the dialogs in the order
 * they appear, and the subclass counts refreshes and record actions so the tests can see which
 * paths ran.
 */
#include "ListWindowTesting.h"
#include "engine/core/IniFile.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/UnitBaseBaseInfoLeftManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Decodes UTF-8 literals, so the Chinese captions compare exactly with the widgets' texts.
QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A goods list as the concrete windows build it: ordered by SPKG (model), then code.
class TestList : public TfrmBaseBaseInfoLeftManager {
public:
    // "mmTestList" is the module name that the rights test later grants entries under.
    TestList() : TfrmBaseBaseInfoLeftManager(QStringLiteral("mmTestList"))
    {
        setObjectName(QStringLiteral("frmTestList"));
        setWindowTitle(q(" 商品资料管理 "));
        DBGrid->setColumns({{QStringLiteral("SPCODE"), q("商品编码"), 80},
                            {QStringLiteral("SPNAME"), q("商品名称"), 150},
                            {QStringLiteral("SPKG"), q("规格型号"), 80},
                            {QStringLiteral("SPSTATE"), q("状态"), 50}});
        // The second argument is the ordering. SPKG ties are broken by SPCODE, which keeps each
        // page's contents fixed.
        listQuery().setStatement(QStringLiteral("SELECT SPCODE, SPNAME, SPKG, SPSTATE, LASTDATE FROM ZLSPINFO"),
                                 QStringLiteral("SPKG, SPCODE"));
        // Rows whose SPSTATE is false are the ones drawn grey.
        setStoppedStateField(QStringLiteral("SPSTATE"));
    }

    // Showing the window loads the first page with an empty filter.
    void FormShow() override { RefreshRecord(ListFilter()); }
    // Counts refreshes, so a search click can be checked to refresh exactly once and a refused
    // search not at all.
    void RefreshRecord(const ListFilter &AFilter) override
    {
        ++refreshes;
        LoadList(AFilter);
    }
    // These three fields are what the field box lists. A search on any other column is ignored.
    void FillComboBoxField() override
    {
        addSearchField(QStringLiteral("SPCODE"), q("商品编码"));
        addSearchField(QStringLiteral("SPNAME"), q("商品名称"));
        addSearchField(QStringLiteral("LASTDATE"), q("修改日期"));
    }
    // The record actions only count calls, so the rights test can see which routes reach them
    // without opening dialogs.
    void AddRecord() override { ++adds; }
    void EditRecord() override { ++edits; }
    void ViewRecord() override { ++views; }

    using TfrmBaseBaseInfoManager::listQuery;

    QStringList codes() const { return ListWindowTesting::fieldValues(*DBGrid, QStringLiteral("SPCODE")); }
    void chooseField(const QString &caption) { ListWindowTesting::chooseField(*cbbField, caption); }

    int refreshes = 0;
    int adds = 0;
    int edits = 0;
    int views = 0;
};

class BaseManager : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // With 7 rows and 3 per page, the pages hold 3, 3 and 1 rows, and one more click reaches
        // an empty fourth page.
        globals().iPageSize = 3;
        // SPKG values tie, so only the code keeps the order stable.
        const struct {
            const char *code, *name, *kg;
            bool active;
        } goods[] = {{"S00005", "扳手", "B", true},         {"S00002", "螺丝", "A", true},
                     {"S00007", "O'Brien 扳手", "B", true}, {"S00001", "螺母", "C", false},
                     {"S00003", "垫片", "A", true},         {"S00006", "铆钉", "A", false},
                     {"S00004", "钻头", "B", true}};
        // Every row gets the same LASTDATE, so a date search matches all seven.
        for (const auto &g : goods)
            execSql(
                QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, SPKG, SPSTATE, LASTDATE) VALUES (?, ?, ?, ?, ?)"),
                {QString::fromLatin1(g.code), q(g.name), QString::fromLatin1(g.kg), g.active,
                 QStringLiteral("2011-01-01")});
        list = std::make_unique<TestList>();
        // Admin rights are the default; the rights test reloads them for a restricted user.
        loadRights(QStringLiteral("admin"));
    }

    void loadRights(const QString &userCode) { ListWindowTesting::loadRights(dm(), userCode); }
    void showWindow() { ListWindowTesting::showActive(*list); }

    // Ordered by SPKG, then SPCODE.
    const QStringList allCodes{"S00002", "S00003", "S00006", "S00004", "S00005", "S00007", "S00001"};
    std::unique_ptr<TestList> list; // made once the test's settings are in place
};

TEST_F(BaseManager, PagesListEveryRowOnceInTheirOrder)
{
    showWindow();
    EXPECT_EQ(list->lbPage->text(), q("第1页"));
    EXPECT_EQ(list->lbTotal->text(), q("每页3条"));
    EXPECT_EQ(list->lbCount->text(), q("当前3条"));

    QStringList seen = list->codes();
    // Pages 2 and 3 add rows 4 to 6 and row 7. Their concatenation with page 1 equalling allCodes
    // proves that no row repeats or is skipped.
    for (int page = 2; page <= 3; ++page) {
        QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
        EXPECT_EQ(list->lbPage->text(), q("第%1页").arg(page));
        seen << list->codes();
    }
    EXPECT_EQ(seen, allCodes);

    // Past the last row: one empty page, from which "下一页>>" does nothing.
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    EXPECT_EQ(list->lbPage->text(), q("第4页"));
    EXPECT_EQ(list->lbCount->text(), q("当前0条"));
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    // iPageIndex is zero-based, so 3 is the label's fourth page. From the empty page, "next" no
    // longer advances.
    EXPECT_EQ(list->iPageIndex(), 3);
    EXPECT_EQ(list->lbPage->text(), q("第4页"));

    QTest::mouseClick(list->btnUpPage, Qt::LeftButton);
    EXPECT_EQ(list->lbPage->text(), q("第3页"));
    EXPECT_EQ(list->codes(), QStringList{"S00001"});
    // From index 2, three clicks give 1, 0 and then 0 again: the index never goes below the first
    // page.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(list->btnUpPage, Qt::LeftButton);
    EXPECT_EQ(list->iPageIndex(), 0);
    EXPECT_EQ(list->lbPage->text(), q("第1页"));
    EXPECT_EQ(list->codes(), allCodes.mid(0, 3));

    // A refresh returns to the first page of every row.
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    QTest::mouseClick(list->btnRefresh, Qt::LeftButton);
    EXPECT_EQ(list->lbPage->text(), q("第1页"));
    EXPECT_EQ(list->codes(), allCodes.mid(0, 3));
}

TEST_F(BaseManager, AFailedLoadShowsTheErrorAndLeavesTheListEmpty)
{
    showWindow();
    // A column that does not exist makes the load fail. The refresh must then report it in one
    // error box.
    list->listQuery().setStatement(QStringLiteral("SELECT SPCODE, NOSUCHCOLUMN FROM ZLSPINFO"),
                                   QStringLiteral("SPCODE"));
    ScriptedResponder responder;
    responder.answerYes();
    QTest::mouseClick(list->btnRefresh, Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 1u);
    EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
    EXPECT_EQ(responder.shown()[0].title, q("错误提示"));
    // After the failure the grid is closed and holds no rows.
    EXPECT_FALSE(list->DBGrid->isOpen());
    EXPECT_EQ(list->DBGrid->model()->rowCount(), 0);
}

TEST_F(BaseManager, PageSizeCommand)
{
    showWindow();
    QTest::mouseClick(list->btnNextPage, Qt::LeftButton);
    const QString ini = iniPath();
    const struct {
        const char *typed;
        std::optional<MsgKind> box; // the box shown after the input box
        const char *boxText;
        int pageSize; // the setting afterwards
    } cases[] = {
        {"   ", std::nullopt, "", 3},
        {"abc", MsgKind::Error, "设置错误：", 3},
        {"0", MsgKind::Info, "请输入一个大于1的整数", 3},
        {"-5", MsgKind::Info, "请输入一个大于1的整数", 3},
        {" 1 ", std::nullopt, "", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedResponder responder;
        // Checks the input box's caption and that it is prefilled with the current size, then
        // types the case and accepts. The yes answer queued after it closes any following box.
        responder.answerBy([&](QDialog &dialog) {
            auto &input = static_cast<QInputDialog &>(dialog);
            EXPECT_EQ(input.windowTitle(), q("修改页记录"));
            EXPECT_EQ(input.textValue(), QString::number(globals().iPageSize));
            input.setTextValue(QString::fromLatin1(c.typed));
            input.accept();
        });
        if (c.box)
            responder.answerYes();
        QTest::mouseClick(list->btnModPage, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), c.box ? 2u : 1u);
        if (c.box) {
            EXPECT_EQ(responder.shown()[1].kind, c.box);
            EXPECT_TRUE(responder.shown()[1].text.startsWith(q(c.boxText))) << responder.shown()[1].text.toStdString();
        }
        EXPECT_EQ(globals().iPageSize, c.pageSize);
        // The default of 50 comes back when nothing was written. Rejected entries therefore read
        // 50 while the size stays 3, and after " 1 " the file holds 1.
        EXPECT_EQ(IniFile(ini).readInteger(QStringLiteral("SysSet"), QStringLiteral("iPageSize"), 50),
                  c.pageSize == 3 ? 50 : c.pageSize);
    }
    // The accepted size applies at once, from the first page.
    EXPECT_EQ(list->lbTotal->text(), q("每页1条"));
    EXPECT_EQ(list->lbPage->text(), q("第1页"));
    // With one row per page, the first page shows only the first code in order.
    EXPECT_EQ(list->codes(), QStringList{"S00002"});
}

TEST_F(BaseManager, SearchBindsTheKeywordOnAFieldOfTheWindow)
{
    showWindow();
    // Fifty rows per page fit all seven, so each search's result is one whole page.
    globals().iPageSize = 50;
    const struct {
        const char *field;
        const char *keyword;
        bool exact;
        QStringList codes;
    } cases[] = {
        {"商品名称", "扳手", false, {"S00005", "S00007"}},
        {"商品名称", "O'Brien", false, {"S00007"}},
        {"商品名称", "O'Brien", true, {}},
        {"商品名称", " O'Brien 扳手 ", true, {"S00007"}},
        {"商品名称", "x' OR '1'='1", false, {}},
        {"商品编码", "S0000", false, {"S00002", "S00003", "S00006", "S00004", "S00005", "S00007", "S00001"}},
        {"商品编码", "   ", true, {"S00002", "S00003", "S00006", "S00004", "S00005", "S00007", "S00001"}},
        // Longer than the column: simply no match.
        {"商品编码",
         "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
         true,
         {}},
        {"修改日期", "2011-1-1", false, {"S00002", "S00003", "S00006", "S00004", "S00005", "S00007", "S00001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword);
        list->chooseField(q(c.field));
        list->edtKey->setText(q(c.keyword));
        // A checked cbxLike asks for an exact match, which is why "O'Brien" alone finds nothing
        // then.
        list->cbxLike->setChecked(c.exact);
        const int before = list->refreshes;
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        // Each search refreshes once and restarts at the first page.
        EXPECT_EQ(list->refreshes, before + 1);
        EXPECT_EQ(list->codes(), c.codes);
        EXPECT_EQ(list->lbPage->text(), q("第1页"));
    }
}

TEST_F(BaseManager, SearchRefusesWhatItCannotRun)
{
    showWindow();
    const int before = list->refreshes;
    const QStringList shownCodes = list->codes();
    {
        // No field chosen.
        ScriptedResponder responder;
        responder.answerYes();
        list->edtKey->setText(QStringLiteral("S"));
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("请选择查询字段。"));
        list->cbbField->hidePopup();
    }
    {
        // A date field with a date that does not exist.
        ScriptedResponder responder;
        responder.answerYes();
        list->chooseField(q("修改日期"));
        list->edtKey->setText(QStringLiteral("2011-13-01"));
        QTest::mouseClick(list->btnSearch, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].kind, MsgKind::Warning);
        EXPECT_EQ(responder.shown()[0].text, q("日期非法，请重新输入。格式如：2011-01-01"));
    }
    // A column that is not one of the window's search fields never reaches the statement.
    list->SearchRecord(QStringLiteral("SPNAME) OR (1=1"), QStringLiteral("x"), false);
    EXPECT_EQ(list->refreshes, before);
    EXPECT_EQ(list->codes(), shownCodes);

    // The field box takes no typing; it is refilled on each drop-down.
    QTest::keyClicks(list->cbbField, QStringLiteral("abc"));
    EXPECT_EQ(list->cbbField->currentText(), q("修改日期"));
    list->cbbField->showPopup();
    list->cbbField->hidePopup();
    EXPECT_EQ(list->cbbField->count(), 3);
}

// S00001 and S00006 are the stopped rows and get the grey (128, 128, 128) foreground; every other
// row does not.
TEST_F(BaseManager, StoppedRowsAreGrey)
{
    showWindow();
    globals().iPageSize = 50;
    list->RefreshRecord(ListFilter());
    DataSetModel &model = *list->DBGrid->model();
    ASSERT_EQ(model.rowCount(), 7);
    for (int row = 0; row < model.rowCount(); ++row) {
        // dataRow maps the view row to its data row before reading SPSTATE.
        const bool stopped = !model.fieldValue(model.dataRow(row), QStringLiteral("SPSTATE")).toBool();
        const QVariant colour = model.data(model.index(row, 1), Qt::ForegroundRole);
        SCOPED_TRACE(model.fieldValue(model.dataRow(row), QStringLiteral("SPCODE")).toString().toStdString());
        if (stopped)
            EXPECT_EQ(colour.value<QColor>(), QColor(128, 128, 128));
        else
            EXPECT_NE(colour.value<QColor>(), QColor(128, 128, 128));
    }
}

TEST_F(BaseManager, ContextMenuShortCutsAndDoubleClickFollowTheirButtons)
{
    // The window's own catalogue entries: the operator may add but not modify.
    ListWindowTesting::grantModules(
        dm(), {{9900, 0, "mmTestList", 1, 1}, {9901, 9900, "btnAdd", 0, 1}, {9902, 9900, "btnMod", 0, 0}});
    // E00001 gets only the entries granted just above, so adding is enabled and modifying is not.
    loadRights(QStringLiteral("E00001"));

    showWindow();
    EXPECT_TRUE(list->btnAdd->isEnabled());
    EXPECT_FALSE(list->btnMod->isEnabled());
    QTableView *view = list->DBGrid->view();
    view->setFocus();
    view->selectRow(0);

    const struct {
        const char *way;
        std::function<void()> act;
        // A pointer to member lets one loop read whichever counter a case concerns.
        int TestList::*counter;
        int calls;
    } cases[] = {
        {"N1", [&] { list->N1->trigger(); }, &TestList::adds, 1},
        {"Ctrl+A", [&] { QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); }, &TestList::adds, 1},
        {"N2", [&] { list->N2->trigger(); }, &TestList::edits, 0},
        {"Ctrl+M", [&] { QTest::keyClick(view, Qt::Key_M, Qt::ControlModifier); }, &TestList::edits, 0},
        {"double click",
         [&] {
             const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
             // The first click selects the row under the point before the double-click.
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
         },
         &TestList::edits, 0},
        // "查看" is hidden in the base.
        {"N4", [&] { list->N4->trigger(); }, &TestList::views, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        const int before = (*list).*c.counter;
        c.act();
        EXPECT_EQ((*list).*c.counter - before, c.calls);
    }

    // With the button allowed, the same ways do edit.
    loadRights(QStringLiteral("admin"));
    // A new window, built under admin rights, receives each of the three edit routes once, so
    // edits must reach 3.
    TestList allowed;
    ListWindowTesting::showActive(allowed);
    allowed.DBGrid->view()->setFocus();
    allowed.N2->trigger();
    QTest::keyClick(allowed.DBGrid->view(), Qt::Key_M, Qt::ControlModifier);
    const QPoint at = allowed.DBGrid->view()->visualRect(allowed.DBGrid->view()->model()->index(0, 1)).center();
    QTest::mouseClick(allowed.DBGrid->view()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(allowed.DBGrid->view()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(allowed.edits, 3);
}

TEST_F(BaseManager, LayoutIsSavedOnClose)
{
    showWindow();
    // Column 1 is widened to 230 and column 2 is moved to the front; closing the window writes
    // this layout to the grid layout file.
    list->DBGrid->setColumnWidth(1, 230);
    list->DBGrid->moveColumn(2, 0);
    // Escape does not hide a list (it would leave an empty tab).
    QTest::keyClick(list->DBGrid->view(), Qt::Key_Escape);
    EXPECT_TRUE(list->isVisible());
    ASSERT_TRUE(list->close());
    ASSERT_TRUE(QFile::exists(Tdm::GridLayoutPath(QStringLiteral("frmTestList"))));

    TestList reopened;
    // A new window reads the saved widths and order back, so column 2 is shown first again.
    DmGrid::GetDBGridCol(reopened.formName(), reopened.DBGrid);
    EXPECT_EQ(reopened.DBGrid->columnWidth(1), 230);
    EXPECT_EQ(reopened.DBGrid->visualOrder().value(0), 2);

    // "恢复默认表格列宽度" sets every shown column to 120 and saves at once.
    reopened.show();
    // The reset saves at once, so a third window reads 120 for every column without the second
    // being closed.
    reopened.mmDefault->trigger();
    TestList third;
    DmGrid::GetDBGridCol(third.formName(), third.DBGrid);
    for (int column = 0; column < third.DBGrid->columnCount(); ++column)
        EXPECT_EQ(third.DBGrid->columnWidth(column), 120);
}

TEST_F(BaseManager, ExportWritesANewFileOnly)
{
    const QString target = folder() + QStringLiteral("/goods");
    // Builds an answer that checks the file dialog's caption, selects the given path and accepts.
    auto choose = [](const QString &path) {
        return [path](QDialog &dialog) {
            auto &files = static_cast<QFileDialog &>(dialog);
            EXPECT_EQ(files.windowTitle(), q("导出EXCEL"));
            files.selectFile(path);
            dialog.done(QDialog::Accepted);
        };
    };
    {
        // Nothing loaded yet.
        ScriptedResponder responder;
        responder.answerYes();
        // With nothing loaded, only the no-data box appears and no file dialog opens.
        list->btnExcelClick();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].text, q("没有数据可导出。"));
    }
    showWindow();
    {
        // "goods" is written as goods.xls; then asked whether to open it.
        ScriptedResponder responder;
        // The three answers go, in order, to the file dialog, the success box, and the question
        // about opening the file, which is answered No.
        responder.answerBy(choose(target)).answerYes().answerNo();
        QTest::mouseClick(list->btnExcel, Qt::LeftButton);
        ASSERT_EQ(responder.shown().size(), 3u);
        EXPECT_EQ(responder.shown()[1].text, q("数据导出成功"));
        EXPECT_EQ(responder.shown()[2].kind, MsgKind::Question);
        EXPECT_EQ(responder.shown()[2].text, q("文件已经成功导出，是否现在打开该文件？"));
    }
    QFile written(target + QStringLiteral(".xls"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The bytes are kept so the refused exports can be shown to leave the file unchanged.
    const QByteArray content = written.readAll();
    written.close();
    // Either name of the existing file is refused and the file stays as it was.
    for (const QString &name : {target, target + QStringLiteral(".xls")}) {
        SCOPED_TRACE(name.toStdString());
        ScriptedResponder responder;
        responder.answerBy(choose(name)).answerYes();
        list->N6->trigger();
        ASSERT_EQ(responder.shown().size(), 2u);
        EXPECT_EQ(responder.shown()[1].text, q("该文件名已经存在了，请输入其它的文件名。"));
    }
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), content);
}

} // namespace

/*
 * Tests the numbered lookup lists kept by LookupListStore and the TfrmGroup window that shows one
 * list, edits it and returns a chosen name. The fixture adds entries and reads names back through
 * the store, while shown reads the texts the window's grid displays. ShowME opens the window as a
 * dialog, so the first queued ScriptedResponder answer drives it and later answers take the edit
 * windows and message boxes it opens, in the order they appear.
 */
#include "engine/core/SqlError.h"
#include "engine/masterdata/LookupListStore.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditType.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/widgets/DataGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class LookupListTest : public DmTest {
protected:
    // Returns the new entry's id, which the tests later use to rename or remove it.
    int addEntry(int type, const QString &name) { return LookupListStore(dm()).add(type, name); }
    QStringList names(int type)
    {
        const DataSet rows = LookupListStore(dm()).entries(type);
        QStringList result;
        for (int r = 0; r < rows.rowCount(); ++r)
            result << rows.value(r, QStringLiteral("TYPENAME")).toString();
        return result;
    }
    // Reads display texts row by row from the model, so it shows what the operator sees, in the
    // grid's order.
    static QStringList shown(const TfrmGroup &w)
    {
        QStringList result;
        const DataSetModel *model = w.DBGrid->model();
        for (int r = 0; r < model->rowCount(); ++r)
            result << model->displayText(model->dataRow(r), QStringLiteral("TYPENAME"));
        return result;
    }
};

// Types 1 to 12 each have a caption, and captions repeat: 4 and 11, and 5 and 10, share theirs.
TEST(LookupListCaption, TwelveListsHaveTheirCaptionsAndOtherNumbersNone)
{
    const char *expected[] = {"商品颜色管理", "商品品牌管理", "规格型号管理", "出库类型管理",
                              "入库类型管理", "计量单位管理", "结算方式管理", "送货方式管理",
                              "送货车号管理", "入库类型管理", "出库类型管理", "费用类型管理"};
    for (int type = 1; type <= 12; ++type)
        EXPECT_EQ(LookupListStore::caption(type), q(expected[type - 1])) << type;
    // Numbers outside 1 to 12 give an empty caption.
    EXPECT_EQ(LookupListStore::caption(0), QString());
    EXPECT_EQ(LookupListStore::caption(13), QString());
}

TEST_F(LookupListTest, StoreKeepsEachListApartInEntryOrderAndAllowsTwins)
{
    // One entry per type first, so an entry leaking into the wrong list would show in the checks
    // below.
    for (int type = 1; type <= 12; ++type)
        addEntry(type, QStringLiteral("t%1").arg(type));
    const int red = addEntry(1, q("红"));
    // The same name twice is kept as two rows.
    addEntry(1, q("红"));
    addEntry(1, q("蓝"));
    LookupListStore store(dm());
    EXPECT_EQ(names(1), QStringList({QStringLiteral("t1"), q("红"), q("红"), q("蓝")}));
    for (int type = 2; type <= 12; ++type)
        EXPECT_EQ(names(type), QStringList({QStringLiteral("t%1").arg(type)})) << type;

    store.rename(red, q("粉"));
    // red + 2 is the 蓝 entry added two lines above, since the ids here follow entry order.
    store.remove(red + 2);
    EXPECT_EQ(names(1), QStringList({QStringLiteral("t1"), q("粉"), q("红")}));
    // Removing or renaming an id that is no longer present throws SqlError.
    EXPECT_THROW(store.remove(red + 2), SqlError);
    EXPECT_THROW(store.rename(red + 2, q("x")), SqlError);
}

TEST_F(LookupListTest, ListsFiveAndTenShareACaptionButNotTheirRows)
{
    addEntry(5, q("五"));
    addEntry(10, q("十"));
    // Types 5 and 10 share one caption, yet each window must list only its own entry.
    for (int type : {5, 10}) {
        TfrmGroup window;
        ScriptedResponder responder;
        QStringList rows;
        responder.answerBy([&](QDialog &d) {
            rows = shown(static_cast<TfrmGroup &>(d));
            static_cast<TfrmGroup &>(d).btnClose->click();
        });
        window.ShowME(type);
        EXPECT_EQ(window.windowTitle(), q("入库类型管理"));
        EXPECT_EQ(rows, QStringList({type == 5 ? q("五") : q("十")}));
        // The window's grid is closed once the window is closed.
        EXPECT_FALSE(window.DBGrid->isOpen()); // closed with the window
    }
}

// Choosing returns the name with its spaces trimmed; closing leaves FClassName empty.
TEST_F(LookupListTest, ChoosingReturnsTheTrimmedTextAndClosingReturnsNothing)
{
    // Stored with spaces around it, so the "select button" case proves the trimming.
    addEntry(7, q(" 现金 "));
    addEntry(7, q("转账"));
    const struct {
        const char *way;
        std::function<void(TfrmGroup &)> act;
        const char *result;
    } cases[] = {
        {"select button", [](TfrmGroup &w) { w.BitBtn1->click(); }, "现金"},
        {"double click",
         [](TfrmGroup &w) {
             QTableView *view = w.DBGrid->view();
             // Selects and clicks row 1 before the double click, so the double click lands on 转账.
             view->selectRow(1);
             const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
         },
         "转账"},
        {"close", [](TfrmGroup &w) { w.btnClose->click(); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        TfrmGroup window;
        ScriptedResponder responder;
        responder.answerBy([&](QDialog &d) { c.act(static_cast<TfrmGroup &>(d)); });
        window.ShowME(7);
        EXPECT_EQ(window.FClassName, q(c.result));
    }
}

// Adds through the edit window, then modifies and deletes, checking the grid after each step while
// the window is still open.
TEST_F(LookupListTest, AddSeveralByEnterThenEditAndDeleteShowAtOnce)
{
    addEntry(1, q("红"));
    TfrmGroup window;
    ScriptedResponder responder;
    // The queue in order: the list window, the add window, one message per Return, the modify
    // window, its save message, and the delete question.
    responder
        .answerBy([&](QDialog &d) {
            auto &w = static_cast<TfrmGroup &>(d);
            w.btnAdd->click();
            EXPECT_EQ(shown(w), QStringList({q("红"), q("红"), q("蓝")})); // twins allowed
            w.DBGrid->view()->selectRow(2);
            w.btnMod->click();
            EXPECT_EQ(shown(w), QStringList({q("红"), q("红"), q("青")}));
            w.DBGrid->view()->selectRow(0);
            w.btnDel->click();
            EXPECT_EQ(shown(w), QStringList({q("红"), q("青")}));
            w.btnClose->click();
        })
        .answerBy([](QDialog &d) {
            auto &e = static_cast<TfrmEditType &>(d);
            EXPECT_EQ(e.windowTitle(), q("新增记录"));
            // Each Return saves the text: " 红 " is stored trimmed, the blank one is refused, and 蓝
            // is stored.
            for (const char *text : {" 红 ", " ", "蓝"}) {
                e.edtName->setFocus();
                e.edtName->setText(q(text));
                QTest::keyClick(e.edtName, Qt::Key_Return);
            }
            // Closing the add window after the saved rows leaves the list window with three rows.
            e.reject();
        })
        .answerYes() // "保存成功，可继续录入下笔记录。"
        .answerYes() // "名称不能为空。"
        .answerYes() // saved
        .answerBy([](QDialog &d) {
            auto &e = static_cast<TfrmEditType &>(d);
            EXPECT_EQ(e.edtName->text(), q("蓝"));
            e.edtName->setText(q("青"));
            // Saving from the modify window closes it after its message.
            e.btnSave->click();
        })
        .answerYes()  // "保存成功，即将关闭该窗口。"
        .answerYes(); // "确定要删除选中的项目吗？"
    window.ShowME(1);

    EXPECT_TRUE(responder.unexpected().empty());
    EXPECT_EQ(responder.shown()[3].text, q("名称不能为空。"));
    // The database agrees with the grid: the first 红 was deleted and 蓝 became 青.
    EXPECT_EQ(names(1), QStringList({q("红"), q("青")}));
    // The window was closed, not chosen from, so no name is returned.
    EXPECT_EQ(window.FClassName, QString());
}

TEST_F(LookupListTest, ModifyAndDeleteOnAnEmptyListReportAndChangeNothing)
{
    // The entry goes to type 2 while type 3 is opened, so the window starts empty.
    addEntry(2, q("品牌"));
    TfrmGroup window;
    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &d) {
            auto &w = static_cast<TfrmGroup &>(d);
            w.btnMod->click();
            w.btnDel->click();
        })
        .answerYes()  // "当前没有数据。"
        .answerYes()  // question
        .answerYes(); // the error
    // Modify warns that there is no data; delete still asks, and then reports an error.
    window.ShowME(3);
    ASSERT_EQ(responder.shown().size(), 4u);
    EXPECT_EQ(responder.shown()[1].text, q("当前没有数据。"));
    EXPECT_EQ(responder.shown()[1].title, q("系统警告"));
    EXPECT_EQ(responder.shown()[2].text, q("确定要删除选中的项目吗？"));
    EXPECT_EQ(responder.shown()[3].title, q("错误提示"));
    // The other list keeps its entry.
    EXPECT_EQ(names(2), QStringList({q("品牌")}));
}

} // namespace

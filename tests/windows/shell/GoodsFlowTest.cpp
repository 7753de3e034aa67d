/*
 * Drives a new goods item from the main window's menu through the list window's Add button, the
 * edit dialog and its class picker, then searches the list by pinyin code. ScriptedResponder
 * answers the modal dialogs with the scripted answers in the order the dialogs are expected to
 * appear. The edit dialog is filled, opens the class picker through the class box's first action,
 * saves and closes. The picker selects the seeded class, and a yes answer takes the save message.
 */
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_EditSp.h"
#include "windows/masterdata/Unit_ZlSp.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class GoodsFlowTest : public DmTest {};

// The whole path of a new goods item: menu, list, edit dialog, search by its pinyin code.
TEST_F(GoodsFlowTest, AnItemAddedFromTheMenuIsFoundByItsPinyinCode)
{
    globals().sUserCode = QStringLiteral("admin");
    globals().sUserName = QStringLiteral("admin");
    // With AutoSpCode set, the edit dialog is expected to generate the code, so the search below
    // looks for S00001 rather than a typed code.
    globals().AutoSpCode = 1;
    execSql(QStringLiteral("INSERT INTO ZLSPCLASS (PARENTID, CLASSNAME) VALUES (0, ?)"), {QString::fromUtf8("文具")});
    // A seeded item whose pinyin code HB shares nothing with LSGB, so a single row after the
    // search shows the filter excluded it.
    execSql(QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPNAME, IMCODE, SPSTATE) VALUES ('X1', ?, 'HB', TRUE)"),
            {QString::fromUtf8("红笔")});
    registerShellWindows();
    TfrmMain main;
    main.menuItem(QStringLiteral("mmSpInfo"))->trigger();
    ASSERT_EQ(main.mainPage()->count(), 1);
    EXPECT_EQ(main.mainPage()->tabText(0), QString::fromUtf8("商品资料管理"));
    QPointer<TfrmZlSp> list = qobject_cast<TfrmZlSp *>(main.mainPage()->widget(0));
    ASSERT_TRUE(list);
    // frmZlSp is the global pointer to the open list window; it must be the tab's widget here and
    // become null once the window closes.
    ASSERT_EQ(frmZlSp, list);

    ScriptedResponder responder;
    responder
        .answerBy([](QDialog &dialog) {
            auto &d = dynamic_cast<TfrmEditSp &>(dialog);
            d.edtName->setText(QString::fromUtf8("蓝色钢笔"));
            d.cbbCls->actions().first()->trigger();
            QTest::mouseClick(d.btnSave, Qt::LeftButton);
            QTest::mouseClick(d.btnClose, Qt::LeftButton);
        })
        .answerBy([](QDialog &dialog) {
            auto &picker = dynamic_cast<TfrmClassSelect &>(dialog);
            picker.tvClass->setCurrentItem(
                picker.tvClass->findItems(QString::fromUtf8("文具"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
            QTest::mouseClick(picker.btnSelect, Qt::LeftButton);
        })
        .answerYes();
    QTest::mouseClick(list->btnAdd, Qt::LeftButton);
    // The last box shown is the save confirmation that the final answerYes answered.
    EXPECT_EQ(responder.shown().back().text, QString::fromUtf8("保存成功，可继续录入下笔记录。"));

    // The field list is dropped down first, as a user does, before the pinyin code entry is chosen
    // by its caption.
    list->cbbFieldDropDown();
    list->cbbField->setCurrentIndex(list->cbbField->findText(QString::fromUtf8("拼音简码")));
    // LSGB is the pinyin initials expected for the new item's name, so only that item should
    // match.
    list->edtKey->setText(QStringLiteral("LSGB"));
    QTest::mouseClick(list->btnSearch, Qt::LeftButton);
    const DataSetModel *model = list->DBGrid->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->displayText(0, QStringLiteral("SPCODE")), QStringLiteral("S00001"));
    EXPECT_EQ(model->displayText(0, QStringLiteral("SPNAME")), QString::fromUtf8("蓝色钢笔"));

    // Closing the window must also remove its tab and clear the global pointer.
    list->close();
    EXPECT_EQ(main.mainPage()->count(), 0);
    EXPECT_TRUE(frmZlSp.isNull());
}

} // namespace

/*
 * Checks that main-window menu commands open their windows. The warehouse item keeps a single tab
 * however often it is triggered, and that tab goes away with its window. Every lookup-list entry
 * opens the group editor dialog on the rows of its own type.
 */
#include "engine/shell/MainMenuItems.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_ZlCkInfo.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/DataGrid.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class WarehouseMenuTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        globals().sUserCode = QStringLiteral("admin");
        globals().sUserName = QStringLiteral("admin");
        registerShellWindows();
    }
};

TEST_F(WarehouseMenuTest, TheMenuItemOpensOneWarehouseListInATab)
{
    TfrmMain main;
    QAction *item = main.menuItem(QStringLiteral("mmCkInfo"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // Triggering a second time must reuse the open tab instead of adding one, which is what the
    // count of 1 below checks.
    item->trigger();
    item->trigger();
    ASSERT_EQ(main.mainPage()->count(), 1);
    EXPECT_EQ(main.mainPage()->tabText(0), QString::fromUtf8("仓库设置"));
    QPointer<QWidget> window = main.mainPage()->widget(0);
    ASSERT_NE(qobject_cast<TfrmZlCkInfo *>(window.data()), nullptr);

    // Closing the window must drop its tab at once. The widget itself is deleted later, so pending
    // DeferredDelete events are flushed before the QPointer is expected to be null.
    window->close();
    EXPECT_EQ(main.mainPage()->count(), 0);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(WarehouseMenuTest, EachLookupListItemOpensTheEditorOnItsList)
{
    // A single row of type 7 lets the entries be told apart: only the entry whose lookupType is 7
    // should see one row, and every other entry should see none.
    execSql(QStringLiteral("INSERT INTO ZLTYPE (TYPENAME, TYPE) VALUES (?, 7)"), {QString::fromUtf8("现金")});
    TfrmMain main;
    int items = 0;
    for (const MainMenuItem &menu : mainMenuItems()) {
        if (menu.kind != MenuCommandKind::LookupList)
            continue;
        ++items;
        SCOPED_TRACE(menu.name);
        QAction *item = main.menuItem(QLatin1String(menu.name));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        ScriptedResponder responder;
        int rows = -1;
        // The editor is modal, so its grid is read while it is shown and then closed with its own
        // button so that trigger() can return.
        responder.answerBy([&rows](QDialog &d) {
            auto *editor = qobject_cast<TfrmGroup *>(&d);
            ASSERT_NE(editor, nullptr);
            rows = editor->DBGrid->model()->rowCount();
            editor->btnClose->click();
        });
        item->trigger();
        ASSERT_EQ(responder.shown().size(), 1u);
        EXPECT_EQ(responder.shown()[0].title, QString::fromUtf8(menu.caption));
        EXPECT_EQ(rows, menu.lookupType == 7 ? 1 : 0);
    }
    // The expected count of nine lookup-list entries also keeps the loop from passing with no
    // entries at all.
    EXPECT_EQ(items, 9);
}

} // namespace

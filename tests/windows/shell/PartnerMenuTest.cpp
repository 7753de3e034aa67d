/*
 * Checks that the partner menu item opens a single customer list tab whose buttons follow the
 * operator's module rights. It also checks that closing that window removes the tab, clears the
 * global pointer and deletes the window.
 */
#include "support/DmTest.h"
#include "windows/masterdata/Unit_ZlCustom.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/DataGrid.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

class PartnerMenuTest : public DmTest {};

TEST_F(PartnerMenuTest, TheMenuItemOpensOnePartnerListUnderTheOperatorsRights)
{
    // An operator denied deleting partners, allowed everything else.
    execSql(QStringLiteral(
        "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, CANPOP) "
        "SELECT '0001', MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM, "
        "CASE WHEN UPKEY = 10 AND MODULEENNAME = 'btnDel' THEN 0 ELSE 1 END FROM ZLFUNMODULE"));
    execSql(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME) VALUES ('K00001', '北京')"));
    globals().sUserCode = QStringLiteral("0001");
    globals().sUserName = QStringLiteral("张三");
    registerShellWindows();
    TfrmMain main;
    main.show();
    QAction *item = main.menuItem(QStringLiteral("mmCustom"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The second trigger must reuse the open window: the tab count still has to be 1 afterwards.
    item->trigger();
    ASSERT_EQ(main.mainPage()->count(), 1);
    EXPECT_EQ(main.mainPage()->tabText(0), QStringLiteral("客户供应商资料管理"));
    QPointer<TfrmZlCustom> window = qobject_cast<TfrmZlCustom *>(main.mainPage()->widget(0));
    ASSERT_NE(window.data(), nullptr);
    EXPECT_EQ(frmZlCustom.data(), window.data());
    EXPECT_EQ(window->DBGrid->model()->rowCount(), 1);
    EXPECT_FALSE(window->btnDel->isEnabled());
    EXPECT_TRUE(window->btnAdd->isEnabled());

    window->close();
    EXPECT_EQ(main.mainPage()->count(), 0);
    EXPECT_TRUE(frmZlCustom.isNull());
    // close() only schedules the deletion, so the deferred-delete events have to be run before the
    // QPointer can become null.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace

/*
 * Checks that triggering the custom price menu item twice from the main window leaves exactly one
 * tab holding a TfrmCustomPrice with the expected caption, and that closing that window removes
 * the tab and destroys the widget.
 */
#include "support/DmTest.h"
#include "windows/masterdata/Unit_CustomPrice.h"
#include "windows/shell/ShellWindows.h"
#include "windows/shell/UnitMain.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

namespace {

class CustomPriceMenuTest : public DmTest {};

TEST_F(CustomPriceMenuTest, TheMenuItemOpensOneCustomerPriceWindowInATab)
{
    globals().sUserCode = QStringLiteral("admin");
    globals().sUserName = QStringLiteral("admin");
    registerShellWindows();
    TfrmMain main;
    QAction *item = main.menuItem(QStringLiteral("mmCustomPrice"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // The second trigger must bring back the open window instead of adding a tab, which the count
    // of 1 below checks.
    item->trigger();
    ASSERT_EQ(main.mainPage()->count(), 1);
    EXPECT_EQ(main.mainPage()->tabText(0), QString::fromUtf8("销售价格设置"));
    QPointer<QWidget> window = main.mainPage()->widget(0);
    ASSERT_NE(qobject_cast<TfrmCustomPrice *>(window.data()), nullptr);

    window->close();
    EXPECT_EQ(main.mainPage()->count(), 0);
    // qWait(0) lets queued events run, and flushing DeferredDelete destroys a window whose close
    // scheduled deletion; the QPointer then reads null instead of dangling.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace

/*
 * Tests the main window TfrmMain over a DmTest database, with fake windows registered in place of
 * the real list windows. Menu items open list windows as tabs of mainPage after the home page
 * FakeHome. Triggering an item whose window is open reuses that tab, and the home tab refuses to
 * close. The tests follow the tab captions, current index and tab-bar visibility through opening
 * and closing steps. Further tests cover the caption, the status panels, the exit dialog, items
 * without a window, and operator rights. Rights come from ZLUSERMODULE and ZLFUNMODULE rows and
 * decide whether menu items and window controls are enabled.
 */
#include "engine/core/Settings.h"
#include "engine/shell/MainMenuItems.h"
#include "support/DmTest.h"
#include "support/ScriptedResponder.h"
#include "windows/shell/UnitMain.h"
#include "windows/shell/Unit_Close.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <stdexcept>

namespace {

// A child window as the lists will be: a caption, closes when asked.
class FakeList : public QWidget {
public:
    // Gives the window three push buttons whose objectNames match the control rows that
    // WindowControlsFollowTheRightsAndStayDisabled inserts.
    explicit FakeList(const QString &caption)
    {
        setWindowTitle(caption);
        auto *add = new QPushButton(QStringLiteral("新增"), this);
        add->setObjectName(QStringLiteral("btnAdd"));
        auto *edit = new QPushButton(QStringLiteral("修改"), this);
        edit->setObjectName(QStringLiteral("btnEdit"));
        auto *del = new QPushButton(QStringLiteral("删除"), this);
        del->setObjectName(QStringLiteral("btnDel"));
    }
};

// The home page refuses to close.
class FakeHome : public QWidget {
public:
    FakeHome() { setWindowTitle(QStringLiteral("软件首页")); }

protected:
    // Ignoring every close event keeps this window open, which the tab tests depend on.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class MainWindowTest : public DmTest {
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        // Other tests of this program register the real windows.
        TfrmMain::forgetRegisteredWindows();
        // The caption has surrounding spaces so the tab test can check that tab text is trimmed.
        TfrmMain::registerListWindow(QStringLiteral("TfrmZlSp"),
                                     [] { return new FakeList(QStringLiteral(" 商品资料管理 ")); });
        TfrmMain::registerListWindow(QStringLiteral("TfrmZlCustom"),
                                     [] { return new FakeList(QStringLiteral("客户供应商资料管理")); });
        // A factory that throws, used to check that a failed open leaves no tab behind.
        TfrmMain::registerListWindow(QStringLiteral("TfrmZlEmployee"),
                                     []() -> QWidget * { throw std::runtime_error("创建失败"); });
        // The code admin is unrestricted (see OnlyTheCodeAdminIsUnrestricted), so rights do not
        // disable items in the non-rights tests.
        globals().sUserCode = QStringLiteral("admin");
        globals().sUserName = QStringLiteral("admin");
    }

    // Opens the home page first, so it is tab 0 in every test that uses this helper.
    std::unique_ptr<TfrmMain> openMain()
    {
        auto main = std::make_unique<TfrmMain>();
        main->ShowMPIForm(home, [] { return new FakeHome; });
        return main;
    }

    QStringList tabs(const TfrmMain &main) const
    {
        QStringList names;
        for (int i = 0; i < main.mainPage()->count(); ++i)
            names << main.mainPage()->tabText(i);
        return names;
    }

    // QPointer becomes null once its widget is deleted, so a stale home window is never reached
    // through it.
    QPointer<QWidget> home;
};

TEST_F(MainWindowTest, TabsOpenOnceCloseToTheLeftAndTheBarFollowsTheRule)
{
    auto main = openMain();
    QTabWidget *page = main->mainPage();
    EXPECT_FALSE(main->tabBarVisible());

    struct Step {
        const char *action; // menu item to trigger, or "close:<index>"
        QStringList tabs;
        int current;
        bool barVisible;
    };
    const QString homeCaption = QStringLiteral("软件首页");
    const QString goods = QStringLiteral("商品资料管理");
    const QString partners = QStringLiteral("客户供应商资料管理");
    const Step steps[] = {
        {"mmSpInfo", {homeCaption, goods}, 1, true}, // caption trimmed
        {"mmSpInfo", {homeCaption, goods}, 1, true}, // the same instance again
        {"mmCustom", {homeCaption, goods, partners}, 2, true},
        {"close:1", {homeCaption, partners}, 0, true}, // the tab before it becomes active
        {"close:0", {homeCaption, partners}, 0, true}, // the home page refuses
        {"close:1", {homeCaption}, 0, false},
    };
    QWidget *firstGoods = nullptr;
    for (const Step &s : steps) {
        const QString action = QString::fromLatin1(s.action);
        // A step of the form "close:<n>" closes the window at tab n; any other step triggers the
        // named menu item.
        if (action.startsWith(QLatin1String("close:"))) {
            page->widget(action.mid(6).toInt())->close();
            // Runs pending deferred deletions before the tab list is read.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            main->menuItem(action)->trigger();
        }
        EXPECT_EQ(tabs(*main), s.tabs) << s.action;
        EXPECT_EQ(page->currentIndex(), s.current) << s.action;
        EXPECT_EQ(main->tabBarVisible(), s.barVisible) << s.action;
        // Both mmSpInfo steps must show the very same widget in tab 1, not a new copy.
        if (action == QLatin1String("mmSpInfo")) {
            if (!firstGoods)
                firstGoods = page->widget(1);
            EXPECT_EQ(page->widget(1), firstGoods);
        }
    }
}

TEST_F(MainWindowTest, CloseAllAndDoubleClickLeaveTheHomePage)
{
    auto main = openMain();
    main->menuItem(QStringLiteral("mmSpInfo"))->trigger();
    main->menuItem(QStringLiteral("mmCustom"))->trigger();
    // mmClose closes every closable window; the home page ignores its close and stays.
    main->menuItem(QStringLiteral("mmClose"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tabs(*main), QStringList{QStringLiteral("软件首页")});
    EXPECT_FALSE(main->tabBarVisible());
    // Reopening after a close creates a new window.
    main->menuItem(QStringLiteral("mmSpInfo"))->trigger();
    // The new window is appended after the home tab, giving two tabs.
    EXPECT_EQ(main->mainPage()->count(), 2);
}

TEST_F(MainWindowTest, AWindowThatFailsToOpenLeavesNoTab)
{
    auto main = openMain();
    // The factory's exception propagates out of trigger(), and no tab is added for the failed
    // window.
    EXPECT_THROW(main->menuItem(QStringLiteral("mmEmp"))->trigger(), std::runtime_error);
    EXPECT_EQ(tabs(*main), QStringList{QStringLiteral("软件首页")});
}

TEST_F(MainWindowTest, CaptionAndStatusBar)
{
    globals().CompanyName = QStringLiteral("宏达商贸");
    globals().sDBName = QStringLiteral("账套一");
    globals().DBType = 929;
    TfrmMain main;
    // The caption is built from the version macros and the company name set above.
    EXPECT_EQ(main.windowTitle(),
              QStringLiteral("VelmoERP %1.%2 - 【宏达商贸】").arg(VELMO_VERSION_MAJOR).arg(VELMO_VERSION_MINOR));
    EXPECT_EQ(main.statusPanel(0)->text(), QStringLiteral("当前帐套：账套一"));
    EXPECT_EQ(main.statusPanel(1)->text(), QStringLiteral("操作员：[admin]admin"));
    EXPECT_EQ(main.statusPanel(2)->text(), QStringLiteral("    点击这里联系咨询"));
    EXPECT_EQ(main.statusPanel(5)->text(), QStringLiteral("网络版"));
}

TEST_F(MainWindowTest, MenuItemsWithoutTheirWindowYetAreDisabled)
{
    TfrmMain main;
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmSpInfo"))->isEnabled());
    EXPECT_FALSE(main.menuItem(QStringLiteral("mmSXCH"))->isEnabled());  // its list is not built yet
    EXPECT_FALSE(main.menuItem(QStringLiteral("mmColor"))->isEnabled()); // no lookup-list editor yet
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmClose"))->isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmOut"))->isEnabled());
    // Every item of the menu table exists under its name.
    for (const MainMenuItem &item : mainMenuItems())
        if (item.kind != MenuCommandKind::Separator) {
            // ASSERT stops at the first missing item, so text() is never called on null.
            ASSERT_NE(main.menuItem(QString::fromUtf8(item.name)), nullptr) << item.name;
            EXPECT_EQ(main.menuItem(QString::fromUtf8(item.name))->text(), QString::fromUtf8(item.caption))
                << item.name;
        }
}

TEST_F(MainWindowTest, ExitDialogDecidesWhetherTheWindowCloses)
{
    struct Case {
        const char *button;
        bool closes;
    } cases[] = {{"btnX", false}, {"btnClose", true}};
    for (const Case &c : cases) {
        auto main = openMain();
        main->show();
        main->menuItem(QStringLiteral("mmSpInfo"))->trigger();
        ScriptedResponder responder;
        // Called with each dialog that opens. It checks that the dialog is the exit dialog, then
        // presses the case's button by objectName.
        responder.answerBy([&](QDialog &dialog) {
            EXPECT_STREQ(dialog.metaObject()->className(), "TfrmClose");
            dialog.findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        });
        main->N9Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->isVisible(), !c.closes) << c.button;
        EXPECT_EQ(main->restartRequested(), c.closes) << c.button;
        // After a close only the home tab remains; otherwise the opened list tab is still there.
        EXPECT_EQ(main->mainPage()->count(), c.closes ? 1 : 2) << c.button;
    }
}

// ---- Rights

class MainWindowRights : public MainWindowTest {
protected:
    // A non-admin operator, so the rights rows decide what is enabled.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        globals().sUserCode = QStringLiteral("E00001");
        globals().sUserName = QStringLiteral("张三");
    }
    int keyOf(const QString &name)
    {
        // Reads the catalogue key of a module by its English name from ZLFUNMODULE.
        return scalar(QStringLiteral("SELECT MAINKEY FROM ZLFUNMODULE WHERE MODULEENNAME = ?"), {name}).toInt();
    }
    // Adds a rights row for the operator E00001; canPop 1 allows and 0 denies.
    void grant(const QString &name, int canPop)
    {
        execSql(QStringLiteral(
                    "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) VALUES ('E00001', ?, ?, ?)"),
                {keyOf(name), name, canPop});
    }
};

TEST_F(MainWindowRights, DeniedAndMissingRowsDisableMenuItems)
{
    // mmSpInfo is allowed, mmCustom is denied by a CANPOP 0 row, and mmEmp has no row at all.
    grant(QStringLiteral("mmSpInfo"), 1);
    grant(QStringLiteral("mmCustom"), 0);
    // mmEmp has a catalogue entry but no row for this operator.
    TfrmMain main;
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmSpInfo"))->isEnabled());
    EXPECT_FALSE(main.menuItem(QStringLiteral("mmCustom"))->isEnabled());
    EXPECT_FALSE(main.menuItem(QStringLiteral("mmEmp"))->isEnabled());
    // Commands on one's own password, lock and exit are open to everyone.
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmOut"))->isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmClose"))->isEnabled());
}

TEST_F(MainWindowRights, OnlyTheCodeAdminIsUnrestricted)
{
    // Only the exact lower-case code is unrestricted; a different case or a leading space is
    // treated like any other operator.
    for (const char *code : {"admin", "ADMIN", " Admin"}) {
        globals().sUserCode = QString::fromLatin1(code);
        TfrmMain main;
        EXPECT_EQ(main.menuItem(QStringLiteral("mmSpInfo"))->isEnabled(),
                  QString::fromLatin1(code) == QLatin1String("admin"))
            << code;
    }
}

TEST_F(MainWindowRights, UnreadableRightsDenyEverythingGuarded)
{
    grant(QStringLiteral("mmSpInfo"), 1);
    // Even the granted item becomes disabled, while the open commands such as mmOut stay enabled.
    dm().DataModuleDestroy(); // the rights can no longer be read
    TfrmMain main;
    EXPECT_FALSE(main.menuItem(QStringLiteral("mmSpInfo"))->isEnabled());
    EXPECT_TRUE(main.menuItem(QStringLiteral("mmOut"))->isEnabled());
}

TEST_F(MainWindowRights, WindowControlsFollowTheRightsAndStayDisabled)
{
    const int list = keyOf(QStringLiteral("mmSpInfo"));
    const char *controls[] = {"btnAdd", "btnEdit", "btnDel"};
    execSql(QStringLiteral("DELETE FROM ZLFUNMODULE WHERE UPKEY = ?"), {list}); // only this test's control rows
    // Control rows get keys 1000 to 1002 under the list's key. btnAdd is then granted, btnEdit
    // gets no row and btnDel is denied.
    for (int i = 0; i < 3; ++i)
        execSql(
            QStringLiteral(
                "INSERT INTO ZLFUNMODULE (MAINKEY, UPKEY, MODULEENNAME, MODULECHNAME, IFFORM) VALUES (?, ?, ?, 'c', 0)"),
            {1000 + i, list, QString::fromLatin1(controls[i])});
    grant(QStringLiteral("mmSpInfo"), 1);
    execSql(QStringLiteral(
        "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) VALUES ('E00001', 1000, 'btnAdd', 1)"));
    execSql(QStringLiteral(
        "INSERT INTO ZLUSERMODULE (USERCODE, MAINKEY, MODULEENNAME, CANPOP) VALUES ('E00001', 1002, 'btnDel', 0)"));
    TfrmMain main;
    FakeList window(QStringLiteral("商品资料管理"));
    // The module name is given in upper case while the rows hold mmSpInfo, so the match must not
    // depend on case.
    ModuleIfTrue(QStringLiteral("MMSPINFO"), window);
    auto button = [&](const char *name) { return window.findChild<QPushButton *>(QString::fromLatin1(name)); };
    EXPECT_TRUE(button("btnAdd")->isEnabled());
    EXPECT_FALSE(button("btnEdit")->isEnabled()); // no row: denied
    EXPECT_FALSE(button("btnDel")->isEnabled());
    // The window's own state logic enabling its buttons does not lift a denial.
    for (const char *name : controls)
        button(name)->setEnabled(true);
    // The states set by the rights survive a later setEnabled(true) on every button.
    EXPECT_TRUE(button("btnAdd")->isEnabled());
    EXPECT_FALSE(button("btnEdit")->isEnabled());
    EXPECT_FALSE(button("btnDel")->isEnabled());
}

TEST_F(MainWindowRights, TheCatalogueOfANewAccountSetAgreesWithTheMenu)
{
    // Commands that are open to every operator have no catalogue entry and are left out of the
    // comparison.
    const QSet<QString> free = {QStringLiteral("mmModWenTi"), QStringLiteral("mmModPas"), QStringLiteral("mmClose"),
                                QStringLiteral("N9"),         QStringLiteral("mmLock"),   QStringLiteral("mmOut"),
                                QStringLiteral("mmAbout")};
    QSet<QString> menu;
    // Only non-separator items down to level 2 are expected in the catalogue.
    for (const MainMenuItem &item : mainMenuItems())
        if (item.kind != MenuCommandKind::Separator && item.level <= 2 && !free.contains(QString::fromUtf8(item.name)))
            menu.insert(QString::fromUtf8(item.name));
    QSet<QString> catalogue;
    const DataSet rows =
        dm().query(QStringLiteral("SELECT MODULEENNAME, UPKEY, MAINKEY FROM ZLFUNMODULE WHERE IFFORM = 1"));
    for (int i = 0; i < rows.rowCount(); ++i) {
        catalogue.insert(rows.value(i, 0).toString());
        EXPECT_LT(rows.value(i, 1).toInt(), rows.value(i, 2).toInt()); // parents come first
    }
    // The sets must be equal, so the catalogue can neither lack a menu form nor hold one the menu
    // does not have.
    EXPECT_EQ(catalogue, menu);
}

} // namespace

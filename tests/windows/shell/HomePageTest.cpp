/*
 * Drives the home page form TfrmUI with Qt's test helpers against a fake main menu built from the
 * shared menu table. It checks that each button, popup entry and report-tree node triggers exactly
 * its menu item while that item is enabled, and otherwise shows one error box and triggers
 * nothing. FakeMenu gives the form its name-to-action lookup and counts triggers per name.
 * expectClicksOrRefuses runs each click twice, once enabled and once disabled, with a
 * ScriptedResponder capturing the dialog. Further tests cover the saved start section, the refused
 * close, the manual link and the layout at two widths.
 */
#include "engine/core/Settings.h"
#include "engine/shell/MainMenuItems.h"
#include "support/ScriptedResponder.h"
#include "windows/shell/Unit_UI.h"
#include "windows/widgets/Unit_MsgDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Two refusal texts. Each case below names the one its control must show, so the expected text is
// fixed per case and not per section.
const QString kA = QStringLiteral("没有该功能的操作权限，请在系统管理-操作员选项分配操作权限。");
const QString kB = QStringLiteral("没有该功能的操作功能，请在系统管理-操作员选项分配操作权限。");

// The main menu as the home page sees it: one action per item, named as the item; the
// second-level submenus as menus whose menuAction() carries the name. Counts triggers.
class FakeMenu {
public:
    // Builds the actions in table order, so a child's parent submenu must already be in the hash
    // when the child is reached. QHash::value gives null for a parent not yet seen or absent, and
    // such an item is left unattached. Separators get no action and no name.
    FakeMenu()
    {
        QHash<QString, QMenu *> submenus;
        for (const MainMenuItem &item : mainMenuItems()) {
            if (item.kind == MenuCommandKind::Separator)
                continue;
            const QString name = QString::fromUtf8(item.name);
            QMenu *parent = item.parent ? submenus.value(QString::fromUtf8(item.parent)) : nullptr;
            QAction *action = nullptr;
            // A submenu is represented by its menuAction, so setEnabled with a submenu's name
            // toggles that action, and lookups by the submenu's name return it.
            if (item.kind == MenuCommandKind::Submenu) {
                // Every menu and action is parented to m_owner, so they are all deleted with the
                // FakeMenu.
                auto *menu = new QMenu(&m_owner);
                submenus.insert(name, menu);
                action = menu->menuAction();
                if (parent)
                    parent->addMenu(menu);
            } else {
                action = new QAction(QString::fromUtf8(item.caption), &m_owner);
                if (parent)
                    parent->addAction(action);
            }
            action->setObjectName(name);
            // Counts are keyed by std::string so takeTriggers can be compared directly with a
            // std::map literal in the tests.
            QObject::connect(action, &QAction::triggered, [this, name] { ++m_triggers[name.toStdString()]; });
            m_actions.insert(name, action);
        }
    }

    // Returns null for a name that is not in the table, which is how
    // AMissingMenuItemCountsAsDisabled is modelled with a separate lookup.
    QAction *item(const QString &name) const { return m_actions.value(name); }
    // The returned callable captures this, so the FakeMenu must outlive any form built with it;
    // the fixture member does, because each form lives in a test body.
    TfrmUI::MenuItemLookup lookup() const
    {
        return [this](const QString &name) { return item(name); };
    }
    void setEnabled(const char *name, bool enabled) { item(QString::fromUtf8(name))->setEnabled(enabled); }
    // QMenu::menuInAction gives the menu behind a submenu's action, and null for a plain command
    // action.
    QMenu *submenu(const char *name) const { return QMenu::menuInAction(item(QString::fromUtf8(name))); }

    // Triggers since the last call.
    std::map<std::string, int> takeTriggers() { return std::exchange(m_triggers, {}); }

private:
    // Parentless widget that is never shown; it serves only as the owner of the menus and actions.
    QWidget m_owner;
    QHash<QString, QAction *> m_actions;
    std::map<std::string, int> m_triggers;
};

// Hides every QMenu under the form so the next case's check that its popup starts hidden is not
// spoiled by one left open.
void hidePopups(QWidget &form)
{
    for (QMenu *menu : form.findChildren<QMenu *>())
        menu->hide();
}

class HomePageTest : public ::testing::Test {
protected:
    // iDefaultUI is process-wide and TheInitialSectionComesFromTheSettingsElseSales writes it, so
    // it is saved and restored around every test.
    void SetUp() override { m_savedDefaultUI = globals().iDefaultUI; }
    void TearDown() override { globals().iDefaultUI = m_savedDefaultUI; }

    // At 1400 pixels the report trees are shown, and at 1000 they are hidden (see the narrow-page
    // test). The form is shown so that visibility checks and mouse clicks work on real geometry.
    std::unique_ptr<TfrmUI> openPage(int width = 1400)
    {
        // The second argument is the manual opener; each call adds one to manualOpened.
        auto form = std::make_unique<TfrmUI>(menu.lookup(), [this] { ++manualOpened; });
        form->resize(width, 900);
        form->show();
        return form;
    }

    template<typename T>
    static T *child(QWidget &form, const char *name)
    {
        // Searches all descendants by objectName. A miss is a non-fatal failure that names the
        // control and returns null, so callers still ASSERT before using the result.
        T *widget = form.findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The tab bar and the stacked page must move together. An ASSERT inside this void helper
    // returns only from the helper, so the caller carries on after a failure.
    static void showSection(QWidget &form, int page)
    {
        child<QTabBar>(form, "navPage")->setCurrentIndex(page);
        ASSERT_EQ(child<QStackedWidget>(form, "UIPage")->currentIndex(), page);
    }

    // Runs the click once with the item enabled (it is clicked, nothing shown) and once with it
    // disabled (the refusal, nothing clicked).
    void expectClicksOrRefuses(const char *item, const QString &refusal, const std::function<void()> &click)
    {
        // Drops triggers left by earlier steps so that only this click is counted.
        menu.takeTriggers();
        click();
        // Exactly one trigger, of the expected item, and none of any other name.
        EXPECT_EQ(menu.takeTriggers(), (std::map<std::string, int>{{item, 1}}));

        // Disabling the action is what makes the form's rights check fail for this item.
        menu.setEnabled(item, false);
        {
            // The responder is scoped so its capture ends before the item is enabled again.
            // answerYes closes the error box without user input.
            ScriptedResponder responder;
            responder.answerYes();
            click();
            // Exactly one box, carrying the case's refusal text, the fixed error title and the
            // error kind.
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].text.toStdString(), refusal.toStdString());
            EXPECT_EQ(responder.shown()[0].title, QStringLiteral("错误提示"));
            EXPECT_EQ(responder.shown()[0].kind, MsgKind::Error);
        }
        // The refusal must not fall through to triggering the disabled action.
        EXPECT_TRUE(menu.takeTriggers().empty());
        menu.setEnabled(item, true);
    }

    FakeMenu menu;
    int manualOpened = 0;
    int m_savedDefaultUI = 0;
};

// One home-page button: its objectName, the tab index of the section that holds it, the menu item
// it must trigger and the text shown when that item is disabled.
struct ButtonCase {
    const char *control;
    int page;
    const char *item;
    QString refusal;
};

// Several buttons share an item; for example, mmViewStock appears on pages 0, 2, 3 and 4. Each
// case is still independent because expectClicksOrRefuses enables the item again when it finishes.
const ButtonCase kButtonCases[] = {
    // Quick start repeats section buttons and popup items.
    {"SpeedButton21", 0, "mmSpInfo", kA},
    {"SpeedButton22", 0, "mmCustom", kA},
    {"SpeedButton23", 0, "mmEmp", kA},
    {"SpeedButton24", 0, "mmCkInfo", kB},
    {"SpeedButton25", 0, "mmZlBank", kB},
    {"SpeedButton28", 0, "mmCKJH", kA},
    {"SpeedButton29", 0, "mmSXCH", kA},
    {"SpeedButton26", 0, "mmViewStock", kA},
    {"SpeedButton27", 0, "mmCKJHDetail", kA},
    {"SpeedButton30", 0, "mmSXCHDetail", kA},
    {"SpeedButton31", 0, "mmYs", kA},
    {"SpeedButton32", 0, "mmYf", kA},
    {"btnSp", 1, "mmSpInfo", kA},
    {"btnCustom", 1, "mmCustom", kA},
    {"btnEmp", 1, "mmEmp", kA},
    {"btnCKInfo", 1, "mmCkInfo", kB},
    {"btnBank", 1, "mmZlBank", kB},
    {"btnPrice", 1, "mmCustomPrice", kB},
    {"btnSXCHD", 2, "mmSXCHD", kB},
    {"btnShd", 2, "mmSXCH", kA},
    {"btnXT", 2, "mmSXTH", kA},
    {"btnStock", 2, "mmViewStock", kA},
    {"SpeedButton3", 2, "mmSXTHDetail", kA},
    {"btnXSDetail", 2, "mmSXCHDetail", kA},
    {"btnSXCHDDetail", 2, "mmSXCHDDetail", kB},
    {"btnCKJHD", 3, "mmCKJHD", kB},
    {"SpeedButton1", 3, "mmCKJH", kA},
    {"SpeedButton2", 3, "mmCKTH", kA},
    {"SpeedButton4", 3, "mmViewStock", kA},
    {"SpeedButton6", 3, "mmCKTHDetail", kA},
    {"SpeedButton7", 3, "mmCKJHDetail", kA},
    {"btnCKJHDDetail", 3, "mmCKJHDDetail", kB},
    {"SpeedButton8", 4, "mmSPRK", kA},
    {"SpeedButton9", 4, "mmSPCK", kA},
    {"SpeedButton13", 4, "mmCKPD", kA},
    {"SpeedButton14", 4, "mmCKDB", kA},
    {"SpeedButton17", 4, "mmViewStock", kA},
    {"SpeedButton16", 5, "mmBOM", kA},
    {"SpeedButton10", 5, "mmLRCH", kA},
    {"SpeedButton11", 5, "mmLRTH", kA},
    {"SpeedButton12", 5, "mmSCRK", kA},
    {"SpeedButton18", 5, "mmZZ", kA},
    {"SpeedButton20", 5, "mmCX", kA},
    {"btnSXSK", 6, "mmSXSK", kB},
    {"btnJHFK", 6, "mmJHFK", kB},
    {"btnYS", 6, "mmYsMoney", kB},
    {"btnYF", 6, "mmYfMoney", kB},
    {"btnBankDetail", 6, "mmBankDetail", kB},
    {"btnSZ", 6, "mmSZMoney", kB},
    {"btnInitPay", 6, "mmInitPayMoney", kB},
    {"btnInitGet", 6, "mmInitGetMoney", kB},
    {"btnSet", 7, "mmSysSet", kA},
    {"btnOper", 7, "mmOperMan", kA},
    {"btnPwd", 7, "mmModPas", kA},
    {"btnClean", 7, "mmClean", kA},
    {"btnRe", 7, "mmRest", kA},
    {"btnBackup", 7, "mmBackup", kA},
};

TEST_F(HomePageTest, EachButtonClicksItsEnabledItemAndRefusesADisabledOneWithItsText)
{
    auto form = openPage();
    // One form serves all cases. Each case first switches to its section because only the current
    // page's buttons are visible, and a click must land on a visible button.
    for (const ButtonCase &c : kButtonCases) {
        SCOPED_TRACE(c.control);
        showSection(*form, c.page);
        auto *button = child<QToolButton>(*form, c.control);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        expectClicksOrRefuses(c.item, c.refusal, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }
}

struct PopupButtonCase {
    const char *control;
    int page;
    const char *popup;
};

// Buttons that open a popup menu, with the section page and the popup's objectName.
const PopupButtonCase kPopupButtons[] = {
    {"btnType", 1, "mmType"},           {"btnReport", 2, "mmReport"}, {"SpeedButton5", 3, "mmJHReport"},
    {"SpeedButton15", 4, "mmCKReport"}, {"SpeedButton19", 5, "mmSC"},
};

TEST_F(HomePageTest, QueryButtonsPopUpTheirMenuWithoutClickingAnything)
{
    auto form = openPage();
    for (const PopupButtonCase &c : kPopupButtons) {
        SCOPED_TRACE(c.control);
        showSection(*form, c.page);
        auto *popup = child<QMenu>(*form, c.popup);
        ASSERT_NE(popup, nullptr);
        // The popup must be closed before the click, so that it is the click that opens it.
        EXPECT_FALSE(popup->isVisible());
        QTest::mouseClick(child<QToolButton>(*form, c.control), Qt::LeftButton);
        EXPECT_TRUE(popup->isVisible());
        // Opening the popup triggers no menu item.
        EXPECT_TRUE(menu.takeTriggers().empty());
        // Closes the popup again so the next case's check that its popup starts hidden holds.
        hidePopups(*form);
    }
}

struct PopupItemCase {
    const char *popup;
    const char *action;
    const char *item;
    QString refusal;
};

// A popup action's objectName need not match the item it triggers. For example, N12 in mmReport
// triggers mmXSCount and mmCusSum triggers mmkhsum.
const PopupItemCase kPopupItems[] = {
    {"mmReport", "mmYsSum", "mmYs", kA},
    {"mmReport", "N12", "mmXSCount", kA},
    {"mmReport", "mmSXCHDCount", "mmSXCHDCount", kB},
    {"mmReport", "mmSpLR", "mmSpLR", kA},
    {"mmReport", "mmBillLR", "mmBillLR", kA},
    {"mmReport", "mmCusSum", "mmkhsum", kA},
    {"mmReport", "mmEmpSum", "mmEmpSum", kA},
    {"mmType", "N1", "mmColor", kA},
    {"mmType", "N2", "mmPinPai", kA},
    {"mmType", "N4", "mmDW", kA},
    {"mmType", "N5", "mmSpKG", kA},
    {"mmType", "N7", "mmMoneyType", kA},
    {"mmType", "N8", "mmShType", kA},
    {"mmType", "N9", "mmOutType", kA},
    {"mmType", "N11", "mmInType", kA},
    {"mmJHReport", "N13", "mmYf", kA},
    {"mmJHReport", "N14", "mmCKCount", kA},
    {"mmJHReport", "N32", "mmCKJHDCount", kB},
    {"mmCKReport", "N16", "mmJXCDetail", kA},
    {"mmCKReport", "N17", "mmJXCSUM", kA},
    {"mmCKReport", "N19", "mmInOutDetailByDept", kA},
    {"mmCKReport", "N18", "mmInOutDetailByUnit", kA},
    {"mmCKReport", "N21", "mmSPCKDetail", kA},
    {"mmCKReport", "N22", "mmSPRKDetail", kA},
    {"mmCKReport", "N26", "mmKCPDDetail", kA},
    {"mmCKReport", "N27", "mmCKDBDetail", kA},
    {"mmCKReport", "N29", "mmOtherCount", kA},
    {"mmSC", "BOM1", "mmBOMDetail", kA},
    {"mmSC", "N15", "mmLRCHDetail", kA},
    {"mmSC", "N23", "mmLRTHDetail", kA},
    {"mmSC", "N24", "mmSCRKDetail", kA},
    {"mmSC", "N25", "mmZZDetail", kA},
    {"mmSC", "N30", "mmCXDetail", kA},
    {"mmSC", "N31", "mmLRCount", kA},
    {"mmSC", "N33", "mmSCCount", kA},
};

TEST_F(HomePageTest, EachPopupItemClicksItsEnabledItemAndRefusesADisabledOne)
{
    auto form = openPage();
    for (const PopupItemCase &c : kPopupItems) {
        SCOPED_TRACE(c.action);
        auto *popup = child<QMenu>(*form, c.popup);
        ASSERT_NE(popup, nullptr);
        // findChild looks only among the popup's child objects. The next check also demands the
        // action is in the popup's action list, so a child that was never added fails.
        QAction *action = popup->findChild<QAction *>(QString::fromUtf8(c.action));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(popup->actions().contains(action));
        // Triggered directly, without opening the popup, so only the action's own handling is
        // under test.
        expectClicksOrRefuses(c.item, c.refusal, [action] { action->trigger(); });
    }
}

// These statistics entries open a main-menu submenu rather than triggering an item, and they
// refuse with kA when that submenu's action is disabled.
TEST_F(HomePageTest, StatisticsPopupItemsOfferTheirSubmenuOrRefuse)
{
    auto form = openPage();
    const std::pair<const char *, const char *> cases[] = {
        {"mmDaySale", "mmDaySaleReport"}, {"mmMonthSale", "mmMonthSaleReport"}, {"mmYearSale", "mmYearSaleReport"}};
    for (const auto &[popupItem, submenu] : cases) {
        SCOPED_TRACE(popupItem);
        QAction *action = child<QMenu>(*form, "mmReport")->findChild<QAction *>(QString::fromUtf8(popupItem));
        ASSERT_NE(action, nullptr);
        action->trigger();
        // The submenu is looked up through FakeMenu, so its visibility shows that the form popped
        // up the main menu's own submenu.
        EXPECT_TRUE(menu.submenu(submenu)->isVisible());
        menu.submenu(submenu)->hide();

        // Disabling the submenu's menuAction is the refused case.
        menu.setEnabled(submenu, false);
        {
            ScriptedResponder responder;
            responder.answerYes();
            action->trigger();
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].text.toStdString(), kA.toStdString());
        }
        // After a refusal the submenu stays closed.
        EXPECT_FALSE(menu.submenu(submenu)->isVisible());
        menu.setEnabled(submenu, true);
    }
    // Opening submenus triggers nothing, so no counts build up over all three cases.
    EXPECT_TRUE(menu.takeTriggers().empty());
}

// One report-tree row: the tree's objectName, its section page, the top-level row index and the
// item it must trigger.
struct TreeCase {
    const char *tree;
    int page;
    int node;
    const char *item;
};

// Rows 6 to 8 of tvSXCH are absent because they open SalePop instead. They are covered by
// SalesStatisticsNodesPopUpTheChoiceOnlyWhileTheirSubmenuIsEnabled.
const TreeCase kTreeCases[] = {
    {"tvSXCH", 2, 0, "mmSXCHDetail"},
    {"tvSXCH", 2, 1, "mmSXTHDetail"},
    {"tvSXCH", 2, 2, "mmXSCount"},
    {"tvSXCH", 2, 3, "mmYs"},
    {"tvSXCH", 2, 4, "mmSpLR"},
    {"tvSXCH", 2, 5, "mmBillLR"},
    {"tvSXCH", 2, 9, "mmkhsum"},
    {"tvSXCH", 2, 10, "mmEmpSum"},
    {"tvSXCH", 2, 11, "mmSXCHDDetail"},
    {"tvSXCH", 2, 12, "mmSXCHDCount"},
    {"tvCKJH", 3, 0, "mmCKJHDetail"},
    {"tvCKJH", 3, 1, "mmCKTHDetail"},
    {"tvCKJH", 3, 2, "mmCKCount"},
    {"tvCKJH", 3, 3, "mmYf"},
    {"tvCKJH", 3, 4, "mmCKJHDDetail"},
    {"tvCKJH", 3, 5, "mmCKJHDCount"},
    {"tvCK", 4, 0, "mmSPRKDetail"},
    {"tvCK", 4, 1, "mmSPCKDetail"},
    {"tvCK", 4, 2, "mmLRCHDetail"},
    {"tvCK", 4, 3, "mmLRTHDetail"},
    {"tvCK", 4, 4, "mmSCRKDetail"},
    {"tvCK", 4, 5, "mmKCPDDetail"},
    {"tvCK", 4, 6, "mmCKDBDetail"},
    {"tvCK", 4, 7, "mmOtherCount"},
    {"tvCK", 4, 8, "mmLRCount"},
    {"tvCK", 4, 9, "mmSCCount"},
    {"tvCK", 4, 10, "mmJXCDetail"},
    {"tvCK", 4, 11, "mmJXCSUM"},
    {"tvCK", 4, 12, "mmInOutDetailByDept"},
    {"tvCK", 4, 13, "mmInOutDetailByUnit"},
    {"tvCK", 4, 14, "mmViewStock"},
};

// Clicks the centre of a top-level row in viewport coordinates. It scrolls to the row first so
// that the centre lies inside the viewport when the click is sent.
void clickNode(QTreeWidget *tree, int node)
{
    QTreeWidgetItem *item = tree->topLevelItem(node);
    // An ASSERT here returns only from this helper; the caller's checks then report the missing
    // click.
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

TEST_F(HomePageTest, EachReportNodeClicksItsEnabledItemAndRefusesADisabledOneWithTextA)
{
    auto form = openPage();
    for (const TreeCase &c : kTreeCases) {
        SCOPED_TRACE(std::string(c.tree) + " " + std::to_string(c.node));
        showSection(*form, c.page);
        auto *tree = child<QTreeWidget>(*form, c.tree);
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(tree->isVisible());
        // Each row must be exactly kTreeRowHeight tall, which the empty-area test relies on for
        // its offset.
        EXPECT_EQ(tree->visualItemRect(tree->topLevelItem(c.node)).height(), TfrmUI::kTreeRowHeight);
        // All tree rows refuse with kA. The lambda captures by reference, which holds because the
        // click runs before the loop moves on.
        expectClicksOrRefuses(c.item, kA, [&] { clickNode(tree, c.node); });
    }
}

TEST_F(HomePageTest, AClickOnAReportListWithNoNodeSelectedDoesNothing)
{
    auto form = openPage();
    showSection(*form, 3);
    auto *tree = child<QTreeWidget>(*form, "tvCKJH");
    ASSERT_NE(tree, nullptr);
    tree->clearSelection();
    // Aims three row heights below the last row, so the click lands on empty viewport with no row
    // under it. The assertion ensures that point is still inside the viewport.
    const QRect last = tree->visualItemRect(tree->topLevelItem(tree->topLevelItemCount() - 1));
    const QPoint below(last.center().x(), last.bottom() + 3 * TfrmUI::kTreeRowHeight);
    ASSERT_LT(below.y(), tree->viewport()->height());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, below);
    EXPECT_TRUE(menu.takeTriggers().empty());
}

TEST_F(HomePageTest, SalesStatisticsNodesPopUpTheChoiceOnlyWhileTheirSubmenuIsEnabled)
{
    struct Case {
        int node;
        const char *submenu;
        const char *byBill;
        const char *byGoods;
    };
    // Each node opens SalePop, whose two entries then trigger different items depending on which
    // node opened it. For example, node 6 gives N12 by bill and N30 by goods.
    const Case cases[] = {{6, "mmDaySaleReport", "N12", "N30"},
                          {7, "mmMonthSaleReport", "N32", "N34"},
                          {8, "mmYearSaleReport", "N35", "N37"}};
    auto form = openPage();
    showSection(*form, 2);
    auto *tree = child<QTreeWidget>(*form, "tvSXCH");
    auto *salePop = child<QMenu>(*form, "SalePop");
    ASSERT_TRUE(tree && salePop);
    QAction *saleBill = salePop->findChild<QAction *>(QStringLiteral("SaleBill"));
    QAction *saleSp = salePop->findChild<QAction *>(QStringLiteral("SaleSp"));
    ASSERT_TRUE(saleBill && saleSp);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.node);
        clickNode(tree, c.node);
        // Clicking a node that owns a submenu shows the choice popup and triggers nothing yet.
        EXPECT_TRUE(salePop->isVisible());
        EXPECT_TRUE(menu.takeTriggers().empty());
        saleBill->trigger();
        EXPECT_EQ(menu.takeTriggers(), (std::map<std::string, int>{{c.byBill, 1}}));
        saleSp->trigger();
        EXPECT_EQ(menu.takeTriggers(), (std::map<std::string, int>{{c.byGoods, 1}}));
        salePop->hide();

        // With the node's submenu disabled, the click refuses with kA and the popup stays closed.
        menu.setEnabled(c.submenu, false);
        {
            ScriptedResponder responder;
            responder.answerYes();
            clickNode(tree, c.node);
            ASSERT_EQ(responder.shown().size(), 1u);
            EXPECT_EQ(responder.shown()[0].text.toStdString(), kA.toStdString());
        }
        EXPECT_FALSE(salePop->isVisible());
        menu.setEnabled(c.submenu, true);
    }

    // With another node selected the choice does nothing.
    tree->setCurrentItem(tree->topLevelItem(0));
    // The entries are triggered directly, so the form has only the current node to decide from.
    // Row 0 has no choice, and nothing is triggered.
    saleBill->trigger();
    saleSp->trigger();
    EXPECT_TRUE(menu.takeTriggers().empty());
}

TEST_F(HomePageTest, AMissingMenuItemCountsAsDisabled)
{
    // A lookup that returns null for every name; the form must treat the missing item as disabled.
    // The empty manual callback is never called here.
    TfrmUI form([](const QString &) -> QAction * { return nullptr; }, {});
    form.show();
    ScriptedResponder responder;
    responder.answerYes();
    QTest::mouseClick(child<QToolButton>(form, "btnPrice"), Qt::LeftButton);
    ASSERT_EQ(responder.shown().size(), 1u);
    // btnPrice refuses with kB, the same text it uses in kButtonCases.
    EXPECT_EQ(responder.shown()[0].text.toStdString(), kB.toStdString());
}

TEST_F(HomePageTest, TheTutorialLinkOpensTheManualWithoutARightsTest)
{
    // Disables every item first, so any rights check on the link would refuse; the manual must
    // still open exactly once.
    for (const MainMenuItem &item : mainMenuItems())
        if (item.kind != MenuCommandKind::Separator)
            menu.setEnabled(item.name, false);
    auto form = openPage();
    showSection(*form, 0);
    auto *label = child<QLabel>(*form, "Label5");
    ASSERT_NE(label, nullptr);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(manualOpened, 1);
}

// A close is refused by all three routes tried here: close(), a close event sent directly, and the
// Escape key.
TEST_F(HomePageTest, ThePageRefusesEveryCloseRequest)
{
    auto form = openPage();
    EXPECT_EQ(form->objectName(), QStringLiteral("frmUI"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("软件首页"));
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // A new QCloseEvent starts out accepted, so reading false afterwards shows that the form
    // ignored it.
    QCloseEvent event;
    QCoreApplication::sendEvent(form.get(), &event);
    EXPECT_FALSE(event.isAccepted());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(HomePageTest, TheInitialSectionComesFromTheSettingsElseSales)
{
    // Settings 0 to 7 are used as the section index as they stand. Values outside that range, here
    // -1 and 8, fall back to section 2.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {6, 6}, {7, 7}, {-1, 2}, {8, 2}};
    for (const auto &[setting, section] : cases) {
        SCOPED_TRACE(setting);
        globals().iDefaultUI = setting;
        // The form is not shown; only the starting indices of the tab bar and the stacked page are
        // checked.
        TfrmUI form(menu.lookup(), {});
        EXPECT_EQ(child<QTabBar>(form, "navPage")->currentIndex(), section);
        EXPECT_EQ(child<QStackedWidget>(form, "UIPage")->currentIndex(), section);
    }
}

// At width 1000 the three report trees are hidden. Every panel is placed at half the page width
// minus half its own width minus kCentreShift, at the height kPanelTop. For example, a 1000-wide
// page and a 600-wide panel give 500 - 300 = 200, minus kCentreShift.
TEST_F(HomePageTest, NarrowPageHidesTheReportListsAndKeepsPanelsCentredLeftOfTheMiddle)
{
    auto form = openPage(1000);
    auto *uiPage = child<QStackedWidget>(*form, "UIPage");
    const char *const trees[] = {"tvSXCH", "tvCKJH", "tvCK"};
    for (const char *tree : trees)
        EXPECT_TRUE(child<QTreeWidget>(*form, tree)->isHidden()) << tree;
    const char *const panels[] = {"pnlHelp", "pnlBase", "pnlSXCH", "pnlCKJH", "pnlCK", "pnlSC", "pnlCW", "pnlSys"};
    for (const char *name : panels) {
        QWidget *panel = child<QWidget>(*form, name);
        EXPECT_EQ(panel->x(), uiPage->width() / 2 - panel->width() / 2 - TfrmUI::kCentreShift) << name;
        EXPECT_EQ(panel->y(), TfrmUI::kPanelTop) << name;
    }

    // Widening to 1300 shows the trees again, and the panel is still centred by the same rule
    // against the new page width.
    form->resize(1300, 900);
    for (const char *tree : trees)
        EXPECT_FALSE(child<QTreeWidget>(*form, tree)->isHidden()) << tree;
    QWidget *panel = child<QWidget>(*form, "pnlSXCH");
    EXPECT_EQ(panel->x(), uiPage->width() / 2 - panel->width() / 2 - TfrmUI::kCentreShift);
}

} // namespace

#pragma once

#include "windows/widgets/UnitBaseForm.h"

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QTreeWidget;
class QWidget;

// The home page: a navigation board of section tabs, big buttons and report lists, each of
// which clicks one item of the main menu. The main menu's items carry the operator's rights,
// so a disabled item refuses here with an error box. The page lives as long as the main
// window and ignores every close request.
class TfrmUI : public TfrmBase {
    Q_OBJECT
public:
    // The main menu's item of that name (a submenu's menuAction() for a submenu), or nullptr.
    using MenuItemLookup = std::function<QAction *(const QString &name)>;

    static constexpr int kTreeRowHeight = 30;
    static constexpr int kTreesMinFormWidth = 1200;
    static constexpr int kCentreShift = 100;
    static constexpr int kPanelTop = 50;

    TfrmUI(MenuItemLookup menuItem, std::function<void()> openManual, QWidget *parent = nullptr);
    ~TfrmUI() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

public slots:
    // Escape would hide the page like a dialog; the home page stays.
    void reject() override;

private:
    void buildBanner();
    void buildNavigation();
    void buildPages();
    void buildPopups();
    QWidget *buildSectionPanel(const char *panelName, const char *sectionName, QWidget *page);
    QWidget *buildHelpPanel(QWidget *page);
    QTreeWidget *buildTree(const char *treeName, const char *const *nodes, int count, QWidget *page);
    QToolButton *makeButton(const char *name, const char *caption, QWidget *panel, bool bigPicture);

    // Runs the step of a button or popup item by its control name.
    void runStep(const QString &controlName);
    // Clicks the main menu's item when it is enabled, otherwise shows the refusal text.
    void clickItem(const QString &itemName, const QString &refusal);
    void popupAtCursor(QMenu *menu);

    void navPageChange(int index);
    void Panel5Resize();
    void layoutTrees();
    void tvSXCHClick();
    void tvCKJHClick();
    void tvCKClick();
    void SaleBillClick();
    void SaleSpClick();
    void Label5Click();
    // Resizes, hover and clicks of the controls that have no signal for them.
    bool watch(QObject *watched, QEvent *event);

    MenuItemLookup m_menuItem;
    std::function<void()> m_openManual;
    QObject *m_watcher = nullptr; // forwards the watched controls' events to watch()

    QWidget *Panel14 = nullptr;
    QWidget *Panel5 = nullptr;
    QTabBar *navPage = nullptr;
    QStackedWidget *UIPage = nullptr;
    QTreeWidget *tvSXCH = nullptr;
    QTreeWidget *tvCKJH = nullptr;
    QTreeWidget *tvCK = nullptr;
    QWidget *Label5 = nullptr;
    QMenu *SalePop = nullptr;
};

#pragma once

#include "engine/core/AccountSetRegistry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;

// The main window: the main menu, a tab per open child window, and the status bar. Child
// windows (lists, reports) open in tabs, one instance each; dialogs are created, shown and freed.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char *kHomePageCaption = "软件首页";

    using WindowFactory = std::function<QWidget *()>;
    using DialogRunner = std::function<void()>;

    // The windows and dialogs the menu can open, by window class name. A menu item whose window
    // is not registered stays disabled.
    static void registerListWindow(const QString &windowClass, WindowFactory create);
    static void registerModalDialog(const QString &windowClass, DialogRunner run);
    // The lookup-list editor, opened on one list number.
    static void registerLookupListEditor(std::function<void(int type)> show);
    // Forgets every registration (a test starts from none).
    static void forgetRegisteredWindows();

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Opens the one instance kept in `variable` (creating it on first use) in its tab and
    // activates it. A window that fails to be created leaves no tab; the error travels on.
    QWidget *ShowMPIForm(QPointer<QWidget> &variable, const WindowFactory &create);
    // Removes the tab of a closing child window.
    void CloseMPISheet(QWidget *window);

    QAction *menuItem(const QString &name) const; // by component name, submenus included
    // Opens the home page as the first tab (start-up does this once).
    void openHomePage();
    QTabWidget *mainPage() const { return MainPage; }
    QLabel *statusPanel(int index) const { return m_panels.value(index); }
    bool tabBarVisible() const;

    void mmCloseClick();  // "关闭所有页面"
    void mmOutClick();    // "退出系统"
    void N9Click();       // "重启软件"
    void mmLockClick();   // "锁定系统"
    void mmBackupClick(); // "备份当前账套"
    void mmRestClick();   // "恢复旧的账套"

    // Where the backup commands and the exit dialog reach the server's account-set manager
    // (tests point them at a fake one).
    void setServerEndpoints(const ServerEndpoints &endpoints) { m_endpoints = endpoints; }

    // Set when the exit dialog left the program as part of "重启软件".
    bool restartRequested() const { return m_restart; }
    // Set when the lock window's "退出系统" ends the program without the exit dialog.
    void closeWithoutAsking();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void runItem(const QString &name);
    void openListWindow(const QString &name);
    void updateTabBar();
    void activate(int index);
    void firstPaintChecks();

    QTabWidget *MainPage = nullptr;
    QList<QLabel *> m_panels;
    QHash<QString, QAction *> m_items;
    QHash<QString, QPointer<QWidget>> m_windowVariables;
    QPointer<QWidget> frmUI;
    bool m_restart = false;
    bool m_closeWithoutAsking = false;
    bool m_inFirstPaint = false;
    ServerEndpoints m_endpoints;
};

// The program's main window while it exists.
TfrmMain *frmMain();

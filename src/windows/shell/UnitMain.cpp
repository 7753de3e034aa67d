/*
 * Provides the program's main window: a tab page (MainPage) that hosts one embedded window per
 * open list, under menus built from mainMenuItems(). Menu items are enabled according to the
 * registries that registerShellWindows fills beforehand, and runItem dispatches each triggered
 * item by its kind. An event filter turns a hosted window's accepted close into removal of its tab
 * and deletion of the window. Closing the main window asks TfrmClose unless closeWithoutAsking was
 * called. Painting queues the one-shot stock warning and start tip, and N9Click marks the window
 * for the restart that ProgramStart::run performs.
 */
#include "windows/shell/UnitMain.h"

#include "engine/reports/StockWarning.h"

#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/shell/MainMenuItems.h"
#include "windows/shell/BackupCommands.h"
#include "windows/shell/HelpCommands.h"
#include "windows/shell/Unit_Close.h"
#include "windows/shell/Unit_UI.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Holds the most recently constructed main window. The destructor clears it only while it still
// points at that instance, so destroying an older window does not clear a newer one.
TfrmMain *g_main = nullptr;

// The registries are function-local statics, so they exist at their first use whatever the order
// of static initialisation. All TfrmMain instances share them, and they last until
// forgetRegisteredWindows.
QHash<QString, TfrmMain::WindowFactory> &listWindows()
{
    static QHash<QString, TfrmMain::WindowFactory> factories;
    return factories;
}

QHash<QString, TfrmMain::DialogRunner> &modalDialogs()
{
    static QHash<QString, TfrmMain::DialogRunner> runners;
    return runners;
}

// An empty function here disables every LookupList item in buildMenu, and runItem then does
// nothing for them.
std::function<void(int)> &lookupListEditor()
{
    static std::function<void(int)> show;
    return show;
}

// Commands of the main window itself, and whether each is available yet.
bool isOwnCommand(const QString &name)
{
    // Lists exactly the names that runItem's Command branch dispatches. A Command item missing
    // from this list stays disabled, so a new command needs both an entry here and a branch in
    // runItem.
    static const QStringList commands = {QStringLiteral("mmClose"),  QStringLiteral("N9"),     QStringLiteral("mmOut"),
                                         QStringLiteral("mmBackup"), QStringLiteral("mmRest"), QStringLiteral("mmHelp"),
                                         QStringLiteral("mmUrl"),    QStringLiteral("QQQQ1")};
    return commands.contains(name);
}

// Commands every operator needs for himself: never rights-guarded.
bool isFreeForAll(const QString &name)
{
    // Actions whose names appear here are marked with OperatorRights::kFreeProperty while
    // buildMenu builds the menu.
    static const QStringList free = {
        QStringLiteral("mmModWenTi"), QStringLiteral("mmModPas"), QStringLiteral("mmClose"), QStringLiteral("N9"),
        QStringLiteral("mmLock"),     QStringLiteral("mmOut"),    QStringLiteral("mmAbout")};
    return free.contains(name);
}

// Finds an item by a linear scan of the table that skips separators. The first item with the name
// wins, so a duplicated name always resolves to its earlier entry.
const MainMenuItem *findItem(const QString &name)
{
    for (const MainMenuItem &item : mainMenuItems())
        if (item.kind != MenuCommandKind::Separator && name == QLatin1String(item.name))
            return &item;
    return nullptr;
}

} // namespace

// Returns null before any main window is constructed and after it is destroyed; the runners in
// ShellWindows test it before use.
TfrmMain *frmMain()
{
    return g_main;
}

// Inserting an existing class name replaces its factory. Windows already open keep running, but
// their next build uses the new factory.
void TfrmMain::registerListWindow(const QString &windowClass, WindowFactory create)
{
    listWindows().insert(windowClass, std::move(create));
}

void TfrmMain::registerModalDialog(const QString &windowClass, DialogRunner run)
{
    modalDialogs().insert(windowClass, std::move(run));
}

void TfrmMain::registerLookupListEditor(std::function<void(int)> show)
{
    lookupListEditor() = std::move(show);
}

// Only the registries are cleared. A main window that is already built keeps its enabled items,
// because buildMenu read the registries once, and runItem then finds no runner and does nothing.
void TfrmMain::forgetRegisteredWindows()
{
    listWindows().clear();
    modalDialogs().clear();
    lookupListEditor() = {};
}

// g_main is set first, so frmMain() already answers with this window while the menus and status
// bar are built.
TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("frmMain"));
    const Settings &g = globals();
    // The version and CompanyName are read once here; a later change of the company name does not
    // retitle a window that is already open.
    setWindowTitle(QStringLiteral("VelmoERP ") + GetMajorMinorVersion(QCoreApplication::applicationFilePath()) +
                   QStringLiteral(" - 【") + g.CompanyName + QStringLiteral("】"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    setFont(font);

    MainPage = new QTabWidget(this);
    MainPage->setObjectName(QStringLiteral("MainPage"));
    MainPage->setDocumentMode(true);
    // Filtering the tab bar lets a double-click on a tab close the current window (see
    // eventFilter).
    MainPage->tabBar()->installEventFilter(this);
    setCentralWidget(MainPage);
    connect(MainPage, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget *w = MainPage->widget(index))
            w->setFocus();
    });

    buildMenu();
    buildStatusBar();
    // MenuPop gets the menu bar only after buildMenu has filled it.
    if (dm())
        MenuPop(*menuBar());
    // With no tab open yet, this hides the tab bar.
    updateTabBar();
}

TfrmMain::~TfrmMain()
{
    if (g_main == this)
        g_main = nullptr;
}

// Walks the table in order, keeping submenus by name in a local hash. A command item's parent must
// be a submenu listed earlier, since parentMenu is used for addAction. A separator whose parent is
// not found is dropped.
void TfrmMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QHash<QString, QMenu *> menus;
    for (const MainMenuItem &item : mainMenuItems()) {
        const QString name = QString::fromUtf8(item.name);
        const QString caption = QString::fromUtf8(item.caption);
        QMenu *parentMenu = item.parent ? menus.value(QString::fromUtf8(item.parent)) : nullptr;
        if (item.kind == MenuCommandKind::Separator) {
            if (parentMenu)
                parentMenu->addSeparator();
            continue;
        }
        QAction *action = nullptr;
        if (item.kind == MenuCommandKind::Submenu) {
            // A submenu without a parent goes onto the menu bar itself; its own action is then the
            // one stored under its name.
            QMenu *menu = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(name);
            menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            action = parentMenu->addAction(caption);
            // The name is captured by value and dispatched at trigger time, so the registry is
            // consulted again when the item is actually clicked.
            connect(action, &QAction::triggered, this, [this, name] { runItem(name); });
            bool available = false;
            switch (item.kind) {
            case MenuCommandKind::ListWindow:
                available = listWindows().contains(QString::fromUtf8(item.windowClass));
                break;
            case MenuCommandKind::ModalDialog:
                available = modalDialogs().contains(QString::fromUtf8(item.windowClass));
                break;
            case MenuCommandKind::LookupList:
                available = bool(lookupListEditor());
                break;
            case MenuCommandKind::Command:
                available = isOwnCommand(name);
                break;
            default:
                break;
            }
            // Items whose window is not part of the program yet exist but open nothing.
            action->setEnabled(available);
        }
        // Submenus and commands alike are stored in m_items, so menuItem() also returns a
        // submenu's action.
        action->setObjectName(name);
        if (isFreeForAll(name))
            action->setProperty(OperatorRights::kFreeProperty, true);
        m_items.insert(name, action);
    }
}

void TfrmMain::buildStatusBar()
{
    const Settings &g = globals();
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbMain"));
    // Six panels with fixed widths: 0 shows the account set, 1 the operator, 2 the contact link, 3
    // is left empty here, 4 shows the file version, and 5 shows one of two edition captions chosen
    // by DBType 326, the value that ProgramStart also tests for a local set.
    const int widths[] = {200, 220, 220, 220, 230, 100};
    for (int i = 0; i < 6; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("sbMainPanel%1").arg(i));
        panel->setFixedWidth(widths[i]);
        bar->addWidget(panel);
        m_panels << panel;
    }
    m_panels[5]->setText(g.DBType == 326 ? QStringLiteral("单机版") : QStringLiteral("网络版"));
    m_panels[0]->setText(QStringLiteral("当前帐套：") + g.sDBName);
    m_panels[1]->setText(QStringLiteral("操作员：[") + g.sUserCode + QStringLiteral("]") + g.sUserName);
    m_panels[2]->setText(QStringLiteral("    点击这里联系咨询"));
    m_panels[2]->setStyleSheet(QStringLiteral("color: #FF0000; font-size: 12pt;"));
    m_panels[4]->setText(QStringLiteral("程序版本：") + GetFileVersionStr(QCoreApplication::applicationFilePath()));
    // Both panels get the hand cursor and the filter, but eventFilter acts only on a button
    // release over panel 2; other events on panel 3 fall through to QMainWindow::eventFilter.
    for (int i : {2, 3}) {
        m_panels[i]->setCursor(Qt::PointingHandCursor);
        m_panels[i]->installEventFilter(this);
    }
}

// Gives null for a name that buildMenu never stored, because QHash::value falls back to a
// default-constructed pointer.
QAction *TfrmMain::menuItem(const QString &name) const
{
    return m_items.value(name);
}

// frmUI is the home page's window variable, so a second call only selects the tab that is already
// there. The page gets lookups of menu actions and a direct call to runItem("mmHelp").
void TfrmMain::openHomePage()
{
    ShowMPIForm(frmUI, [this] {
        // The home page's link to the manual runs the command even where the item is denied.
        return new TfrmUI([this](const QString &name) { return menuItem(name); },
                          [this] { runItem(QStringLiteral("mmHelp")); });
    });
}

// A name missing from the table is ignored, which covers calls from the home page with names that
// no menu item has.
void TfrmMain::runItem(const QString &name)
{
    const MainMenuItem *item = findItem(name);
    if (!item)
        return;
    switch (item->kind) {
    case MenuCommandKind::ListWindow:
        openListWindow(name);
        break;
    case MenuCommandKind::ModalDialog: {
        const QString windowClass = QString::fromUtf8(item->windowClass);
        // Lock goes through mmLockClick, the same runner lookup, so the lock takes one path
        // whether it is started from the menu or from elsewhere.
        if (windowClass == QLatin1String("TfrmLockSys")) {
            mmLockClick();
            break;
        }
        const DialogRunner run = modalDialogs().value(windowClass);
        if (!run)
            break;
        // Only std::exception is caught here; anything else a runner throws leaves runItem.
        try {
            run();
        } catch (const std::exception &e) {
            // A dialog that could not be built says why; the settings window only that it failed.
            ShowError(name == QLatin1String("mmSysSet") ? QStringLiteral("打开窗体失败。") : errorText(e),
                      QStringLiteral("错误提示"));
        }
        break;
    }
    case MenuCommandKind::LookupList:
        if (lookupListEditor())
            lookupListEditor()(item->lookupType);
        break;
    case MenuCommandKind::Command:
        // Each name tested here must also be in isOwnCommand, or its menu item stays disabled and
        // this branch is never reached from the menu.
        if (name == QLatin1String("mmClose"))
            mmCloseClick();
        else if (name == QLatin1String("N9"))
            N9Click();
        else if (name == QLatin1String("mmOut"))
            mmOutClick();
        else if (name == QLatin1String("mmBackup"))
            mmBackupClick();
        else if (name == QLatin1String("mmRest"))
            mmRestClick();
        else if (name == QLatin1String("mmHelp"))
            HelpCommands::openManual();
        else if (name == QLatin1String("mmUrl"))
            HelpCommands::openWebSite();
        else if (name == QLatin1String("QQQQ1"))
            HelpCommands::openSupportChat();
        break;
    default:
        break;
    }
}

// m_windowVariables is keyed by the item's variable. operator[] creates an empty QPointer on first
// use, and items that share a variable share one tab.
void TfrmMain::openListWindow(const QString &name)
{
    const MainMenuItem *item = findItem(name);
    const WindowFactory create = listWindows().value(QString::fromUtf8(item->windowClass));
    if (!create)
        return;
    ShowMPIForm(m_windowVariables[QString::fromUtf8(item->variable)], create);
}

// A QPointer becomes null once its window is deleted, which eventFilter arranges through
// deleteLater after an accepted close, so the next call builds the window anew. A new window is
// embedded by Qt::Widget, filtered for its close, and given a tab titled with its trimmed window
// title. When the variable is already set, its tab is only selected and focused.
QWidget *TfrmMain::ShowMPIForm(QPointer<QWidget> &variable, const WindowFactory &create)
{
    if (!variable) {
        QWidget *window = create(); // may throw: then nothing was added
        variable = window;
        window->setParent(MainPage);
        window->setWindowFlags(Qt::Widget);
        window->installEventFilter(this);
        MainPage->addTab(window, window->windowTitle().trimmed());
    }
    const int index = MainPage->indexOf(variable);
    MainPage->setCurrentIndex(index);
    variable->show();
    variable->setFocus();
    updateTabBar();
    return variable;
}

// removeTab does not delete the widget; eventFilter hides it and deletes it afterwards. For
// example, closing tab 3 activates tab 2, while closing tab 0 leaves the choice of the new current
// tab to QTabWidget.
void TfrmMain::CloseMPISheet(QWidget *window)
{
    const int index = MainPage->indexOf(window);
    if (index < 0)
        return;
    MainPage->removeTab(index);
    if (index > 0)
        activate(index - 1);
    updateTabBar();
}

void TfrmMain::activate(int index)
{
    MainPage->setCurrentIndex(index);
    if (QWidget *w = MainPage->widget(index)) {
        w->raise();
        w->setFocus();
    }
}

bool TfrmMain::tabBarVisible() const
{
    return !MainPage->tabBar()->isHidden();
}

// The test depends on the home page's trimmed window title equalling kHomePageCaption; a retitled
// home page would keep the tab bar shown.
void TfrmMain::updateTabBar()
{
    // Hidden while the home page is the only tab; shown while any other window is open.
    const int count = MainPage->count();
    const bool onlyHome = count == 0 || (count == 1 && MainPage->tabText(0) == QString::fromUtf8(kHomePageCaption));
    MainPage->tabBar()->setHidden(onlyHome);
}

// The filter is removed while the close is sent to the window itself, so that resend is not caught
// here again. It is put back afterwards, and removed for good only when the window accepts.
// Returning true keeps the original close from reaching the window a second time.
bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A child window's close request: let it decide, then drop its tab and free it.
    if (event->type() == QEvent::Close && watched->isWidgetType() &&
        MainPage->indexOf(static_cast<QWidget *>(watched)) >= 0) {
        auto *window = static_cast<QWidget *>(watched);
        window->removeEventFilter(this);
        QCoreApplication::sendEvent(window, event);
        window->installEventFilter(this);
        if (event->isAccepted()) {
            window->removeEventFilter(this);
            CloseMPISheet(window);
            window->hide();
            window->deleteLater();
        }
        return true;
    }
    // The double-click goes through the window's own close(), so the close branch above decides
    // whether the tab really goes.
    if (watched == MainPage->tabBar() && event->type() == QEvent::MouseButtonDblClick) {
        if (QWidget *w = MainPage->currentWidget())
            w->close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_panels.value(2)) {
        if (const DialogRunner run = modalDialogs().value(QStringLiteral("TfrmService")))
            run();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Runs from the last tab to the first, so a tab removed by an accepted close does not shift an
// index that is still to be visited. Windows that refuse keep their tabs.
void TfrmMain::mmCloseClick()
{
    for (int i = MainPage->count() - 1; i >= 0; --i)
        if (QWidget *w = MainPage->widget(i))
            w->close();
}

void TfrmMain::mmOutClick()
{
    close();
}

// ProgramStart::run reads m_restart through restartRequested after app.exec returns. If the close
// was refused, the window is still visible and the flag is dropped.
void TfrmMain::N9Click()
{
    m_restart = true;
    mmOutClick();
    // Only a dialog that chose to leave restarts; start-up starts the new instance once this
    // one has released its single-instance guard.
    if (isVisible())
        m_restart = false;
}

void TfrmMain::mmLockClick()
{
    if (const DialogRunner run = modalDialogs().value(QStringLiteral("TfrmLockSys")))
        run();
}

void TfrmMain::mmBackupClick()
{
    BackupCommands(this, m_endpoints).menuBackup();
}

void TfrmMain::mmRestClick()
{
    BackupCommands(this, m_endpoints).menuRestore();
}

// The flag makes closeEvent skip the TfrmClose question.
void TfrmMain::closeWithoutAsking()
{
    m_closeWithoutAsking = true;
    close();
}

// TfrmClose decides through FisClose. On leaving, all hosted windows are asked to close first, but
// the main window closes even if some of them refuse.
void TfrmMain::closeEvent(QCloseEvent *event)
{
    bool leave = m_closeWithoutAsking;
    if (!leave) {
        TfrmClose dialog(this, m_endpoints);
        ModalSeam::exec(dialog);
        leave = dialog.FisClose;
    }
    if (!leave) {
        event->ignore();
        return;
    }
    mmCloseClick();
    event->accept();
}

// Every paint while a flag is 1 queues another firstPaintChecks. Because the first call sets both
// flags to 0, later queued calls find nothing to do. m_inFirstPaint stops queuing while those
// checks are running.
void TfrmMain::paintEvent(QPaintEvent *event)
{
    QMainWindow::paintEvent(event);
    // Runs after the paint, once pending events are handled.
    const Settings &g = globals();
    if (!m_inFirstPaint && (g.iShowWarning == 1 || g.HelpTip == 1))
        QTimer::singleShot(0, this, &TfrmMain::firstPaintChecks);
}

void TfrmMain::firstPaintChecks()
{
    // One-shot lists after start: the stock warnings and the start tip, each at most once.
    Settings &g = globals();
    m_inFirstPaint = true;
    // Each flag is cleared before its dialog runs, so a repaint during the dialog cannot show it
    // again. The warning appears only when StockWarning::IfShowStockWarning agrees.
    if (g.iShowWarning == 1) {
        g.iShowWarning = 0;
        const DialogRunner run = modalDialogs().value(QStringLiteral("TfrmShowStockWarning"));
        if (run && dm() && StockWarning::IfShowStockWarning(*dm()))
            run();
    }
    if (g.HelpTip == 1) {
        g.HelpTip = 0;
        if (const DialogRunner run = modalDialogs().value(QStringLiteral("TfrmStartTip")))
            run();
    }
    m_inFirstPaint = false;
}

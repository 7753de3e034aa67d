/*
 * The list base adds class, add, modify and delete buttons to the toolbar, hides view and print,
 * and puts the list grid into a horizontal splitter. It builds the context menu, where each item
 * acts through a toolbar button. The button clicks run the virtual record operations, and refresh
 * runs RefreshRecord with an empty filter. Descendants get helpers to grey stopped rows, to read a
 * key of the current row (warning when there is none), to run an edit-dialog command with its
 * failure shown, and to put a class tree in front of the grid.
 */
#include "windows/widgets/UnitBaseBaseInfoManagerForm.h"

#include "engine/core/SqlError.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The grey given to rows whose stopped flag is false.
const QColor kStoppedColor(128, 128, 128);
}

TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseListManager(moduleKey, parent)
{
    btnClass = insertToolButton(btnView, "btnClass", QStringLiteral("分类操作"), QStyle::SP_DirIcon);
    btnAdd = insertToolButton(btnView, "btnAdd", QStringLiteral("    新增    "), QStyle::SP_FileIcon);
    btnMod = insertToolButton(btnView, "btnMod", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    btnDel = insertToolButton(btnView, "btnDel", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    // Because actions need their button shown, N4 and N7, which go through btnView and btnPrint,
    // do nothing while those buttons stay hidden.
    btnView->hide();
    btnPrint->setEnabled(false);
    btnPrint->hide();
    // Menu items, short cuts and the double click also need their button shown.
    setActOnlyOnShownButtons(true);

    // Body: the grid, with room in front of it for a class tree.
    splitBody = new QSplitter(Qt::Horizontal, this);
    splitBody->setObjectName(QStringLiteral("splitBody"));
    // The base's list grid is moved into the splitter as its only pane for now.
    DBGrid = listGrid();
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    splitBody->addWidget(DBGrid);
    // Index 0 is the grid here. The addClassTree method later moves the grid to index 1 and sets
    // the factors again.
    splitBody->setStretchFactor(0, 1);
    mainLayout()->addWidget(splitBody, 1);

    N1 = addPopupItem("N1", QStringLiteral("新增记录"), QKeySequence(Qt::CTRL | Qt::Key_A), btnAdd);
    N2 = addPopupItem("N2", QStringLiteral("修改记录"), QKeySequence(Qt::CTRL | Qt::Key_M), btnMod);
    N3 = addPopupItem("N3", QStringLiteral("删除记当"), QKeySequence(Qt::CTRL | Qt::Key_D), btnDel);
    N4 = addPopupItem("N4", QStringLiteral("查看记录"), QKeySequence(), btnView);
    N5 = addPopupItem("N5", QStringLiteral("刷新记录"), QKeySequence(), btnRefresh);
    addPopupSeparator("N13");
    N6 = addPopupItem("N6", QStringLiteral("导出EXCEL文件"), QKeySequence(Qt::CTRL | Qt::Key_E), btnExcel);
    N7 = addPopupItem("N7", QStringLiteral("打印报表"), QKeySequence(), btnPrint);
    N7->setVisible(false);
    addPopupSeparator("N14");
    N12 = addPopupItem("N12", QStringLiteral("关闭当前窗口"), QKeySequence(), btnClose);
    // A double click goes through btnMod, so it is blocked whenever that button is disabled or
    // hidden.
    connect(DBGrid->view(), &QAbstractItemView::doubleClicked, this, [this] { actAs(btnMod); });

    // The true argument is also what N8Click passes to showColumnDialog.
    N8 = addColumnDialogItem("N8", true);

    connect(btnAdd, &QToolButton::clicked, this, [this] { AddRecord(); });
    connect(btnMod, &QToolButton::clicked, this, [this] { EditRecord(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { DelRecord(); });
    // An empty ListFilter reloads every row.
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord(ListFilter()); });
}

void TfrmBaseBaseInfoManager::N8Click()
{
    showColumnDialog(true);
}

void TfrmBaseBaseInfoManager::setStoppedStateField(const QString &field)
{
    setFalseFlagColor(field, kStoppedColor);
}

TfrmBaseBaseInfoManager::ClassTreePane
TfrmBaseBaseInfoManager::addClassTree(const QString &refreshCaption, const char *refreshName, const QString &hint)
{
    auto *tree = new QTreeWidget(splitBody);
    tree->setObjectName(QStringLiteral("tvClass"));
    tree->setHeaderHidden(true);
    if (!hint.isEmpty())
        tree->setToolTip(hint);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Inserting at 0 puts the tree in front of the grid, which moves to index 1.
    splitBody->insertWidget(0, tree);
    splitBody->setStretchFactor(0, 0);
    // The tree keeps its width, and the grid takes all the extra room.
    splitBody->setStretchFactor(1, 1);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ClassMenu"));
    QAction *refresh = menu->addAction(refreshCaption);
    // Nothing is connected to the refresh item here. The caller gets it in the returned pane.
    refresh->setObjectName(QLatin1String(refreshName));
    connect(tree, &QWidget::customContextMenuRequested, this,
            [tree, menu](const QPoint &pos) { menu->popup(tree->viewport()->mapToGlobal(pos)); });
    return {tree, menu, refresh};
}

QString TfrmBaseBaseInfoManager::currentKey(const QString &field, const QString &noRows)
{
    // A closed grid and an empty one are treated alike: a warning, then an empty key that callers
    // must check.
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0) {
        ShowWarning(noRows, QStringLiteral("系统警告"));
        return QString();
    }
    int row = DBGrid->currentRow();
    // With no current row, view row 0 is mapped through dataRow to its row in the data set.
    if (row < 0)
        row = DBGrid->model()->dataRow(0);
    return DBGrid->model()->dataSet().value(row, field).toString().trimmed();
}

void TfrmBaseBaseInfoManager::runDialog(const std::function<void()> &command)
{
    try {
        // Only std::exception is caught here. The text from errorText is appended to the fixed
        // caption.
        command();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), QStringLiteral("错误提示"));
    }
}

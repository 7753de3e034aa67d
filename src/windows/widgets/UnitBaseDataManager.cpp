/*
 * Builds the document-list base on top of the paged list window. It puts the add, modify, delete,
 * approve and un-approve buttons into the toolbar, lays the header grid inside two splitters and
 * fills the grid's context menu. Each button is wired to its overridable operation. Menu items,
 * short cuts and the double click reach the buttons through actAs, so they follow each button's
 * enabled state. isSettled asks the database whether a settlement names a document.
 */
#include "windows/widgets/UnitBaseDataManager.h"

#include "engine/core/BillListSearch.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/DataGrid.h"

#include <QAction>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmBaseDataManager::TfrmBaseDataManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseListManager(moduleKey, parent)
{
    // insertToolButton puts each new button in front of the one it is given. So btnAdd, btnMod and
    // btnDel come before btnView in that order, and btnSh and btnNoSh come before btnSet.
    btnAdd = insertToolButton(btnView, "btnAdd", QStringLiteral("    新建    "), QStyle::SP_FileIcon);
    btnMod = insertToolButton(btnView, "btnMod", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    btnDel = insertToolButton(btnView, "btnDel", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    btnSh = insertToolButton(btnSet, "btnSh", QStringLiteral("审核"), QStyle::SP_DialogApplyButton);
    btnNoSh = insertToolButton(btnSet, "btnNoSh", QStringLiteral("去审"), QStyle::SP_DialogCancelButton);

    // Body: the header grid, with room beside it for a search page and below it for the lines.
    splitBody = new QSplitter(Qt::Horizontal, this);
    splitBody->setObjectName(QStringLiteral("splitBody"));
    splitGrids = new QSplitter(Qt::Vertical, splitBody);
    splitGrids->setObjectName(QStringLiteral("splitGrids"));
    DBGridMain = listGrid();
    DBGridMain->setObjectName(QStringLiteral("DBGridMain"));
    splitGrids->addWidget(DBGridMain);
    splitBody->addWidget(splitGrids);
    // When the window widens, splitGrids takes the extra width.
    splitBody->setStretchFactor(0, 1);
    mainLayout()->addWidget(splitBody, 1);

    N1 = addPopupItem("N1", QStringLiteral("新增单据"), QKeySequence(Qt::CTRL | Qt::Key_A), btnAdd);
    N2 = addPopupItem("N2", QStringLiteral("修改单据"), QKeySequence(Qt::CTRL | Qt::Key_M), btnMod);
    N3 = addPopupItem("N3", QStringLiteral("删除单据"), QKeySequence(Qt::CTRL | Qt::Key_D), btnDel);
    N4 = addPopupItem("N4", QStringLiteral("查看单据"), QKeySequence(), btnView);
    N5 = addPopupItem("N5", QStringLiteral("刷新单据"), QKeySequence(), btnRefresh);
    addPopupSeparator("N6");
    N7 = addPopupItem("N7", QStringLiteral("导出EXCEL文件"), QKeySequence(), btnExcel);
    N8 = addPopupItem("N8", QStringLiteral("打印报表"), QKeySequence(), btnPrint);
    addPopupSeparator("N14");
    N15 = addPopupItem("N15", QStringLiteral("审核当前单据"), QKeySequence(Qt::CTRL | Qt::Key_S), btnSh);
    N16 = addPopupItem("N16", QStringLiteral("去审当前单据"), QKeySequence(Qt::CTRL | Qt::Key_O), btnNoSh);
    addPopupSeparator("N17");
    N18 = addPopupItem("N18", QStringLiteral("关闭当前窗口"), QKeySequence(), btnClose);
    // The double click goes through actAs as the menu items do, so it does nothing while btnView
    // is disabled.
    connect(DBGridMain->view(), &QAbstractItemView::doubleClicked, this, [this] { actAs(btnView); });

    N9 = addColumnDialogItem("N9", true);

    connect(btnAdd, &QToolButton::clicked, this, [this] { AddRecord(); });
    connect(btnMod, &QToolButton::clicked, this, [this] { EditRecord(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { DelRecord(); });
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord(); });
    connect(btnSh, &QToolButton::clicked, this, [this] { ConfirRecord(); });
    connect(btnNoSh, &QToolButton::clicked, this, [this] { CancelRecord(); });
}

bool TfrmBaseDataManager::isSettled(const QString &billCode)
{
    // Without a data module this answers false and does not touch the database. Any error that
    // IsBillSettled raises passes on to the caller.
    return dm() && IsBillSettled(*dm(), billCode);
}

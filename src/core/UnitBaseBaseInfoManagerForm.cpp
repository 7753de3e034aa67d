/*
 * Builds the common list window: a toolbar, a paging bar, and a splitter holding the DataGrid,
 * plus the grid's context menu and the "更多" menu. Toolbar buttons call the virtual record
 * operations. Context-menu items, their shortcuts and the grid's double click go through actAs, so
 * they follow each button's enabled and hidden state. The list's statement, condition and page
 * index live in m_query. LoadList sets a condition and loads page 0; LoadPage asks dm() for one
 * page and puts its rows into the grid; the page buttons move the index and relabel lbPage. Model
 * signals refresh the row-count label, and an accepted close saves the column layout through Tdm.
 */
#include "core/UnitBaseBaseInfoManagerForm.h"

#include "core/Common.h"
#include "core/DataGrid.h"
#include "core/IniFile.h"
#include "core/ModalSeam.h"
#include "core/Settings.h"
#include "core/UnitDm.h"
#include "core/Unit_SetColVisible.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Minimum width of each toolbar button, so buttons with short captions keep one width.
constexpr int kToolButtonWidth = 47;
// Grey used by setStoppedStateField for stopped rows.
const QColor kStoppedColor(128, 128, 128);

QString pageText(int pageIndex)
{
    // The stored index starts at 0 but is shown from 1: index 2 gives "第3页".
    return QStringLiteral("第%1页").arg(pageIndex + 1);
}

} // namespace

TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(const QString &moduleKey, QWidget *parent)
    : TfrmBaseManager(moduleKey, parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);

    // Toolbar.
    ttBar = new QWidget(this);
    ttBar->setObjectName(QStringLiteral("ttBar"));
    m_ttBarLayout = new QHBoxLayout(ttBar);
    m_ttBarLayout->setContentsMargins(2, 2, 2, 2);
    m_ttBarLayout->setSpacing(0);
    // Each button is appended to m_ttBarLayout, so the order of the calls below is the
    // left-to-right order; the stretch added afterwards keeps them at the left.
    auto tool = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        auto *b = new QToolButton(ttBar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(kToolButtonWidth);
        m_ttBarLayout->addWidget(b);
        return b;
    };
    btnClass = tool("btnClass", QStringLiteral("分类操作"), QStyle::SP_DirIcon);
    btnAdd = tool("btnAdd", QStringLiteral("    新增    "), QStyle::SP_FileIcon);
    btnMod = tool("btnMod", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    btnDel = tool("btnDel", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    btnView = tool("btnView", QStringLiteral("查看"), QStyle::SP_FileDialogContentsView);
    btnRefresh = tool("btnRefresh", QStringLiteral("刷新"), QStyle::SP_BrowserReload);
    btnExcel = tool("btnExcel", QStringLiteral("导出"), QStyle::SP_DialogSaveButton);
    btnPrint = tool("btnPrint", QStringLiteral("打印"), QStyle::SP_FileDialogListView);
    btnSet = tool("btnSet", QStringLiteral("更多"), QStyle::SP_FileDialogInfoView);
    btnClose = tool("btnClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    m_ttBarLayout->addStretch(1);
    // btnView and btnPrint start hidden, so actAs ignores N4 and N7 until a descendant shows those
    // buttons.
    btnView->hide();
    btnPrint->setEnabled(false);
    btnPrint->hide();
    m_mainLayout->addWidget(ttBar);

    // Paging bar.
    pnlPage = new QWidget(this);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    auto *pageLayout = new QHBoxLayout(pnlPage);
    pageLayout->setContentsMargins(4, 2, 4, 2);
    auto pageButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, pnlPage);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnUpPage = pageButton("btnUpPage", QStringLiteral("<<上一页"));
    btnNextPage = pageButton("btnNextPage", QStringLiteral("下一页>>"));
    btnModPage = pageButton("btnModPage", QStringLiteral("修改每页行数"));
    lbPage = new QLabel(pnlPage);
    lbPage->setObjectName(QStringLiteral("lbPage"));
    lbTotal = new QLabel(pnlPage);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbCount = new QLabel(pnlPage);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    for (QWidget *w : std::initializer_list<QWidget *>{btnUpPage, btnNextPage, btnModPage, lbPage, lbTotal, lbCount})
        pageLayout->addWidget(w);
    pageLayout->addStretch(1);
    m_mainLayout->addWidget(pnlPage);

    // Body: the grid, with room in front of it for a class tree.
    splitBody = new QSplitter(Qt::Horizontal, this);
    splitBody->setObjectName(QStringLiteral("splitBody"));
    DBGrid = new DataGrid(splitBody);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setEmptyText(QStringLiteral("暂无数据显示"));
    DBGrid->setSumListActive(true);
    // A FontSize of 0 or less keeps the grid's default font.
    if (globals().FontSize > 0) {
        QFont font = DBGrid->font();
        font.setPointSize(globals().FontSize);
        DBGrid->setFont(font);
    }
    splitBody->addWidget(DBGrid);
    // setStretchFactor writes into the grid's own size policy, so the grid keeps the stretch when
    // a descendant inserts a tree in front of it.
    splitBody->setStretchFactor(0, 1);
    m_mainLayout->addWidget(splitBody, 1);

    // The grid's context menu; its short cuts work while the grid has the focus.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto item = [this](const char *name, const QString &caption, const QKeySequence &shortcut, QAbstractButton *button) {
        QAction *a = PopupMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(shortcut);
        // Added to DBGrid with this context, each shortcut fires only while the focus is in the
        // grid or one of its children.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action clicks the button instead of calling the operation, so a button disabled or
        // hidden for rights also blocks its menu item and shortcut.
        connect(a, &QAction::triggered, this, [this, button] { actAs(button); });
        DBGrid->addAction(a);
        return a;
    };
    N1 = item("N1", QStringLiteral("新增记录"), QKeySequence(Qt::CTRL | Qt::Key_A), btnAdd);
    N2 = item("N2", QStringLiteral("修改记录"), QKeySequence(Qt::CTRL | Qt::Key_M), btnMod);
    N3 = item("N3", QStringLiteral("删除记当"), QKeySequence(Qt::CTRL | Qt::Key_D), btnDel);
    N4 = item("N4", QStringLiteral("查看记录"), QKeySequence(), btnView);
    N5 = item("N5", QStringLiteral("刷新记录"), QKeySequence(), btnRefresh);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N13"));
    N6 = item("N6", QStringLiteral("导出EXCEL文件"), QKeySequence(Qt::CTRL | Qt::Key_E), btnExcel);
    N7 = item("N7", QStringLiteral("打印报表"), QKeySequence(), btnPrint);
    N7->setVisible(false);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N14"));
    N12 = item("N12", QStringLiteral("关闭当前窗口"), QKeySequence(), btnClose);
    QTableView *view = DBGrid->view();
    // With CustomContextMenu the view reports viewport coordinates, which are mapped to global
    // coordinates before the popup opens.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { PopupMenu->popup(view->viewport()->mapToGlobal(pos)); });
    // A double click acts as the Modify button does, under the same enabled and visible test.
    connect(view, &QAbstractItemView::doubleClicked, this, [this] { actAs(btnMod); });

    MoreMenu = new QMenu(this);
    MoreMenu->setObjectName(QStringLiteral("MoreMenu"));
    N8 = MoreMenu->addAction(QStringLiteral("表格列设置"));
    N8->setObjectName(QStringLiteral("N8"));
    mmDefault = MoreMenu->addAction(QStringLiteral("恢复默认表格列宽度"));
    mmDefault->setObjectName(QStringLiteral("mmDefault"));
    btnSet->setMenu(MoreMenu);
    // InstantPopup opens MoreMenu on a press, so btnSet has no click action of its own.
    btnSet->setPopupMode(QToolButton::InstantPopup);

    connect(btnAdd, &QToolButton::clicked, this, [this] { AddRecord(); });
    connect(btnMod, &QToolButton::clicked, this, [this] { EditRecord(); });
    connect(btnDel, &QToolButton::clicked, this, [this] { DelRecord(); });
    connect(btnView, &QToolButton::clicked, this, [this] { ViewRecord(); });
    // The refresh passes an empty condition; the descendant's RefreshRecord decides what to add to
    // it.
    connect(btnRefresh, &QToolButton::clicked, this, [this] { RefreshRecord(SqlWhere()); });
    connect(btnExcel, &QToolButton::clicked, this, &TfrmBaseBaseInfoManager::btnExcelClick);
    connect(btnPrint, &QToolButton::clicked, this, [this] { PrintRecord(); });
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(btnUpPage, &QPushButton::clicked, this, &TfrmBaseBaseInfoManager::btnUpPageClick);
    connect(btnNextPage, &QPushButton::clicked, this, &TfrmBaseBaseInfoManager::btnNextPageClick);
    connect(btnModPage, &QPushButton::clicked, this, &TfrmBaseBaseInfoManager::btnModPageClick);
    connect(N8, &QAction::triggered, this, &TfrmBaseBaseInfoManager::N8Click);
    connect(mmDefault, &QAction::triggered, this, &TfrmBaseBaseInfoManager::mmDefaultClick);

    // "当前n条" follows every load, insertion and deletion of the grid's rows.
    DataSetModel *model = DBGrid->model();
    // The count label follows every model reset, row insertion and row removal.
    connect(model, &QAbstractItemModel::modelReset, this, &TfrmBaseBaseInfoManager::AfterOpen);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TfrmBaseBaseInfoManager::AfterOpen);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TfrmBaseBaseInfoManager::AfterOpen);

    lbPage->setText(pageText(0));
    lbTotal->setText(QStringLiteral("每页%1条").arg(globals().iPageSize));
    resize(900, 600);
}

void TfrmBaseBaseInfoManager::actAs(QAbstractButton *button)
{
    // isVisibleTo(this) tests hidden relative to this window, so a button counts as visible even
    // before the window itself is shown.
    if (button && button->isEnabled() && button->isVisibleTo(this))
        button->click();
}

void TfrmBaseBaseInfoManager::AfterOpen()
{
    // When the grid is not open, the label keeps its previous text.
    if (DBGrid->isOpen())
        lbCount->setText(QStringLiteral("当前%1条").arg(DBGrid->model()->rowCount()));
}

void TfrmBaseBaseInfoManager::initPage()
{
    m_query.setPageIndex(0);
    lbPage->setText(pageText(0));
}

bool TfrmBaseBaseInfoManager::LoadList(const SqlWhere &AWhere)
{
    // The page is reset before the condition is set, so every new condition starts at page 0.
    initPage();
    m_query.setWhere(AWhere);
    return LoadPage(0);
}

bool TfrmBaseBaseInfoManager::LoadPage(int pageIndex)
{
    // A null dm() counts as a failed load, and the short circuit skips PageQuery.
    const bool loaded = dm() && dm()->PageQuery(m_query, pageIndex);
    // The index is stored even when loading fails, so iPageIndex matches the page asked for and
    // the label the buttons set.
    m_query.setPageIndex(pageIndex);
    if (loaded)
        DBGrid->setDataSet(m_query.rows());
    else
        DBGrid->model()->close();
    return loaded;
}

void TfrmBaseBaseInfoManager::setStoppedStateField(const QString &field)
{
    // The hook finds the column by name on each call, so column order does not matter. A missing
    // column or a null value gives the default colour. A false value such as 0 gives grey; true
    // keeps the default.
    DBGrid->model()->setRowColorHook([field](const DataSet &rows, int row) {
        const int column = rows.columnIndex(field);
        if (column < 0)
            return QColor();
        const QVariant state = rows.value(row, column);
        return !state.isNull() && !state.toBool() ? kStoppedColor : QColor();
    });
}

void TfrmBaseBaseInfoManager::btnNextPageClick()
{
    // Moving forward needs rows on the current page, so an empty page ends forward paging. From
    // index 2 with rows, the label becomes "第4页" and index 3 is loaded.
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0)
        return;
    const int next = iPageIndex() + 1;
    lbPage->setText(pageText(next));
    LoadPage(next);
}

void TfrmBaseBaseInfoManager::btnUpPageClick()
{
    // Moving back stops at the first page, index 0.
    if (iPageIndex() <= 0)
        return;
    const int previous = iPageIndex() - 1;
    lbPage->setText(pageText(previous));
    LoadPage(previous);
}

void TfrmBaseBaseInfoManager::btnModPageClick()
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("InputBox"));
    input.setInputMode(QInputDialog::TextInput);
    input.setWindowTitle(QStringLiteral("修改页记录"));
    input.setLabelText(QStringLiteral("请输入每页显示的行数,视个人电脑网络环境而定\n建议取值500以下，大于此数值容易造成加载过慢或死机等"));
    input.setTextValue(QString::number(globals().iPageSize));
    // A cancelled dialog leaves the page size and the list as they were.
    if (ModalSeam::exec(input) != QDialog::Accepted)
        return;
    const QString answer = input.textValue().trimmed();
    if (answer.isEmpty())
        return;
    bool isNumber = false;
    // Text such as "abc" fails the number test and shows an error; "0" or "-5" fails the next test
    // and only shows a hint.
    const int pageSize = answer.toInt(&isNumber);
    if (!isNumber) {
        ShowError(QStringLiteral("设置错误：") + QStringLiteral("\"%1\"不是有效的整数值").arg(answer),
                  QStringLiteral("错误提示"));
        return;
    }
    if (pageSize <= 0) {
        ShowInfo(QStringLiteral("请输入一个大于1的整数"), QStringLiteral("友情提示"));
        return;
    }
    // The setting is written to the settings file first. Only after the write succeeds are the
    // global size and the label changed, so a failed write keeps the old size.
    try {
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("iPageSize"), pageSize);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("设置错误：") + QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return;
    }
    globals().iPageSize = pageSize;
    lbTotal->setText(QStringLiteral("每页") + answer + QStringLiteral("条"));
    // The list reloads from page 0 under the new size, keeping the condition stored in m_query.
    initPage();
    LoadPage(0);
}

void TfrmBaseBaseInfoManager::btnExcelClick()
{
    // The export is named after the trimmed window title.
    ToExcel(DBGrid, windowTitle().trimmed());
}

void TfrmBaseBaseInfoManager::N8Click()
{
    TfrmSetCol dialog(this);
    // formName() is passed with the grid, so the column settings belong to this window's saved
    // layout.
    dialog.ShowMe(DBGrid, QString(), formName(), true);
}

void TfrmBaseBaseInfoManager::mmDefaultClick()
{
    if (!DBGrid->isOpen())
        return;
    // Only visible columns return to 120; hidden ones keep their width. The layout is then saved.
    for (int column = 0; column < DBGrid->columnCount(); ++column)
        if (DBGrid->isColumnVisible(column))
            DBGrid->setColumnWidth(column, kDefaultColumnWidth);
    Tdm::SaveDBGridCol(formName(), DBGrid);
}

void TfrmBaseBaseInfoManager::closeEvent(QCloseEvent *event)
{
    // The base handler may reject the close; only an accepted close saves the layout.
    TfrmBaseManager::closeEvent(event);
    if (event->isAccepted())
        Tdm::SaveDBGridCol(formName(), DBGrid); // never throws; a failure keeps the old layout
}

/*
 * Lists the operators in a grid and shows the selected operator's rights as a tree of checkable
 * nodes, with buttons to add, edit and delete operators and to save the marks. openUsers fetches
 * the operators through OperatorStore and sets the current row, then loadRights fills the tree for
 * that row's code and records it in m_treeUserCode. The grid's currentRowChanged signal reloads
 * the tree whenever the row changes. Save, select-all and clear act on m_treeUserCode, not on the
 * grid's current row. Changing rights needs the administrator to be logged in and is refused for
 * the administrator's own account.
 */
#include "windows/shell/Unit_UserManager.h"

#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "windows/shell/Unit_EditUser.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/Unit_Process.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kInfoTitle = QStringLiteral("友情提示");
const QString kQuestionTitle = QStringLiteral("系统询问");

// Node data roles of the rights tree.
enum NodeRole { MainKeyRole = Qt::UserRole, UpKeyRole, IfFormRole, IsPopRole };

// A function-local static, so the QPointer is built on first use and turns null by itself once the
// registered window is destroyed.
QPointer<TfrmUserManager> &theWindow()
{
    static QPointer<TfrmUserManager> window;
    return window;
}

// Every rights and delete guard below goes through this check on the logged-in operator's code.
bool isAdministratorLoggedIn()
{
    return OperatorStore::isAdministrator(globals().sUserCode);
}

// Both sides are trimmed, so a logged-in code "07" matches a grid value "07  ".
bool isOwnRow(const QString &code)
{
    return globals().sUserCode.trimmed() == code.trimmed();
}

} // namespace

// Returns nullptr when no window has been built yet or the last one was destroyed.
TfrmUserManager *TfrmUserManager::instance()
{
    return theWindow();
}

TfrmUserManager::TfrmUserManager(QWidget *parent) : QWidget(parent)
{
    // A second window built later replaces this registration, so instance() returns the newest
    // one.
    theWindow() = this;
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("操作员权限管理"));

    tbTop = new QWidget(this);
    tbTop->setObjectName(QStringLiteral("tbTop"));
    auto *bar = new QHBoxLayout(tbTop);
    bar->setContentsMargins(2, 2, 2, 2);
    // Buttons are not auto-default, so Enter in the window does not press one of them.
    const auto makeButton = [&](QPushButton *&button, const char *name, const QString &caption) {
        button = new QPushButton(caption, tbTop);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        bar->addWidget(button);
    };
    makeButton(btnAdd, "btnAdd", QStringLiteral("      新建      "));
    makeButton(btnMod, "btnMod", QStringLiteral("修改"));
    makeButton(btnDel, "btnDel", QStringLiteral("删除"));
    makeButton(btnRefresh, "btnRefresh", QStringLiteral("刷新"));
    makeButton(btnSave, "btnSave", QStringLiteral("保存权限"));
    makeButton(btnSelectAll, "btnSelectAll", QStringLiteral("全选"));
    makeButton(btnClean, "btnClean", QStringLiteral("全清"));
    makeButton(btnClose, "btnClose", QStringLiteral("退出"));
    bar->addStretch(1);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlLeft"));
    RadioButton1 = new QRadioButton(QStringLiteral("全部展开"), left);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("全部收缩"), left);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    tvQX = new QTreeWidget(left);
    tvQX->setObjectName(QStringLiteral("tvQX"));
    tvQX->setHeaderHidden(true);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    radios->addStretch(1);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(radios);
    leftLayout->addWidget(tvQX);

    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({{QStringLiteral("USERCODE"), QStringLiteral("操作员编码"), 100},
                        {QStringLiteral("USERNAME"), QStringLiteral("操作员名称"), 100},
                        {QStringLiteral("USESTATE"), QStringLiteral("状态"), 100},
                        {QStringLiteral("USERNOTE"), QStringLiteral("描述说明"), 300}});
    // currentCode and currentName read only the current row, and single selection keeps the
    // highlighted row and that row in step.
    DBGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(DBGrid);
    splitter->setStretchFactor(1, 1);
    // kLeftPaneWidth is only the tree pane's starting width, and stretch factor 1 gives any extra
    // width to the grid.
    splitter->setSizes({kLeftPaneWidth, 600});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tbTop);
    layout->addWidget(splitter, 1);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmUserManager::btnAddClick);
    connect(btnMod, &QPushButton::clicked, this, &TfrmUserManager::btnModClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmUserManager::btnDelClick);
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmUserManager::btnRefreshClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmUserManager::btnSaveClick);
    connect(btnSelectAll, &QPushButton::clicked, this, &TfrmUserManager::btnSelectAllClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmUserManager::btnCleanClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmUserManager::btnCloseClick);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmUserManager::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmUserManager::RadioButton2Click);
    // The tree follows the current operator however the row changes (click, keys, refresh).
    connect(DBGrid->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmUserManager::currentUserChanged);
}

TfrmUserManager::~TfrmUserManager() = default;

// The data loads on the first show only, so hiding and showing the window again keeps the grid and
// tree as they were.
void TfrmUserManager::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TfrmUserManager::closeEvent(QCloseEvent *event)
{
    // Closes the grid's model before accepting, and the close is never refused.
    DBGrid->model()->close();
    event->accept();
}

void TfrmUserManager::FormShow()
{
    openUsers();
}

// A null node yields a default-constructed record, and the other fields come from the roles that
// loadRights stored.
UserRights::TNoteRecord TfrmUserManager::nodeRecord(const QTreeWidgetItem *node)
{
    UserRights::TNoteRecord r;
    if (!node)
        return r;
    r.MainKey = node->data(0, MainKeyRole).toInt();
    r.UpKey = node->data(0, UpKeyRole).toInt();
    r.ModuleChName = node->text(0);
    r.IfForm = node->data(0, IfFormRole).toInt();
    r.IsPop = node->data(0, IsPopRole).toInt();
    return r;
}

// If the fetch throws, only an error box appears and the grid and tree keep their old contents.
void TfrmUserManager::openUsers(const QString &keepCode)
{
    DataSet rows;
    try {
        rows = OperatorStore(*dm()).operators();
    } catch (const std::exception &e) {
        ShowError(QString::fromStdString(e.what()), kErrorTitle);
        return;
    }
    // keep stays 0 when no row matches, so an empty keepCode selects the first row. For codes A,
    // B, C and keepCode "B ", keep becomes 1. If codes repeat, the last match wins.
    int keep = 0;
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.value(i, QStringLiteral("USERCODE")).toString().trimmed() == keepCode.trimmed())
            keep = i;
    {
        // With signals blocked, resetting the data and moving the current row do not fire
        // currentRowChanged. The tree is then loaded once, below, rather than once for each step.
        const QSignalBlocker block(DBGrid->view()->selectionModel());
        DBGrid->setDataSet(rows);
        // The dataset row is mapped to a view row first. A negative result leaves the current
        // index unset, and currentCode then yields an empty code.
        const int viewRow = DBGrid->model()->viewRow(keep);
        if (viewRow >= 0)
            DBGrid->view()->setCurrentIndex(DBGrid->model()->index(viewRow, 0));
    }
    // Repaints the view, because the selection model's signals were blocked while the current
    // index moved.
    DBGrid->view()->viewport()->update();
    // An empty code, meaning no current row, clears the tree and m_treeUserCode.
    loadRights(currentCode());
}

void TfrmUserManager::currentUserChanged()
{
    loadRights(currentCode());
}

QString TfrmUserManager::currentCode() const
{
    const int row = DBGrid->currentRow();
    if (row < 0)
        return QString();
    return DBGrid->model()->dataSet().value(row, QStringLiteral("USERCODE")).toString().trimmed();
}

QString TfrmUserManager::currentName() const
{
    const int row = DBGrid->currentRow();
    if (row < 0)
        return QString();
    return DBGrid->model()->dataSet().value(row, QStringLiteral("USERNAME")).toString().trimmed();
}

// Looks up the tree's operator rather than the current row, so the save question names the
// operator whose rights are written. It is empty if that code has left the grid.
QString TfrmUserManager::treeUserName() const
{
    const DataSet &rows = DBGrid->model()->dataSet();
    for (int i = 0; i < rows.rowCount(); ++i)
        if (rows.value(i, QStringLiteral("USERCODE")).toString().trimmed() == m_treeUserCode)
            return rows.value(i, QStringLiteral("USERNAME")).toString().trimmed();
    return QString();
}

void TfrmUserManager::loadRights(const QString &userCode)
{
    const QString code = userCode.trimmed();
    if (code.isEmpty()) {
        // No operator: the tree shows nobody's rights, so nothing can be saved for a stale one.
        tvQX->clear();
        m_treeUserCode.clear();
        return;
    }
    QList<UserRights::TNoteRecord> records;
    {
        // EndWait runs on both paths, and on the failure path it runs before the error box is
        // shown.
        TfrmProcess wait;
        wait.beginWait(QStringLiteral("下载数据"));
        try {
            records = OperatorStore(*dm()).rights(code);
        } catch (const std::exception &e) {
            wait.EndWait();
            // After a failed fetch the tree and its owner are both cleared, so Save finds an empty
            // code and refuses.
            tvQX->clear();
            m_treeUserCode.clear();
            ShowError(QString::fromStdString(e.what()), kErrorTitle);
            return;
        }
        wait.EndWait();
    }
    // Painting is off while the tree is rebuilt and comes back on after the last node.
    tvQX->setUpdatesEnabled(false);
    tvQX->clear();
    // MainKey maps to its node. A parent must come before its children in records: for (MainKey 5,
    // UpKey 0) followed by (7, 5), node 7 nests under 5, but in reverse order 7 is skipped. With a
    // duplicate MainKey, later children attach to the later node.
    QHash<int, QTreeWidgetItem *> nodes;
    for (const UserRights::TNoteRecord &r : records) {
        QTreeWidgetItem *node = nullptr;
        if (r.UpKey == 0) {
            node = new QTreeWidgetItem(tvQX);
        } else {
            QTreeWidgetItem *parent = nodes.value(r.UpKey);
            if (!parent)
                continue; // an entry whose parent has no node is not shown
            node = new QTreeWidgetItem(parent);
        }
        // Marks do not cascade between a node and its children.
        node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        node->setText(0, r.ModuleChName);
        node->setData(0, MainKeyRole, r.MainKey);
        node->setData(0, UpKeyRole, r.UpKey);
        node->setData(0, IfFormRole, r.IfForm);
        node->setData(0, IsPopRole, r.IsPop);
        // Only IsPop equal to 1 starts checked, and any other value starts unchecked.
        node->setCheckState(0, r.IsPop == 1 ? Qt::Checked : Qt::Unchecked);
        nodes.insert(r.MainKey, node);
    }
    tvQX->setUpdatesEnabled(true);
    // The owner is recorded only after the tree is fully built.
    m_treeUserCode = code;
}

void TfrmUserManager::RadioButton1Click()
{
    tvQX->expandAll();
}

void TfrmUserManager::RadioButton2Click()
{
    tvQX->collapseAll();
}

// The dialog is destroyed at the end of its block before the reload, and the operator that was
// current before the add is selected again.
void TfrmUserManager::btnAddClick()
{
    const QString keep = currentCode();
    {
        TfrmEditUser dialog(this);
        dialog.AddUser();
    }
    openUsers(keep);
}

void TfrmUserManager::btnModClick()
{
    const QString code = currentCode();
    if (!DBGrid->isOpen() || code.isEmpty()) {
        ShowWarning(QStringLiteral("请选中表格中的操作员。"), kWarningTitle);
        return;
    }
    // Non-administrators may edit only their own row.
    if (!isAdministratorLoggedIn() && !isOwnRow(code)) {
        ShowWarning(QStringLiteral("您不是系统管理员，不能修改其它操作员信息。"), kWarningTitle);
        return;
    }
    {
        TfrmEditUser dialog(this);
        dialog.EditUser(code);
    }
    openUsers(code);
}

// The guards run in order: a row is selected, the administrator is logged in, the target is not
// the administrator, then the operator confirms.
void TfrmUserManager::btnDelClick()
{
    const QString code = currentCode();
    if (!DBGrid->isOpen() || code.isEmpty()) {
        ShowWarning(QStringLiteral("请选择一个操作员。"), kWarningTitle);
        return;
    }
    if (!isAdministratorLoggedIn()) {
        ShowWarning(QStringLiteral("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"), kWarningTitle);
        return;
    }
    if (OperatorStore::isAdministrator(code)) {
        ShowWarning(QStringLiteral("系统内置的管理员帐号不能删除。"), kWarningTitle);
        return;
    }
    if (!ShowQuestion(QStringLiteral("确定要从系统中删除操作员：") + currentName() + QStringLiteral(" 吗？"),
                      kQuestionTitle))
        return;
    try {
        // The logged-in operator's code is passed alongside the target's code.
        OperatorStore(*dm()).remove(globals().sUserCode, code);
    } catch (const std::exception &) {
        ShowError(QStringLiteral("删除失败，请重试。"), kErrorTitle);
        return;
    }
    ShowPrompt(QStringLiteral("已成功删除该操作员。"), kInfoTitle);
    // There is no code to keep after a delete, so the reload selects the first row.
    openUsers();
}

void TfrmUserManager::btnRefreshClick()
{
    openUsers(currentCode());
}

void TfrmUserManager::btnSaveClick()
{
    // Uses the tree's owner rather than the grid's current row, so the marks are saved for the
    // operator they were loaded for.
    const QString code = m_treeUserCode;
    if (code.isEmpty()) {
        ShowWarning(QStringLiteral("请选中表格中的操作员。"), kWarningTitle);
        return;
    }
    if (OperatorStore::isAdministrator(code)) {
        ShowWarning(QStringLiteral("当前选中的为系统管理员，不能更改权限。"), kWarningTitle);
        return;
    }
    if (!isAdministratorLoggedIn()) {
        // Only the administrator grants rights; nobody widens his own.
        ShowWarning(isOwnRow(code) ? QStringLiteral("您不是系统管理员，不能更改自己的权限，请联系管理员来操作。")
                                   : QStringLiteral("您不是系统管理员，不能修改其它操作员信息，请联系管理员来操作。"),
                    kWarningTitle);
        return;
    }
    if (!ShowQuestion(QStringLiteral("确定要更改操作员：") + treeUserName() + QStringLiteral(" 的权限吗？"),
                      kQuestionTitle))
        return;
    QList<QPair<int, bool>> marks;
    // The iterator visits every node, collapsed ones included, and sends (MainKey, checked) for
    // each. Entries skipped in loadRights for a missing parent are not sent.
    for (QTreeWidgetItemIterator it(tvQX); *it; ++it)
        marks.append({(*it)->data(0, MainKeyRole).toInt(), (*it)->checkState(0) == Qt::Checked});
    try {
        OperatorStore(*dm()).saveRights(globals().sUserCode, code, marks);
    } catch (const std::exception &) {
        ShowError(QStringLiteral("保存操作员权限失败，请重试。"), kErrorTitle);
        return;
    }
    ShowPrompt(QStringLiteral("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"), kInfoTitle);
}

void TfrmUserManager::btnSelectAllClick()
{
    // Unlike Save, this checks the logged-in operator before the target. It only changes the tree;
    // nothing is stored until Save.
    const QString code = m_treeUserCode;
    if (!isAdministratorLoggedIn()) {
        ShowWarning(isOwnRow(code) ? QStringLiteral("您不是系统管理员，不能更改自己的权限，请联系管理员来操作。")
                                   : QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。"),
                    kWarningTitle);
        return;
    }
    if (OperatorStore::isAdministrator(code)) {
        ShowWarning(QStringLiteral("当前选中的为系统管理员，具有最高权限，不需再执行此操作。"), kWarningTitle);
        return;
    }
    setAllMarks(true);
}

void TfrmUserManager::btnCleanClick()
{
    const QString code = m_treeUserCode;
    if (!isAdministratorLoggedIn()) {
        ShowWarning(isOwnRow(code) ? QStringLiteral("您不是系统管理员，不能更改自己的权限，请联系管理员来操作。")
                                   : QStringLiteral("您不是管理员，不能更改其它操作员信息，请联系管理员来操作。"),
                    kWarningTitle);
        return;
    }
    if (OperatorStore::isAdministrator(code)) {
        ShowWarning(QStringLiteral("系统管理员为内置账号，不能修改权限。"), kWarningTitle);
        return;
    }
    setAllMarks(false);
}

// Nodes lack auto-tristate, so each node is set on its own and a parent's mark never changes its
// children.
void TfrmUserManager::setAllMarks(bool checked)
{
    for (QTreeWidgetItemIterator it(tvQX); *it; ++it)
        (*it)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmUserManager::btnCloseClick()
{
    // Goes through closeEvent, which closes the grid's model.
    close();
}

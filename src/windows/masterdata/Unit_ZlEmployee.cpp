/*
 * Shows employees as a grid filtered by a department tree, and handles add, edit, view, delete and
 * pinyin-code regeneration through TfrmEditEmployee and EmployeeStore. The constructor mirrors the
 * partner list: import replaces print, and the window builds the tree pane and columns, follows
 * both tables, and registers itself in the global frmZlEmployee. Unlike the partner list, N16Click
 * rebuilds the tree with its signals blocked and then loads the list once through tvClassChange.
 * FormShow therefore restores columns and captions before that load. Deletion asks once and
 * removes without an in-use check.
 */
#include "windows/masterdata/Unit_ZlEmployee.h"

#include "windows/masterdata/Unit_ExcelToEmp2.h"

#include "engine/core/Common.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/EmployeeStore.h"
#include "windows/masterdata/Unit_EditEmployee.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

// The global is cleared on an accepted close and in the destructor, so a closed list yields
// nullptr.
DataGrid *openEmployeeListGrid()
{
    return frmZlEmployee ? frmZlEmployee->DBGrid : nullptr;
}

TfrmZlEmployee::TfrmZlEmployee(QWidget *parent) : TfrmBaseBaseInfoLeftManager(QStringLiteral("mmEmp"), parent)
{
    setObjectName(QStringLiteral("frmZlEmployee"));
    setWindowTitle(QStringLiteral("员工资料管理"));
    frmZlEmployee = this;

    // After an import N16Click rebuilds the tree and loads the list once, and the list is then
    // reloaded again with no filter.
    offerImportInPlaceOfPrint<TfrmExcelToEmp2>(btnPrint, this, [this] {
        N16Click();
        RefreshRecord(ListFilter());
    });

    N9 = MoreMenu->addAction(QStringLiteral("生成拼音简码"));
    N9->setObjectName(QStringLiteral("N9"));

    // The department tree in front of the grid.
    const ClassTreePane pane = addClassTree(QStringLiteral("刷新类别"), "N16");
    tvClass = pane.tree;
    ClassMenu = pane.menu;
    N16 = pane.refresh;

    DBGrid->setColumns({
        {QStringLiteral("EMPCODE"), QStringLiteral("工号")},
        {QStringLiteral("EMPNAME"), QStringLiteral("姓名")},
        {QStringLiteral("EMPSEX"), QStringLiteral("性别")},
        {QStringLiteral("EMPPHONE"), QStringLiteral("联系电话")},
        {QStringLiteral("EMPADDR"), QStringLiteral("联系地址")},
        {QStringLiteral("EMPINDATE"), QStringLiteral("入职日期")},
        {QStringLiteral("EMPNOTE"), QStringLiteral("备注说明")},
        {QStringLiteral("EMPSTATE"), QStringLiteral("在职状态")},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员")},
        {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
    });
    DBGrid->model()->setTableName(QStringLiteral("ZLEMPLOYEE"));
    DBGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    setStoppedStateField(QStringLiteral("EMPSTATE"));
    // The code is the key: pages follow it and never repeat or skip a row.
    setListSource(EmployeeStore::listSource());
    // A loaded page starts on its first row, as the commands on "the current row" expect.
    connect(DBGrid->model(), &QAbstractItemModel::modelReset, this, [this] { toFirstRow(); });
    // Employees and departments saved anywhere (the edit dialog, a picker's, the class picker)
    // show at once.
    followTable(QStringLiteral("ZLEMPLOYEE"), QStringLiteral("EMPCODE"));
    // kClassTable is the same department table that N16Click and btnClassClick load.
    FollowClassTable(QLatin1String(kClassTable), *tvClass);

    connect(btnClass, &QToolButton::clicked, this, &TfrmZlEmployee::btnClassClick);
    connect(tvClass, &QTreeWidget::currentItemChanged, this, &TfrmZlEmployee::tvClassChange);
    connect(N16, &QAction::triggered, this, &TfrmZlEmployee::N16Click);
    connect(N9, &QAction::triggered, this, &TfrmZlEmployee::N9Click);
}

TfrmZlEmployee::~TfrmZlEmployee()
{
    if (frmZlEmployee == this)
        frmZlEmployee = nullptr;
}

void TfrmZlEmployee::FormShow()
{
    // Column layout and captions come first here, because the list is loaded last by N16Click.
    DmGrid::GetDBGridCol(formName(), DBGrid);
    if (dm())
        DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLEMPLOYEE")));
    N16Click(); // selects the root, which loads every employee
}

void TfrmZlEmployee::closeEvent(QCloseEvent *event)
{
    TfrmBaseBaseInfoLeftManager::closeEvent(event);
    if (event->isAccepted() && frmZlEmployee == this)
        frmZlEmployee = nullptr;
}

// Rebuilds the department tree, then loads the list for whichever node ends up current.
void TfrmZlEmployee::N16Click()
{
    {
        // One reload after the tree is rebuilt, not one per node the rebuild passes through.
        const QSignalBlocker quiet(tvClass);
        // The QSignalBlocker restores the tree's signals when this inner scope ends.
        LoadClassTree(QLatin1String(kClassTable), *tvClass);
    }
    // One explicit call stands in for all the currentItemChanged signals that were blocked.
    tvClassChange();
}

void TfrmZlEmployee::tvClassChange()
{
    // Also called directly by N16Click after a rebuild. The current item is passed to
    // ClassCondition as it is.
    const QTreeWidgetItem *node = tvClass->currentItem();
    RefreshRecord(ClassCondition(node));
}

void TfrmZlEmployee::RefreshRecord(const ListFilter &AFilter)
{
    LoadList(AFilter);
}

void TfrmZlEmployee::FillComboBoxField()
{
    // Without a data module no search fields are added at all, not even the fixed-caption ones.
    if (!dm())
        return;
    const std::pair<const char *, const char *> fields[] = {
        {"EmpCode", "工号"}, {"EmpName", "姓名"}, {"EmpSex", "性别"}, {"EmpPhone", "电话"}, {"EmpAddr", "地址"},
    };
    const auto caption = [](const char *column, const char *defaultCaption) {
        const CaptionFilter filter =
            Tdm::FieldInfoFilter(QStringLiteral("ZLEMPLOYEE")).withField(QString::fromLatin1(column));
        return dm()->GetFieldInfoOnlyOne(QString::fromUtf8(defaultCaption), filter);
    };
    for (const auto &[column, defaultCaption] : fields)
        addSearchField(QLatin1String(column), caption(column, defaultCaption));
    // The state and pinyin-code fields always use fixed captions. The note field is added last
    // with a dictionary caption.
    addSearchField(QStringLiteral("EmpState"), QStringLiteral("职员状态"));
    addSearchField(QStringLiteral("IMCode"), QStringLiteral("拼音简码"));
    addSearchField(QStringLiteral("EmpNote"), caption("EmpNote", "备注"));
}

bool TfrmZlEmployee::hasRows() const
{
    // Only checks that rows exist. currentCode then falls back to the first row when none is
    // current.
    return DBGrid->isOpen() && DBGrid->model()->rowCount() > 0;
}

QString TfrmZlEmployee::currentCode() const
{
    // A currentRow of -1 (no current row) becomes 0, so the first row's code is used.
    const int row = qMax(0, DBGrid->currentRow());
    return DBGrid->model()->dataSet().value(row, QStringLiteral("EMPCODE")).toString().trimmed();
}

void TfrmZlEmployee::AddRecord()
{
    try {
        TfrmEditEmployee dialog(this);
        // The dialog is given the list grid before each mode is started, here and in EditRecord
        // and ViewRecord.
        dialog.takeLabelsFrom(DBGrid);
        dialog.AddRecord();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlEmployee::EditRecord()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("当前没有员工记录。"), kWarningTitle);
        return;
    }
    try {
        TfrmEditEmployee dialog(this);
        dialog.takeLabelsFrom(DBGrid);
        dialog.EditRecord(currentCode());
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlEmployee::ViewRecord()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("当前没有职员记录。"), kWarningTitle);
        return;
    }
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    try {
        TfrmEditEmployee dialog(this);
        dialog.takeLabelsFrom(DBGrid);
        dialog.ShowRecord(code);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlEmployee::DelRecord()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("当前没有员工记录。"), kWarningTitle);
        return;
    }
    // Confirmation is the only gate besides hasRows: no in-use check comes before the removal.
    if (!ShowQuestion(QStringLiteral("是否真的要删除该员工资料。"), QStringLiteral("系统询问")))
        return;
    try {
        // Documents keep the handler's name, so nothing else refers to the employee. The row
        // leaves the page as the deletion is announced.
        EmployeeStore(*dm()).remove(currentCode());
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + errorText(e), kErrorTitle);
    }
}

void TfrmZlEmployee::PrintRecord() {}

void TfrmZlEmployee::btnClassClick()
{
    // Once the class picker's ShowMe returns, N16Click rebuilds the tree and reloads the list.
    TfrmClassSelect window(this);
    window.ShowMe(QLatin1String(kClassTable));
    N16Click();
}

void TfrmZlEmployee::N9Click()
{
    if (!hasRows()) {
        ShowWarning(QStringLiteral("当前没有职员记录。"), kWarningTitle);
        return;
    }
    // A reference into the model, read without processing events, so nothing can reload it during
    // the loop.
    const DataSet &rows = DBGrid->model()->dataSet();
    QStringList codes, names;
    for (int i = 0; i < rows.rowCount(); ++i) {
        codes << rows.value(i, QStringLiteral("EMPCODE")).toString();
        names << rows.value(i, QStringLiteral("EMPNAME")).toString();
    }
    try {
        // The codes and names are parallel lists: the name at each index belongs to the code at
        // the same index.
        EmployeeStore(*dm()).setIMCodes(codes, names);
        ShowInfo(QStringLiteral("生成拼音简码成功。刷新数据后可看到效果"), kInfoTitle);
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("错误:") + errorText(e), kInfoTitle);
    }
    // Runs after both success and failure. The grid is not reloaded, as the message says.
    toFirstRow();
}

/*
 * Shows one lookup list in a grid where the operator adds, renames, deletes and picks entries.
 * ShowME stores the list number, takes the window title from LookupListStore::caption when it is
 * not empty, loads the rows through reload, and runs the window modally only when that load
 * succeeded. Add and modify open TfrmEditType with FAfterSave set to reload the grid with the
 * saved ID selected, so each save refreshes the list while the editor is still open. Picking
 * stores the trimmed name in FClassName and accepts, and done closes the grid's model before the
 * base dialog ends.
 */
#include "windows/masterdata/Unit_Group.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/LookupListStore.h"
#include "windows/masterdata/Unit_EditType.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/ModalSeam.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

TfrmGroup::TfrmGroup(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmGroup"));
    auto *layout = new QVBoxLayout(this);
    DBGrid = new DataGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumns({{QStringLiteral("TYPENAME"), QStringLiteral("名称"), 300}});
    layout->addWidget(DBGrid, 1);

    auto *buttons = new QHBoxLayout;
    // With autoDefault off, a focused button does not become the dialog's default button, so Enter
    // does not press it.
    auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("新增(&A)"));
    btnMod = button("btnMod", QStringLiteral("修改(&M)"));
    btnDel = button("btnDel", QStringLiteral("删除(&D)"));
    buttons->addStretch(1);
    BitBtn1 = button("BitBtn1", QStringLiteral("选择(&S)"));
    btnClose = button("btnClose", QStringLiteral("关闭(&C)"));
    layout->addLayout(buttons);
    resize(420, 420);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmGroup::btnAddClick);
    connect(btnMod, &QPushButton::clicked, this, &TfrmGroup::btnModClick);
    connect(btnDel, &QPushButton::clicked, this, &TfrmGroup::btnDelClick);
    connect(btnClose, &QPushButton::clicked, this, &TfrmGroup::btnCloseClick);
    // The select button and a double click on the grid share one handler.
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmGroup::DBGridDblClick);
    connect(DBGrid->view(), &QAbstractItemView::doubleClicked, this, &TfrmGroup::DBGridDblClick);
}

void TfrmGroup::ShowME(int TableType)
{
    FTableType = TableType;
    const QString caption = LookupListStore::caption(TableType);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    // A false result means the error has already been shown; the window is then never shown.
    if (!reload())
        return;
    ModalSeam::exec(*this);
}

bool TfrmGroup::reload(int selectId)
{
    DataSet rows;
    try {
        rows = LookupListStore(*dm()).entries(FTableType);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return false;
    }
    DBGrid->setDataSet(std::move(rows));
    const DataSet &shown = DBGrid->model()->dataSet();
    // The first row is the default selection; the loop runs only for a positive selectId. For
    // example, with selectId 7 and the entry with ID 7 at dataset row 3, row becomes 3 and is
    // mapped to the view's row through viewRow. An ID that is not found leaves the first row; an
    // empty list selects nothing.
    int row = shown.isEmpty() ? -1 : 0;
    for (int i = 0; i < shown.rowCount() && selectId > 0; ++i)
        if (shown.value(i, QStringLiteral("ID")).toInt() == selectId)
            row = i;
    if (row >= 0)
        DBGrid->view()->selectRow(DBGrid->model()->viewRow(row));
    return true;
}

int TfrmGroup::currentRow() const
{
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0)
        return -1;
    // Without a current cell the first row shown is the current one.
    const int row = DBGrid->currentRow();
    // dataRow(0) turns view row 0 into its dataset row, so callers always get a dataset row.
    return row >= 0 ? row : DBGrid->model()->dataRow(0);
}

int TfrmGroup::currentId() const
{
    const int row = currentRow();
    return row < 0 ? 0 : DBGrid->model()->dataSet().value(row, QStringLiteral("ID")).toInt();
}

QString TfrmGroup::currentName() const
{
    const int row = currentRow();
    return row < 0 ? QString() : DBGrid->model()->dataSet().value(row, QStringLiteral("TYPENAME")).toString();
}

void TfrmGroup::DBGridDblClick()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    // An empty name returns above and leaves the window open; a chosen name is trimmed before it
    // is stored.
    FClassName = name.trimmed();
    accept();
}

void TfrmGroup::btnAddClick()
{
    try {
        TfrmEditType dialog(this);
        dialog.FType = FTableType;
        // The lambda captures this; the dialog is local, so the callback cannot run after this
        // method returns.
        dialog.FAfterSave = [this](int id) { reload(id); };
        dialog.AddRecord();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmGroup::btnModClick()
{
    // currentId() is 0 when there is no row, so rename is refused for an empty grid or an entry
    // without a positive ID.
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0 || currentId() <= 0) {
        ShowWarning(QStringLiteral("当前没有数据。"), QStringLiteral("系统警告"));
        return;
    }
    try {
        TfrmEditType dialog(this);
        dialog.FType = FTableType;
        dialog.FId = currentId();
        dialog.FCurrentName = currentName();
        dialog.FAfterSave = [this](int id) { reload(id); };
        dialog.EditRecord(QString());
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmGroup::btnDelClick()
{
    if (!ShowQuestion(QStringLiteral("确定要删除选中的项目吗？"), QStringLiteral("系统询问")))
        return;
    try {
        const int id = currentId();
        // Throwing here sends the no-data message through the same error box as a store failure.
        if (id <= 0)
            throw SqlError(QStringLiteral("当前没有数据。"));
        LookupListStore(*dm()).remove(id);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
    // The list reloads even after a refusal or an error, so the grid matches what is stored.
    reload();
}

void TfrmGroup::btnCloseClick()
{
    reject();
}

void TfrmGroup::done(int result)
{
    // The list is closed with the window; the chosen text stays for the caller.
    DBGrid->model()->close();
    TfrmBase::done(result);
}

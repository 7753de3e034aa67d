/*
 * Shows the warehouse list window and routes its add, edit, view and delete commands to the
 * warehouse edit dialog and to WarehouseStore. The constructor sets the columns, list source, live
 * table follow and stopped-state column, then records the window in a function-local QPointer that
 * openWarehouseListGrid reads. Each record command first takes the current row's name and stops
 * when it is empty. Deletion refuses a warehouse in use, asks first, removes through the store,
 * and only then tells DefaultWarehouse about the deleted name.
 */
#include "windows/masterdata/Unit_ZlCkInfo.h"

#include "engine/core/Common.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/DefaultWarehouse.h"
#include "engine/masterdata/WarehouseStore.h"
#include "windows/masterdata/Unit_EditCkInfo.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QPointer>
#include <QToolButton>

namespace {

const QString kNoRows = QStringLiteral("当前没有仓库信息。");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");

// A QPointer sets itself to null when the window it points at is destroyed, so the destructor
// never has to clear this registration.
QPointer<TfrmZlCkInfo> &openList()
{
    static QPointer<TfrmZlCkInfo> list;
    return list;
}

} // namespace

// A new WarehouseStore is built on the shared data module for each call. Exceptions are not caught
// here; DelRecord catches them.
bool CheckCkInfoUse(const QString &name)
{
    return WarehouseStore(*dm()).isInUse(name);
}

DataGrid *openWarehouseListGrid()
{
    // Yields nullptr both before any list has been built and after the registered window has been
    // deleted.
    return openList() ? openList()->DBGrid : nullptr;
}

TfrmZlCkInfo::TfrmZlCkInfo(QWidget *parent) : TfrmBaseBaseInfoNotLeftManager(QStringLiteral("mmCkInfo"), parent)
{
    setObjectName(QStringLiteral("frmZlCkInfo"));
    setWindowTitle(QStringLiteral("仓库设置"));
    btnClass->hide();
    DBGrid->setColumns({
        {QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
        {QStringLiteral("ADDR"), QStringLiteral("所在位置")},
        {QStringLiteral("CKMAN"), QStringLiteral("仓库员")},
        {QStringLiteral("CKPHONE"), QStringLiteral("联系电话")},
        {QStringLiteral("CKSTATE"), QStringLiteral("使用状态")},
        {QStringLiteral("CKNOTE"), QStringLiteral("备注说明")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员")},
    });
    DBGrid->model()->setTableName(QStringLiteral("ZLCKINFO"));
    setListSource(WarehouseStore::listSource());
    // Warehouses saved anywhere (the edit dialog, a document form's) show at once.
    followTable(QStringLiteral("ZLCKINFO"), QStringLiteral("CKNAME"));
    setStoppedStateField(QStringLiteral("CKSTATE"));
    // The window registers last, once its grid is fully configured, so openWarehouseListGrid never
    // hands out a half-built grid.
    openList() = this;
}

void TfrmZlCkInfo::FormShow()
{
    // Loads every warehouse with an empty filter. The saved column layout and the field-dictionary
    // captions are then applied to the grid.
    RefreshRecord(ListFilter());
    DmGrid::GetDBGridCol(formName(), DBGrid);
    DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLCKINFO")));
}

void TfrmZlCkInfo::RefreshRecord(const ListFilter &AFilter)
{
    LoadList(AFilter);
}

QString TfrmZlCkInfo::currentName()
{
    // currentKey receives the no-rows message. An empty result means there is no current row, and
    // each caller returns on it.
    return currentKey(QStringLiteral("CKNAME"), kNoRows);
}

void TfrmZlCkInfo::AddRecord()
{
    // The dialog is a stack object inside the lambda, so it lives only as long as the lambda runs.
    runDialog([&] {
        TfrmEditCkInfo dialog(this);
        dialog.AddRecord();
    });
}

void TfrmZlCkInfo::EditRecord()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    runDialog([&] {
        TfrmEditCkInfo dialog(this);
        dialog.EditRecord(name);
    });
}

void TfrmZlCkInfo::ViewRecord()
{
    // The toolbar's view button is hidden; the dialog's view mode neither loads nor shows.
    const QString name = currentName();
    if (name.isEmpty())
        return;
    runDialog([&] {
        TfrmEditCkInfo dialog(this);
        dialog.ViewRecord(name);
    });
}

void TfrmZlCkInfo::DelRecord()
{
    const QString name = currentName();
    if (name.isEmpty())
        return;
    // The use check, the question and the removal share one try. Any std::exception shows the
    // error and returns before forgetDeleted runs.
    try {
        if (CheckCkInfoUse(name)) {
            ShowWarning(QStringLiteral("该仓库已使用，不能删除"), kWarningTitle);
            return;
        }
        if (!ShowQuestion(QStringLiteral("是否真的要删除该仓库资料。"), QStringLiteral("系统询问")))
            return;
        WarehouseStore(*dm()).remove(name);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + errorText(e), kErrorTitle);
        return;
    }
    // Reached only after remove returned without throwing. A warehouse that is in use, a declined
    // question and a failure all return earlier.
    DefaultWarehouse::forgetDeleted(name);
}

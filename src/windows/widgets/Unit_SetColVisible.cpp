/*
 * Column-settings dialog for a DataGrid. ShowMe fills a flat tree list with one checkable row per
 * grid column in on-screen order, storing the grid's column index on each row and the field name
 * in a hidden column, then runs the dialog modally. Renaming changes only the list text. Save
 * pushes every row's visibility to the grid, and when FisEdit is set and a data module exists it
 * also stores each caption through FieldCaptionStore under FFlag. Select-all and clear-all change
 * check states only; nothing reaches the grid until Save. The grid is held through a QPointer, so
 * if it is destroyed while the dialog is open, Save does nothing.
 */
#include "windows/widgets/Unit_SetColVisible.h"

#include "engine/core/FieldCaptionStore.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/ModalSeam.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Tree columns: check box, editable caption, and the hidden field name that captions are saved
// under.
enum ListColumn { colShown, colCaption, colField };
// Stored on each item's colShown cell; holds the grid's own column index, independent of the row's
// position in the list.
constexpr int kGridColumnRole = Qt::UserRole;

} // namespace

TfrmSetCol::TfrmSetCol(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmSetCol"));
    setWindowTitle(QStringLiteral("表格列设置"));

    lView = new QTreeWidget(this);
    lView->setObjectName(QStringLiteral("lView"));
    lView->setRootIsDecorated(false);
    lView->setHeaderLabels({QStringLiteral("是否显示"), QStringLiteral("列名"), QStringLiteral("系统字段")});
    // The field name stays hidden but is still read by btnSaveClick as the key of the stored
    // caption.
    lView->setColumnHidden(colField, true);
    lView->setSelectionMode(QAbstractItemView::SingleSelection);

    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnSave = button("btnSave", QStringLiteral("保存设置(&S)"));
    btnSave->setStyleSheet(QStringLiteral("color: red;"));
    btnCancel = button("btnCancel", QStringLiteral("关闭(&C)"));
    btnEditName = button("btnEditName", QStringLiteral("更改名称"));
    btnSelectAll = button("btnSelectAll", QStringLiteral("全选"));
    btnClean = button("btnClean", QStringLiteral("全不选"));

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {btnSave, btnCancel, btnEditName, btnSelectAll, btnClean})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lView, 1);
    layout->addLayout(buttons);
    resize(420, 460);

    connect(btnSave, &QPushButton::clicked, this, &TfrmSetCol::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnEditName, &QPushButton::clicked, this, &TfrmSetCol::btnEditNameClick);
    connect(btnSelectAll, &QPushButton::clicked, this, &TfrmSetCol::btnSelectAllClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmSetCol::btnCleanClick);
}

void TfrmSetCol::ShowMe(DataGrid *dbgrid, const QString &fTableName, const QString &fFormName, bool isEdit)
{
    Q_UNUSED(fTableName);
    if (!dbgrid)
        return;
    FisEdit = isEdit;
    gGrid = dbgrid;
    // isEdit decides whether renaming is offered; RenameWithdrawn below can still take it away.
    btnEditName->setVisible(isEdit);

    // Cleared so that a second ShowMe on the same dialog does not append a duplicate set of rows.
    lView->clear();
    // Rows follow the visual order the operator sees, while each keeps its logical column index,
    // so a moved column is still shown or hidden correctly on save.
    for (const int column : dbgrid->visualOrder()) {
        auto *item = new QTreeWidgetItem(lView);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(colShown, dbgrid->isColumnVisible(column) ? Qt::Checked : Qt::Unchecked);
        item->setText(colCaption, dbgrid->columnTitle(column));
        item->setText(colField, dbgrid->columnField(column));
        item->setData(colShown, kGridColumnRole, column);
    }

    // FFlag and FisEdit must be settled before exec, because btnSaveClick reads both while the
    // dialog runs.
    FFlag = FieldCaptionStore::FlagOfForm(fFormName);
    if (FieldCaptionStore::RenameWithdrawn(fFormName)) {
        btnEditName->hide();
        // Clearing FisEdit as well as hiding the button means Save also stops writing captions for
        // this form.
        FisEdit = false;
    }
    ModalSeam::exec(*this);
}

void TfrmSetCol::btnEditNameClick()
{
    QTreeWidgetItem *item = lView->currentItem();
    // currentItem can remain set after the selection is cleared, so both are checked before
    // renaming.
    if (!item || !item->isSelected()) {
        ShowInfo(QStringLiteral("请选择表格中需要修改的名称。"), QStringLiteral("友情提示"));
        return;
    }
    QInputDialog input(this);
    input.setWindowTitle(QStringLiteral("更改名称"));
    input.setLabelText(QStringLiteral("请输入列名："));
    input.setTextValue(item->text(colCaption));
    if (ModalSeam::exec(input) != QDialog::Accepted)
        return;
    const QString name = input.textValue().trimmed();
    // An empty or blank entry leaves the previous caption untouched.
    if (!name.isEmpty())
        item->setText(colCaption, name);
}

void TfrmSetCol::btnSaveClick()
{
    // Null once the grid has been destroyed, since gGrid is a QPointer.
    if (!gGrid)
        return;
    if (!ShowQuestion(QStringLiteral("确定要设置当前的列参数吗？"), QStringLiteral("系统询问")))
        return;
    // Captions are keyed by the grid model's table name; the fTableName passed to ShowMe plays no
    // part.
    const QString table = gGrid->model()->tableName();
    try {
        for (int i = 0; i < lView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lView->topLevelItem(i);
            // The item's own column, so a column renamed here is shown or hidden at once too.
            gGrid->setColumnVisible(item->data(colShown, kGridColumnRole).toInt(),
                                    item->checkState(colShown) == Qt::Checked);
            // Visibility is applied row by row even when captions are not stored. If SaveCaption
            // throws, rows already processed keep both their new visibility and their saved
            // caption, and the dialog stays open after the error.
            if (FisEdit && dm())
                FieldCaptionStore::SaveCaption(*dm(), table, item->text(colField), FFlag, item->text(colCaption));
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return;
    }
    // Reached only when every row went through without an exception; only then is the dialog
    // accepted.
    ShowInfo(QStringLiteral("设置成功,下次进入该窗口后生效。"), QStringLiteral("友情提示"));
    accept();
}

void TfrmSetCol::setAllChecked(bool checked)
{
    // Only the check marks change here; the grid is untouched until Save.
    for (int i = 0; i < lView->topLevelItemCount(); ++i)
        lView->topLevelItem(i)->setCheckState(colShown, checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmSetCol::btnSelectAllClick()
{
    setAllChecked(true);
}

void TfrmSetCol::btnCleanClick()
{
    setAllChecked(false);
}

/*
 * Sets up the shared PickerWindow for goods, adds select-all and clear-all buttons, and formats
 * the stock column with the CountSet pattern while keeping decimals beyond it. ShowSpInfo runs in
 * order: store the document kind, give the query the stock warehouse, load the class tree, load
 * the list for the selected class unless openPrepared already loaded it, restore the grid layout,
 * set the stock and price columns for the kind, and show the window modally. Confirming copies
 * every selected row into the chosen set and the cursor row into currentChoice, selecting the
 * cursor row first when nothing is selected.
 */
#include "windows/masterdata/Unit_SelectSp.h"

#include "windows/masterdata/Unit_EditSp.h"

#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "windows/widgets/CommonDialogs.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kNoGoods = QStringLiteral("没有商品信息。");

QList<GridColumn> goodsColumns()
{
    return {
        {QStringLiteral("SPQTY"), QStringLiteral("库存数量")},
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码")},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称")},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称")},
        {QStringLiteral("SPCOLOR"), QStringLiteral("颜色")},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号")},
        {QStringLiteral("SPSN"), QStringLiteral("条形码")},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位")},
        {QStringLiteral("SPOUTPRICE"), QStringLiteral("预设出库价")},
        {QStringLiteral("SPFIELD1"), QStringLiteral("预设出库价2")},
        {QStringLiteral("SPFIELD2"), QStringLiteral("预设出库价3")},
        {QStringLiteral("SPINPRICE"), QStringLiteral("预设入库价")},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
        {QStringLiteral("SPSTATE"), QStringLiteral("使用状态")},
        {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
    };
}

// Document kinds that show the purchase price, and those that show the three sales prices.
const QStringList kPurchaseKinds = {QStringLiteral("JH"), QStringLiteral("RK"), QStringLiteral("PD"),
                                    QStringLiteral("DB"), QStringLiteral("SC"), QStringLiteral("LT"),
                                    QStringLiteral("TH"), QStringLiteral("LR")};
// "XS" shows the three sales prices and "JH" the purchase price; a kind in neither list, including
// an empty one, hides all four.
const QStringList kSalesKinds = {QStringLiteral("XS"), QStringLiteral("CK"), QStringLiteral("XT")};

} // namespace

TfrmSelectSp::TfrmSelectSp(QWidget *parent)
    : PickerWindow(Setup{PickerTable::Goods, QStringLiteral("frmSelectSp"), QStringLiteral("商品选择"),
                         QStringLiteral("ZlSpClass"), QStringLiteral("ZLSPINFO"), QStringLiteral("edtSpKey"),
                         QStringLiteral("输入编码、名称、规格、条码、拼音码等关键字按回车键搜索"),
                         QStringLiteral("       选择       "), QStringLiteral("无商品数据"), goodsColumns(),
                         QStringLiteral("mmSpInfo")},
                   parent)
{
    btnSelectAll = addToolButton("btnSelectAll", QStringLiteral("全选"));
    btnClearAll = addToolButton("btnClearAll", QStringLiteral("全清"));
    // KeptBeyondPattern keeps decimals that go past the CountSet pattern.
    gdGrid->model()->setDisplayFormat(QStringLiteral("SPQTY"), globals().CountSet,
                                      DataSetModel::Decimals::KeptBeyondPattern);

    connect(btnSelectAll, &QPushButton::clicked, this, [this] {
        // With no rows both buttons warn instead of changing the selection.
        if (rowCount() == 0)
            ShowWarning(kNoGoods, kWarningTitle);
        else
            gdGrid->view()->selectAll();
    });
    connect(btnClearAll, &QPushButton::clicked, this, [this] {
        if (rowCount() == 0)
            ShowWarning(kNoGoods, kWarningTitle);
        else
            gdGrid->view()->clearSelection();
    });
}

void TfrmSelectSp::openPrepared(const PickerFilter &filter)
{
    // Setting bIsSnScan makes ShowSpInfo keep these rows instead of loading the selected class.
    bIsSnScan = true;
    query().setWarehouse(m_stockWarehouse);
    RefreshRecord(filter);
}

void TfrmSelectSp::ShowSpInfo(const QString &AstrBillType)
{
    FBillType = AstrBillType;
    // Set again here, so a picker opened without openPrepared also queries the chosen warehouse.
    query().setWarehouse(m_stockWarehouse);
    loadClassTree();
    if (!bIsSnScan)
        RefreshRecord(classFilterOfSelectedNode());
    restoreGridLayout();
    // Runs after restoreGridLayout, so these visibility settings are the last ones applied.
    showKindColumns();
    ShowModal();
}

void TfrmSelectSp::showKindColumns()
{
    const DataSetModel *model = gdGrid->model();
    auto show = [&](const char *field, bool visible) {
        gdGrid->setColumnVisible(model->columnOfField(QLatin1String(field)), visible);
    };
    // The stock column shows only when a warehouse is set. For "JH" with warehouse set: SPQTY and
    // SPINPRICE shown, the three sales prices hidden.
    show("SPQTY", !m_stockWarehouse.isEmpty());
    const bool purchase = kPurchaseKinds.contains(FBillType);
    const bool sales = kSalesKinds.contains(FBillType);
    show("SPINPRICE", purchase);
    show("SPOUTPRICE", sales);
    show("SPFIELD1", sales);
    show("SPFIELD2", sales);
}

void TfrmSelectSp::reportLoadFailure(const QString &message)
{
    ShowError(message, QStringLiteral("错误提示"));
}

void TfrmSelectSp::selectCurrentRow()
{
    QTableView *view = gdGrid->view();
    QModelIndex current = view->currentIndex();
    // Without a current cell the first cell is used; callers check rowCount first, since an empty
    // view gives no valid index.
    if (!current.isValid())
        current = view->model()->index(0, 0);
    view->selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool TfrmSelectSp::takeChoice()
{
    if (rowCount() == 0) {
        ShowWarning(kNoGoods, kWarningTitle);
        return false;
    }
    // With nothing selected, the cursor row is selected, so a single highlighted row still counts
    // as the choice.
    if (gdGrid->selectedRows().isEmpty())
        selectCurrentRow();
    const DataSet &rows = gdGrid->model()->dataSet();
    // The chosen set keeps the dataset's columns and takes the selected rows in the order
    // selectedRows() gives them.
    m_chosen = DataSet(rows.columns());
    for (int row : gdGrid->selectedRows())
        m_chosen.appendRow(rows.row(row));
    m_current = DataSet(rows.columns());
    const int current = gdGrid->currentRow();
    // When no cell is current, the first selected row stands in for the cursor row.
    m_current.appendRow(rows.row(current >= 0 ? current : gdGrid->selectedRows().first()));
    return true;
}

void TfrmSelectSp::gridEnter()
{
    if (rowCount() > 0)
        selectCurrentRow();
    // btnSelectClick runs even with an empty list; the row selection happens only when rows exist.
    btnSelectClick();
}

void TfrmSelectSp::addRecord()
{
    TfrmEditSp dialog;
    dialog.AddRecord();
}

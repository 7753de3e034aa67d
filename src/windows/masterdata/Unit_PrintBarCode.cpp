/*
 * Builds the barcode label window: a grid over a label list that BarcodeLabels supplies, where
 * every column of the empty list is editable and the count column uses a spin box. Add opens the
 * goods picker, merges the chosen rows into a copy of the list with BarcodeLabels::addGoods, and
 * puts the copy back only when that call returns more than zero. Clear puts back the empty list.
 * Print first moves focus to the grid so that an open editor gives up its value, then hands
 * printRows of the list to TfrmBillReport as both master and detail under btBarCodeBySn.
 */
#include "windows/masterdata/Unit_PrintBarCode.h"

#include "engine/core/Settings.h"
#include "engine/masterdata/BarcodeLabels.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Upper bound of the count editor; the lower bound is 0.
constexpr int kMaxLabelsPerItem = 9999;

// The count column takes whole numbers only.
class LabelCountDelegate : public QStyledItemDelegate {
public:
    explicit LabelCountDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The field name is compared without regard to case; every other column gets the default
        // editor.
        if (m_grid->columnField(index.column()).compare(QLatin1String("SpPrintQty"), Qt::CaseInsensitive) != 0)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *editor = new QSpinBox(parent);
        editor->setObjectName(QStringLiteral("edtPrintQty"));
        editor->setRange(0, kMaxLabelsPerItem);
        // With no step buttons the count is typed only, and the spin box keeps it within 0 to
        // 9999.
        editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return editor;
    }

private:
    DataGrid *m_grid;
};

} // namespace

TfrmPrintBarCode::TfrmPrintBarCode(QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmPrintBarCode"));
    setWindowTitle(QStringLiteral("打印条码标签"));
    resize(900, 520);

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({{QStringLiteral("SpCode"), QStringLiteral("商品编码"), 80},
                           {QStringLiteral("SpName"), QStringLiteral("商品名称"), 150},
                           {QStringLiteral("Spkg"), QStringLiteral("规格型号"), 100},
                           {QStringLiteral("SpPinPai"), QStringLiteral("品牌名称"), 80},
                           {QStringLiteral("SpColor"), QStringLiteral("颜色"), 60},
                           {QStringLiteral("SpDW"), QStringLiteral("计量单位"), 60},
                           {QStringLiteral("SpSn"), QStringLiteral("条形码"), 100},
                           {QStringLiteral("SpOutPrice"), QStringLiteral("送货单价"), 70},
                           {QStringLiteral("SpPrintQty"), QStringLiteral("打印份数"), 70},
                           {QStringLiteral("SpNote"), QStringLiteral("备注说明"), 85}});
    DataSetModel *model = DBGridEh1->model();
    // Prices are shown with the PriceSet display format from the global settings.
    model->setDisplayFormat(QStringLiteral("SpOutPrice"), globals().PriceSet);
    const DataSet empty = BarcodeLabels::emptyList();
    // Editability comes from the columns of the empty label list, so a grid column that is not in
    // that list stays read-only.
    for (const QString &field : empty.columns())
        model->setFieldEditable(field);
    QTableView *view = DBGridEh1->view();
    view->setAlternatingRowColors(true);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a selected cell start editing without a double click.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view->setItemDelegate(new LabelCountDelegate(DBGridEh1));
    DBGridEh1->setEmptyText(QStringLiteral("暂无商品信息，请点击\"添加商品\"按钮选择"));
    DmGrid::GetFieldInfo(DBGridEh1, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));

    auto *note = new QLabel(QStringLiteral("说明：先点击添加商品，然后再点击打印条码按钮进行打印"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    btnAdd = button("btnAdd", QStringLiteral("添加商品(&A)"));
    btnClear = button("btnClear", QStringLiteral("清空商品(&C)"));
    btnPrint = button("btnPrint", QStringLiteral("打印条码(&P)"));
    btnClose = button("btnClose", QStringLiteral("关闭(&E)"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(note, 1);
    for (QPushButton *b : {btnAdd, btnClear, btnPrint, btnClose})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TfrmPrintBarCode::btnAddClick);
    connect(btnClear, &QPushButton::clicked, this, &TfrmPrintBarCode::btnClearClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmPrintBarCode::btnPrintClick);
    // Close goes straight to reject; there is no handler of its own.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The grid starts on the same empty list that Clear restores.
    DBGridEh1->setDataSet(BarcodeLabels::emptyList());
}

void TfrmPrintBarCode::btnAddClick()
{
    TfrmSelectSp picker(this);
    // An empty warehouse hides the picker's stock column, and the empty document kind passed to
    // ShowSpInfo is neither a purchase nor a sales kind, so all four price columns are hidden.
    picker.setStockWarehouse(QString());
    picker.ShowSpInfo(QString());
    if (!picker.chose())
        return;
    // The list is copied, changed and set back whole; when addGoods adds nothing the grid is left
    // alone.
    DataSet list = DBGridEh1->model()->dataSet();
    if (BarcodeLabels::addGoods(list, picker.selectedRows()) > 0)
        DBGridEh1->setDataSet(std::move(list));
}

void TfrmPrintBarCode::btnClearClick()
{
    DBGridEh1->setDataSet(BarcodeLabels::emptyList());
}

void TfrmPrintBarCode::btnPrintClick()
{
    // A cell still being edited belongs to the labels.
    DBGridEh1->view()->setFocus();
    const DataSet &list = DBGridEh1->model()->dataSet();
    if (list.isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可打印，请点击上面的【添加商品】按钮加入需要打印的商品。"),
                    QStringLiteral("系统警告"));
        return;
    }
    ReportData data;
    // The same rows serve as master and detail of the report data.
    data.master = BarcodeLabels::printRows(list);
    data.detail = data.master;
    TfrmBillReport report(this);
    report.ShowReport(btBarCodeBySn, data);
}

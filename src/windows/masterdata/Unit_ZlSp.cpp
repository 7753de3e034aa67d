/*
 * Shows goods as a grid filtered by a class tree and a "hide stopped goods" box, and handles add,
 * edit, view, delete and batch changes through TfrmEditSp and GoodsStore. The constructor adds its
 * own toolbar controls and a batch submenu, builds the tree pane and columns, follows the tables,
 * and registers the window in the global frmZlSp. Every load passes through RefreshRecord, which
 * adds the active-only flag from btnState. Batch commands take their codes from batchCodes: the
 * selected rows when the batch-select box is ticked, otherwise every loaded row. runBatch then
 * applies the change, reloads the current page and reports the result.
 */
#include "windows/masterdata/Unit_ZlSp.h"

#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/GoodsStore.h"
#include "windows/masterdata/Unit_EditSp.h"
#include "windows/masterdata/Unit_ExcelToSp2.h"
#include "windows/masterdata/Unit_PrintBarCode.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kQuestionTitle = QStringLiteral("系统询问");
const QString kNoRecord = QStringLiteral("当前没有商品记录。");
const QString kAskSelected = QStringLiteral("是否真的要操作当前选中的商品资料。");
const QString kAskPage = QStringLiteral("是否执行批量操作，执行后将对当前表格中的数据进行设置。");

} // namespace

TfrmZlSp::TfrmZlSp(QWidget *parent) : TfrmBaseBaseInfoLeftManager(QStringLiteral("mmSpInfo"), parent)
{
    setObjectName(QStringLiteral("frmZlSp"));
    setWindowTitle(QStringLiteral("商品资料管理"));
    // The global is cleared on an accepted close and in the destructor.
    frmZlSp = this;

    // Top panel: the window's own controls after the toolbar buttons.
    btnPrintBarCode = new QPushButton(QStringLiteral("打印标签条码"), ttBar);
    btnPrintBarCode->setObjectName(QStringLiteral("btnPrintBarCode"));
    btnPrintBarCode->setAutoDefault(false);
    CheckBox1 = new QCheckBox(QStringLiteral("批量选择"), ttBar);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    btnState = new QCheckBox(QStringLiteral("不显示已停用商品"), ttBar);
    btnState->setObjectName(QStringLiteral("btnState"));
    RadioButton1 = new QRadioButton(QStringLiteral("全选"), ttBar);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("全清"), ttBar);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // Each insert goes just before the layout's last item, and count() grows with every insert, so
    // the widgets keep this order ahead of that item.
    for (QWidget *w :
         std::initializer_list<QWidget *>{btnPrintBarCode, CheckBox1, btnState, RadioButton1, RadioButton2})
        ttBarLayout()->insertWidget(ttBarLayout()->count() - 1, w);
    // The select-all and clear radio buttons appear only in batch-select mode; CheckBox1Click
    // shows and hides them.
    RadioButton1->hide();
    RadioButton2->hide();

    offerImportInPlaceOfPrint<TfrmExcelToSp2>(btnPrint, this, [this] {
        reloadClassTree();
        RefreshRecord(ListFilter());
    });

    mmIMCode = MoreMenu->addAction(QStringLiteral("生成拼音简码"));
    mmIMCode->setObjectName(QStringLiteral("mmIMCode"));
    mmBatch = MoreMenu->addMenu(QStringLiteral("批量操作"));
    mmBatch->setObjectName(QStringLiteral("mmBatch"));
    mmBatch->menuAction()->setObjectName(QStringLiteral("mmBatch")); // so a denied right greys the entry
    // The helper gives each batch action an object name, which is what the rights check greys by,
    // as with the submenu above.
    auto batchItem = [this](const char *name, const QString &caption) {
        QAction *a = mmBatch->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    mmBatchStop = batchItem("mmBatchStop", QStringLiteral("批量停用当前表格中的商品"));
    mmBatchStart = batchItem("mmBatchStart", QStringLiteral("批量启用当前表格中的商品"));
    mmBatchHi = batchItem("mmBatchHi", QStringLiteral("批量设置当前表格的商品上限"));
    mmBatchLow = batchItem("mmBatchLow", QStringLiteral("批量设置当前表格的商品下限"));
    mmBatchClass = batchItem("mmBatchClass", QStringLiteral("批量设置当前表格的商品分类"));

    const ClassTreePane pane = addClassTree(QStringLiteral("刷新商品类别"), "mmRefreshClass");
    tvClass = pane.tree;
    ClassMenu = pane.menu;
    mmRefreshClass = pane.refresh;

    DBGrid->setColumns({
        {QStringLiteral("SPCODE"), QStringLiteral("商品编码")},
        {QStringLiteral("SPNAME"), QStringLiteral("商品名称")},
        {QStringLiteral("SPPINPAI"), QStringLiteral("品牌名称")},
        {QStringLiteral("SPCOLOR"), QStringLiteral("商品颜色")},
        {QStringLiteral("SPKG"), QStringLiteral("规格型号")},
        {QStringLiteral("SPSN"), QStringLiteral("条形码")},
        {QStringLiteral("SPDW"), QStringLiteral("计量单位")},
        {QStringLiteral("SPNOTE"), QStringLiteral("备注说明")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员")},
        {QStringLiteral("SPSTATE"), QStringLiteral("状态")},
        {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
        {QStringLiteral("SPLOW"), QStringLiteral("库存下限")},
        {QStringLiteral("SPHI"), QStringLiteral("库存上限")},
        {QStringLiteral("SPINPRICE"), QStringLiteral("预设入库价")},
        {QStringLiteral("SPOUTPRICE"), QStringLiteral("预设出库价")},
        {QStringLiteral("SPFIELD1"), QStringLiteral("预设出库价2")},
        {QStringLiteral("SPFIELD2"), QStringLiteral("预设出库价3")},
    });
    DBGrid->model()->setTableName(QStringLiteral("ZLSPINFO"));
    // Single selection is the default. CheckBox1Click switches to multi-selection and back.
    DBGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    setStoppedStateField(QStringLiteral("SPSTATE"));
    // The code is the key: pages follow it and never repeat or skip a row.
    setListSource(GoodsStore::listSource());
    // A loaded page starts on its first row, as the commands on "the current row" expect.
    connect(DBGrid->model(), &QAbstractItemModel::modelReset, this, [this] { toFirstRow(); });
    // Goods and classes saved anywhere (the edit dialog, a picker's, the class picker) show at once.
    followTable(QStringLiteral("ZLSPINFO"), QStringLiteral("SPCODE"));
    // "ZlSpClass" is repeated in reloadClassTree, btnClassClick and mmBatchClassClick, and every
    // copy must stay the same.
    FollowClassTable(QStringLiteral("ZlSpClass"), *tvClass);

    connect(btnClass, &QToolButton::clicked, this, &TfrmZlSp::btnClassClick);
    connect(tvClass, &QTreeWidget::currentItemChanged, this, &TfrmZlSp::tvClassChange);
    connect(mmRefreshClass, &QAction::triggered, this, &TfrmZlSp::reloadClassTree);
    // Each toggle persists the setting and reloads the list. FormShow blocks this signal while it
    // sets the box from the saved setting.
    connect(btnState, &QCheckBox::toggled, this, &TfrmZlSp::btnStateClick);
    connect(CheckBox1, &QCheckBox::toggled, this, &TfrmZlSp::CheckBox1Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TfrmZlSp::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TfrmZlSp::RadioButton2Click);
    connect(btnPrintBarCode, &QPushButton::clicked, this, &TfrmZlSp::btnPrintBarCodeClick);
    connect(mmIMCode, &QAction::triggered, this, &TfrmZlSp::mmIMCodeClick);
    // Stop and start share SetGoodsState, which differs only in the state it writes.
    connect(mmBatchStop, &QAction::triggered, this, [this] { SetGoodsState(false); });
    connect(mmBatchStart, &QAction::triggered, this, [this] { SetGoodsState(true); });
    connect(mmBatchHi, &QAction::triggered, this, &TfrmZlSp::mmBatchHiClick);
    connect(mmBatchLow, &QAction::triggered, this, &TfrmZlSp::mmBatchLowClick);
    connect(mmBatchClass, &QAction::triggered, this, &TfrmZlSp::mmBatchClassClick);
}

TfrmZlSp::~TfrmZlSp()
{
    if (frmZlSp == this)
        frmZlSp = nullptr;
}

void TfrmZlSp::FormShow()
{
    {
        // The setting is already what the box shows: no need to write it back and load twice.
        const QSignalBlocker quiet(btnState);
        // A SpState of 1 means ticked; any other value leaves the box clear.
        btnState->setChecked(globals().SpState == 1);
    }
    DmGrid::GetDBGridCol(formName(), DBGrid);
    if (dm())
        DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
    reloadClassTree(); // selects the root, which loads every class
}

void TfrmZlSp::closeEvent(QCloseEvent *event)
{
    TfrmBaseBaseInfoLeftManager::closeEvent(event);
    if (event->isAccepted() && frmZlSp == this)
        frmZlSp = nullptr;
}

void TfrmZlSp::reloadClassTree()
{
    LoadClassTree(QStringLiteral("ZlSpClass"), *tvClass);
}

void TfrmZlSp::tvClassChange()
{
    const QTreeWidgetItem *node = tvClass->currentItem();
    if (!node)
        return; // the tree is being rebuilt
    RefreshRecord(ClassCondition(node));
}

void TfrmZlSp::RefreshRecord(const ListFilter &AFilter)
{
    // The filter is copied so the active-only flag can be added. Every load, including
    // btnStateClick's empty filter, therefore honours the box.
    ListFilter where = AFilter;
    where.activeOnly = btnState->isChecked();
    DataSetModel *model = DBGrid->model();
    model->setDisplayFormat(QStringLiteral("SPINPRICE"), globals().PriceSet);
    model->setDisplayFormat(QStringLiteral("SPOUTPRICE"), globals().PriceSet);
    // The stock limits use the count format with the KeptBeyondPattern decimals option, while the
    // two price columns use the price format.
    model->setDisplayFormat(QStringLiteral("SPHI"), globals().CountSet, DataSetModel::Decimals::KeptBeyondPattern);
    model->setDisplayFormat(QStringLiteral("SPLOW"), globals().CountSet, DataSetModel::Decimals::KeptBeyondPattern);
    LoadList(where);
}

void TfrmZlSp::FillComboBoxField()
{
    // Without a data module no search fields are added.
    if (!dm())
        return;
    const std::pair<const char *, const char *> fields[] = {
        {"SpCode", "商品编码"},   {"SpName", "商品名称"}, {"SpKg", "规格型号"}, {"SpDW", "单位"},
        {"SpPinPai", "品牌名称"}, {"SpColor", "颜色"},    {"SpSn", "条形码"},   {"SpNote", "备注说明"},
    };
    for (const auto &[column, caption] : fields) {
        const CaptionFilter filter =
            Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")).withField(QString::fromLatin1(column));
        addSearchField(QLatin1String(column), dm()->GetFieldInfoOnlyOne(QString::fromUtf8(caption), filter));
    }
    addSearchField(QStringLiteral("IMCode"), QStringLiteral("拼音简码"));
}

bool TfrmZlSp::hasCurrentRow() const
{
    // Only checks that rows exist. currentRowOrFirst covers the case where no row is current.
    return DBGrid->isOpen() && DBGrid->model()->rowCount() > 0;
}

int TfrmZlSp::currentRowOrFirst() const
{
    // For example, a currentRow of -1 gives 0, the first row.
    return qMax(0, DBGrid->currentRow());
}

// Returns the trimmed SPCODE of each given row, in the order the rows are passed.
QStringList TfrmZlSp::codesOfRows(const QList<int> &rows) const
{
    QStringList codes;
    const DataSet &data = DBGrid->model()->dataSet();
    for (const int row : rows)
        codes << data.value(row, QStringLiteral("SPCODE")).toString().trimmed();
    return codes;
}

QStringList TfrmZlSp::pageCodes() const
{
    QList<int> rows;
    // Takes every row loaded in the grid, so page-mode batches cover exactly the visible page.
    for (int row = 0; row < DBGrid->model()->dataSet().rowCount(); ++row)
        rows << row;
    return codesOfRows(rows);
}

// When the box is unticked, every loaded code is returned. When it is ticked but nothing is
// selected, a prompt is shown and nullopt is returned, and each caller then stops.
std::optional<QStringList> TfrmZlSp::batchCodes() const
{
    if (!CheckBox1->isChecked())
        return pageCodes();
    const QList<int> selected = DBGrid->selectedRows();
    if (selected.isEmpty()) {
        ShowInfo(QStringLiteral("请选择需要操作的商品。"), kInfoTitle);
        return std::nullopt;
    }
    return codesOfRows(selected);
}

void TfrmZlSp::AddRecord()
{
    try {
        TfrmEditSp dialog(this);
        // The list grid is handed to the dialog before AddRecord and EditRecord run.
        dialog.setListGrid(DBGrid);
        dialog.AddRecord();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlSp::EditRecord()
{
    if (!hasCurrentRow()) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    try {
        TfrmEditSp dialog(this);
        dialog.setListGrid(DBGrid);
        dialog.EditRecord(QString());
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlSp::ViewRecord()
{
    if (!hasCurrentRow()) {
        ShowWarning(QStringLiteral("当前没有货品记录。"), kWarningTitle);
        return;
    }
    TfrmEditSp dialog(this);
    // hasCurrentRow guarantees at least one row, so value(0) reads a real code from the current
    // row or the first row.
    dialog.ViewRecord(codesOfRows({currentRowOrFirst()}).value(0));
}

void TfrmZlSp::PrintRecord() {}

// Static. It builds a GoodsStore on the shared data module and checks the whole list in one call.
bool TfrmZlSp::CheckGoodsUse(const QStringList &codes)
{
    return GoodsStore(*dm()).inUse(codes);
}

void TfrmZlSp::DelRecord()
{
    if (!hasCurrentRow()) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    const QString ask = QStringLiteral("是否真的要删除当前选中的商品资料。");
    try {
        GoodsStore store(*dm());
        // Batch mode deletes the selected rows; otherwise only the current row is deleted.
        if (CheckBox1->isChecked()) {
            const QList<int> selected = DBGrid->selectedRows();
            if (selected.isEmpty()) {
                ShowInfo(QStringLiteral("请选择需要删除的商品。"), kInfoTitle);
                return;
            }
            if (!ShowQuestion(ask, kQuestionTitle))
                return;
            // If the pre-check finds any code in use, or remove returns false, the same message is
            // shown.
            const QStringList codes = codesOfRows(selected);
            // remove() checks again inside its transaction: nothing is deleted when any is in use.
            // The deleted rows leave the page as the change is announced.
            if (CheckGoodsUse(codes) || !store.remove(codes))
                ShowInfo(QStringLiteral("所选商品已经在单据中录入使用，不能删除"), kInfoTitle);
            // The batch path always ends here, whether or not anything was deleted.
            return;
        }
        const int row = currentRowOrFirst();
        // A one-element list, because CheckGoodsUse and remove both take lists.
        const QStringList code = codesOfRows({row});
        const QString inUse = QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
        if (CheckGoodsUse(code)) {
            ShowWarning(inUse, kWarningTitle);
            return;
        }
        if (!ShowQuestion(ask, kQuestionTitle))
            return;
        // The row leaves the page, its neighbour current, as the change is announced.
        if (!store.remove(code))
            ShowWarning(inUse, kWarningTitle);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + errorText(e), kErrorTitle);
    }
}

// The batch-mode state is read before the change runs. It chooses between the error and info
// styles on failure, and between the two success messages.
void TfrmZlSp::runBatch(const QStringList &codes, const std::function<void(const QStringList &)> &change)
{
    const bool selected = CheckBox1->isChecked();
    try {
        change(codes);
    } catch (const std::exception &e) {
        if (selected)
            ShowError(QStringLiteral("修改失败。错误信息：") + errorText(e), kErrorTitle);
        else
            ShowInfo(QStringLiteral("错误:") + errorText(e), kInfoTitle);
        return;
    }
    // Only a successful change reloads, and it reloads the same page so the new values show.
    LoadPage(iPageIndex());
    if (selected) {
        ShowInfo(QStringLiteral("修改成功"), kInfoTitle);
    } else {
        ShowInfo(QStringLiteral("已设置成功"), kInfoTitle);
        toFirstRow();
    }
}

void TfrmZlSp::SetGoodsState(bool state)
{
    if (!hasCurrentRow()) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    const std::optional<QStringList> codes = batchCodes();
    if (!codes)
        return;
    // The question names either the selection or the whole page, depending on the mode.
    if (!ShowQuestion(CheckBox1->isChecked() ? kAskSelected : kAskPage, kQuestionTitle))
        return;
    // The store is created inside the lambda, so it is built only when runBatch calls the change.
    runBatch(*codes, [state](const QStringList &list) { GoodsStore(*dm()).setState(list, state); });
}

void TfrmZlSp::setLimit(bool upper)
{
    if (!hasCurrentRow()) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    const std::optional<QStringList> codes = batchCodes();
    if (!codes)
        return;
    // The page question is asked in both modes. In batch mode a second confirmation follows only
    // after a valid number has been entered.
    if (!ShowQuestion(kAskPage, kQuestionTitle))
        return;
    const QString answer =
        InputBox(this, QStringLiteral("请输入一个数值"),
                 upper ? QStringLiteral("请输入一个库存上限数值：") : QStringLiteral("请输入一个库存下限数值："));
    // Any answer that Decimal::parse rejects ends the command with an error, and nothing is
    // changed.
    const std::optional<Decimal> value = Decimal::parse(answer);
    if (!value) {
        ShowError(QStringLiteral("请输入一个合法的数值。"), kErrorTitle);
        return;
    }
    if (CheckBox1->isChecked() && !ShowQuestion(kAskSelected, kQuestionTitle))
        return;
    // The lambda captures the parsed value and the direction by copy. upper chooses setHigh or
    // setLow.
    runBatch(*codes, [upper, value](const QStringList &list) {
        GoodsStore store(*dm());
        if (upper)
            store.setHigh(list, *value);
        else
            store.setLow(list, *value);
    });
}

void TfrmZlSp::mmBatchHiClick()
{
    setLimit(true);
}

void TfrmZlSp::mmBatchLowClick()
{
    setLimit(false);
}

void TfrmZlSp::mmBatchClassClick()
{
    if (!hasCurrentRow()) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    const std::optional<QStringList> codes = batchCodes();
    if (!codes)
        return;
    if (!ShowQuestion(CheckBox1->isChecked() ? kAskSelected : QStringLiteral("是否对当前表格中的商品批量设置分类？"),
                      kQuestionTitle))
        return;
    TfrmClassSelect picker(this);
    picker.ShowMe(QStringLiteral("ZlSpClass"));
    // A class id of 0 ends the command without a change.
    const int classId = picker.chosenClassId();
    if (classId == 0)
        return;
    runBatch(*codes, [classId](const QStringList &list) { GoodsStore(*dm()).setClass(list, classId); });
}

void TfrmZlSp::mmIMCodeClick()
{
    // There is no row check here: on an empty page both lists stay empty and are still passed to
    // the store.
    const DataSet &rows = DBGrid->model()->dataSet();
    QStringList codes, names;
    for (int row = 0; row < rows.rowCount(); ++row) {
        codes << rows.value(row, QStringLiteral("SPCODE")).toString().trimmed();
        names << rows.value(row, QStringLiteral("SPNAME")).toString();
    }
    try {
        GoodsStore(*dm()).setIMCodes(codes, names);
        // Unlike the partner and employee lists, the page is reloaded at once so the new codes
        // show immediately.
        LoadPage(iPageIndex());
        ShowInfo(QStringLiteral("生成拼音简码成功"), kInfoTitle);
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("错误:") + errorText(e), kInfoTitle);
    }
    // Runs after both success and failure.
    toFirstRow();
}

void TfrmZlSp::btnClassClick()
{
    // Once the class picker's ShowMe returns, the tree is rebuilt so class edits made in it
    // appear.
    TfrmClassSelect picker(this);
    picker.ShowMe(QStringLiteral("ZlSpClass"));
    reloadClassTree();
}

void TfrmZlSp::btnStateClick()
{
    const int value = btnState->isChecked() ? 1 : 0;
    try {
        // A failed write to the settings file is reported, but the global and the list below still
        // change, so the choice holds for this session.
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), QStringLiteral("SpState"), value);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
    globals().SpState = value;
    RefreshRecord(ListFilter()); // only the active goods while ticked
}

void TfrmZlSp::CheckBox1Click()
{
    // Ticking the box turns on multi-selection for the batch commands and batch delete. Unticking
    // returns to single selection.
    const bool on = CheckBox1->isChecked();
    RadioButton1->setVisible(on);
    RadioButton2->setVisible(on);
    QTableView *view = DBGrid->view();
    view->setSelectionMode(on ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    if (on) {
        ShowInfo(QStringLiteral("多项选择后可以点击工具条的【更多】按钮执行批量操作菜单或批量删除"), kInfoTitle);
    } else {
        // Leaving batch mode drops any rows still selected.
        view->clearSelection();
    }
}

void TfrmZlSp::RadioButton1Click()
{
    // Selects every loaded row, which fills the selection that batchCodes reads.
    DBGrid->view()->selectAll();
}

void TfrmZlSp::RadioButton2Click()
{
    // Clears the selection. A batch command then stops with the choose-goods prompt.
    DBGrid->view()->clearSelection();
}

void TfrmZlSp::btnPrintBarCodeClick()
{
    TfrmPrintBarCode labels(this);
    // The label printing window is run modally through ModalSeam.
    ModalSeam::exec(labels);
}

/*
 * Builds and runs the stock view: a goods-class tree beside a result grid, a search bar above the
 * grid, a warning button with two views, and the cost and quantity corrections of the "更多" menu.
 * Each filter control builds a StockView::Filter and passes it to LoadStock, which keeps it in
 * m_filter, turns it into a where clause and reopens the report. The loaded rows then feed
 * rowColor, the limit counts and the correction commands. Corrections take the warehouse and goods
 * code of the current row or of every loaded row and run them on a StockCorrections object, either
 * through correct() or as background work. They never reload the grid, so each success message
 * asks the user to refresh.
 */
#include "windows/reports/Unit_ViewStock.h"

#include "engine/core/DataSetModel.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/WarehouseStore.h"
#include "engine/reports/StockWarning.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/reports/ReportGrid.h"
#include "windows/reports/Unit_ShowStockWarning.h"
#include "windows/widgets/BackgroundWork.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/FilterPair.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/SearchFieldBox.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Titles of the message boxes, one for each kind of box; the handlers below pass them along with
// each message.
const QString kInfo = QStringLiteral("友情提示");
const QString kWarning = QStringLiteral("系统警告");
const QString kQuestion = QStringLiteral("系统询问");
const QString kError = QStringLiteral("错误提示");

using F = ReportFormat;

// The grid's columns in display order. The constructor sets them once, and LoadStock reapplies
// their formats on every load.
QList<ReportColumn> stockColumns()
{
    // Wraps reportColumn so that the three value columns can carry a background colour; every
    // other column keeps an invalid QColor.
    auto col = [](const char *field, const char *caption, F format = F::Plain, bool sum = false,
                  QColor background = {}) {
        ReportColumn c = reportColumn(field, caption, format, sum);
        c.background = background;
        return c;
    };
    // Only SPQTY and SPMONEY are summed; SPPRICE, captioned as the average cost, is not added up.
    return {col("IMCODE", "拼音简码"),
            col("CKNAME", "仓库名称"),
            col("SPCOLOR", "商品颜色"),
            col("SPPINPAI", "品牌名称"),
            col("SPLOW", "库存下限", F::Count),
            col("SPHI", "库存上限", F::Count),
            col("SPSN", "条形码"),
            col("SPCODE", "商品编码"),
            col("SPNAME", "商品名称"),
            col("SPKG", "规格型号"),
            col("SPDW", "计量单位"),
            col("SPQTY", "库存数量", F::Count, true, QColor(255, 215, 255)),
            col("SPPRICE", "平均成本", F::Price, false, QColor(255, 255, 219)),
            col("SPMONEY", "库存金额", F::Money, true, QColor(234, 213, 255)),
            col("SPNOTE", "备注说明"),
            col("SPSTATE", "使用状态")};
}

// A 12 by 12 pixel square of one colour with a grey border, used as the colour legend in the
// search bar.
QLabel *swatch(QWidget *parent, const QColor &color)
{
    auto *box = new QLabel(parent);
    box->setFixedSize(12, 12);
    box->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(color.name()));
    return box;
}

} // namespace

// Builds every widget in code, then connects them. Placement order matters: the tree goes into
// splitBody before the sizes are set, and the search bar is inserted relative to splitBody's
// position in the main layout.
TfrmViewStock::TfrmViewStock(QWidget *parent) : TfrmBaseQueryNotLeftManager(QStringLiteral("mmViewStock"), parent)
{
    setObjectName(QStringLiteral("frmViewStock"));
    setWindowTitle(QStringLiteral("库存查看"));
    btnView->hide();
    setLoadingText(QStringLiteral("正在载入库存数据..."));
    ReportGrid::setColumns(DBGrid, stockColumns());
    // The model asks this hook for a colour for each row, so rowColor decides grey and red rows
    // from the loaded data set and the current edtQty text.
    DBGrid->model()->setRowColorHook([this](const DataSet &rows, int row) { return rowColor(rows, row); });

    // The class tree left of the grid.
    tvSpClass = new QTreeWidget(splitBody);
    tvSpClass->setObjectName(QStringLiteral("tvSpClass"));
    tvSpClass->setHeaderHidden(true);
    tvSpClass->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The chosen class in red.
    tvSpClass->setStyleSheet(
        QStringLiteral("QTreeWidget { selection-color: red; } QTreeWidget::item { height: 22px; }"));
    // Index 0 puts the tree to the left of the grid. setSizes gives them 220 and 800 pixels, and
    // the stretch factor on index 1 gives any extra width to the grid alone.
    splitBody->insertWidget(0, tvSpClass);
    splitBody->setSizes({220, 800});
    splitBody->setStretchFactor(1, 1);

    // The search bar above the grid.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlSearch"));
    bar->setAutoFillBackground(true);
    bar->setStyleSheet(QStringLiteral("#pnlSearch { background: rgb(249, 249, 249); }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    cbbStock = new FilterPairBox(bar);
    cbbStock->setObjectName(QStringLiteral("cbbStock"));
    cbbStock->setEditable(false);
    cbbStock->setMinimumWidth(120);
    // The list is rebuilt every time it drops down, so newly added warehouses appear. The chosen
    // text is restored through findText, which returns -1 and leaves nothing chosen once that
    // warehouse is gone. The blocker keeps the clear, refill and reselect from emitting change
    // signals.
    static_cast<FilterPairBox *>(cbbStock)->onDropDown = [this] {
        const QString chosen = cbbStock->currentText();
        const QSignalBlocker quiet(cbbStock);
        cbbStock->clear();
        // Without a data module the list stays empty.
        if (dm())
            cbbStock->addItems(WarehouseStore(*dm()).names(false));
        cbbStock->setCurrentIndex(cbbStock->findText(chosen));
    };
    cbbField = new SearchFieldBox(bar);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    // The field list is taken from StockView::searchFields whenever the box refills, which
    // FormShow requests on each show.
    cbbField->onFill = [this] {
        for (const TFieldObj &field : StockView::searchFields(dm()))
            cbbField->addField(field.FEnName, field.FChName);
    };
    edtKey = new QLineEdit(bar);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    cbxLike = new QCheckBox(QStringLiteral("精确查询"), bar);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), bar);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    edtQty = new QLineEdit(bar);
    edtQty->setObjectName(QStringLiteral("edtQty"));
    edtQty->setMaximumWidth(60);
    // The validator accepts only digits, so the "数量小于" limit is either empty or a whole number
    // that is not negative.
    edtQty->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edtQty));
    row->addWidget(new QLabel(QStringLiteral("按仓库查"), bar));
    row->addWidget(cbbStock);
    row->addWidget(new QLabel(QStringLiteral("查询字段 "), bar));
    row->addWidget(cbbField);
    row->addWidget(new QLabel(QStringLiteral("查询内容"), bar));
    row->addWidget(edtKey, 1);
    row->addWidget(cbxLike);
    row->addWidget(btnSearch);
    row->addSpacing(12);
    row->addWidget(swatch(bar, Qt::black));
    row->addWidget(new QLabel(QStringLiteral("正常"), bar));
    row->addWidget(swatch(bar, QColor(192, 192, 192)));
    row->addWidget(new QLabel(QStringLiteral("停用"), bar));
    row->addWidget(swatch(bar, Qt::red));
    row->addWidget(new QLabel(QStringLiteral("数量小于"), bar));
    row->addWidget(edtQty);
    // Inserting the bar at splitBody's index in the main layout puts it directly above the tree
    // and the grid.
    mainLayout()->insertWidget(mainLayout()->indexOf(splitBody), bar);

    // "库存提醒" and its menu.
    btnTip = insertToolButton(btnRefresh, "btnTip", QStringLiteral("库存提醒"), QStyle::SP_MessageBoxWarning);
    auto *tips = new QMenu(btnTip);
    tips->setObjectName(QStringLiteral("StockTip"));
    N12 = tips->addAction(QStringLiteral("库存汇总提醒"));
    N12->setObjectName(QStringLiteral("N12"));
    N13 = tips->addAction(QStringLiteral("库存明细提醒"));
    N13->setObjectName(QStringLiteral("N13"));
    btnTip->setMenu(tips);
    // InstantPopup makes a click open the menu at once; the button has no action of its own.
    btnTip->setPopupMode(QToolButton::InstantPopup);

    // The corrections in "更多".
    auto item = [](QMenu *menu, const char *name, const char *caption) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        return action;
    };
    MoreMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    N3 = item(MoreMenu, "N3", "自定义设置当前库存成本");
    N4 = item(MoreMenu, "N4", "设置当前库存成本为预设进价");
    N5 = item(MoreMenu, "N5", "设置当前成本为最后一次采购价");
    // The two actions of this submenu change every loaded row, while N3 to N5 change only the
    // current row.
    QMenu *batch = MoreMenu->addMenu(QStringLiteral("批量设置库存成本"));
    batch->setObjectName(QStringLiteral("N6"));
    N7 = item(batch, "N7", "设置为预设入库价");
    N8 = item(batch, "N8", "设置为最后一次采购价");
    MoreMenu->addSeparator()->setObjectName(QStringLiteral("N9"));
    N10 = item(MoreMenu, "N10", "重新计算当前库存数量");
    N11 = item(MoreMenu, "N11", "删除选中的库存记录");

    // The summary panel, shown where the mouse is.
    pnlTip = new QWidget(this);
    pnlTip->setObjectName(QStringLiteral("pnlTip"));
    // The panel is a child widget of the form, not a window, so N12Click positions it in form
    // coordinates; this fixed size is what its clamping uses.
    pnlTip->setFixedSize(365, 205);
    pnlTip->setAutoFillBackground(true);
    pnlTip->setStyleSheet(QStringLiteral("#pnlTip { background: rgb(255, 255, 176); border: 1px solid gray; }"));
    auto *tip = new QVBoxLayout(pnlTip);
    auto *title = new QHBoxLayout;
    auto *btnTipTitle = new QLabel(QStringLiteral("当前库存信息提醒"), pnlTip);
    btnTipTitle->setObjectName(QStringLiteral("btnTipTitle"));
    btnTipTitle->setStyleSheet(QStringLiteral("color: red; background: rgb(255, 255, 85); padding: 2px;"));
    btnTipClose = new QPushButton(QStringLiteral("X"), pnlTip);
    btnTipClose->setObjectName(QStringLiteral("btnTipClose"));
    btnTipClose->setFixedWidth(24);
    title->addWidget(btnTipTitle, 1);
    title->addWidget(btnTipClose);
    tip->addLayout(title);
    auto *counts = new QGridLayout;
    // Each row holds a description, a red count label and a hint. The count label is returned so
    // that N12Click can fill it.
    auto countRow = [&](int r, const char *description, const char *name, const char *hint) {
        counts->addWidget(new QLabel(QString::fromUtf8(description), pnlTip), r, 0);
        auto *label = new QLabel(pnlTip);
        label->setObjectName(QLatin1String(name));
        label->setStyleSheet(QStringLiteral("color: red;"));
        counts->addWidget(label, r, 1);
        counts->addWidget(new QLabel(QString::fromUtf8(hint), pnlTip), r, 2);
        return label;
    };
    Label9 = countRow(0, "库存数量小于0的记录", "Label9", "请及时补货入库");
    Label10 = countRow(1, "库存数量超出库存上限的记录", "Label10", "请及时出库避免积压");
    Label11 = countRow(2, "库存数量低于库存下限的记录", "Label11", "请及时补货入库");
    tip->addLayout(counts);
    tip->addStretch(1);
    // Hidden until N12Click shows it; btnTipClose hides it again.
    pnlTip->hide();

    connect(tvSpClass, &QTreeWidget::currentItemChanged, this, &TfrmViewStock::tvSpClassChange);
    connect(cbbStock, &QComboBox::activated, this, &TfrmViewStock::cbbStockChange);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmViewStock::btnSearchClick);
    // Removes every connection from btnRefresh to this form, inherited ones included, so a click
    // runs only btnRefreshClick.
    disconnect(btnRefresh, nullptr, this, nullptr);
    connect(btnRefresh, &QToolButton::clicked, this, &TfrmViewStock::btnRefreshClick);
    // rowColor reads edtQty whenever rows are painted, so repainting the viewport recolours the
    // rows for a new limit without reloading them.
    connect(edtQty, &QLineEdit::textChanged, this, [this] { DBGrid->view()->viewport()->update(); });
    connect(N12, &QAction::triggered, this, &TfrmViewStock::N12Click);
    connect(N13, &QAction::triggered, this, &TfrmViewStock::N13Click);
    connect(btnTipClose, &QPushButton::clicked, pnlTip, &QWidget::hide);
    connect(N3, &QAction::triggered, this, &TfrmViewStock::N3Click);
    connect(N4, &QAction::triggered, this, &TfrmViewStock::N4Click);
    connect(N5, &QAction::triggered, this, &TfrmViewStock::N5Click);
    connect(N7, &QAction::triggered, this, &TfrmViewStock::N7Click);
    connect(N8, &QAction::triggered, this, &TfrmViewStock::N8Click);
    connect(N10, &QAction::triggered, this, &TfrmViewStock::N10Click);
    connect(N11, &QAction::triggered, this, &TfrmViewStock::N11Click);
    // Goods classes added elsewhere (the class picker of a goods dialog) show in the tree.
    FollowClassTable(QStringLiteral("ZlSpClass"), *tvSpClass);
}

TfrmViewStock::~TfrmViewStock() = default;

void TfrmViewStock::FormShow()
{
    // The field box is refilled and its first field selected, so a search has a field even if the
    // user never picks one.
    cbbField->refill();
    if (cbbField->count() > 0)
        cbbField->setCurrentIndex(0);
    LoadClassTree(QStringLiteral("ZlSpClass"), *tvSpClass); // selects the root: the first load
    // Restores this form's saved column layout before the dictionary captions are applied.
    DmGrid::GetDBGridCol(formName(), DBGrid);
    // Without a data module the dictionary captions are skipped, and the grid keeps the captions
    // from stockColumns.
    if (!dm())
        return;
    DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
    // The CKNAME caption comes from the ZLCKINFO dictionary, not ZLSPINFO. The column is skipped
    // when the restored layout lacks it.
    const int warehouse = DBGrid->model()->columnOfField(QStringLiteral("CKNAME"));
    if (warehouse >= 0)
        DBGrid->model()->setColumnTitle(
            warehouse, dm()->GetFieldInfoOnlyOne(
                               QStringLiteral("仓库名称"),
                               Tdm::FieldInfoFilter(QStringLiteral("ZLCKINFO")).withField(QStringLiteral("CKNAME")))
                           .trimmed());
}

void TfrmViewStock::LoadStock(const StockView::Filter &filter)
{
    // The filter is stored before anything can fail, so filter() returns the last request even
    // when its where clause could not be built.
    m_filter = filter;
    // Formats are reapplied from stockColumns on every load.
    ReportGrid::setFormats(DBGrid, stockColumns());
    // The global settings iShowZero and SpState are read on each load, so a change to either takes
    // effect at the next load. If StockView::where throws, the error is shown and the grid is not
    // reopened.
    SqlWhere where;
    try {
        where = StockView::where(filter, globals().iShowZero, globals().SpState);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("异常信息：") + errorText(e), kWarning);
        return;
    }
    // openReport receives the "异常信息：" prefix for its own failures.
    openReport(StockView::selectFrom(), StockView::orderBy(), where, QStringLiteral("异常信息："));
}

void TfrmViewStock::tvSpClassChange()
{
    const QTreeWidgetItem *node = tvSpClass->currentItem();
    if (!node)
        return; // the tree is being rebuilt
    // A fresh filter keeps the warehouse but drops the search bar's field and keyword.
    StockView::Filter filter;
    // A node with a record filters by its class and every class below it. A node without one
    // leaves classIds empty, so goods of all classes show.
    if (NodeRecord(node))
        filter.classIds = ClassIdsBelow(node);
    filter.warehouse = cbbStock->currentText();
    LoadStock(filter);
}

void TfrmViewStock::cbbStockChange()
{
    // The warehouse alone: the class chosen in the tree is dropped from the filter.
    StockView::Filter filter;
    filter.warehouse = cbbStock->currentText();
    LoadStock(filter);
}

void TfrmViewStock::btnSearchClick()
{
    // The class chosen in the tree is not carried into a search.
    StockView::Filter filter;
    filter.warehouse = cbbStock->currentText();
    const TFieldObj field = cbbField->chosenField();
    // When no field is chosen, the keyword and the exact box are ignored, and only the warehouse
    // filters.
    if (!field.FEnName.isEmpty()) {
        filter.column = field.FEnName;
        filter.keyword = edtKey->text().trimmed();
        filter.exact = cbxLike->isChecked();
    }
    LoadStock(filter);
}

// Loads with an empty filter, dropping class, warehouse and search, although those controls still
// show their last values.
void TfrmViewStock::btnRefreshClick()
{
    LoadStock(StockView::Filter());
}

QColor TfrmViewStock::rowColor(const DataSet &rows, int row) const
{
    // A row whose SPSTATE is false is grey whatever its quantity, so the red check applies only to
    // goods in use.
    if (!rows.value(row, QStringLiteral("SPSTATE")).toBool())
        return QColor(128, 128, 128);
    // The test is strictly less than the limit. With "10" typed, a row whose SPQTY is 7 is red and
    // a row with exactly 10 is not.
    const QString limit = edtQty->text().trimmed();
    if (!limit.isEmpty()) {
        const std::optional<Decimal> below = Decimal::parse(limit);
        if (below && DbDecimal::fromDb(rows.value(row, QStringLiteral("SPQTY"))) < *below)
            return QColor(Qt::red);
    }
    // When neither case applies, the hook returns an invalid QColor.
    return QColor();
}

void TfrmViewStock::N12Click()
{
    if (!hasRows()) {
        ShowInfo(QStringLiteral("当前表格中没有库存记录。"), kInfo);
        return;
    }
    // The counts come from the rows loaded in the grid, not from the whole stock table, so they
    // follow the current filter.
    const StockView::LimitCounts counts = StockView::limitCounts(DBGrid->model()->dataSet());
    Label9->setText(QStringLiteral("%1 条").arg(counts.negative));
    Label10->setText(QStringLiteral("%1 条").arg(counts.aboveUpper));
    Label11->setText(QStringLiteral("%1 条").arg(counts.belowLower));
    // The panel opens at the mouse, clamped to stay inside the form. In a form 800 pixels wide, a
    // cursor at x 600 places the panel at 435 (800 - 365). The max with 0 keeps clamp's upper
    // bound from falling below its lower bound when the form is smaller than the panel.
    QPoint at = mapFromGlobal(QCursor::pos());
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - pnlTip->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, height() - pnlTip->height())));
    pnlTip->move(at);
    // raise puts the panel above its sibling widgets so the grid cannot cover it.
    pnlTip->raise();
    pnlTip->show();
}

void TfrmViewStock::N13Click()
{
    // IfShowStockWarning fills the data the warning list shows, so it must run before the list is
    // built. On an exception the list is not opened.
    try {
        if (dm())
            StockWarning::IfShowStockWarning(*dm());
    } catch (const std::exception &e) {
        ShowError(errorText(e), kError);
        return;
    }
    // The list is a local object shown modally through ModalSeam and destroyed when this handler
    // returns.
    TfrmShowStockWarning list(this);
    ModalSeam::exec(list);
}

void TfrmViewStock::PrintRecord()
{
    // Printing needs a current row with a non-blank SPCODE. When one exists, the whole result is
    // printed, not only that row.
    const int row = currentResultRow();
    if (row < 0 || DBGrid->model()->dataSet().value(row, QStringLiteral("SPCODE")).toString().trimmed().isEmpty())
        return;
    ReportGrid::printWholeResult(*this, btViewStock, std::nullopt);
}

std::optional<StockKey> TfrmViewStock::currentKey(const QString &noRowWarning) const
{
    const int row = currentResultRow();
    if (row < 0) {
        ShowWarning(noRowWarning, kWarning);
        return std::nullopt;
    }
    const DataSet &rows = DBGrid->model()->dataSet();
    // A row is keyed by its trimmed warehouse name and goods code; the corrections receive exactly
    // this pair.
    return StockKey{rows.value(row, QStringLiteral("CKNAME")).toString().trimmed(),
                    rows.value(row, QStringLiteral("SPCODE")).toString().trimmed()};
}

QList<StockKey> TfrmViewStock::pageKeys() const
{
    QList<StockKey> keys;
    const DataSet &rows = DBGrid->model()->dataSet();
    for (int row = 0; row < rows.rowCount(); ++row)
        keys << StockKey{rows.value(row, QStringLiteral("CKNAME")).toString().trimmed(),
                         rows.value(row, QStringLiteral("SPCODE")).toString().trimmed()};
    return keys;
}

bool TfrmViewStock::correct(const std::function<void(StockCorrections &)> &command, const QString &failurePrefix)
{
    // Without a data module nothing runs and false is returned, with no message.
    if (!dm())
        return false;
    try {
        // A new StockCorrections is built on the data module's database for each command. Commands
        // pass their results out through captured variables, which are meaningful only when this
        // returns true.
        StockCorrections corrections(dm()->database());
        command(corrections);
        return true;
    } catch (const std::exception &e) {
        // An empty prefix, as N11Click passes, shows the error text alone.
        ShowWarning(failurePrefix + errorText(e), kWarning);
        return false;
    }
}

void TfrmViewStock::N3Click()
{
    const std::optional<StockKey> key = currentKey(QStringLiteral("没有库存数据。"));
    if (!key)
        return;
    const QString typed = InputBox(this, QStringLiteral("请输入成本"), QStringLiteral("请输入成本价")).trimmed();
    // Cancelling or entering nothing ends silently. A non-numeric entry gets a message before the
    // confirmation is asked.
    if (typed.isEmpty())
        return;
    const std::optional<Decimal> cost = StockCorrections::parseCost(typed);
    if (!cost) {
        ShowInfo(QStringLiteral("请输入合法数字。"), kInfo);
        return;
    }
    if (!ShowQuestion(QStringLiteral("确定要设置当前的库存成本吗？"), kQuestion))
        return;
    // setCost returns how many records it changed. 0 means no record matched the key, for example
    // when it was deleted after the grid loaded.
    int changed = 0;
    if (!correct([&](StockCorrections &c) { changed = c.setCost(*key, *cost); }, QStringLiteral("修改成本失败。")))
        return;
    if (changed == 0) {
        ShowWarning(QStringLiteral("修改成本失败。此库存记录已不存在，请点刷新按钮获取最新数据。"), kWarning);
        return;
    }
    ShowInfo(QStringLiteral("商品编码： %1 的平均成本价修改成功，点刷新按钮获取最新数据。").arg(key->goodsCode), kInfo);
}

void TfrmViewStock::N4Click()
{
    const std::optional<StockKey> key = currentKey(QStringLiteral("没有库存数据。"));
    // Because of short-circuiting, no question is asked when there is no current row.
    if (!key || !ShowQuestion(QStringLiteral("是否设置当前选中的库存成本价为商品资料中的预设入库价？"), kQuestion))
        return;
    // The single key is passed as a one-element list to the same command N7Click uses for the
    // whole page.
    if (correct([&](StockCorrections &c) { c.setCostToPresetPrice({*key}); }, QStringLiteral("修改成本失败。")))
        ShowInfo(QStringLiteral("商品编码： %1 的商品成本价修改成功，点刷新按钮获取最新数据。").arg(key->goodsCode),
                 kInfo);
}

void TfrmViewStock::N5Click()
{
    const std::optional<StockKey> key = currentKey(QStringLiteral("没有库存数据。"));
    if (!key || !ShowQuestion(QStringLiteral("确定要设置当前库存成本为最后一次采购价吗？"), kQuestion))
        return;
    int set = 0;
    // A return of 0 from setCostToLastPurchase is reported as information that no purchase records
    // exist, not as a failure.
    if (!correct([&](StockCorrections &c) { set = c.setCostToLastPurchase({*key}); }, QStringLiteral("修改成本失败。")))
        return;
    if (set == 0)
        ShowInfo(QStringLiteral("没有采购进货记录"), kInfo);
    else
        ShowInfo(QStringLiteral("当前库存成本价已更新为最后一次采购价。点刷新按钮获取最新数据。"), kInfo);
}

void TfrmViewStock::N7Click()
{
    // currentKey serves only to check that the grid has a row, warning if it does not; the key
    // itself is discarded.
    if (!currentKey(QStringLiteral("没有库存数据。")) ||
        !ShowQuestion(QStringLiteral("是否批量设置库存成本价为商品资料中的预设进价？"), kQuestion))
        return;
    // Every loaded row is changed, not just the current one.
    const QList<StockKey> keys = pageKeys();
    if (correct([&](StockCorrections &c) { c.setCostToPresetPrice(keys); }, QStringLiteral("修改成本失败。")))
        ShowInfo(QStringLiteral("成本价修改成功，点刷新按钮获取最新数据。"), kInfo);
}

void TfrmViewStock::N8Click()
{
    if (!currentKey(QStringLiteral("没有库存数据。")) ||
        !ShowQuestion(QStringLiteral("确定要批量修改成本价为最后一次采购价吗？"), kQuestion))
        return;
    // Unlike N5Click, the count returned by setCostToLastPurchase is not looked at.
    const QList<StockKey> keys = pageKeys();
    if (correct([&](StockCorrections &c) { c.setCostToLastPurchase(keys); }, QStringLiteral("修改成本失败。")))
        ShowInfo(QStringLiteral("批量修改成本价成功。点击刷新按钮获取最新数据"), kInfo);
}

void TfrmViewStock::N10Click()
{
    if (!hasRows()) {
        ShowInfo(QStringLiteral("当前没有数据。"), kInfo);
        return;
    }
    const QList<StockKey> keys = pageKeys();
    // Up to 500 rows are recounted without asking; from 501 rows on, the user must confirm.
    if (keys.size() > kRecountQuestionAbove &&
        !ShowQuestion(
            QStringLiteral("当前计算记录大于500条，建议按分类或查询出所需的记录执行计算，是否继续计算当前的库存记录？"),
            kQuestion))
        return;
    int recounted = 0;
    // The work receives its own Tdm, so the recount uses own.database() rather than dm().
    // recounted is written inside the work and read only after the work is done.
    const WorkOutcome outcome = RunInBackground(
        *this,
        [&](Tdm &own) {
            StockCorrections corrections(own.database());
            recounted = corrections.recountQuantities(keys);
        },
        QStringLiteral("正在计算库存，请稍后..."));
    // A failure is shown; the count message follows only when the work has finished.
    if (outcome.failed())
        ShowError(outcome.failure, kError);
    if (!outcome.done())
        return;
    ShowInfo(QStringLiteral("已完成%1条库存记录的计算，请点击刷新按钮查看数据").arg(recounted), kInfo);
}

void TfrmViewStock::N11Click()
{
    const std::optional<StockKey> key = currentKey(QStringLiteral("当前没有库存记录可操作。"));
    // Returns quietly without a data module; currentKey has already warned if there is no row.
    if (!key || !dm())
        return;
    bool named = false;
    // Goods referenced by a document are refused before the user is asked to confirm. The empty
    // prefix shows only the error text.
    if (!correct([&](StockCorrections &c) { named = c.isNamed(*key); }, QString()))
        return;
    if (named) {
        ShowInfo(QStringLiteral("已有单据在引用了此件商品，不能删除。"), kInfo);
        return;
    }
    if (!ShowQuestion(QStringLiteral("确定要删除此库存记录？删除后不能恢复。"), kQuestion))
        return;
    bool removed = false;
    if (!correct([&](StockCorrections &c) { removed = c.remove(*key); }, QString()))
        return;
    // remove can still return false, which gets the same referenced-goods message.
    if (!removed)
        ShowInfo(QStringLiteral("已有单据在引用了此件商品，不能删除。"), kInfo);
    else
        ShowInfo(QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"), kInfo);
}

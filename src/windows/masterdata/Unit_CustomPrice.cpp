/*
 * Sets each customer's own selling prices for goods. The window pairs a customer grid with a goods
 * grid that shows the preset price next to an editable customer price. Clicking a customer loads
 * that customer's stored prices over the freshly loaded goods list, and records in m_priceCustomer
 * whose prices are on screen. Save writes the goods grid's data set for that customer only; delete
 * removes the prices of the customer currently selected. LoadGoodsPrices clears m_priceCustomer,
 * and only a successful click load sets it again, so plain loads and refreshes show defaults that
 * cannot be saved.
 */
#include "windows/masterdata/Unit_CustomPrice.h"
#include "windows/widgets/FormBuilding.h"

#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/CustomPriceStore.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/Unit_Process.h"
#include "windows/widgets/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");
constexpr int kToolButtonWidth = 47;
constexpr int kPartnerGridWidth = 280;

QString messageOf(const std::exception &e)
{
    // A SqlError contributes its own message. Any other exception falls back to what(), decoded as
    // UTF-8.
    if (const auto *sql = dynamic_cast<const SqlError *>(&e))
        return sql->message();
    return QString::fromUtf8(e.what());
}

// A database failure outside the save has no handler of its own: the error box shows it.
void showFailure(const std::exception &e)
{
    ShowError(messageOf(e), kErrorTitle);
}

} // namespace

// Tints the read-only columns of the goods grid and edits the customer's price as a number.
class CustomPriceDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the grid, so the grid frees it.
    explicit CustomPriceDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("edtCusPrice"));
        editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The validator accepts an optional minus sign, up to 14 integer digits, and up to 4
        // decimals after a point. For example, "-12.3456" passes while "1.23456" and
        // "123456789012345" are refused.
        editor->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,14}(\\.\\d{0,4})?$")), editor));
        // The last editor and its cell are remembered for postOpenEdit. QPointer becomes null if
        // the view deletes the editor.
        m_editor = editor;
        m_editIndex = index;
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const DataSetModel *model = m_grid->model();
        // The editor starts from the row's stored kCusPrice decimal rather than the formatted
        // display text. A null value gives an empty box.
        const std::optional<Decimal> value =
            model->decimalValue(model->dataRow(index.row()), QLatin1String(CustomPriceStore::kCusPrice));
        static_cast<QLineEdit *>(editor)->setText(value ? value->toString() : QString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // A blank or unfinished number leaves the price as it was.
        if (const std::optional<Decimal> value = Decimal::parse(static_cast<QLineEdit *>(editor)->text()))
            model->setData(index, QVariant::fromValue(*value));
    }
    // Writes an edit still open into the working table, as leaving the cell would.
    void postOpenEdit()
    {
        QWidget *editor = m_editor;
        // The pointer is cleared before the signals, so a second call without a new edit does
        // nothing.
        m_editor.clear();
        // Only an editor that the view still holds open.
        if (editor && m_editIndex.isValid() && m_grid->view()->indexWidget(m_editIndex) == editor) {
            // commitData makes the view call setModelData with this editor. closeEditor then
            // removes the editor from the cell.
            emit commitData(editor);
            emit closeEditor(editor);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Every cell not flagged editable gets a background tint. In this window that is every
        // column except the customer price, the only field made editable below.
        if (!(index.flags() & Qt::ItemIsEditable))
            option->backgroundBrush = QColor(0xEE, 0xF3, 0xFA);
    }

private:
    DataGrid *m_grid;
    mutable QPointer<QWidget> m_editor;
    mutable QPersistentModelIndex m_editIndex;
};

// The base manager gets an empty string; the window's name and caption are set right after.
TfrmCustomPrice::TfrmCustomPrice(QWidget *parent) : TfrmBaseManager(QString(), parent)
{
    setObjectName(QStringLiteral("frmCustomPrice"));
    setWindowTitle(QStringLiteral("销售价格设置"));

    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("ttBar"));
    auto *toolLayout = new QHBoxLayout(toolBar);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    toolLayout->setSpacing(0);
    auto tool = [&](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
        QToolButton *b = FormBuilding::toolButton(toolBar, name, caption, icon, kToolButtonWidth);
        toolLayout->addWidget(b);
        return b;
    };
    btnRefresh = tool("btnRefresh", QStringLiteral("刷新"), QStyle::SP_BrowserReload);
    btnSave = tool("btnSave", QStringLiteral("保存价格设置"), QStyle::SP_DialogSaveButton);
    btnDel = tool("btnDel", QStringLiteral("删除当前客户价格设置"), QStyle::SP_TrashIcon);
    btnClose = tool("btnClose", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    toolLayout->addStretch(1);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("CUSCODE"), QStringLiteral("客户编码"), 100},
                         {QStringLiteral("CUSNAME"), QStringLiteral("客户名称"), 160}});
    DBGrid1->view()->setSelectionMode(QAbstractItemView::SingleSelection);

    DBGrid2 = new DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumns({{QLatin1String(CustomPriceStore::kSpCode), QStringLiteral("商品编码")},
                         {QLatin1String(CustomPriceStore::kSpName), QStringLiteral("商品名称")},
                         {QLatin1String(CustomPriceStore::kSpKG), QStringLiteral("规格型号")},
                         {QLatin1String(CustomPriceStore::kSpDw), QStringLiteral("计量单位")},
                         {QLatin1String(CustomPriceStore::kSpPinPai), QStringLiteral("品牌")},
                         {QLatin1String(CustomPriceStore::kSpColor), QStringLiteral("颜色")},
                         {QLatin1String(CustomPriceStore::kSpOutPrice), QStringLiteral("预设售价")},
                         {QLatin1String(CustomPriceStore::kCusPrice), QStringLiteral("该客户销售价")}});
    DBGrid2->model()->setFieldEditable(QLatin1String(CustomPriceStore::kCusPrice));
    DBGrid2->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed means that typing on a selected price cell starts an edit directly.
    DBGrid2->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                     QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_delegate = new CustomPriceDelegate(DBGrid2);
    DBGrid2->view()->setItemDelegate(m_delegate);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(DBGrid1);
    splitter->addWidget(DBGrid2);
    // The goods grid takes all extra width, while the customer grid starts at kPartnerGridWidth.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kPartnerGridWidth, 800});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);

    connect(btnRefresh, &QToolButton::clicked, this, &TfrmCustomPrice::btnRefreshClick);
    connect(btnSave, &QToolButton::clicked, this, &TfrmCustomPrice::btnSaveClick);
    connect(btnDel, &QToolButton::clicked, this, &TfrmCustomPrice::btnDelClick);
    // Closing through close() goes through closeEvent, which releases both grids.
    connect(btnClose, &QToolButton::clicked, this, &QWidget::close);
    connect(DBGrid1->view(), &QAbstractItemView::clicked, this, &TfrmCustomPrice::DBGrid1CellClick);
}

void TfrmCustomPrice::FormShow()
{
    // After showing, the goods list holds only default prices, with no customer attached, until a
    // customer is clicked.
    LoadCustoms();
    LoadGoodsPrices();
}

void TfrmCustomPrice::closeEvent(QCloseEvent *event)
{
    // The grids are released only when the base accepted the close.
    TfrmBaseManager::closeEvent(event);
    if (!event->isAccepted())
        return;
    DBGrid2->model()->close();
    DBGrid1->model()->close();
    m_priceCustomer.clear();
}

void TfrmCustomPrice::LoadCustoms()
{
    WaitCursor cursor;
    TfrmProcess wait(this);
    wait.beginWait(QStringLiteral("正在载入客户信息..."));
    try {
        DBGrid1->setDataSet(CustomPriceStore(*dm()).loadCustoms());
    } catch (const std::exception &e) {
        // The wait window ends before the error box so it does not stay over the message. The
        // closed customer grid then makes currentCustomer return -1.
        wait.EndWait();
        DBGrid1->model()->close();
        showFailure(e);
        return;
    }
    if (DBGrid1->model()->rowCount() > 0)
        DBGrid1->view()->setCurrentIndex(DBGrid1->model()->index(0, 0));
    wait.EndWait();
}

void TfrmCustomPrice::LoadGoodsPrices(const DataSet &storedPrices)
{
    WaitCursor cursor;
    TfrmProcess wait(this);
    wait.beginWait(QStringLiteral("正在载入商品信息"));
    // The customer is cleared first, so a failed load leaves no customer attached to the grid.
    // DBGrid1CellClick sets it again only after a successful load.
    m_priceCustomer.clear();
    m_priceCustomerName.clear();
    DataSet rows;
    try {
        rows = CustomPriceStore(*dm()).loadGoodsPrices();
    } catch (const std::exception &e) {
        wait.EndWait();
        DBGrid2->model()->close();
        showFailure(e);
        return;
    }
    // The stored prices of the clicked customer are merged into the fresh goods rows before they
    // are shown. Plain loads pass the default set instead.
    CustomPriceStore::applyStoredPrices(rows, storedPrices);
    DBGrid2->setDataSet(std::move(rows));
    if (DBGrid2->model()->rowCount() > 0)
        DBGrid2->view()->setCurrentIndex(DBGrid2->model()->index(0, 0));

    DmGrid::GetFieldInfo(DBGrid2, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
    // The fixed customer titles are restored on every load before the ZLCUSTOM dictionary is
    // applied to them.
    DBGrid1->setColumnTitle(0, QStringLiteral("客户编码"));
    DBGrid1->setColumnTitle(1, QStringLiteral("客户名称"));
    DmGrid::GetFieldInfo(DBGrid1, Tdm::FieldInfoFilter(QStringLiteral("ZLCUSTOM")));
    // Both price columns display in the global PriceSet format.
    const QString priceSet = globals().PriceSet;
    DBGrid2->model()->setDisplayFormat(QLatin1String(CustomPriceStore::kSpOutPrice), priceSet);
    DBGrid2->model()->setDisplayFormat(QLatin1String(CustomPriceStore::kCusPrice), priceSet);
    AutoFitGridColumns(*DBGrid2->view());
    wait.EndWait();
}

int TfrmCustomPrice::currentCustomer() const
{
    // This returns -1 when the customer grid is closed or empty; otherwise it returns the grid's
    // current row.
    if (!DBGrid1->isOpen() || DBGrid1->model()->rowCount() == 0)
        return -1;
    return DBGrid1->currentRow();
}

QString TfrmCustomPrice::customerText(int row, const char *column) const
{
    return DBGrid1->model()->fieldValue(row, QLatin1String(column)).toString().trimmed();
}

void TfrmCustomPrice::DBGrid1CellClick()
{
    const int row = currentCustomer();
    if (row < 0)
        return;
    // The code is read before the reload. A goods load that fails leaves the grid closed, and
    // m_priceCustomer stays empty.
    const QString code = customerText(row, "CUSCODE");
    DataSet stored;
    try {
        stored = CustomPriceStore(*dm()).storedPrices(code);
    } catch (const std::exception &e) {
        showFailure(e);
        return;
    }
    LoadGoodsPrices(stored);
    if (DBGrid2->isOpen()) {
        m_priceCustomer = code;
        m_priceCustomerName = customerText(row, "CUSNAME");
    }
}

void TfrmCustomPrice::btnRefreshClick()
{
    // A refresh also drops the customer attachment, so the goods list shows defaults again.
    LoadCustoms();
    LoadGoodsPrices();
}

void TfrmCustomPrice::btnSaveClick()
{
    // An edit still open in a price cell is committed first, so the typed value is part of the
    // data set saved.
    m_delegate->postOpenEdit();
    if (currentCustomer() < 0 || !DBGrid2->isOpen() || DBGrid2->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("当前没有数据可操作。"), kInfoTitle);
        return;
    }
    // The prices shown belong to the customer they were loaded for; without one they are only
    // the defaults, which must not overwrite a customer's stored prices.
    if (m_priceCustomer.isEmpty()) {
        ShowInfo(QStringLiteral("请选择一个客户再设置销售价格后保存。"), kInfoTitle);
        return;
    }
    if (!ShowQuestion(QStringLiteral("是否要保存客户【") + m_priceCustomerName + QStringLiteral("】的销售价格？"),
                      QStringLiteral("系统询问")))
        return;
    try {
        // The wait cursor lives inside the try block. It ends before either the warning or the
        // success box appears.
        WaitCursor cursor;
        // Paint, but take no input while the transaction is open.
        CustomPriceStore(*dm()).savePrices(m_priceCustomer, DBGrid2->model()->dataSet(),
                                           [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    } catch (const std::exception &e) {
        ShowWarning(QStringLiteral("保存失败：") + messageOf(e), QStringLiteral("系统警告"));
        return;
    }
    // After a successful save, the goods grid's current cell moves back to the first row.
    DBGrid2->view()->setCurrentIndex(DBGrid2->model()->index(0, 0));
    ShowInfo(QStringLiteral("客户销售价格设置成功。"), kInfoTitle);
}

void TfrmCustomPrice::btnDelClick()
{
    const int row = currentCustomer();
    // Delete acts on the customer selected in the left grid, which need not be m_priceCustomer. It
    // also requires a goods list with at least one row.
    if (row < 0 || !DBGrid2->isOpen() || DBGrid2->model()->rowCount() == 0) {
        ShowInfo(QStringLiteral("当前没有数据可操作。"), kInfoTitle);
        return;
    }
    if (!ShowQuestion(QStringLiteral("是否要删除当前客户 ") + customerText(row, "CUSNAME") +
                          QStringLiteral(" 的销售价格？"),
                      QStringLiteral("系统询问")))
        return;
    try {
        // Nothing is reloaded after the delete. The goods grid keeps showing the old prices until
        // a refresh, as the message says.
        CustomPriceStore(*dm()).deletePrices(customerText(row, "CUSCODE"));
    } catch (const std::exception &e) {
        showFailure(e);
        return;
    }
    ShowInfo(QStringLiteral("已成功删除该客户的销售价格。请刷新数据"), kInfoTitle);
}

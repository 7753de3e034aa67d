/*
 * Shows customers and suppliers as a grid filtered by a class tree, and handles add, edit, view,
 * delete and pinyin-code regeneration through TfrmEditCustom and PartnerStore. The constructor
 * puts import in place of the print button and builds the class tree pane and the columns. It
 * registers the window in the global frmZlCustom and follows the partner and class tables.
 * FormShow loads the class tree, and its root selection reaches tvClassChange, which turns the
 * node into a filter for RefreshRecord and LoadList. The registration is cleared on an accepted
 * close and in the destructor.
 */
#include "windows/masterdata/Unit_ZlCustom.h"

#include "windows/masterdata/Unit_ExcelToCustom2.h"

#include "engine/core/Common.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/PartnerStore.h"
#include "windows/masterdata/Unit_EditCustom.h"
#include "windows/widgets/ClassTree.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"
#include "windows/widgets/Unit_ClassSelect.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

// Reads the global that closeEvent clears. A closed list that has not yet been destroyed therefore
// also yields nullptr.
DataGrid *openPartnerListGrid()
{
    return frmZlCustom ? frmZlCustom->DBGrid : nullptr;
}

TfrmZlCustom::TfrmZlCustom(QWidget *parent) : TfrmBaseBaseInfoLeftManager(QStringLiteral("mmCustom"), parent)
{
    setObjectName(QStringLiteral("frmZlCustom"));
    setWindowTitle(QStringLiteral("客户供应商资料管理"));
    frmZlCustom = this;

    // After an import the class tree is rebuilt first and the list is then reloaded with no
    // filter, so new classes and new partners both appear.
    offerImportInPlaceOfPrint<TfrmExcelToCustom2>(btnPrint, this, [this] {
        N16Click();
        RefreshRecord(ListFilter());
    });

    N9 = MoreMenu->addAction(QStringLiteral("生成拼音简码"));
    N9->setObjectName(QStringLiteral("N9"));

    // "N16" becomes the object name of the tree's refresh action, which is kept in N16 below.
    const ClassTreePane pane =
        addClassTree(QStringLiteral("刷新类别"), "N16", QStringLiteral("右键可进行类别的操作：新增、修改等"));
    tvClass = pane.tree;
    ClassMenu = pane.menu;
    N16 = pane.refresh;

    // The two balance columns sum their values in the grid footer.
    DBGrid->setColumns({
        {QStringLiteral("CUSCODE"), QStringLiteral("编码")},
        {QStringLiteral("CUSNAME"), QStringLiteral("名称")},
        {QStringLiteral("CUSADDR"), QStringLiteral("联系地址")},
        {QStringLiteral("CUSPHONE"), QStringLiteral("联系电话")},
        {QStringLiteral("CUSEMAIL"), QStringLiteral("电子邮箱")},
        {QStringLiteral("CUSURL"), QStringLiteral("公司网址")},
        {QStringLiteral("CUSFAX"), QStringLiteral("传真号码")},
        {QStringLiteral("CUSNOTE"), QStringLiteral("备注说明")},
        {QStringLiteral("CUSBANK"), QStringLiteral("开户行名称")},
        {QStringLiteral("CUSACCNO"), QStringLiteral("开户账号")},
        {QStringLiteral("CUSTAXNO"), QStringLiteral("税号")},
        {QStringLiteral("CUSSTATE"), QStringLiteral("状态")},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员")},
        {QStringLiteral("CUSMAN"), QStringLiteral("联系人")},
        {QStringLiteral("IMCODE"), QStringLiteral("拼音简码")},
        {QStringLiteral("YFMONEY"), QStringLiteral("预付款余额"), 0, FooterValueType::Sum},
        {QStringLiteral("YSMONEY"), QStringLiteral("预收款余额"), 0, FooterValueType::Sum},
        {QStringLiteral("CUSFIELD1"), QStringLiteral("使用价格")},
    });
    DBGrid->model()->setTableName(QStringLiteral("ZLCUSTOM"));
    // Single selection keeps exactly one current partner for the record commands.
    DBGrid->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    setStoppedStateField(QStringLiteral("CUSSTATE"));
    // The code is the key: pages follow it and never repeat or skip a row.
    setListSource(PartnerStore::listSource());
    // Every model reset moves the grid to its first row, so after each load the commands that act
    // on "the current row" have one, unless the page is empty.
    connect(DBGrid->model(), &QAbstractItemModel::modelReset, this, [this] { toFirstRow(); });
    // Partners and classes saved anywhere (the edit dialog, a picker's, the class picker) show
    // at once, also while the dialog stays open for the next partner.
    followTable(QStringLiteral("ZLCUSTOM"), QStringLiteral("CUSCODE"));
    // The tree rebuilds itself when the partner class table changes.
    FollowClassTable(QLatin1String(PartnerStore::kClassTable), *tvClass);

    connect(btnClass, &QToolButton::clicked, this, &TfrmZlCustom::btnClassClick);
    connect(tvClass, &QTreeWidget::currentItemChanged, this, &TfrmZlCustom::tvClassChange);
    connect(N16, &QAction::triggered, this, &TfrmZlCustom::N16Click);
    connect(N9, &QAction::triggered, this, &TfrmZlCustom::N9Click);
}

// Clears the global only while it still points at this window, so a newer list's registration is
// left alone.
TfrmZlCustom::~TfrmZlCustom()
{
    if (frmZlCustom == this)
        frmZlCustom = nullptr;
}

void TfrmZlCustom::FormShow()
{
    LoadClassTree(QLatin1String(PartnerStore::kClassTable), *tvClass); // selects the root, which loads the list
    // The saved column layout is applied after the tree load has already filled the grid.
    DmGrid::GetDBGridCol(formName(), DBGrid);
    // Without a data module the field-dictionary captions are skipped and the built-in captions
    // stay.
    if (dm())
        DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLCUSTOM")));
}

void TfrmZlCustom::closeEvent(QCloseEvent *event)
{
    // The base class decides whether the close goes ahead. Only an accepted close unregisters the
    // window.
    TfrmBaseBaseInfoLeftManager::closeEvent(event);
    // The edit dialog stops taking its captions from the list.
    if (event->isAccepted() && frmZlCustom == this)
        frmZlCustom = nullptr;
}

void TfrmZlCustom::tvClassChange()
{
    // currentItem is null while the tree is being cleared, and no filter can be built from that.
    const QTreeWidgetItem *node = tvClass->currentItem();
    if (!node)
        return; // the tree is being rebuilt
    RefreshRecord(ClassCondition(node));
}

void TfrmZlCustom::RefreshRecord(const ListFilter &AFilter)
{
    // The money display format is applied again on each refresh, so a changed MoneySet shows at
    // the next load.
    DBGrid->model()->setDisplayFormat(QStringLiteral("YSMONEY"), globals().MoneySet);
    DBGrid->model()->setDisplayFormat(QStringLiteral("YFMONEY"), globals().MoneySet);
    LoadList(AFilter);
}

// Each search field takes its caption from the field dictionary when a data module exists, and
// otherwise from the built-in text.
void TfrmZlCustom::FillComboBoxField()
{
    // The caption of a column in the field dictionary, else the default.
    auto caption = [](const char *column, const char *defaultCaption) {
        const QString fallback = QString::fromUtf8(defaultCaption);
        if (!dm())
            return fallback;
        const CaptionFilter filter =
            Tdm::FieldInfoFilter(QStringLiteral("ZLCUSTOM")).withField(QString::fromLatin1(column));
        return dm()->GetFieldInfoOnlyOne(fallback, filter);
    };
    // Eleven columns get dictionary captions. The pinyin column below always uses its fixed
    // caption, and the note column is added last with a dictionary caption.
    const std::pair<const char *, const char *> fields[] = {
        {"CusCode", "编码"},      {"CusName", "名称"},      {"CusMan", "联系人"}, {"CusAddr", "联系地址"},
        {"CusPhone", "联系电话"}, {"CusEmail", "电子邮箱"}, {"CusUrl", "网址"},   {"CusFax", "传真"},
        {"CusBank", "开户行"},    {"CusAccNo", "帐号"},     {"CusTaxNo", "税号"},
    };
    for (const auto &[column, defaultCaption] : fields)
        addSearchField(QLatin1String(column), caption(column, defaultCaption));
    addSearchField(QStringLiteral("IMCode"), QStringLiteral("拼音简码"));
    addSearchField(QStringLiteral("CUSNOTE"), caption("CUSNOTE", "备注说明"));
}

bool TfrmZlCustom::hasCurrentRow() const
{
    // All three tests are needed: the grid can be open and hold rows while currentRow is still -1.
    return DBGrid->isOpen() && DBGrid->model()->rowCount() > 0 && DBGrid->currentRow() >= 0;
}

QString TfrmZlCustom::currentCode() const
{
    // Reads CUSCODE from the current row and trims it. hasCurrentRow must hold first, or
    // currentRow may be -1.
    return DBGrid->model()->dataSet().value(DBGrid->currentRow(), QStringLiteral("CUSCODE")).toString().trimmed();
}

void TfrmZlCustom::AddRecord()
{
    try {
        // An exception from building the dialog or from its AddRecord is reported as a failure to
        // open the form.
        TfrmEditCustom dialog(this);
        dialog.AddRecord();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlCustom::EditRecord()
{
    if (!hasCurrentRow()) {
        ShowWarning(QStringLiteral("当前没有客户资料记录。"), kWarningTitle);
        return;
    }
    try {
        TfrmEditCustom dialog(this);
        dialog.EditRecord(currentCode());
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlCustom::ViewRecord()
{
    if (!hasCurrentRow()) {
        ShowWarning(QStringLiteral("当前没有记录。"), kWarningTitle);
        return;
    }
    const QString code = currentCode();
    // An empty code ends the command silently, with no warning.
    if (code.isEmpty())
        return;
    try {
        TfrmEditCustom dialog(this);
        dialog.ViewRecord(code);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
}

void TfrmZlCustom::PrintRecord() {}

// Static, so it needs no open list. It builds a PartnerStore on the shared data module for each
// call.
bool TfrmZlCustom::CheckCustomUse(const QString &code)
{
    return PartnerStore(*dm()).isInUse(code);
}

void TfrmZlCustom::DelRecord()
{
    if (!hasCurrentRow()) {
        ShowWarning(QStringLiteral("当前没有记录。"), kWarningTitle);
        return;
    }
    const QString code = currentCode();
    // The same message serves both the check made here and the in-use result the store returns
    // later.
    const QString inUse = QStringLiteral("该往来位已经开始使用，不能删除，如不使用请修改为停用状态。");
    try {
        if (CheckCustomUse(code)) {
            ShowWarning(inUse, kWarningTitle);
            return;
        }
        if (!ShowQuestion(QStringLiteral("是否真的要删除当前选中的信息。"), QStringLiteral("系统询问")))
            return;
        // The store checks the use again inside its transaction; the row leaves the page, its
        // neighbour current, as the deletion is announced.
        if (PartnerStore(*dm()).remove(code) == PartnerStore::DeleteResult::InUse)
            ShowWarning(inUse, kWarningTitle);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + errorText(e), kErrorTitle);
    }
}

void TfrmZlCustom::N9Click()
{
    // A copy: the messages processed below may reload the grid.
    const DataSet rows = DBGrid->model()->dataSet();
    // Checked on the copy: a closed grid and an empty page both end the command with a warning.
    if (!DBGrid->isOpen() || rows.isEmpty()) {
        ShowWarning(QStringLiteral("当前没有往来单位记录。"), kWarningTitle);
        return;
    }
    QList<QPair<QString, QString>> codesAndNames;
    // Collects a code-and-name pair for every loaded row. processEvents runs between rows, and
    // because the rows are a copy a reload during it cannot change what is gathered.
    for (int row = 0; row < rows.rowCount(); ++row) {
        codesAndNames.append({rows.value(row, QStringLiteral("CUSCODE")).toString().trimmed(),
                              rows.value(row, QStringLiteral("CUSNAME")).toString()});
        QCoreApplication::processEvents();
    }
    try {
        // Only the partners in the grid's loaded rows receive new codes.
        PartnerStore(*dm()).regenerateImCodes(codesAndNames);
        // The grid is not reloaded here, so the new codes show only after the next refresh.
        ShowInfo(QStringLiteral("生成拼音简码成功。刷新后可看到效果"), kInfoTitle);
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("错误:") + errorText(e), kInfoTitle);
    }
    // Runs after both success and failure.
    toFirstRow();
}

void TfrmZlCustom::btnClassClick()
{
    // Once the class picker's ShowMe returns, the tree is rebuilt so class edits made in the
    // picker appear.
    TfrmClassSelect picker(this);
    picker.ShowMe(QLatin1String(PartnerStore::kClassTable));
    N16Click();
}

void TfrmZlCustom::N16Click()
{
    // The tree's signals stay live during the rebuild. tvClassChange skips the null current item
    // the rebuild passes through.
    LoadClassTree(QLatin1String(PartnerStore::kClassTable), *tvClass);
}

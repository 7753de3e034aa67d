/*
 * Shows the documents of one trade kind page by page, with the current document's lines in a
 * second grid, and runs the list commands on them. A search passes through SearchFilter and
 * loadFiltered, which applies the subclass's narrowFilter and the column display formats before
 * LoadList. Each command checks the current row, then either runs the kind's entry form, created
 * by the factory for that one command, or calls the document store or approval directly.
 * Afterwards reloadAt reloads the page, finds the same document again and reloads its lines.
 * m_linesBillCode records which document's lines are loaded, and approval uses it to refuse when
 * the pane shows another document.
 */
#include "windows/documents/TradeListForm.h"

#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillColumns.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "windows/documents/BillPrint.h"
#include "windows/documents/TradeBillForm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

#include <utility>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kQuestionTitle = QStringLiteral("系统询问");
const QString kNoRecord = QStringLiteral("当前没有记录。");
const QString kNoBill = QStringLiteral("当前没有单据。");
// The field that the current-row, shown-lines and reload lookups read the document number from;
// every such read is trimmed before comparing.
const QString kBillCode = QStringLiteral("BILLCODE");

} // namespace

// The kind is held by reference and must outlive the list; the factory is called once for each
// command, in runBillForm.
TfrmTradeList::TfrmTradeList(const BillKind &kind, const QString &moduleKey, Texts texts, FormFactory createForm,
                             QWidget *parent)
    : TfrmBaseDataLeftManager(moduleKey, parent), m_kind(kind), m_texts(std::move(texts)),
      m_createForm(std::move(createForm))
{
    DBGridMain->model()->setTableName(kind.headerTable);
    setListSource(kind.listSource());

    // The list's own commands, in front of closing the window.
    m_commandsEnd = PopupMenu->insertSeparator(N18);
    // N11 goes in front of the separator m_commandsEnd; addListCommand inserts in front of the
    // same separator, so later commands land after it.
    if (m_texts.copyCommand) {
        N11 = new QAction(QStringLiteral("复制新增"), PopupMenu);
        N11->setObjectName(QStringLiteral("N11"));
        PopupMenu->insertAction(m_commandsEnd, N11);
        connect(N11, &QAction::triggered, this, &TfrmTradeList::N11Click);
    }
    // Only a mouse click reloads the lines; moving with the keys does not, which is why
    // m_linesBillCode is tracked.
    connect(DBGridMain->view(), &QAbstractItemView::clicked, this, &TfrmTradeList::DBGridMainCellClick);
    // A loaded page stands on its first document.
    connect(DBGridMain->model(), &QAbstractItemModel::modelReset, this,
            [this] { toFirstRow(QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows); });
}

TfrmTradeList::~TfrmTradeList() = default;

// The action belongs to PopupMenu; the caller connects its trigger.
QAction *TfrmTradeList::addListCommand(const char *name, const QString &caption)
{
    auto *a = new QAction(caption, PopupMenu);
    a->setObjectName(QLatin1String(name));
    PopupMenu->insertAction(m_commandsEnd, a);
    return a;
}

// The saved column layout is applied before the captions. Without a data module only the layout is
// applied. The last call loads the lines of whichever row the base FormShow leaves current.
void TfrmTradeList::FormShow()
{
    DmGrid::GetDBGridCol(formName(), DBGridMain);
    if (dm()) {
        const CaptionFilter captions = Tdm::FieldInfoFilter(m_kind.headerTable);
        DmGrid::GetFieldInfo(DBGridMain, m_texts.flaggedCaptions ? captions.withFlag(m_kind.code) : captions);
        DmGrid::GetFieldInfo(DBGridDetail, Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")));
    }
    TfrmBaseDataLeftManager::FormShow();
    DBGridMainCellClick();
}

// The default field list is used only when the texts give none; the order-number field is then
// dropped for kinds without orderSearch.
void TfrmTradeList::FillComboBoxField()
{
    QList<std::pair<QString, QString>> fields = m_texts.searchFields;
    if (fields.isEmpty()) {
        fields = {
            {QStringLiteral("CKNAME"), QStringLiteral("仓库名称")},
            {QStringLiteral("BillCode"), QStringLiteral("单据编号")},
            {QStringLiteral("BILLMan"), QStringLiteral("经手人")},
            {QStringLiteral("CusName"), m_texts.partyName},
            {QStringLiteral("CusCode"), m_texts.partyCode},
            {QStringLiteral("CusMan"), QStringLiteral("联系人")},
            {QStringLiteral("CusPhone"), QStringLiteral("联系电话")},
            {QStringLiteral("CusAddr"), QStringLiteral("联系地址")},
            {QStringLiteral("DBillCode"), QStringLiteral("订单号码")},
            {QStringLiteral("MyBillCode"), QStringLiteral("自定义单号")},
            {QStringLiteral("SHTYPE"), QStringLiteral("送货方式")},
            {QStringLiteral("CarNo"), QStringLiteral("送货车号")},
            {QStringLiteral("BillNote"), QStringLiteral("摘要说明")},
            {QStringLiteral("MoneyType"), QStringLiteral("结算方式")},
        };
        if (!m_texts.orderSearch)
            fields.removeIf([](const auto &field) { return field.first == QLatin1String("DBillCode"); });
    }
    // The column name is upper-cased for the dictionary lookup, e.g. "CusName" is looked up as
    // "CUSNAME", but added under its own spelling. The given caption stands when there is no data
    // module or no entry.
    for (const auto &[name, fallback] : fields) {
        const CaptionFilter filter = m_texts.flaggedCaptions
                                         ? Tdm::FieldInfoFilter(m_kind.headerTable, m_kind.code, name.toUpper())
                                         : Tdm::FieldInfoFilter(m_kind.headerTable).withField(name.toUpper());
        addSearchField(name, dm() ? dm()->GetFieldInfoOnlyOne(fallback, filter) : fallback);
    }
}

void TfrmTradeList::SearchRecord(const QString &ABeginDate, const QString &AEndDate, const QString &AFieldName,
                                 const QString &AFieldValue, bool ALike, TBillState ABs)
{
    // When SearchFilter yields nothing, the list is left as it is.
    if (std::optional<ListFilter> filter = SearchFilter(ABeginDate, AEndDate, AFieldName, AFieldValue, ALike, ABs))
        loadFiltered(*filter);
}

// The filter is taken by value, so narrowFilter changes only this copy.
void TfrmTradeList::loadFiltered(ListFilter filter)
{
    narrowFilter(filter);
    DataSetModel *model = DBGridMain->model();
    const Settings &g = globals();
    // Formats follow m_headerColumns, so setHeaderColumns must run before a search. Columns of any
    // other format keep their default display.
    for (const BillColumn &column : std::as_const(m_headerColumns)) {
        if (column.format == ColumnFormat::Count)
            model->setDisplayFormat(column.name, g.CountSet, DataSetModel::Decimals::KeptBeyondPattern);
        else if (column.format == ColumnFormat::Price)
            model->setDisplayFormat(column.name, g.PriceSet);
        else if (column.format == ColumnFormat::Money)
            model->setDisplayFormat(column.name, g.MoneySet);
    }
    LoadList(filter);
}

void TfrmTradeList::setHeaderColumns(const QList<BillColumn> &columns)
{
    m_headerColumns = columns;
    DBGridMain->setColumns(BillColumns::grid(columns));
}

void TfrmTradeList::setLineColumns(const QList<BillColumn> &columns)
{
    DBGridDetail->setColumns(BillColumns::grid(columns));
}

// The entries are listed in grid order. The partner pick and the warehouse caption come from the
// caller, and the returned and unreturned amounts carry their own captions.
QList<BillColumn> TfrmTradeList::returnColumns(const ColumnPick &partner, const QString &warehouse)
{
    return BillColumns::header({
        {"BILLCODE"},
        {"DDATE"},
        {"BILLMAN"},
        partner,
        {"DBILLCODE"},
        {"BILLMONEY"},
        {"BILLQTY"},
        {"BILLNOTE"},
        ColumnRun::Stamps,
        {"FPCODE"},
        {"SHMAN"},
        ColumnRun::TradeTerms,
        {"MYBILLCODE"},
        {"CARNO"},
        {"CKNAME", warehouse},
        {"GETEDMONEY", QStringLiteral("已退金额")},
        {"NOGET", QStringLiteral("未退金额")},
    });
}

// When there is no current row, the first displayed row's dataset row is used, so a freshly loaded
// page acts on its top document.
int TfrmTradeList::currentDataRow() const
{
    const DataSetModel *model = DBGridMain->model();
    if (!DBGridMain->isOpen() || model->rowCount() == 0)
        return -1;
    const int row = DBGridMain->currentRow();
    return row >= 0 ? row : model->dataRow(0);
}

// Gives an invalid QVariant without a row, so currentBillCode is empty and currentIsApproved is
// false.
QVariant TfrmTradeList::currentValue(const QString &field) const
{
    const int row = currentDataRow();
    return row < 0 ? QVariant() : DBGridMain->model()->fieldValue(row, field);
}

QString TfrmTradeList::currentBillCode() const
{
    return currentValue(kBillCode).toString().trimmed();
}

bool TfrmTradeList::currentIsApproved() const
{
    return currentValue(QStringLiteral("ISSH")).toBool();
}

// Reads the number from the loaded lines themselves, so it is empty for a document without lines
// even when m_linesBillCode is set.
QString TfrmTradeList::shownLinesBillCode() const
{
    const DataSetModel *model = DBGridDetail->model();
    if (!DBGridDetail->isOpen() || model->rowCount() == 0)
        return QString();
    int row = DBGridDetail->currentRow();
    if (row < 0)
        row = model->dataRow(0);
    return model->fieldValue(row, kBillCode).toString().trimmed();
}

// Lines load only when the documents grid is open and a data module exists; otherwise the pane and
// m_linesBillCode stay as they were.
void TfrmTradeList::DBGridMainCellClick()
{
    if (!DBGridMain->isOpen() || !dm())
        return;
    try {
        DataSetModel *model = DBGridDetail->model();
        const Settings &g = globals();
        // The numbers as the entry grid shows them; the discount keeps no format, where the
        // quantity format could round 0.8 to 1.
        for (const LineColumn &column : m_kind.lineColumns) {
            // Line formats follow the kind's line columns; the discount matches none of these, so
            // no format applies to it.
            if (column.value == LineValue::Quantity)
                model->setDisplayFormat(column.name, g.CountSet, DataSetModel::Decimals::KeptBeyondPattern);
            else if (column.value == LineValue::Price)
                model->setDisplayFormat(column.name, g.PriceSet);
            else if (column.value == LineValue::Money || column.value == LineValue::RoundedMoney)
                model->setDisplayFormat(column.name, g.MoneySet);
        }
        // Cleared before the load, so that if lines() throws, m_linesBillCode stays empty and
        // approval refuses instead of trusting stale lines.
        m_linesBillCode.clear();
        DBGridDetail->setDataSet(BillStore(*dm(), m_kind).lines(currentBillCode()));
        m_linesBillCode = currentBillCode();
        AutoFitGridColumns(*DBGridDetail->view());
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
}

// The previous row is read before LoadPage, because the model reset selects the first row.
void TfrmTradeList::reloadAt(const QString &billCode)
{
    QTableView *view = DBGridMain->view();
    const int previous = view->currentIndex().row();
    LoadPage(iPageIndex());
    DataSetModel *model = DBGridMain->model();
    // A closed list also closes the lines, so no lines from before the reload stay visible.
    if (!DBGridMain->isOpen()) {
        DBGridDetail->model()->close();
        return;
    }
    int target = -1;
    // The page is searched by number because the document may have moved or left it.
    for (int row = 0; row < model->rowCount() && target < 0; ++row)
        if (model->fieldValue(model->dataRow(row), kBillCode).toString().trimmed() == billCode)
            target = row;
    // A document that left the page leaves its neighbour current.
    if (target < 0 && model->rowCount() > 0)
        target = qBound(0, previous, model->rowCount() - 1);
    if (target >= 0) {
        const QModelIndex index = model->index(target, 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
    }
    // Reloads the lines and updates m_linesBillCode for the row chosen.
    DBGridMainCellClick();
}

// The form is freed when the scope ends, after the command returns. Returns the form's number
// field, or empty when creating or running the form throws.
QString TfrmTradeList::runBillForm(const std::function<void(TfrmBaseBillForm &)> &command)
{
    try {
        const std::unique_ptr<TfrmBaseBillForm> form = m_createForm(this);
        command(*form);
        return form->edtCode->text().trimmed();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打开窗体失败。") + errorText(e), kErrorTitle);
    }
    return QString();
}

// With nothing returned, the list goes back to the document that was current before.
void TfrmTradeList::AddRecord()
{
    const QString before = currentBillCode();
    const QString saved = runBillForm([](TfrmBaseBillForm &form) { form.AddRecord(); });
    reloadAt(saved.isEmpty() ? before : saved);
}

// Checks run in order: a row exists, it is not approved, and it has a number. The page is reloaded
// at the number whatever the form did.
void TfrmTradeList::EditRecord()
{
    if (currentDataRow() < 0) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    if (currentIsApproved()) {
        ShowWarning(QStringLiteral("已审核的单据不能修改，请点击去审后再修改。"), kWarningTitle);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(QStringLiteral("请选择一张单据后点修改。"), kWarningTitle);
        return;
    }
    runBillForm([&code](TfrmBaseBillForm &form) { form.EditRecord(code); });
    reloadAt(code);
}

// The list is not reloaded after viewing.
void TfrmTradeList::ViewRecord()
{
    if (currentDataRow() < 0) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(m_texts.viewNeedsBill, kWarningTitle);
        return;
    }
    runBillForm([&code](TfrmBaseBillForm &form) { form.ViewRecord(code); });
}

// With a form that is not a trade form, the command does nothing and reloadAt gets that form's
// number field, or the copied number when it is empty.
void TfrmTradeList::N11Click()
{
    // A copy is a new document: whoever may not create one may not copy one either.
    if (!btnAdd->isEnabled())
        return;
    if (currentDataRow() < 0) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty()) {
        ShowWarning(QStringLiteral("请选择一张单据后再操作。"), kWarningTitle);
        return;
    }
    const QString saved = runBillForm([&code](TfrmBaseBillForm &form) {
        // Only the lists of trade forms offer the copy.
        if (auto *trade = dynamic_cast<TfrmTradeBillForm *>(&form))
            trade->CopyRecord(code);
    });
    reloadAt(saved.isEmpty() ? code : saved);
}

// The approved check uses the row as shown; the store checks the stored state again.
void TfrmTradeList::DelRecord()
{
    if (currentDataRow() < 0) {
        ShowWarning(kNoRecord, kWarningTitle);
        return;
    }
    if (currentIsApproved()) {
        ShowWarning(QStringLiteral("单据已审核不能删除，请点击去审后再删除。"), kWarningTitle);
        return;
    }
    if (!ShowQuestion(m_texts.deleteQuestion, kQuestionTitle))
        return;
    const QString code = currentBillCode();
    try {
        // Deletes only a document still unapproved, lines and header in one transaction.
        BillStore(*dm(), m_kind).remove(code);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("单据删除失败。错误信息：") + errorText(e), kErrorTitle);
    }
    // Also reloaded after a failed delete, so the row shows what is stored.
    reloadAt(code);
}

// An empty number prints nothing and shows no warning.
void TfrmTradeList::PrintRecord()
{
    if (currentDataRow() < 0) {
        ShowWarning(QStringLiteral("没有数据可打印。"), kWarningTitle);
        return;
    }
    const QString code = currentBillCode();
    if (code.isEmpty())
        return;
    PrintBillReport(m_texts.printType, code);
}

void TfrmTradeList::ConfirRecord()
{
    changeApproval(true);
}

void TfrmTradeList::CancelRecord()
{
    changeApproval(false);
}

// The operator's user name from the global settings is passed to either call.
void TfrmTradeList::changeStoredApproval(const QString &billCode, bool approve)
{
    BillApproval approval(*dm(), m_kind);
    if (approve)
        approval.approve(billCode, globals().sUserName, true);
    else
        approval.unapprove(billCode, globals().sUserName);
}

void TfrmTradeList::changeApproval(bool approve)
{
    if (currentDataRow() < 0) {
        ShowInfo(kNoBill, kInfoTitle);
        return;
    }
    // Compares with the row's ISSH value; the store decides on the stored state.
    if (currentIsApproved() == approve) {
        ShowWarning(approve ? QStringLiteral("单据已经处于审核状态，不需执行此操作。") : m_texts.alreadyUnapproved,
                    kWarningTitle);
        return;
    }
    // The lines shown must be this document's: moving with the keys does not reload them.
    const QString code = currentBillCode();
    // Refuses when no lines are loaded or they belong to another document, e.g. after moving with
    // the arrow keys.
    if (m_texts.approvalNeedsShownLines && (m_linesBillCode.isEmpty() || m_linesBillCode != code)) {
        ShowInfo(QStringLiteral("请点击需要操作的数据行。"), kInfoTitle);
        return;
    }
    if (m_texts.approvalNeedsShownLines && shownLinesBillCode().isEmpty()) {
        ShowInfo(approve ? QStringLiteral("没有单据明细信息，审核失败。")
                         : QStringLiteral("没有单据明细信息，去审核失败。"),
                 kInfoTitle);
        return;
    }
    try {
        // Only un-approval of a kind with a settlement refusal text checks settlement; that check
        // can throw, so it stays inside the try.
        if (!approve && !m_kind.settlementRefusal.isEmpty() && isSettled(code)) {
            ShowInfo(m_kind.settlementRefusal, kInfoTitle);
            return;
        }
        // The approval acts only on a document still in the state shown, whatever the row says.
        changeStoredApproval(code, approve);
    } catch (const std::exception &e) {
        // After a refusal or failure the page is reloaded, so the row shows the stored state.
        ShowError(errorText(e), kErrorTitle);
        reloadAt(code);
        return;
    }
    reloadAt(code);
    // The message is shown after the reload, over the refreshed row.
    ShowInfo(approve ? m_texts.approvedMessage : m_texts.unapprovedMessage, kInfoTitle);
}

/*
 * Lists the money documents of one MoneyKind and sends the inherited toolbar's new, edit and
 * delete actions to the kind's dialog and MoneyBillStore. For kinds with approval it also sends
 * approve and un-approve to MoneyPosting. The constructor takes the grid columns, table and list
 * source from the kind and the Texts. It adds the approval buttons or the income/expense radio bar
 * only when the kind asks for them. Edit and delete first pass through changeableCode, and every
 * action that reaches the store reloads the current page afterwards.
 */
#include "windows/money/MoneyListForm.h"

#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/money/MoneyBillStore.h"
#include "engine/money/MoneyPosting.h"
#include "windows/money/MoneyBillDialog.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Dialog titles shared by the warning, error and info messages of this list.
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kInfoTitle = QStringLiteral("友情提示");

} // namespace

// The kind is copied into m_kind. The factory is called once per add or edit, and the returned
// unique_ptr dies at the end of that statement, so each dialog is a fresh object.
TfrmMoneyList::TfrmMoneyList(const MoneyKind &kind, Texts texts, DialogFactory createDialog, QWidget *parent)
    : TfrmBaseBaseInfoNotLeftManager(kind.moduleKey, parent), m_kind(kind), m_texts(std::move(texts)),
      m_createDialog(std::move(createDialog))
{
    setObjectName(m_texts.name);
    setWindowTitle(m_texts.caption);
    btnClass->hide();
    DBGrid->setColumns(m_texts.columns);
    DBGrid->model()->setTableName(m_kind.table);
    setListSource(MoneyBillStore::listSource(m_kind));

    // btnSh and btnNoSh are created only for kinds with approval and stay null otherwise.
    if (m_kind.approval) {
        btnSh = insertToolButton(btnSet, "btnSh", QStringLiteral("审核"), QStyle::SP_DialogApplyButton);
        btnNoSh = insertToolButton(btnSet, "btnNoSh", QStringLiteral("去审"), QStyle::SP_DialogCancelButton);
        connect(btnSh, &QToolButton::clicked, this, &TfrmMoneyList::btnShClick);
        connect(btnNoSh, &QToolButton::clicked, this, &TfrmMoneyList::btnNoShClick);
    }
    // Only for income-and-expense kinds: the three radio buttons share one QButtonGroup, so
    // exactly one is checked. btnAll starts checked, which matches the unfiltered first load in
    // FormShow.
    if (m_kind.hasIncomeType) {
        auto *bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("pnlType"));
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(8, 2, 8, 2);
        auto *group = new QButtonGroup(bar);
        const auto radio = [&](const char *name, const QString &caption) {
            auto *b = new QRadioButton(caption, bar);
            b->setObjectName(QLatin1String(name));
            group->addButton(b);
            row->addWidget(b);
            return b;
        };
        btnAll = radio("btnAll", QStringLiteral("全部"));
        btnSR = radio("btnSR", QStringLiteral("收入单据"));
        btnZC = radio("btnZC", QStringLiteral("支出单据"));
        row->addStretch(1);
        btnAll->setChecked(true);
        // Inserted at splitBody's index, so the bar sits directly above the grid area.
        mainLayout()->insertWidget(mainLayout()->indexOf(splitBody), bar);
        connect(btnAll, &QRadioButton::clicked, this, [this] { showType(QString()); });
        connect(btnSR, &QRadioButton::clicked, this, [this] { showType(MoneyKind::kIncome); });
        connect(btnZC, &QRadioButton::clicked, this, [this] { showType(MoneyKind::kExpense); });
    }
}

TfrmMoneyList::~TfrmMoneyList() = default;

void TfrmMoneyList::FormShow()
{
    RefreshRecord(ListFilter());
    DmGrid::GetDBGridCol(formName(), DBGrid);
}

void TfrmMoneyList::RefreshRecord(const ListFilter &AFilter)
{
    // MoneySet is read again on every refresh, so a changed money format shows on the next load
    // without reopening the form.
    for (const QString &field : {QStringLiteral("BILLMONEY"), QStringLiteral("GETEDMONEY")})
        DBGrid->model()->setDisplayFormat(field, globals().MoneySet);
    LoadList(AFilter);
}

void TfrmMoneyList::showType(const QString &type)
{
    ListFilter filter;
    // An empty type is the "all" button: no match is set, so every row loads.
    if (!type.isEmpty())
        filter.match = FieldMatch{QStringLiteral("SZTYPE"), type, true};
    RefreshRecord(filter);
}

bool TfrmMoneyList::currentIsApproved() const
{
    // A closed or empty grid counts as not approved. With no current row (row < 0), the first data
    // row's ISSH is read instead.
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0)
        return false;
    int row = DBGrid->currentRow();
    if (row < 0)
        row = DBGrid->model()->dataRow(0);
    return DBGrid->model()->dataSet().value(row, QStringLiteral("ISSH")).toBool();
}

void TfrmMoneyList::AddRecord()
{
    // The page is reloaded whether or not the dialog saved anything.
    runDialog([&] { m_createDialog(this)->AddRecord(); });
    LoadPage(iPageIndex());
}

QString TfrmMoneyList::changeableCode(const QString &approvedRefusal, const QString &namedRefusal)
{
    const QString code = currentKey(QStringLiteral("BILLCODE"), m_texts.noRows);
    if (code.isEmpty())
        return QString();
    // The approval check comes first, and the settlement lookup runs only for kinds without
    // approval, so an approval kind never queries the store here.
    if (m_kind.approval && currentIsApproved()) {
        ShowWarning(approvedRefusal, kWarningTitle);
        return QString();
    }
    // A store failure is shown and becomes an empty code, so the caller does nothing, as it does
    // after a refusal.
    try {
        if (!m_kind.approval && MoneyBillStore(*dm(), m_kind).isNamedBySettlement(code)) {
            ShowWarning(namedRefusal, kWarningTitle);
            return QString();
        }
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return QString();
    }
    return code;
}

void TfrmMoneyList::EditRecord()
{
    const QString code = changeableCode(m_texts.approvedEdit, m_kind.namedEditRefusal);
    if (code.isEmpty())
        return;
    runDialog([&] { m_createDialog(this)->EditRecord(code); });
    LoadPage(iPageIndex());
}

void TfrmMoneyList::DelRecord()
{
    const QString code = changeableCode(m_texts.approvedDelete, m_kind.namedDeleteRefusal);
    if (code.isEmpty())
        return;
    try {
        // Declining the question returns before the reload.
        if (!ShowQuestion(m_texts.deleteQuestion, QStringLiteral("系统询问")))
            return;
        // Deletes only a document still in the state shown.
        MoneyBillStore(*dm(), m_kind).remove(code);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + errorText(e), kErrorTitle);
    }
    // Reached after both a successful and a failed delete.
    LoadPage(iPageIndex());
}

void TfrmMoneyList::btnShClick()
{
    changeApproval(true);
}

void TfrmMoneyList::btnNoShClick()
{
    changeApproval(false);
}

void TfrmMoneyList::changeApproval(bool approve)
{
    // Approval checks the grid itself and shows noBill here, instead of going through currentKey's
    // noRows text.
    if (!DBGrid->isOpen() || DBGrid->model()->rowCount() == 0) {
        ShowInfo(m_texts.noBill, kInfoTitle);
        return;
    }
    // Asking for the state the row already has is refused before any posting. For example, approve
    // on a row whose ISSH is true warns and returns.
    if (currentIsApproved() == approve) {
        ShowWarning(approve ? QStringLiteral("此单据已经处于审核状态，不需执行此操作。")
                            : QStringLiteral("此单据已经处于去审核状态，不需执行此操作。"),
                    kWarningTitle);
        return;
    }
    const QString code = currentKey(QStringLiteral("BILLCODE"), m_texts.noRows);
    try {
        MoneyPosting posting(*dm(), m_kind);
        if (approve)
            posting.approve(code, globals().sUserName);
        else
            posting.unapprove(code, globals().sUserName);
    } catch (const std::exception &e) {
        // On failure the page is still reloaded, so the grid shows the stored state, and the
        // success message is skipped.
        ShowError(errorText(e), kErrorTitle);
        LoadPage(iPageIndex());
        return;
    }
    // The reload comes before the message, so the row behind it already shows its new state.
    LoadPage(iPageIndex());
    ShowInfo(approve ? QStringLiteral("单据审核成功。") : QStringLiteral("单据去审核成功。"), kInfoTitle);
}

/*
 * Shows the account income and expense ledger for a date range, optionally limited to one account,
 * on TfrmBaseBaseInfoNotLeftManager. The add, edit, delete and class buttons are hidden, and a
 * search bar above the grid holds the two dates, the account box and the search button. showLedger
 * rebuilds the list query from BankLedger for the dates and account and loads the first page. The
 * first show and refresh pass no account, while the search button passes the chosen one.
 */
#include "windows/money/Unit_BankDetail.h"

#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/money/BankLedger.h"
#include "windows/money/AccountComboBox.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DateBox.h"
#include "windows/widgets/DmGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kErrorTitle = QStringLiteral("错误提示");

} // namespace

TfrmBankDetail::TfrmBankDetail(QWidget *parent) : TfrmBaseBaseInfoNotLeftManager(QStringLiteral("mmBankDetail"), parent)
{
    setObjectName(QStringLiteral("frmBankDetail"));
    setWindowTitle(QStringLiteral("帐户余额明细表"));
    for (QWidget *w : std::initializer_list<QWidget *>{btnAdd, btnMod, btnDel, btnClass})
        w->hide();
    btnRefresh->setText(QStringLiteral("       刷新       "));
    DBGrid->setColumns({
        {QStringLiteral("BILLCODE"), QStringLiteral("单据编号"), 150},
        {QStringLiteral("DDATE"), QStringLiteral("业务日期"), 130},
        {QStringLiteral("SZTYPE"), QStringLiteral("收支类型"), 90},
        {QStringLiteral("BANKNAME"), QStringLiteral("帐户名称"), 120},
        {QStringLiteral("BANKCODE"), QStringLiteral("帐户编码"), 90},
        {QStringLiteral("BILLNOTE"), QStringLiteral("摘要说明"), 150},
        {QStringLiteral("BILLMONEY"), QStringLiteral("收支金额"), 100, FooterValueType::Sum},
    });

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlSearch"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    const QDate today = Clock::today();
    // The range defaults to the current month. For example, a 30-day month gives day 1 to day 30,
    // since dDate2 uses daysInMonth.
    dDate1 = dateBox(bar, "dDate1", QDate(today.year(), today.month(), 1));
    dDate2 = dateBox(bar, "dDate2", QDate(today.year(), today.month(), today.daysInMonth()));
    cbbBank = new AccountComboBox(bar);
    cbbBank->setObjectName(QStringLiteral("cbbBank"));
    cbbBank->setMinimumWidth(180);
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), bar);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    row->addWidget(new QLabel(QStringLiteral("开始日期 "), bar));
    row->addWidget(dDate1);
    row->addWidget(new QLabel(QStringLiteral("结束日期 "), bar));
    row->addWidget(dDate2);
    row->addWidget(new QLabel(QStringLiteral("帐户"), bar));
    row->addWidget(cbbBank);
    row->addWidget(btnSearch);
    row->addStretch(1);
    // Inserted at splitBody's index, so the search bar sits directly above the grid area.
    mainLayout()->insertWidget(mainLayout()->indexOf(splitBody), bar);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmBankDetail::btnSearchClick);
    // Every page loaded fits its columns.
    connect(DBGrid->model(), &QAbstractItemModel::rowsInserted, this, [this] { AutoFitGridColumns(*DBGrid->view()); });
}

TfrmBankDetail::~TfrmBankDetail() = default;

void TfrmBankDetail::FormShow()
{
    RefreshRecord(ListFilter());
}

void TfrmBankDetail::RefreshRecord(const ListFilter &AFilter)
{
    // The filter is ignored: refresh always reloads all accounts over the shown dates, whatever
    // the account box shows.
    Q_UNUSED(AFilter);
    showLedger(QString());
}

void TfrmBankDetail::showLedger(const QString &accountCode)
{
    // Paging is reset before the query is rebuilt. If building the statement or condition throws,
    // the error is shown and no page is loaded.
    initPage();
    try {
        BankLedger::setStatement(listQuery(), dDate1->date(), dDate2->date());
        // The account condition is set after the statement, on the same list query.
        listQuery().setWhere(BankLedger::accountCondition(accountCode));
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("生成银行帐户收支明细时发生错误,请重试：") + errorText(e), kErrorTitle);
        return;
    }
    // The money format is applied before LoadPage(0) fetches the first page, so the first rows
    // already show formatted amounts.
    DBGrid->model()->setDisplayFormat(BankLedger::kAmount, globals().MoneySet);
    LoadPage(0);
}

void TfrmBankDetail::btnSearchClick()
{
    showLedger(cbbBank->currentAccount().code);
}

/*
 * This is the settlement account list window. It sets up the grid columns on the ZLBANK table,
 * loads through AccountStore's list source, and runs TfrmEditBank to add or edit, reloading the
 * current page afterwards. The window registers itself in a file-level QPointer, which clears
 * itself when the window is destroyed, so openAccountListGrid can give the edit dialog this grid
 * or nullptr. CheckBankUse asks AccountStore whether an account is used, and DelRecord refuses to
 * remove such an account.
 */
#include "windows/money/Unit_ZlBank.h"

#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/money/AccountStore.h"
#include "windows/money/Unit_EditBank.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/DmGrid.h"

#include <QPointer>
#include <QToolButton>

namespace {

const QString kNoRows = QStringLiteral("当前没有结算帐户信息。");
const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");

QPointer<TfrmZlBank> &openList()
{
    // A QPointer resets to null when its window is destroyed, so openAccountListGrid returns
    // nullptr instead of a grid that is gone.
    static QPointer<TfrmZlBank> list;
    return list;
}

} // namespace

bool CheckBankUse(const QString &code)
{
    return AccountStore(*dm()).isInUse(code);
}

DataGrid *openAccountListGrid()
{
    return openList() ? openList()->DBGrid : nullptr;
}

TfrmZlBank::TfrmZlBank(QWidget *parent) : TfrmBaseBaseInfoNotLeftManager(QStringLiteral("mmZlBank"), parent)
{
    setObjectName(QStringLiteral("frmZlBank"));
    setWindowTitle(QStringLiteral("结算帐户管理"));
    // This list has no class tree, so btnClass is hidden.
    btnClass->hide();
    const auto sum = FooterValueType::Sum;
    DBGrid->setColumns({
        {QStringLiteral("BANKCODE"), QStringLiteral("帐户编码")},
        {QStringLiteral("BANKNAME"), QStringLiteral("帐户名称")},
        {QStringLiteral("BANKSTATE"), QStringLiteral("使用状态")},
        {QStringLiteral("INITMONEY"), QStringLiteral("期初金额"), 120, sum},
        {QStringLiteral("BANKNOTE"), QStringLiteral("摘要说明")},
        {QStringLiteral("OPERMAN"), QStringLiteral("操作员")},
        {QStringLiteral("BANKMONEY"), QStringLiteral("当前余额"), 120, sum},
        {QStringLiteral("INPUTDATE"), QStringLiteral("录入时间")},
        {QStringLiteral("LASTDATE"), QStringLiteral("最后修改时间")},
    });
    // The table name ties the model to ZLBANK, the same table whose field info FormShow applies.
    DBGrid->model()->setTableName(QStringLiteral("ZLBANK"));
    setListSource(AccountStore::listSource());
    setStoppedStateField(QStringLiteral("BANKSTATE"));
    // The most recently constructed list takes the pointer, so openAccountListGrid returns that
    // window's grid.
    openList() = this;
}

TfrmZlBank::~TfrmZlBank() = default;

void TfrmZlBank::FormShow()
{
    // It loads once with an empty filter, then applies this form's saved column settings and the
    // ZLBANK field info to the grid.
    RefreshRecord(ListFilter());
    DmGrid::GetDBGridCol(formName(), DBGrid);
    DmGrid::GetFieldInfo(DBGrid, Tdm::FieldInfoFilter(QStringLiteral("ZLBANK")));
}

void TfrmZlBank::RefreshRecord(const ListFilter &AFilter)
{
    DataSetModel *model = DBGrid->model();
    // Both money columns get the current MoneySet format before each LoadList.
    model->setDisplayFormat(QStringLiteral("INITMONEY"), globals().MoneySet);
    model->setDisplayFormat(QStringLiteral("BANKMONEY"), globals().MoneySet);
    LoadList(AFilter);
}

QString TfrmZlBank::currentCode()
{
    return currentKey(QStringLiteral("BANKCODE"), kNoRows);
}

void TfrmZlBank::AddRecord()
{
    // The dialog lives on the stack inside runDialog and is destroyed when the lambda returns; the
    // page reloads afterwards whether or not anything was saved.
    runDialog([&] {
        TfrmEditBank dialog(this);
        dialog.AddRecord();
    });
    LoadPage(iPageIndex());
}

void TfrmZlBank::EditRecord()
{
    // An empty code means there is no row to edit; currentCode has already warned.
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    runDialog([&] {
        TfrmEditBank dialog(this);
        dialog.EditRecord(code);
    });
    LoadPage(iPageIndex());
}

void TfrmZlBank::DelRecord()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    try {
        // The usage check comes before the question, so an account used by documents is refused
        // without asking. Both the check and the removal sit inside the try, so an exception from
        // either shows as a delete failure.
        if (CheckBankUse(code)) {
            ShowWarning(QStringLiteral("本帐户已经在预收预付款单据中使用，不能删除。"), kWarningTitle);
            return;
        }
        if (!ShowQuestion(QStringLiteral("是否真的要删除该结算帐户资料。"), QStringLiteral("系统询问")))
            return;
        AccountStore(*dm()).remove(code);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("删除失败。错误信息：") + errorText(e), kErrorTitle);
        return;
    }
    // The page reloads only after a removal; a warning, a "no" answer or an error returns before
    // this line.
    LoadPage(iPageIndex());
}

#include "windows/money/Unit_EditBank.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/masterdata/MasterRecordChecks.h"
#include "windows/money/Unit_ZlBank.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/FormBuilding.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kInfoTitle = QStringLiteral("友情提示");
const QString kInUse = QStringLiteral("启用");
const QString kStopped = QStringLiteral("停用");

} // namespace

TfrmEditBank::TfrmEditBank(QWidget *parent) : TfrmBaseBaseInfoInput(parent)
{
    setObjectName(QStringLiteral("frmEditBank"));
    setWindowTitle(QStringLiteral("结算帐户"));
    lblCode->setText(QStringLiteral("帐户编码"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    btnEditCode = new QPushButton(QStringLiteral("修改编码"), body());
    btnEditCode->setObjectName(QStringLiteral("btnEditCode"));
    btnEditCode->setAutoDefault(false);
    btnEditCode->hide();
    edtName = FormBuilding::lineEdit(body(), "edtName");
    edtInitMoney = FormBuilding::lineEdit(body(), "edtInitMoney");
    // Digits and the point only: an opening amount is never negative.
    edtInitMoney->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtInitMoney));
    cbbState = new QComboBox(body());
    cbbState->setObjectName(QStringLiteral("cbbState"));
    cbbState->addItems({kInUse, kStopped});
    cbbState->installEventFilter(new TypingRefuser(this));
    edtNote = FormBuilding::lineEdit(body(), "edtNote");
    lblName = FormBuilding::fieldLabel(body(), QStringLiteral("帐户名称"), edtName, true);
    lblInitMoney = FormBuilding::fieldLabel(body(), QStringLiteral("期初余额"), edtInitMoney);
    Label1 = FormBuilding::fieldLabel(body(), QStringLiteral("使用状态"), cbbState);
    lblNote = FormBuilding::fieldLabel(body(), QStringLiteral("备注说明"), edtNote);

    grid->addWidget(btnEditCode, 0, 1);
    const QList<QPair<QLabel *, QWidget *>> rows = {
        {lblName, edtName}, {lblInitMoney, edtInitMoney}, {Label1, cbbState}, {lblNote, edtNote}};
    FormBuilding::layOutPairs(*grid, rows, 1, 1);
    FormBuilding::chainTabOrder(edtCode, {edtName, edtInitMoney, cbbState, edtNote, btnEditCode});
    connect(btnEditCode, &QPushButton::clicked, this, &TfrmEditBank::btnEditCodeClick);
}

void TfrmEditBank::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    ApplyListCaptions();
}

void TfrmEditBank::ApplyListCaptions()
{
    const DataGrid *list = openAccountListGrid();
    if (!list || !list->isOpen())
        return;
    const QList<QPair<const char *, QLabel *>> captions = {{"BankCode", lblCode},
                                                           {"BankName", lblName},
                                                           {"InitMoney", lblInitMoney},
                                                           {"BankNote", lblNote},
                                                           {"BankState", Label1}};
    for (const auto &[field, caption] : captions) {
        const int column = list->model()->columnOfField(QLatin1String(field));
        if (column >= 0)
            caption->setText(list->columnTitle(column));
    }
}

AccountRecord TfrmEditBank::gather() const
{
    AccountRecord a;
    a.code = edtCode->text().trimmed();
    a.name = edtName->text().trimmed();
    a.note = edtNote->text().trimmed();
    const std::optional<Decimal> amount = Decimal::parse(edtInitMoney->text().trimmed());
    if (!amount)
        throw SqlError(QStringLiteral("期初余额“%1”不是有效的数字。").arg(edtInitMoney->text().trimmed()));
    a.openingAmount = *amount;
    a.inUse = cbbState->currentText().trimmed() == kInUse;
    return a;
}

bool TfrmEditBank::CheckInput()
{
    const MasterRecord &record = MasterRecord::account();
    if (edtInitMoney->text().trimmed().isEmpty())
        edtInitMoney->setText(QStringLiteral("0"));
    if (!CheckRequiredFields(record, {{QStringLiteral("BANKCODE"), edtCode},
                                      {QStringLiteral("BANKNAME"), edtName},
                                      {QStringLiteral("BANKSTATE"), cbbState}}))
        return false;
    return NewCodeIsFree(
        edtCode, [](const QString &c) { return AccountStore(*dm()).exists(c); }, record.codeTaken);
}

bool TfrmEditBank::SaveNewRecord()
{
    try {
        AccountStore(*dm()).insert(gather());
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    return true;
}

bool TfrmEditBank::SaveEditRecord()
{
    try {
        AccountStore(*dm()).update(gather());
    } catch (const std::exception &e) {
        const QString message = errorText(e);
        if (message.toLower().contains(QStringLiteral("violation of primary or unique key")))
            ShowWarning(QStringLiteral("系统已存在相同编码，请重新输入。"), kWarningTitle);
        else
            ShowWarning(QStringLiteral("错误信息：") + message, kWarningTitle);
        return false;
    }
    return true;
}

void TfrmEditBank::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    btnEditCode->hide();
    cbbState->setCurrentText(kInUse);
    edtCode->setEnabled(true);
    edtCode->setFocus();
    ModalSeam::exec(*this);
}

void TfrmEditBank::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    edtCode->setEnabled(false);
    btnEditCode->show();
    try {
        const DataSet row = AccountStore(*dm()).row(ACode);
        if (row.isEmpty())
            throw SqlError(QStringLiteral("当前没有结算帐户信息。"));
        const auto text = [&row](const char *column) {
            return row.value(0, QLatin1String(column)).toString().trimmed();
        };
        edtCode->setText(text("BANKCODE"));
        edtName->setText(text("BANKNAME"));
        edtNote->setText(text("BANKNOTE"));
        edtInitMoney->setText(DbDecimal::fromDb(row.value(0, QStringLiteral("INITMONEY"))).format(globals().MoneySet));
        cbbState->setCurrentText(row.value(0, QStringLiteral("BANKSTATE")).toBool() ? kInUse : kStopped);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return;
    }
    ModalSeam::exec(*this);
}

void TfrmEditBank::btnEditCodeClick()
{
    if (FOpt != otEdit)
        return;
    const QString newCode = InputBox(this, QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码")).trimmed();
    if (newCode.isEmpty())
        return;
    try {
        if (AccountStore(*dm()).rename(edtCode->text(), newCode) == AccountStore::RenameResult::CodeTaken) {
            ShowWarning(QStringLiteral("系统已存在该编码，请输入另一个。"), kWarningTitle);
            return;
        }
    } catch (const std::exception &e) {
        ShowInfo(QStringLiteral("错误：") + errorText(e), kInfoTitle);
        return;
    }
    edtCode->setText(newCode);
    ShowInfo(QStringLiteral("编码修改成功，刷新资料窗口将会看到已修改的编码。"), kInfoTitle);
    accept();
}

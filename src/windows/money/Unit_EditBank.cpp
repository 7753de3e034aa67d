/*
 * The settlement account editor built on RecordEditor: it lays out the name, opening amount, state
 * and note fields under the code field and fills them from a stored account. It writes the fields
 * back through AccountStore. CheckInput runs before insertRecord or updateRecord, and both call
 * gather, which turns the fields into an AccountRecord and throws SqlError when the amount does
 * not parse. The code itself changes only through the recode button, whose rename goes to
 * AccountStore.
 */
#include "windows/money/Unit_EditBank.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterRecord.h"
#include "windows/money/Unit_ZlBank.h"
#include "windows/widgets/FormBuilding.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

TfrmEditBank::TfrmEditBank(QWidget *parent) : RecordEditor(parent)
{
    setObjectName(QStringLiteral("frmEditBank"));
    setWindowTitle(QStringLiteral("结算帐户"));
    lblCode->setText(QStringLiteral("帐户编码"));
    lblCode->setStyleSheet(QStringLiteral("color: red"));

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    // The rename callback fails only when AccountStore reports CodeTaken; every other RenameResult
    // counts as a successful recode.
    recodeButton(QStringLiteral("修改编码"),
                 Recode::ofCode(QStringLiteral("编码修改成功，刷新资料窗口将会看到已修改的编码。"),
                                [](const QString &from, const QString &to) {
                                    return AccountStore(*dm()).rename(from, to) !=
                                           AccountStore::RenameResult::CodeTaken;
                                }));
    setKeyTakenOnEdit(QStringLiteral("系统已存在相同编码，请重新输入。"));
    edtName = FormBuilding::lineEdit(body(), "edtName");
    edtInitMoney = FormBuilding::lineEdit(body(), "edtInitMoney");
    // Digits and the point only: an opening amount is never negative.
    edtInitMoney->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtInitMoney));
    cbbState = stateBox();
    edtNote = FormBuilding::lineEdit(body(), "edtNote");
    lblName = FormBuilding::fieldLabel(body(), QStringLiteral("帐户名称"), edtName, true);
    lblInitMoney = FormBuilding::fieldLabel(body(), QStringLiteral("期初余额"), edtInitMoney);
    Label1 = FormBuilding::fieldLabel(body(), QStringLiteral("使用状态"), cbbState);
    lblNote = FormBuilding::fieldLabel(body(), QStringLiteral("备注说明"), edtNote);

    // The recode button takes row 0, column 1 of the grid, beside the code field that RecordEditor
    // provides.
    grid->addWidget(btnEditCode, 0, 1);
    const QList<QPair<QLabel *, QWidget *>> rows = {
        {lblName, edtName}, {lblInitMoney, edtInitMoney}, {Label1, cbbState}, {lblNote, edtNote}};
    FormBuilding::layOutPairs(*grid, rows, 1, 1);
    // Tab order runs from the code through the four fields and ends on the recode button.
    FormBuilding::chainTabOrder(edtCode, {edtName, edtInitMoney, cbbState, edtNote, btnEditCode});
    // The captions follow the open account list's grid columns; openAccountListGrid gives nullptr
    // while that list is closed.
    followListCaptions(openAccountListGrid, {{"BankCode", lblCode},
                                             {"BankName", lblName},
                                             {"InitMoney", lblInitMoney},
                                             {"BankNote", lblNote},
                                             {"BankState", Label1}});
}

AccountRecord TfrmEditBank::gather() const
{
    AccountRecord a;
    a.code = edtCode->text().trimmed();
    a.name = edtName->text().trimmed();
    a.note = edtNote->text().trimmed();
    // When Decimal::parse returns no value, the save stops here with an SqlError naming the
    // trimmed text, before any store call.
    const std::optional<Decimal> amount = Decimal::parse(edtInitMoney->text().trimmed());
    if (!amount)
        throw SqlError(QStringLiteral("期初余额“%1”不是有效的数字。").arg(edtInitMoney->text().trimmed()));
    a.openingAmount = *amount;
    // Only the exact trimmed kInUse text means in use; any other combo text, kStopped included,
    // stores the account as stopped.
    a.inUse = cbbState->currentText().trimmed() == kInUse;
    return a;
}

bool TfrmEditBank::CheckInput()
{
    // An empty opening amount is written back as "0" before the checks, so gather's parse always
    // has a number for it and the field shows 0.
    if (edtInitMoney->text().trimmed().isEmpty())
        edtInitMoney->setText(QStringLiteral("0"));
    // Code, name and state must be filled, and the lambda tells the check whether a code already
    // exists in AccountStore.
    return requiredFilledAndCodeFree(MasterRecord::account(),
                                     {{QStringLiteral("BANKCODE"), edtCode},
                                      {QStringLiteral("BANKNAME"), edtName},
                                      {QStringLiteral("BANKSTATE"), cbbState}},
                                     [](const QString &c) { return AccountStore(*dm()).exists(c); });
}

bool TfrmEditBank::insertRecord()
{
    // Failures leave by exception, for instance from gather's parse; when the call returns, the
    // result is true.
    AccountStore(*dm()).insert(gather());
    return true;
}

void TfrmEditBank::updateRecord()
{
    AccountStore(*dm()).update(gather());
}

void TfrmEditBank::startNew()
{
    // A new account starts in use.
    cbbState->setCurrentText(kInUse);
}

bool TfrmEditBank::readStored(const QString &code)
{
    // The lambda throws before touching any field when the code has no row, so the fields keep
    // what they held.
    return readOrTell([&] {
        const DataSet row = AccountStore(*dm()).row(code);
        if (row.isEmpty())
            throw SqlError(QStringLiteral("当前没有结算帐户信息。"));
        // Every text column is read from row 0 and trimmed.
        const auto text = [&row](const char *column) {
            return row.value(0, QLatin1String(column)).toString().trimmed();
        };
        edtCode->setText(text("BANKCODE"));
        edtName->setText(text("BANKNAME"));
        edtNote->setText(text("BANKNOTE"));
        // The opening amount is formatted with the MoneySet setting, the same format the account
        // list applies to INITMONEY.
        edtInitMoney->setText(DbDecimal::fromDb(row.value(0, QStringLiteral("INITMONEY"))).format(globals().MoneySet));
        // BANKSTATE is read as a bool: true shows kInUse and false shows kStopped, the two texts
        // gather maps back.
        cbbState->setCurrentText(row.value(0, QStringLiteral("BANKSTATE")).toBool() ? kInUse : kStopped);
    });
}

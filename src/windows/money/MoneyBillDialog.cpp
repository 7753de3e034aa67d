/*
 * Builds and runs the money document entry dialog. The constructor lays out only the rows the kind
 * calls for and leaves the pointers of the other optional widgets null, so later methods test them
 * before use. gather turns the widgets into a MoneyBill: CheckInput validates it and the save
 * methods hand it to MoneyBillStore. For kinds with approval, a save marks FIfSave and approval
 * posts the stored row through MoneyPosting. The other kinds save and then either start the next
 * document or close.
 */
#include "windows/money/MoneyBillDialog.h"

#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillFlow.h"
#include "engine/money/MoneyBillEntry.h"
#include "engine/money/MoneyPosting.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/money/AccountComboBox.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DateBox.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace {

// "code)name", or empty when both are.
QString reference(const QVariant &code, const QVariant &name)
{
    // Both parts are trimmed first: code " K1 " and name "东方商行" give "K1)东方商行", and two blank
    // values give an empty string rather than ")".
    const QString c = code.toString().trimmed(), n = name.toString().trimmed();
    return c.isEmpty() && n.isEmpty() ? QString() : c + QLatin1Char(')') + n;
}

} // namespace

TfrmMoneyBillDialog::TfrmMoneyBillDialog(const MoneyKind &kind, const QString &amountCaption, QWidget *parent)
    : TfrmBaseBaseInfoInput(parent), m_kind(kind), m_amountCaption(amountCaption)
{
    lblCode->setText(QStringLiteral("单据编码"));
    edtCode->setReadOnly(true);
    edtCode->setEnabled(false); // grey: the number is drawn at the first save

    auto *grid = new QGridLayout(body());
    grid->setContentsMargins(0, 0, 0, 0);
    // Each picker row is a read-only line edit with a trailing icon action; the pair is returned
    // so the caller can connect the action to its own picker slot.
    const auto pickerEdit = [this](const char *name, const QString &tip) {
        auto *edit = new QLineEdit(body());
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true); // only the picker fills it
        QAction *pick =
            edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setToolTip(tip);
        return std::pair{edit, pick};
    };
    QList<QPair<QString, QWidget *>> rows;

    // rows collects label and field pairs in display order, so the grid below follows exactly the
    // fields this kind has.
    dDate = dateBox(body(), "dDate", Clock::today());
    rows << QPair<QString, QWidget *>{QStringLiteral("业务日期"), dDate};
    if (m_kind.hasAccount) {
        edtBank = new AccountComboBox(body());
        edtBank->setObjectName(QStringLiteral("edtBank"));
        rows << QPair<QString, QWidget *>{QStringLiteral("结算帐户"), edtBank};
    }
    if (m_kind.hasIncomeType) {
        cbbSZType = new QComboBox(body());
        cbbSZType->setObjectName(QStringLiteral("cbbSZType"));
        cbbSZType->addItems({MoneyKind::kIncome, MoneyKind::kExpense});
        // No type is chosen at first, so currentText stays empty until the user picks income or
        // expense.
        cbbSZType->setCurrentIndex(-1);
        cbbSZType->installEventFilter(new TypingRefuser(cbbSZType));
        // Unlike the picker rows, the fee type box is not read-only: it can be typed in as well as
        // filled from the lookup.
        edtFeeType = new QLineEdit(body());
        edtFeeType->setObjectName(QStringLiteral("edtFeeType"));
        QAction *pickFee = edtFeeType->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                 QLineEdit::TrailingPosition);
        connect(pickFee, &QAction::triggered, this, &TfrmMoneyBillDialog::edtFeeTypeRightButtonClick);
        rows << QPair<QString, QWidget *>{QStringLiteral("收支类型"), cbbSZType}
             << QPair<QString, QWidget *>{QStringLiteral("费用类型"), edtFeeType};
    }
    if (m_kind.hasPartner) {
        auto [edit, pick] = pickerEdit("edtCustom", QStringLiteral("选择往来单位"));
        edtCustom = edit;
        connect(pick, &QAction::triggered, this, &TfrmMoneyBillDialog::edtCustomRightButtonClick);
        // A partner box emptied names no partner.
        connect(edtCustom, &QLineEdit::textChanged, this, [this](const QString &text) {
            // Emptying the box clears the stored code and name too, so gather never sends a
            // partner whose text the user removed.
            if (text.trimmed().isEmpty())
                choosePartner(QString(), QString());
        });
        rows << QPair<QString, QWidget *>{QStringLiteral("往来单位"), edtCustom};
    }
    edtMoney = new QLineEdit(body());
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    // The validator only limits which characters can be typed; the amount itself is parsed in
    // gather and judged in CheckInput.
    edtMoney->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edtMoney));
    rows << QPair<QString, QWidget *>{m_amountCaption, edtMoney};
    auto [man, pickMan] = pickerEdit("edtMan", QStringLiteral("选择经手人"));
    edtMan = man;
    connect(pickMan, &QAction::triggered, this, &TfrmMoneyBillDialog::edtManRightButtonClick);
    rows << QPair<QString, QWidget *>{QStringLiteral("经手人"), edtMan};
    edtNote = new QPlainTextEdit(body());
    edtNote->setObjectName(QStringLiteral("edtNote"));
    edtNote->setFixedHeight(60);
    rows << QPair<QString, QWidget *>{QStringLiteral("摘要说明"), edtNote};
    // Row i puts the label in column 0 and the field in column 1; the buddy lets the label's
    // mnemonic move focus to its field.
    for (int i = 0; i < rows.size(); ++i) {
        auto *label = new QLabel(rows[i].first, body());
        label->setBuddy(rows[i].second);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }

    // Only kinds with approval get this button; elsewhere btnSH stays null, which NewBill checks
    // before enabling it.
    if (m_kind.approval) {
        btnSH = new QPushButton(QStringLiteral("审核(&Y)"), this);
        btnSH->setObjectName(QStringLiteral("btnSH"));
        btnSH->setAutoDefault(false);
        // Beside "保存" in the row of buttons.
        for (QBoxLayout *row : findChildren<QBoxLayout *>())
            if (const int at = row->indexOf(btnSave); at >= 0) {
                row->insertWidget(at + 1, btnSH);
                break;
            }
        connect(btnSH, &QPushButton::clicked, this, &TfrmMoneyBillDialog::btnSHClick);
    }
}

TfrmMoneyBillDialog::~TfrmMoneyBillDialog() = default;

void TfrmMoneyBillDialog::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    // The account first; an opening balance, which has none, its partner.
    if (QWidget *first = edtBank ? static_cast<QWidget *>(edtBank) : edtCustom)
        first->setFocus();
}

void TfrmMoneyBillDialog::NewBill()
{
    // otAdd sends the next save through SaveNewRecord.
    FOpt = otAdd;
    setWindowTitle(QStringLiteral("新增记录"));
    edtCode->clear();
    if (edtBank)
        edtBank->setCurrentIndex(-1);
    // The null pointers of fields this kind lacks are skipped; the income-or-expense box is
    // deliberately left as it was.
    for (QLineEdit *e : {edtCustom, edtMan, edtFeeType})
        if (e)
            e->clear();
    edtNote->clear();
    // An income or expense starts without an amount; the other kinds at 0.
    edtMoney->setText(m_kind.hasIncomeType ? QString() : QStringLiteral("0"));
    dDate->setDate(Clock::today());
    btnSave->setEnabled(true);
    if (btnSH)
        btnSH->setEnabled(true);
    // "新增" stays disabled until this new document has been saved.
    btnAdd->setEnabled(false);
}

void TfrmMoneyBillDialog::AddRecord()
{
    // Cleared so that approval is refused until this document is saved.
    FIfSave = false;
    NewBill();
    ModalSeam::exec(*this);
}

void TfrmMoneyBillDialog::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    FIfSave = false;
    btnSave->setEnabled(true);
    try {
        const DataSet row = MoneyBillStore(*dm(), m_kind).row(ACode);
        // A missing row is thrown as an error so the same catch reports it and returns without
        // showing the dialog.
        if (row.isEmpty())
            throw SqlError(QStringLiteral("单据不存在，原因：没保存或已被删除。"));
        // Reads a column of the first, and only expected, row.
        const auto value = [&row](const char *column) { return row.value(0, QLatin1String(column)); };
        edtCode->setText(value("BILLCODE").toString().trimmed());
        dDate->setDate(value("DDATE").toDate());
        if (edtBank)
            edtBank->showAccount(
                AccountChoice{value("BANKCODE").toString().trimmed(), value("BANKNAME").toString().trimmed()});
        if (edtCustom)
            choosePartner(value("CUSCODE").toString(), value("CUSNAME").toString());
        if (cbbSZType) {
            cbbSZType->setCurrentText(value("SZTYPE").toString().trimmed());
            edtFeeType->setText(value("FEETYPE").toString().trimmed());
        }
        edtMan->setText(value("BILLMAN").toString().trimmed());
        // Every stored decimal stays, so saving again never changes the amount.
        edtMoney->setText(DbDecimal::fromDb(value("BILLMONEY")).formatAtLeast(globals().MoneySet));
        edtNote->setPlainText(value("BILLNOTE").toString().trimmed());
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return;
    }
    ModalSeam::exec(*this);
}

bool TfrmMoneyBillDialog::CheckInput()
{
    // No problem means the input is valid; otherwise the problem carries a notice and the name of
    // the column at fault.
    const std::optional<BillProblem> problem =
        MoneyBillEntry::problem(m_kind, gather(), edtMoney->text(), m_amountCaption);
    if (!problem)
        return true;
    Tell(problem->notice());
    const QHash<QString, QWidget *> fields = {
        {QStringLiteral("CUSCODE"), edtCustom}, {QStringLiteral("BANKCODE"), edtBank},
        {QStringLiteral("SZTYPE"), cbbSZType},  {QStringLiteral("FEETYPE"), edtFeeType},
        {QStringLiteral("BILLMAN"), edtMan},    {QStringLiteral("BILLMONEY"), edtMoney}};
    // An unknown column, or one whose widget this kind lacks, yields null, and focus then stays
    // where it is.
    if (QWidget *field = fields.value(problem->column))
        field->setFocus();
    return false;
}

MoneyBill TfrmMoneyBillDialog::gather() const
{
    MoneyBill bill;
    bill.billCode = edtCode->text().trimmed();
    bill.date = dDate->date();
    bill.handler = edtMan->text();
    if (edtCustom) {
        // The partner comes from the stored code and name, not from the box's displayed text.
        bill.partnerCode = m_partnerCode;
        bill.partnerName = m_partnerName;
    }
    if (edtBank) {
        bill.accountCode = edtBank->currentAccount().code;
        bill.accountName = edtBank->currentAccount().name;
    }
    if (cbbSZType) {
        bill.incomeType = cbbSZType->currentText();
        bill.feeType = edtFeeType->text();
    }
    // Text that fails to parse becomes a default-constructed Decimal here; CheckInput receives the
    // raw text separately to judge it.
    bill.amount = Decimal::parse(edtMoney->text().trimmed()).value_or(Decimal());
    bill.note = edtNote->toPlainText();
    return bill;
}

bool TfrmMoneyBillDialog::SaveNewRecord()
{
    try {
        // The number drawn by the store is shown in the code box, so later edits and AuditBill
        // address the saved row.
        edtCode->setText(MoneyBillStore(*dm(), m_kind).saveNew(gather(), globals().sUserName));
    } catch (const std::exception &e) {
        Tell(MoneyBillEntry::saveFailure(e));
        return false;
    }
    return true;
}

bool TfrmMoneyBillDialog::SaveEditRecord()
{
    try {
        MoneyBillStore(*dm(), m_kind).saveEdit(gather(), globals().sUserName);
    } catch (const std::exception &e) {
        Tell(MoneyBillEntry::saveFailure(e));
        return false;
    }
    return true;
}

void TfrmMoneyBillDialog::btnSaveClick()
{
    if (!CheckInput())
        return;
    // FOpt is not changed by saving, so a document added here keeps being treated as new.
    const bool adding = FOpt == otAdd;
    if (!m_kind.approval) {
        // An opening balance: the next one at once, or the dialog closes after an edit.
        if (!(adding ? SaveNewRecord() : SaveEditRecord()))
            return;
        if (adding) {
            Tell(MoneyBillEntry::savedNextOne());
            NewBill();
        } else {
            Tell(MoneyBillEntry::saved());
            accept();
        }
        return;
    }
    // For kinds with approval, a failed save shows the store's failure notice and then a general
    // one.
    if (!(adding ? SaveNewRecord() : SaveEditRecord())) {
        Tell(MoneyBillEntry::saveFailed());
        return;
    }
    // Disabling save stops a second click from storing the same draft again as a new document,
    // since FOpt is still otAdd.
    btnSave->setEnabled(false);
    if (adding)
        btnAdd->setEnabled(true);
    FIfSave = true;
    Tell(MoneyBillEntry::savedAsDraft());
}

void TfrmMoneyBillDialog::btnAddClick()
{
    FIfSave = false;
    NewBill();
}

void TfrmMoneyBillDialog::btnSHClick()
{
    // Approval needs a save made in this dialog since it opened or since the last "新增".
    if (!FIfSave) {
        Tell(MoneyBillEntry::notSavedYet());
        return;
    }
    if (!AuditBill()) {
        Tell(MoneyBillEntry::approvalFailed());
        return;
    }
    if (FOpt == otAdd)
        btnAdd->setEnabled(true);
    Tell(MoneyBillEntry::approved());
}

bool TfrmMoneyBillDialog::AuditBill()
{
    const QString code = edtCode->text().trimmed();
    try {
        // The row is looked up again in case the document was deleted after it was saved.
        if (MoneyBillStore(*dm(), m_kind).row(code).isEmpty()) {
            Tell(MoneyBillEntry::notStoredYet());
            return false;
        }
        // The saved document is posted, not what was typed since.
        MoneyPosting(*dm(), m_kind).approve(code, globals().sUserName);
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return false;
    }
    // Once posted, the document can be neither saved nor approved again from this dialog.
    btnSH->setEnabled(false);
    btnSave->setEnabled(false);
    return true;
}

void TfrmMoneyBillDialog::choosePartner(const QString &code, const QString &name)
{
    m_partnerCode = code.trimmed();
    m_partnerName = name.trimmed();
    // Blocks the box's own textChanged handler, so this programmatic change does not call
    // choosePartner again.
    const QSignalBlocker blocker(edtCustom);
    edtCustom->setText(reference(m_partnerCode, m_partnerName));
}

void TfrmMoneyBillDialog::edtCustomRightButtonClick()
{
    TfrmSelectCustom picker(this);
    picker.ShowModal();
    // Closing the picker without a choice, or with no rows selected, leaves the partner unchanged.
    if (!picker.chose() || picker.selectedRows().isEmpty())
        return;
    const DataSet &rows = picker.selectedRows();
    // Only the first selected row is used.
    choosePartner(rows.value(0, QStringLiteral("CUSCODE")).toString(),
                  rows.value(0, QStringLiteral("CUSNAME")).toString());
}

void TfrmMoneyBillDialog::edtManRightButtonClick()
{
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    if (picker.chose() && !picker.selectedRows().isEmpty())
        edtMan->setText(picker.selectedRows().value(0, QStringLiteral("EMPNAME")).toString().trimmed());
}

void TfrmMoneyBillDialog::edtFeeTypeRightButtonClick()
{
    TfrmGroup lookups(this);
    lookups.ShowME(12);
    // An empty class name after the lookup leaves the fee type as it was.
    if (!lookups.FClassName.isEmpty())
        edtFeeType->setText(lookups.FClassName);
}

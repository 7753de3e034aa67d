#include "windows/money/SettlementBillForm.h"

#include "engine/core/Clock.h"
#include "engine/core/Common.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/money/SettlementPosting.h"
#include "engine/money/SettlementStore.h"
#include "engine/printing/PrintTypes.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/money/AccountComboBox.h"
#include "windows/money/Unit_SelectBill.h"
#include "windows/printing/Unit_BillReport.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/OperatorRightsUi.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kQuestionTitle = QStringLiteral("系统询问");

// Grid positions of the settlement grid.
constexpr int kAmountColumn = 8;
constexpr int kNoteColumn = 9;

} // namespace

TfrmSettlementBill::TfrmSettlementBill(const Settlement &settlement, const QString &windowName, Texts texts,
                                       QWidget *parent)
    : TfrmBaseBillForm(&settlement.kind, windowName, int(settlement.kind.lineColumns.size()), parent),
      m_settlement(settlement), m_texts(std::move(texts))
{
    setWindowTitle(m_settlement.kind.title);
    lbTitle->setText(m_settlement.kind.title);

    const auto label = [this](const QString &text, const char *name) {
        auto *l = new QLabel(text, Panel2);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lbCustom = label(m_texts.partyCaption, "lbCustom");
    edtCustomName = new QLineEdit(Panel2);
    edtCustomName->setObjectName(QStringLiteral("edtCustomName"));
    edtCustomName->setReadOnly(true); // only the picker fills it
    edtCustomNameButton =
        edtCustomName->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    edtCustomNameButton->setObjectName(QStringLiteral("edtCustomNameButton"));
    lbBank = label(QStringLiteral("结算帐户 "), "lbBank");
    cbbBank = new AccountComboBox(Panel2);
    cbbBank->setObjectName(QStringLiteral("cbbBank"));
    lbYs = label(m_texts.balanceCaption, "lbYs");
    edtYs = new QLineEdit(Panel2);
    edtYs->setObjectName(QStringLiteral("edtYs"));
    edtYs->setReadOnly(true);
    edtYs->setEnabled(false); // grey
    btnYsMoney = new QCheckBox(m_texts.fromAdvance, Panel2);
    btnYsMoney->setObjectName(QStringLiteral("btnYsMoney"));

    for (QWidget *w : std::initializer_list<QWidget *>{lbEmp, edtEmp, Label4, edtNote})
        Panel2Layout->removeWidget(w);
    const QList<QWidget *> first{lbCustom, edtCustomName, lbBank, cbbBank, lbYs, edtYs, btnYsMoney};
    for (int c = 0; c < first.size(); ++c)
        Panel2Layout->addWidget(first[c], 0, c);
    Panel2Layout->addWidget(lbEmp, 1, 0);
    Panel2Layout->addWidget(edtEmp, 1, 1);
    Panel2Layout->addWidget(Label4, 1, 2);
    Panel2Layout->addWidget(edtNote, 1, 3, 1, 4);
    for (int c : {1, 3, 5})
        Panel2Layout->setColumnStretch(c, 1);

    // No barcodes here: the lines come from the picker only.
    Label5->hide();
    edtSN->hide();

    lbMoney = new QLabel(QStringLiteral("合计金额"), Panel3);
    lbMoney->setObjectName(QStringLiteral("lbMoney"));
    edtMoney = new QLineEdit(Panel3);
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    edtMoney->setReadOnly(true);
    edtMoney->setEnabled(false); // grey
    edtMoney->setFixedWidth(140);
    Panel3Layout->addStretch(1);
    Panel3Layout->addWidget(lbMoney);
    Panel3Layout->addWidget(edtMoney);

    strGrid->setEditableColumns({kAmountColumn, kNoteColumn});
    for (int col = 0; col < m_texts.columnWidths.size(); ++col)
        strGrid->setColWidth(col, m_texts.columnWidths[col]);
    // Its few columns are narrower than the window: the note column takes the width left, so
    // the grid fills its panel as the other forms' grids do.
    strGrid->horizontalHeader()->setStretchLastSection(true);

    connect(edtCustomNameButton, &QAction::triggered, this, &TfrmSettlementBill::edtCustomNameRightButtonClick);
    connect(btnSelectSP, &QToolButton::clicked, this, &TfrmSettlementBill::btnSelectSPClick);
    connect(&strGrid->lines(), &BillLines::linesChanged, this, &TfrmSettlementBill::strGridClick);
}

TfrmSettlementBill::~TfrmSettlementBill() = default;

void TfrmSettlementBill::InitGrid()
{
    TfrmBaseBillForm::InitGrid();
    const QList<LineColumn> &columns = strGrid->lines().columns();
    for (int col = 0; col < columns.size(); ++col)
        strGrid->SetCells(col, 0, columns[col].caption);
    strGrid->lines().clear();
}

QString TfrmSettlementBill::partnerCode() const
{
    return GetLeftStr(edtCustomName->text().trimmed(), QStringLiteral(")")).trimmed();
}

QString TfrmSettlementBill::advanceBalanceText()
{
    if (!btnYsMoney->isChecked() || !dm())
        return QStringLiteral("0");
    const DataSet row = dm()->query(
        QStringLiteral("SELECT %1 FROM ZLCUSTOM WHERE CUSCODE = ?").arg(m_settlement.advanceBalance), {partnerCode()});
    return DbDecimal::fromDb(row.value(0, 0)).format(globals().MoneySet);
}

bool TfrmSettlementBill::NewBill()
{
    try {
        TfrmBaseBillForm::NewBill();
        dDate->setDate(Clock::today());
        for (QLineEdit *e : {edtCode, edtCustomName, edtNote})
            e->clear();
        edtMoney->setText(QStringLiteral("0"));
        edtYs->setText(QStringLiteral("0"));
        btnYsMoney->setChecked(false);
        edtEmp->setText(defaultHandler());
        // The account and the own number stay for the next document entered here.
        strGrid->lines().clear();
        m_total = Decimal();
        return true;
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return false;
    }
}

void TfrmSettlementBill::AddRecord()
{
    setWindowTitle(QStringLiteral("新建") + m_settlement.kind.title);
    TfrmBaseBillForm::AddRecord();
    NewBill();
    ModalSeam::exec(*this);
}

void TfrmSettlementBill::EditRecord(const QString &ABillCode)
{
    TfrmBaseBillForm::EditRecord(ABillCode);
    setWindowTitle(QStringLiteral("编辑") + m_settlement.kind.title);
    if (loadBill(ABillCode))
        ModalSeam::exec(*this);
}

void TfrmSettlementBill::ViewRecord(const QString &ABillCode)
{
    TfrmBaseBillForm::ViewRecord(ABillCode);
    setWindowTitle(QStringLiteral("查看") + m_settlement.kind.title);
    edtCustomNameButton->setEnabled(false);
    cbbBank->setEnabled(false);
    btnYsMoney->setEnabled(false);
    dDate->setReadOnly(true);
    for (QLineEdit *e : {edtMyCode, edtNote})
        e->setReadOnly(true);
    strGrid->setReadOnly(true);
    if (loadBill(ABillCode))
        ModalSeam::exec(*this);
}

bool TfrmSettlementBill::loadBill(const QString &ABillCode)
{
    DataSet header;
    DataSet lines;
    try {
        SettlementStore store(*dm(), m_settlement);
        header = store.header(ABillCode);
        if (!header.isEmpty())
            lines = store.lines(ABillCode);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return false;
    }
    if (header.isEmpty()) {
        ShowError(m_texts.loadFailed, kErrorTitle);
        return false;
    }
    const auto text = [&](const char *column) { return header.value(0, QLatin1String(column)).toString().trimmed(); };
    dDate->setDate(header.value(0, QStringLiteral("DDATE")).toDate());
    edtCode->setText(text("BILLCODE"));
    edtMyCode->setText(text("MYBILLCODE"));
    edtEmp->setText(text("BILLMAN"));
    edtCustomName->setText(text("CUSCODE") + QLatin1Char(')') + text("CUSNAME"));
    cbbBank->clear();
    cbbBank->addItem(text("BANKCODE") + QLatin1Char(')') + text("BANKNAME"));
    edtNote->setText(text("BILLNOTE"));
    btnYsMoney->setChecked(header.value(0, QStringLiteral("YSYF")).toBool());
    try {
        edtYs->setText(advanceBalanceText());
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
    // Every stored line, also one whose document is gone (its figures stay empty).
    strGrid->lines().load(lines);
    m_total = DbDecimal::fromDb(header.value(0, QStringLiteral("BILLMONEY")));
    edtMoney->setText(m_total.format(globals().MoneySet));
    if (FOpt == otView) {
        const bool approved = header.value(0, QStringLiteral("ISSH")).toBool();
        imgYes->setVisible(approved);
        imgNo->setVisible(!approved);
    }
    return true;
}

void TfrmSettlementBill::edtCustomNameRightButtonClick()
{
    if (FOpt == otView)
        return;
    TfrmSelectCustom picker(this);
    picker.ShowModal();
    if (!picker.FIsSelect || picker.selectedRows().isEmpty())
        return;
    const DataSet &rows = picker.selectedRows();
    const auto text = [&](const char *column) { return rows.value(0, QLatin1String(column)).toString().trimmed(); };
    edtCustomName->setText(text("CUSCODE") + QLatin1Char(')') + text("CUSNAME"));
    FstrCusCode = text("CUSCODE");
    edtYs->setText(DbDecimal::fromDb(rows.value(0, m_settlement.advanceBalance)).format(globals().MoneySet));
}

void TfrmSettlementBill::fillLine(int row, const DataSet &chosen, int chosenRow)
{
    const QString number = chosen.value(chosenRow, QStringLiteral("BILLCODE")).toString().trimmed();
    const SettledKind *kind = m_settlement.kindOfNumber(number);
    if (!kind)
        return;
    const Decimal sign = Decimal::fromInt(kind->sign);
    const auto figure = [&](const char *field) {
        return DbDecimal::fromDb(chosen.value(chosenRow, QLatin1String(field))) * sign;
    };
    BillRow line;
    line.setText(QStringLiteral("BUSBILLCODE"), number);
    line.setText(QStringLiteral("BILLTYPE"), kind->text);
    line.setDecimal(QStringLiteral("DOCMONEY"), figure("BILLMONEY"));
    line.setDecimal(QStringLiteral("YHMONEY"), figure("YHMONEY"));
    line.setDecimal(QStringLiteral("YSMONEY"), figure("YSMONEY"));
    line.setDecimal(QStringLiteral("SETTLEDMONEY"), figure("GETEDMONEY"));
    line.setDecimal(QStringLiteral("NOMONEY"), figure("NOMONEY"));
    // The whole open amount, exactly: shown rounded, it settles to the last decimal.
    line.setDecimal(QStringLiteral("GETEDMONEY"), figure("NOMONEY"));
    line.setText(QStringLiteral("GETNOTE"), strGrid->lines().line(row).text(QStringLiteral("GETNOTE")));
    strGrid->lines().setLine(row, line);
    strGrid->SelectCell(kAmountColumn, row);
}

void TfrmSettlementBill::btnSelectSPClick()
{
    if (FOpt == otView)
        return;
    if (edtCustomName->text().trimmed().isEmpty()) {
        ShowWarning(m_texts.choosePartyFirst, kWarningTitle);
        return;
    }
    TfrmSelectBill picker(this);
    picker.FCusCode = partnerCode();
    picker.ShowMe(m_settlement.pickerKind);
    if (!picker.FisSelect)
        return;
    const DataSet chosen = picker.chosenRows();
    const BillLines &lines = strGrid->lines();
    const int current = strGrid->Row();
    // A document stands on one line only; the current row may be refilled with its own.
    for (int r = 0; r < chosen.rowCount(); ++r) {
        const QString number = chosen.value(r, QStringLiteral("BILLCODE")).toString().trimmed();
        for (int row = 1; row <= strGrid->lastRow(); ++row)
            if (row != current && lines.isLine(row) &&
                lines.line(row).text(QStringLiteral("BUSBILLCODE")).trimmed() == number) {
                ShowWarning(QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + number, kWarningTitle);
                return;
            }
    }
    if (chosen.rowCount() == 1) {
        fillLine(current >= 1 ? current : 1, chosen, 0);
    } else {
        for (int r = 0; r < chosen.rowCount(); ++r) {
            const int row = lines.firstFree();
            if (row == 0) {
                ShowWarning(
                    QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。"),
                    kWarningTitle);
                break;
            }
            fillLine(row, chosen, r);
        }
    }
    strGridClick();
}

void TfrmSettlementBill::strGridClick()
{
    if (FOpt == otView)
        return;
    Decimal total;
    const BillLines &lines = strGrid->lines();
    for (int row = 1; row <= strGrid->lastRow(); ++row) {
        if (!lines.isLine(row))
            continue;
        const BillRow &line = lines.line(row);
        bool complete = !line.text(QStringLiteral("BILLTYPE")).trimmed().isEmpty();
        for (const char *column : {"YSMONEY", "SETTLEDMONEY", "NOMONEY", "GETEDMONEY"})
            complete = complete && line.has(QLatin1String(column));
        if (complete)
            total += line.decimal(QStringLiteral("GETEDMONEY"));
    }
    m_total = total;
    edtMoney->setText(total.format(globals().MoneySet));
}

TfrmBaseBillForm::CellStyle TfrmSettlementBill::cellStyle(int col, int row) const
{
    Q_UNUSED(row);
    const bool typed = col == kAmountColumn || col == kNoteColumn;
    return CellStyle{typed ? QColor(Qt::white) : QColor(0xEE, 0xEE, 0xEE), typed ? QColor(Qt::red) : QColor(Qt::black),
                     Qt::AlignCenter};
}

void TfrmSettlementBill::FormShow()
{
    TfrmBaseBillForm::FormShow();
    if (dm())
        ModuleIfTrue(m_settlement.kind.moduleKey, *this);
}

void TfrmSettlementBill::mmDelClick()
{
    if (!ShowQuestion(QStringLiteral("是否要删除选中的信息行？删除后不能恢复。"), kQuestionTitle))
        return;
    const int row = strGrid->Row();
    if (row == 0)
        return;
    DeleteDetailInfo(m_settlement.kind.linesTable, edtCode->text().trimmed(),
                     strGrid->lines().line(row).value(QStringLiteral("SH")).toInt());
    strGridClick();
}

bool TfrmSettlementBill::CheckBill()
{
    if (edtEmp->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请选择经手人。"), kWarningTitle);
        return false;
    }
    if (cbbBank->currentText().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请选择结算帐户。"), kWarningTitle);
        cbbBank->setFocus();
        cbbBank->showPopup();
        return false;
    }
    if (edtCustomName->text().trimmed().isEmpty()) {
        ShowWarning(m_texts.partyMissing, kWarningTitle);
        return false;
    }
    // The balance shown since the partner was picked; a total equal to it passes.
    if (btnYsMoney->isChecked() && m_total > Decimal::parse(edtYs->text()).value_or(Decimal())) {
        ShowWarning(m_texts.balanceShort, kWarningTitle);
        return false;
    }
    if (!strGrid->lines().complete()) {
        ShowWarning(QStringLiteral("表格中的业务单据信息填写不完整。"), kWarningTitle);
        return false;
    }
    return true;
}

Bill TfrmSettlementBill::collectRecord() const
{
    Bill record;
    record.billCode = edtCode->text().trimmed();
    BillRow &h = record.header;
    const QString partner = edtCustomName->text().trimmed();
    const QString account = cbbBank->currentText().trimmed();
    h.setDate(QStringLiteral("DDATE"), dDate->date());
    h.setText(QStringLiteral("BILLMAN"), edtEmp->text().trimmed());
    h.setText(QStringLiteral("CUSCODE"), GetLeftStr(partner, QStringLiteral(")")).trimmed());
    h.setText(QStringLiteral("CUSNAME"), GetRightStr(partner, QStringLiteral(")")).trimmed());
    h.setText(QStringLiteral("BANKCODE"), GetLeftStr(account, QStringLiteral(")")).trimmed());
    h.setText(QStringLiteral("BANKNAME"), GetRightStr(account, QStringLiteral(")")).trimmed());
    h.set(QStringLiteral("YSYF"), btnYsMoney->isChecked());
    h.setText(QStringLiteral("BILLNOTE"), edtNote->text().trimmed());
    h.setText(QStringLiteral("MYBILLCODE"), edtMyCode->text().trimmed());
    record.lines = strGrid->lines().linesToStore();
    return record;
}

bool TfrmSettlementBill::SaveNewBill()
{
    return storeShown([this] {
        SettlementStore store(*dm(), m_settlement);
        return store.saveNew(collectRecord(), globals().sUserName);
    });
}

bool TfrmSettlementBill::SaveEditBill()
{
    return storeShown([this] {
        SettlementStore store(*dm(), m_settlement);
        store.saveEdit(collectRecord(), globals().sUserName);
        return QString();
    });
}

bool TfrmSettlementBill::AuditBill()
{
    // Posts the stored document, as the list does.
    return approveSaved(m_settlement.kind, [this](const QString &code) {
        SettlementPosting(*dm(), m_settlement).approve(code, globals().sUserName);
    });
}

void TfrmSettlementBill::PrintBill()
{
    const QString code = edtCode->text().trimmed();
    try {
        SettlementStore store(*dm(), m_settlement);
        ReportData data;
        data.master = store.header(code);
        if (data.master.isEmpty()) {
            ShowError(QStringLiteral("单据不存在，原因：没保存或已被删除。"), kErrorTitle);
            return;
        }
        data.detail = Sql::fetch(dm()->database(),
                                 QStringLiteral("SELECT * FROM SKFKBILL_2 WHERE BILLCODE = ? ORDER BY SH"), {code});
        const std::optional<TBillType> type = PrintTypes::fromName(m_texts.printType);
        if (!type)
            return;
        TfrmBillReport report(this);
        report.ShowReport(*type, data);
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打印出错，错误信息：") + errorText(e), kErrorTitle);
    }
}

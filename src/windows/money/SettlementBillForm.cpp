/*
 * Entry window for a settlement document, built on TfrmBaseBillForm, with a BillEditor holding the
 * header and lines that the widgets mirror. loadBill copies the editor's header into the widgets,
 * and writeHeader copies them back before CheckBill's validation and again inside each save. Lines
 * enter only through the unsettled-document picker via the settlement's fillLines, and only the
 * amount and note columns accept typing. The total in edtMoney is recomputed from the editor's
 * totals whenever the lines change, except in view mode. AddRecord, EditRecord and ViewRecord each
 * prepare the window and then run it modally through ModalSeam.
 */
#include "windows/money/SettlementBillForm.h"

#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillFlow.h"
#include "engine/documents/BillFormStore.h"
#include "engine/documents/BillStore.h"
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

// Grid positions of the settlement grid.
constexpr int kAmountColumn = 8;
// setEditableColumns, cellStyle and the cursor placement after a fill all use these two indexes,
// so they must follow the kind's line column order.
constexpr int kNoteColumn = 9;

} // namespace

// m_settlement is a reference member, so the Settlement passed in must outlive the form.
TfrmSettlementBill::TfrmSettlementBill(const Settlement &settlement, const QString &windowName, Texts texts,
                                       QWidget *parent)
    : TfrmBaseBillForm(&settlement.kind, windowName, int(settlement.kind.lineColumns.size()), parent),
      m_settlement(settlement), m_texts(std::move(texts)),
      m_editor(settlement.kind, settlement.entry(), settlementKeeping(settlement))
{
    showLines(m_editor.lines());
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

    // The base's handler and note widgets are taken out and re-added on a second grid row, which
    // leaves the first row to the seven partner, account and balance widgets in columns 0 to 6.
    for (QWidget *w : std::initializer_list<QWidget *>{lbEmp, edtEmp, Label4, edtNote})
        Panel2Layout->removeWidget(w);
    const QList<QWidget *> first{lbCustom, edtCustomName, lbBank, cbbBank, lbYs, edtYs, btnYsMoney};
    for (int c = 0; c < first.size(); ++c)
        Panel2Layout->addWidget(first[c], 0, c);
    Panel2Layout->addWidget(lbEmp, 1, 0);
    Panel2Layout->addWidget(edtEmp, 1, 1);
    Panel2Layout->addWidget(Label4, 1, 2);
    // The note spans four columns (3 to 6), so it lines up with the end of the first row.
    Panel2Layout->addWidget(edtNote, 1, 3, 1, 4);
    // Only the input columns 1, 3 and 5 stretch, so the labels keep their natural width.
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

    // All other columns are filled only by the picker.
    strGrid->setEditableColumns({kAmountColumn, kNoteColumn});
    // columnWidths may be shorter than the column list, and columns past its end keep their
    // default width.
    for (int col = 0; col < m_texts.columnWidths.size(); ++col)
        strGrid->setColWidth(col, m_texts.columnWidths[col]);
    // Its few columns are narrower than the window: the note column takes the width left, so
    // the grid fills its panel as the other forms' grids do.
    strGrid->horizontalHeader()->setStretchLastSection(true);

    connect(edtCustomNameButton, &QAction::triggered, this, &TfrmSettlementBill::edtCustomNameRightButtonClick);
    connect(btnSelectSP, &QToolButton::clicked, this, &TfrmSettlementBill::btnSelectSPClick);
    // Any change to the lines, whether typed or filled by the picker, refreshes the total through
    // strGridClick.
    connect(&strGrid->lines(), &BillLines::linesChanged, this, &TfrmSettlementBill::strGridClick);
}

TfrmSettlementBill::~TfrmSettlementBill() = default;

// After the base setup, row 0 holds the column captions. The lines are then cleared, so data rows
// start at 1, which is why mmDelClick ignores row 0.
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
    return m_editor.header().partner.code;
}

void TfrmSettlementBill::choosePartner(const BillPartner &partner)
{
    // Keeps three copies in step: the editor header, the shown name and the inherited FstrCusCode.
    // An empty BillPartner clears all three.
    m_editor.header().partner = partner;
    edtCustomName->setText(partner.shown());
    FstrCusCode = partner.code;
}

void TfrmSettlementBill::showAdvanceBalance()
{
    // balance keeps its default value when the box is unchecked, when dm() is null, or when the
    // lookup throws. On failure the notice is told and that default is still shown.
    Decimal balance;
    try {
        if (btnYsMoney->isChecked() && dm())
            balance = partnerBalance(*dm(), m_settlement.advanceBalance, partnerCode());
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
    }
    edtYs->setText(balance.format(globals().MoneySet));
}

bool TfrmSettlementBill::NewBill()
{
    // Any exception from the base reset or from the editor restart is told and turns into false.
    try {
        TfrmBaseBillForm::NewBill();
        // The account and the own number stay for the next document entered here.
        m_editor.startNew(Clock::today(), defaultHandler(), QString());
        dDate->setDate(m_editor.header().date);
        edtCode->clear();
        edtNote->clear();
        // Cleared through choosePartner, so the editor, the name box and FstrCusCode change
        // together.
        choosePartner(BillPartner());
        edtMoney->setText(QStringLiteral("0"));
        edtYs->setText(QStringLiteral("0"));
        btnYsMoney->setChecked(false);
        edtEmp->setText(m_editor.header().handler);
        return true;
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return false;
    }
}

void TfrmSettlementBill::AddRecord()
{
    setWindowTitle(QStringLiteral("新建") + m_settlement.kind.title);
    TfrmBaseBillForm::AddRecord();
    // The window is shown modally after NewBill whether NewBill succeeded or not, and the title is
    // set before the base AddRecord runs.
    NewBill();
    ModalSeam::exec(*this);
}

void TfrmSettlementBill::EditRecord(const QString &ABillCode)
{
    TfrmBaseBillForm::EditRecord(ABillCode);
    setWindowTitle(QStringLiteral("编辑") + m_settlement.kind.title);
    // A document that fails to load is never shown, although the base EditRecord has already run.
    if (loadBill(ABillCode))
        ModalSeam::exec(*this);
}

void TfrmSettlementBill::ViewRecord(const QString &ABillCode)
{
    TfrmBaseBillForm::ViewRecord(ABillCode);
    setWindowTitle(QStringLiteral("查看") + m_settlement.kind.title);
    // The inputs are locked before loading, and the two picker handlers also return early on
    // otView, so nothing loaded can be changed.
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
    bool found = false;
    try {
        // found stays false when dm() is null, which leads to the loadFailed message instead of an
        // exception.
        found = dm() && m_editor.load(*dm(), ABillCode, false, Clock::today());
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return false;
    }
    if (!found) {
        Tell(Notice::error(m_texts.loadFailed));
        return false;
    }
    const BillHeader &header = m_editor.header();
    dDate->setDate(header.date);
    edtCode->setText(header.number);
    edtMyCode->setText(header.ownNumber);
    edtEmp->setText(header.handler);
    choosePartner(header.partner);
    // The stored account code and name are trimmed before the combo box shows them.
    cbbBank->showAccount(AccountChoice{header.own.text(QStringLiteral("BANKCODE")).trimmed(),
                                       header.own.text(QStringLiteral("BANKNAME")).trimmed()});
    edtNote->setText(header.note);
    // The checkbox is set before showAdvanceBalance, which reads it: checked shows the partner's
    // balance, unchecked shows the default value.
    btnYsMoney->setChecked(header.own.value(QStringLiteral("YSYF")).toBool());
    showAdvanceBalance();
    // Every stored line, also one whose document is gone (its figures stay empty); the total
    // as stored.
    edtMoney->setText(m_editor.storedTotals().money.format(globals().MoneySet));
    // The approval marks are shown only in view mode.
    if (FOpt == otView) {
        imgYes->setVisible(header.approved);
        imgNo->setVisible(!header.approved);
    }
    return true;
}

void TfrmSettlementBill::edtCustomNameRightButtonClick()
{
    if (FOpt == otView)
        return;
    TfrmSelectCustom picker(this);
    picker.ShowModal();
    // A cancelled picker or an empty selection leaves the partner and the balance unchanged.
    if (!picker.chose() || picker.selectedRows().isEmpty())
        return;
    const DataSet &rows = picker.selectedRows();
    choosePartner(BillPartner::of(rows));
    // The balance comes from the first selected row's column named by advanceBalance. It is shown
    // here whatever the state of btnYsMoney.
    edtYs->setText(DbDecimal::fromDb(rows.value(0, m_settlement.advanceBalance)).format(globals().MoneySet));
}

void TfrmSettlementBill::btnSelectSPClick()
{
    if (FOpt == otView)
        return;
    // The document picker is limited to this partner's code, so a partner is required first.
    if (m_editor.header().partner.isEmpty()) {
        Tell(Notice::warning(m_texts.choosePartyFirst));
        return;
    }
    TfrmSelectBill picker(this);
    picker.FCusCode = partnerCode();
    picker.ShowMe(m_settlement.pickerKind);
    if (!picker.FisSelect)
        return;
    // fillLines starts at the grid's current row. A positive lastRow moves the cursor to that
    // row's amount cell.
    const SettledFill fill = m_settlement.fillLines(strGrid->lines(), picker.chosenRows(), strGrid->Row());
    if (fill.lastRow > 0)
        strGrid->SelectCell(kAmountColumn, fill.lastRow);
    if (fill.notice)
        Tell(*fill.notice);
    // Called directly as well as through the linesChanged connection.
    strGridClick();
}

void TfrmSettlementBill::strGridClick()
{
    // In view mode edtMoney keeps the stored total that loadBill set, instead of totals recomputed
    // from the lines.
    if (FOpt == otView)
        return;
    edtMoney->setText(m_editor.totals().money.format(globals().MoneySet));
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
    // The module rights are applied only when dm() returns non-null.
    if (dm())
        ModuleIfTrue(m_settlement.kind.moduleKey, *this);
}

void TfrmSettlementBill::mmDelClick()
{
    // The question comes before the row check, so on row 0, the caption row, the user is asked and
    // then nothing happens.
    if (!Ask(BillFlow::askDeleteLine()))
        return;
    const int row = strGrid->Row();
    if (row == 0)
        return;
    // The line is found by the document number in edtCode and the line's SH value, and the total
    // is refreshed afterwards.
    DeleteDetailInfo(m_settlement.kind.linesTable, edtCode->text().trimmed(),
                     strGrid->lines().line(row).value(QStringLiteral("SH")).toInt());
    strGridClick();
}

void TfrmSettlementBill::writeHeader()
{
    BillHeader &h = m_editor.header();
    h.number = edtCode->text().trimmed();
    h.ownNumber = edtMyCode->text().trimmed();
    h.date = dDate->date();
    h.handler = edtEmp->text().trimmed();
    h.note = edtNote->text().trimmed();
    const AccountChoice account = cbbBank->currentAccount();
    // The own fields are rebuilt from empty each time, so only BANKCODE, BANKNAME and YSYF remain
    // in them.
    h.own = BillRow();
    h.own.setText(QStringLiteral("BANKCODE"), account.code);
    h.own.setText(QStringLiteral("BANKNAME"), account.name);
    h.own.set(QStringLiteral("YSYF"), btnYsMoney->isChecked());
}

bool TfrmSettlementBill::CheckBill()
{
    // Without a database this throws instead of returning false.
    if (!dm())
        throw std::runtime_error("no database");
    // writeHeader runs first, so the problem check sees what the window shows.
    writeHeader();
    if (const std::optional<BillProblem> problem = m_editor.problem(*dm())) {
        Tell(problem->notice());
        // A problem on BANKCODE focuses the account box and opens its list.
        if (problem->column == QLatin1String("BANKCODE")) {
            cbbBank->setFocus();
            cbbBank->showPopup();
        }
        return false;
    }
    return true;
}

bool TfrmSettlementBill::SaveNewBill()
{
    // writeHeader runs again inside the store step, so changes made after CheckBill are also
    // saved. saveNew's result is passed back to storeShown, while the edit path returns an empty
    // string.
    return storeShown([this] {
        writeHeader();
        return m_editor.saveNew(*dm(), globals().sUserName);
    });
}

bool TfrmSettlementBill::SaveEditBill()
{
    return storeShown([this] {
        writeHeader();
        m_editor.saveEdit(*dm(), globals().sUserName);
        return QString();
    });
}

bool TfrmSettlementBill::AuditBill()
{
    // Posts the stored document, as the list does.
    return approveSaved(m_settlement.kind, [this](const QString &) { m_editor.approve(*dm(), globals().sUserName); });
}

void TfrmSettlementBill::PrintBill()
{
    // Prints the stored document, not the screen. An empty stored header returns false, and a
    // printType that PrintTypes does not know returns true without showing a report.
    printStored([this](const QString &code) {
        ReportData data;
        data.master = SettlementStore(*dm(), m_settlement).header(code);
        if (data.master.isEmpty())
            return false;
        data.detail = BillStore(*dm(), m_settlement.kind).lines(code);
        if (const std::optional<TBillType> type = PrintTypes::fromName(m_texts.printType)) {
            TfrmBillReport report(this);
            report.ShowReport(*type, data);
        }
        return true;
    });
}

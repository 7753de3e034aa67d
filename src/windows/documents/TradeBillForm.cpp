/*
 * Runs the entry window shared by the trade and stock documents. It builds every header, footer
 * and line field, then hides what the document kind's party and entry settings leave out. The base
 * form's steps (new, edit, view, copy, check, save, approve, print) go through `m_editor`, which
 * holds the header, the lines and the totals. `writeHeader` copies the widgets into the editor's
 * header before a check or a save. `strGridClick` recomputes and shows the totals whenever the
 * lines change. Subclasses add their own header fields through the `clearOwnHeader`,
 * `loadOwnHeader`, `collectOwnHeader`, `ownInputs`, `ownCaptionLabels` and `goToOwnField` hooks.
 */
#include "windows/documents/TradeBillForm.h"

#include "windows/widgets/DropDownComboBox.h"

#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillFlow.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "engine/masterdata/PickerQuery.h"
#include "engine/masterdata/RecentPriceQuery.h"
#include "windows/documents/BillPrint.h"
#include "windows/masterdata/Unit_Group.h"
#include "windows/masterdata/Unit_QueryPrice.h"
#include "windows/masterdata/Unit_SelectCustom.h"
#include "windows/masterdata/Unit_SelectSp.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/OperatorRightsUi.h"
#include "windows/widgets/TypingRefuser.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

// `InitGrid` uses this bound inclusively and starts at column 1, so column 0 never takes a
// dictionary caption.
constexpr int kGoodsTextColumns = 7; // 1 to 7 take the goods' dictionary captions

// Without a data module the fallback comes back as given, untrimmed; otherwise the goods
// dictionary (ZLSPINFO) is asked for this field's caption with the fallback passed as its first
// argument, and the answer is trimmed.
QString goodsCaption(const QString &field, const QString &fallback)
{
    if (!dm())
        return fallback;
    const CaptionFilter filter = Tdm::FieldInfoFilter(QStringLiteral("ZLSPINFO")).withField(field);
    return dm()->GetFieldInfoOnlyOne(fallback, filter).trimmed();
}

bool isEnter(const QKeyEvent *key)
{
    // Both the main Return key and the keypad Enter count, so either one confirms a field.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

TfrmTradeBillForm::TfrmTradeBillForm(const BillKind &kind, const QString &windowName, Texts texts, QWidget *parent)
    : TfrmBaseBillForm(&kind, windowName, int(kind.lineColumns.size()), parent), m_tradeKind(kind),
      m_texts(std::move(texts)), m_editor(kind)
{
    // The grid is handed the editor's lines before anything below reads `strGrid->lines()`, so
    // column lookups see this kind's columns.
    showLines(m_editor.lines());
    setWindowTitle(kind.title);
    lbTitle->setText(kind.title);
    buildHeader();
    buildFooter();

    // A stock-take grid (it has SPPDQTY) opens only the code, counted quantity and note cells.
    // Other kinds open up to seven cells. A name missing from the kind's columns gets a negative
    // `columnOf` and is skipped, so a kind without JK simply has no discount cell.
    QSet<int> editable;
    // A stock-take's lines take the counted quantity; their difference is computed.
    const bool counting = strGrid->lines().columnOf(QStringLiteral("SPPDQTY")) >= 0;
    const QStringList typed =
        counting ? QStringList{QStringLiteral("SPCODE"), QStringLiteral("SPPDQTY"), QStringLiteral("SPNOTE")}
                 : QStringList{QStringLiteral("SPCODE"), QStringLiteral("SPQTY"),   QStringLiteral("SPPRICE"),
                               QStringLiteral("JK"),     QStringLiteral("JKPRICE"), QStringLiteral("SPMONEY"),
                               QStringLiteral("SPNOTE")};
    for (const QString &column : typed)
        if (const int col = strGrid->lines().columnOf(column); col >= 0)
            editable.insert(col);
    strGrid->setEditableColumns(editable);

    connect(btnSelectSP, &QToolButton::clicked, this, &TfrmTradeBillForm::btnSelectSPClick);
    connect(btnSelectPrice, &QToolButton::clicked, this, &TfrmTradeBillForm::btnSelectPriceClick);
    // A click or any change to the lines recomputes the totals, so the footer follows the grid
    // without an explicit refresh.
    connect(strGrid, &QAbstractItemView::clicked, this, [this] { strGridClick(); });
    connect(&strGrid->lines(), &BillLines::linesChanged, this, [this] { strGridClick(); });
    // The discount on the whole document is the document's as soon as it is shown or typed.
    connect(edtYhMoney, &QLineEdit::textChanged, this, &TfrmTradeBillForm::edtYhMoneyKeyUp);
}

TfrmTradeBillForm::~TfrmTradeBillForm() = default;

// A required field's caption is painted red; the label is parented to the header panel, which owns
// it.
QLabel *TfrmTradeBillForm::headerLabel(const QString &text, const char *name, bool required)
{
    auto *l = new QLabel(text, Panel2);
    l->setObjectName(QLatin1String(name));
    if (required) {
        QPalette red = l->palette();
        red.setColor(QPalette::WindowText, Qt::red);
        l->setPalette(red);
    }
    return l;
}

QLineEdit *TfrmTradeBillForm::headerEdit(const char *name)
{
    auto *e = new QLineEdit(Panel2);
    e->setObjectName(QLatin1String(name));
    return e;
}

void TfrmTradeBillForm::buildHeader()
{
    // Every header widget is created for every kind and only hidden further down. This lets
    // `showHeader` and `writeHeader` touch all of them without checking the kind.
    lbCustom = headerLabel(party().caption, "lbCustom", party().presence == Party::Presence::Required);
    edtCustom = headerEdit("edtCustom");
    // Only the customer picker fills it.
    edtCustom->setReadOnly(true);
    edtCustomButton = pickerButton(edtCustom, "edtCustomButton");
    lbAddr = headerLabel(QStringLiteral("联系地址"), "lbAddr");
    edtAddr = headerEdit("edtAddr");
    lbPhone = headerLabel(QStringLiteral("联系电话"), "lbPhone");
    edtPhone = headerEdit("edtPhone");
    lbMan = headerLabel(QStringLiteral("联  系  人"), "lbMan");
    edtMan = headerEdit("edtMan");

    lbStock = headerLabel(party().warehouse, "lbStock", true);
    cbbStock = warehouseBox("cbbStock");

    lbShType = headerLabel(QStringLiteral("送货方式"), "lbShType");
    edtShType = headerEdit("edtShType");
    edtShTypeButton = pickerButton(edtShType, "edtShTypeButton");
    lbMoneyType = headerLabel(QStringLiteral("结算方式"), "lbMoneyType");
    edtMoneyType = headerEdit("edtMoneyType");
    edtMoneyTypeButton = pickerButton(edtMoneyType, "edtMoneyTypeButton");
    lbCarNo = headerLabel(QStringLiteral("送货车号"), "lbCarNo");
    edtCarNo = headerEdit("edtCarNo");
    edtCarNoButton = pickerButton(edtCarNo, "edtCarNoButton");

    // The handler label comes from the base form; it is always marked as required here, whatever
    // the kind.
    lbEmp->setText(QStringLiteral("经  手  人"));
    QPalette red = lbEmp->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbEmp->setPalette(red);
    lbWLMoney = headerLabel(QStringLiteral("运输费用"), "lbWLMoney");
    edtWLMoney = headerEdit("edtWLMoney");

    lbJK = headerLabel(QStringLiteral("一键打折"), "lbJK");
    edtJK = headerEdit("edtJK");
    lbJKHint = headerLabel(QStringLiteral("（如：0.8即整单商品打8折）"), "lbJKHint");

    connect(edtCustomButton, &QAction::triggered, this, &TfrmTradeBillForm::edtCustomRightButtonClick);
    // A partner box emptied names no partner.
    connect(edtCustom, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.trimmed().isEmpty())
            forgetPartner();
    });
    connect(edtShTypeButton, &QAction::triggered, this, &TfrmTradeBillForm::edtShTypeRightButtonClick);
    connect(edtMoneyTypeButton, &QAction::triggered, this, &TfrmTradeBillForm::edtMoneyTypeRightButtonClick);
    connect(edtCarNoButton, &QAction::triggered, this, &TfrmTradeBillForm::edtCarNoRightButtonClick);

    // With no partner at all, the partner box and all three contact fields go; the warehouse and
    // trade-term groups are hidden independently by the two checks below.
    if (party().presence == Party::Presence::None)
        for (QWidget *w :
             std::initializer_list<QWidget *>{lbCustom, edtCustom, lbAddr, edtAddr, lbPhone, edtPhone, lbMan, edtMan})
            w->hide();
    if (!party().hasWarehouse)
        for (QWidget *w : std::initializer_list<QWidget *>{lbStock, cbbStock})
            w->hide();
    if (!entry().tradeTerms)
        for (QWidget *w : std::initializer_list<QWidget *>{lbShType, edtShType, lbMoneyType, edtMoneyType, lbCarNo,
                                                           edtCarNo, lbWLMoney, edtWLMoney, lbJK, edtJK, lbJKHint})
            w->hide();
}

// The picker button is an action inside the line edit's trailing edge; `buildHeader` connects its
// `triggered` signal.
QAction *TfrmTradeBillForm::pickerButton(QLineEdit *edit, const char *name)
{
    QAction *a = edit->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setObjectName(QLatin1String(name));
    return a;
}

QComboBox *TfrmTradeBillForm::warehouseBox(const char *name)
{
    // Each drop-down refills the list through `FillCkInfo`, so warehouses added elsewhere appear
    // without reopening the form.
    auto *box = new DropDownComboBox(Panel2);
    box->setObjectName(QLatin1String(name));
    // Editable so that it can show the default warehouse before it was ever dropped down, but
    // only a choice from the list changes it.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->lineEdit()->setReadOnly(true);
    // The box's line edit is read-only, and the filter also refuses typing, so only a list choice
    // changes it.
    box->installEventFilter(new TypingRefuser(box));
    box->onDropDown = [this, box] { FillCkInfo(box); };
    return box;
}

// Builds the third header row. It starts with the handler. The transport-cost pair is inserted
// before the own field at index `transportCostAt`. The loop runs one step past the last own field,
// so an index equal to their count puts it at the end. Example: two own pairs and
// `transportCostAt` 1 give handler, own 0, transport cost, own 1. An index outside 0..count never
// places the transport cost.
void TfrmTradeBillForm::layOutHeader(const QList<std::pair<QWidget *, QWidget *>> &ownFields, int transportCostAt)
{
    QList<QWidget *> third{lbEmp, edtEmp};
    for (int i = 0; i <= ownFields.size(); ++i) {
        if (i == transportCostAt)
            third << lbWLMoney << edtWLMoney;
        if (i < ownFields.size())
            third << ownFields[i].first << ownFields[i].second;
    }
    // The base placed the handler and the note; the form arranges the whole header.
    for (QWidget *w : std::initializer_list<QWidget *>{lbEmp, edtEmp, Label4, edtNote})
        Panel2Layout->removeWidget(w);
    // Hidden widgets still take their grid cells, so each row keeps its column positions for every
    // kind.
    const QList<QList<QWidget *>> rows = {
        {lbCustom, edtCustom, lbAddr, edtAddr, lbPhone, edtPhone, lbMan, edtMan},
        {lbStock, cbbStock, lbShType, edtShType, lbMoneyType, edtMoneyType, lbCarNo, edtCarNo},
        third,
    };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            Panel2Layout->addWidget(rows[r][c], r, c);
    // The fourth row has the note across columns 1 to 3, the one-key discount in 4 and 5, and its
    // hint across 6 and 7.
    Panel2Layout->addWidget(Label4, 3, 0);
    Panel2Layout->addWidget(edtNote, 3, 1, 1, 3);
    Panel2Layout->addWidget(lbJK, 3, 4);
    Panel2Layout->addWidget(edtJK, 3, 5);
    Panel2Layout->addWidget(lbJKHint, 3, 6, 1, 2);
    // Only the edit columns 1, 3, 5 and 7 stretch; the caption columns keep their natural width.
    for (int c = 1; c < 8; c += 2)
        Panel2Layout->setColumnStretch(c, 1);
}

void TfrmTradeBillForm::setColumnWidths(const QList<int> &widths)
{
    // Widths are applied from column 0; with fewer widths than columns, the remaining columns keep
    // theirs.
    for (int col = 0; col < widths.size(); ++col)
        strGrid->setColWidth(col, widths[col]);
}

void TfrmTradeBillForm::buildFooter()
{
    // The computed fields are read-only, so of the four only the discount takes typing.
    auto pair = [this](const QString &text, const char *labelName, const char *editName, bool computed) {
        auto *l = new QLabel(text, Panel3);
        l->setObjectName(QLatin1String(labelName));
        auto *e = new QLineEdit(Panel3);
        e->setObjectName(QLatin1String(editName));
        e->setFixedWidth(120);
        e->setReadOnly(computed);
        Panel3Layout->addWidget(l);
        Panel3Layout->addWidget(e);
        Panel3Layout->addSpacing(12);
        return std::pair{l, e};
    };
    // The leading stretch pushes the label and field pairs to the right edge of the footer.
    Panel3Layout->addStretch(1);
    std::tie(lbSumQty, edtSumQty) = pair(QStringLiteral("合计数量"), "lbSumQty", "edtSumQty", true);
    std::tie(lbSumMoney, edtSumMoney) = pair(QStringLiteral("合计金额"), "lbSumMoney", "edtSumMoney", true);
    std::tie(lbYhMoney, edtYhMoney) = pair(QStringLiteral("优惠金额"), "lbYhMoney", "edtYhMoney", false);
    std::tie(lbYsMoney, edtYsMoney) = pair(party().amountDue, "lbYsMoney", "edtYsMoney", true);
    if (!entry().tradeTerms)
        for (QWidget *w : std::initializer_list<QWidget *>{lbYhMoney, edtYhMoney, lbYsMoney, edtYsMoney})
            w->hide();
    // A kind without totals (a stock-take) shows none.
    if (!m_tradeKind.headerTotals)
        for (QWidget *w : std::initializer_list<QWidget *>{lbSumQty, edtSumQty, lbSumMoney, edtSumMoney})
            w->hide();
}

// ---- Steps of the base form.

void TfrmTradeBillForm::InitGrid()
{
    // Row 0 holds the column titles. Columns 1 to 7 take the goods dictionary's caption when one
    // exists, and the rest keep the kind's caption.
    TfrmBaseBillForm::InitGrid();
    const QList<LineColumn> &columns = strGrid->lines().columns();
    for (int col = 0; col < columns.size(); ++col) {
        if (columns[col].name == QLatin1String("SPINPRICE"))
            continue; // the hidden unit cost has no title, so the column dialog never offers it
        const QString title = columns[col].caption;
        strGrid->SetCells(col, 0,
                          col >= 1 && col <= kGoodsTextColumns ? goodsCaption(columns[col].name, title) : title);
    }
    // The unit-cost column stays in the lines but is squeezed to the grid's hidden width.
    if (const int cost = strGrid->lines().columnOf(QStringLiteral("SPINPRICE")); cost >= 0)
        strGrid->setColWidth(cost, BillGrid::kHiddenWidth);
    // Any lines the base step left are dropped, so a new document starts empty.
    strGrid->lines().clear();
}

bool TfrmTradeBillForm::NewBill()
{
    // The base reset runs first. Then the editor starts over with today's date, the default
    // handler and the default warehouse. The own header is cleared before `showHeader`, so a
    // subclass's fields do not keep the previous document's values. Any exception becomes a
    // notice, and false tells the caller nothing was started.
    try {
        TfrmBaseBillForm::NewBill();
        m_editor.startNew(Clock::today(), defaultHandler(), globals().DefaultCK);
        clearOwnHeader();
        showHeader(m_editor.header());
        showTotals(BillTotals());
        return true;
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return false;
    }
}

void TfrmTradeBillForm::AddRecord()
{
    // The caption is set before the base step; `showModal` blocks until the window closes.
    setWindowTitle(m_texts.newCaption);
    TfrmBaseBillForm::AddRecord();
    NewBill();
    showModal();
}

void TfrmTradeBillForm::EditRecord(const QString &ABillCode)
{
    TfrmBaseBillForm::EditRecord(ABillCode);
    setWindowTitle(m_texts.editCaption);
    // The window opens only if the document loaded; a missing or failed load leaves it unshown.
    if (loadBill(ABillCode, false))
        showModal();
}

void TfrmTradeBillForm::ViewRecord(const QString &ABillCode)
{
    TfrmBaseBillForm::ViewRecord(ABillCode);
    setWindowTitle(m_texts.viewCaption);
    // A viewed document shows what is stored: no field takes input and no picker opens.
    for (QLineEdit *e : {edtMyCode, edtCustom, edtAddr, edtPhone, edtMan, edtShType, edtMoneyType, edtCarNo, edtWLMoney,
                         edtNote, edtJK, edtYhMoney, edtSN})
        e->setReadOnly(true);
    for (QWidget *w : ownInputs()) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(true);
        else
            w->setEnabled(false);
    }
    for (QAction *a : {edtCustomButton, edtShTypeButton, edtMoneyTypeButton, edtCarNoButton, edtEmpButton})
        a->setEnabled(false);
    dDate->setReadOnly(true);
    cbbStock->setEnabled(false);
    if (loadBill(ABillCode, false))
        showModal();
}

void TfrmTradeBillForm::CopyRecord(const QString &ABillCode)
{
    // A copy goes through the base form's add step, so it is saved as a new document; `loadBill`
    // with `asCopy` lets the editor and the own header treat it as one.
    setWindowTitle(m_texts.newCaption);
    TfrmBaseBillForm::AddRecord();
    if (loadBill(ABillCode, true))
        showModal();
}

void TfrmTradeBillForm::replaceLines(const QList<BillRow> &lines)
{
    // The editor takes the lines, and the totals are refreshed at once.
    m_editor.replaceLines(lines);
    strGridClick();
}

void TfrmTradeBillForm::showModal()
{
    ModalSeam::exec(*this);
}

// Returns false with no data module, when the editor finds nothing to load, or when loading throws
// (that failure is told to the user). `loadOwnHeader` runs after `showHeader`, so subclasses see
// the header already shown.
bool TfrmTradeBillForm::loadBill(const QString &ABillCode, bool asCopy)
{
    if (!dm())
        return false;
    try {
        if (!m_editor.load(*dm(), ABillCode, asCopy, Clock::today()))
            return false;
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
        return false;
    }
    const BillHeader &header = m_editor.header();
    showHeader(header);
    loadOwnHeader(header, asCopy);
    // A viewed document shows the totals stored with it, an edited one those of its lines.
    if (FOpt == otView) {
        if (m_tradeKind.headerTotals)
            showTotals(m_editor.storedTotals());
        imgYes->setVisible(header.approved);
        imgNo->setVisible(!header.approved);
    } else {
        strGridClick();
    }
    return true;
}

void TfrmTradeBillForm::showHeader(const BillHeader &header)
{
    // Money amounts are formatted with the `MoneySet` setting.
    const auto money = [](Decimal value) { return value.format(globals().MoneySet); };
    dDate->setDate(header.date);
    edtCode->setText(header.number);
    edtMyCode->setText(header.ownNumber);
    edtEmp->setText(header.handler);
    // `choosePartner` also stores the partner in the editor's header, replacing what was loaded
    // with the same value.
    choosePartner(header.partner);
    // Setting the edit text shows the stored warehouse even before the list was ever filled.
    cbbStock->setEditText(header.warehouse);
    edtNote->setText(header.note);
    edtMoneyType->setText(header.settlementMethod);
    edtShType->setText(header.deliveryMethod);
    edtCarNo->setText(header.carNumber);
    edtWLMoney->setText(money(header.transportCost));
    edtYhMoney->setText(money(header.billDiscount));
}

// Empty amounts become "0" first, so `fieldNumber` does not reject a cleared field. Any other
// non-number throws with that field's caption, and the save or check reports it.
void TfrmTradeBillForm::writeHeader()
{
    // An emptied amount is 0.
    for (QLineEdit *amount : {edtWLMoney, edtYhMoney})
        if (amount->text().trimmed().isEmpty())
            amount->setText(QStringLiteral("0"));
    BillHeader &h = m_editor.header();
    h.number = edtCode->text().trimmed();
    h.ownNumber = edtMyCode->text().trimmed();
    h.date = dDate->date();
    // The partner is the one chosen; the contact details as typed.
    h.partner.address = edtAddr->text().trimmed();
    h.partner.phone = edtPhone->text().trimmed();
    h.partner.contact = edtMan->text().trimmed();
    h.handler = edtEmp->text().trimmed();
    h.warehouse = warehouse();
    h.note = edtNote->text().trimmed();
    h.settlementMethod = edtMoneyType->text().trimmed();
    h.deliveryMethod = edtShType->text().trimmed();
    h.carNumber = edtCarNo->text().trimmed();
    // Transport cost and discount are read only for kinds with trade terms. Otherwise the header
    // keeps what it already had.
    if (entry().tradeTerms) {
        h.transportCost = fieldNumber(edtWLMoney, lbWLMoney);
        h.billDiscount = fieldNumber(edtYhMoney, lbYhMoney);
    }
    // The own row is emptied before collecting, so each subclass fills a fresh row.
    h.own = BillRow();
    collectOwnHeader(h.own);
}

void TfrmTradeBillForm::choosePartner(const BillPartner &partner)
{
    BillPartner &shown = m_editor.header().partner;
    shown = partner;
    // Without the blocker, a partner whose shown text is empty would fire `textChanged` on an
    // emptied box and forget the partner just set.
    const QSignalBlocker blocker(edtCustom);
    edtCustom->setText(partner.shown());
    edtAddr->setText(partner.address);
    edtPhone->setText(partner.phone);
    edtMan->setText(partner.contact);
    // The price policies price for this partner.
    FstrCusCode = partner.code;
}

void TfrmTradeBillForm::forgetPartner()
{
    // Address, phone and contact stay in the header; only the identity and the price policies'
    // partner code are cleared.
    m_editor.header().partner.code.clear();
    m_editor.header().partner.name.clear();
    FstrCusCode.clear();
}

void TfrmTradeBillForm::FormShow()
{
    // Captions are applied after the base show step, and then the kind's module key is checked
    // through `ModuleIfTrue`.
    TfrmBaseBillForm::FormShow();
    ApplyListCaptions();
    if (dm())
        ModuleIfTrue(m_tradeKind.moduleKey, *this);
}

void TfrmTradeBillForm::ApplyListCaptions()
{
    if (!dm())
        return;
    // The list window titles its header grid from the entries of the header table for this kind.
    QList<std::pair<QLabel *, const char *>> labels = {
        {Label1, "BILLCODE"},   {Label3, "MYBILLCODE"},     {Label2, "DDATE"},         {lbCustom, "CUSNAME"},
        {lbAddr, "CUSADDR"},    {lbMan, "CUSMAN"},          {lbPhone, "CUSPHONE"},     {lbEmp, "BILLMAN"},
        {lbShType, "SHTYPE"},   {lbMoneyType, "MONEYTYPE"}, {lbCarNo, "CARNO"},        {lbStock, nullptr},
        {lbWLMoney, "WLMONEY"}, {Label4, "BILLNOTE"},       {lbSumMoney, "BILLMONEY"}, {lbSumQty, "BILLQTY"},
        {lbYhMoney, "YHMONEY"}, {lbYsMoney, "YSMONEY"},
    };
    labels += ownCaptionLabels();
    for (const auto &[label, field] : labels) {
        const QString column = field ? QString::fromLatin1(field) : party().warehouseColumn;
        const QString caption = dm()->GetFieldInfoOnlyOne(QString(), Tdm::FieldInfoFilter(m_tradeKind.headerTable,
                                                                                          m_tradeKind.code, column))
                                    .trimmed();
        if (!caption.isEmpty())
            label->setText(caption);
    }
    // and its lines grid from the goods entries.
    const QList<LineColumn> &columns = strGrid->lines().columns();
    // Column 0 is skipped. Of the rest, only stored columns and SPDHQTY are renamed, and only when
    // the goods dictionary has a caption.
    for (int col = 1; col < columns.size(); ++col) {
        if (!columns[col].stored && columns[col].name != QLatin1String("SPDHQTY"))
            continue;
        const QString caption = goodsCaption(columns[col].name, QString());
        if (!caption.isEmpty())
            strGrid->SetCells(col, 0, caption);
    }
}

// The defaults do nothing, for forms without own header fields.
void TfrmTradeBillForm::loadOwnHeader(const BillHeader &header, bool asCopy)
{
    Q_UNUSED(header);
    Q_UNUSED(asCopy);
}

void TfrmTradeBillForm::collectOwnHeader(BillRow &own) const
{
    Q_UNUSED(own);
}

void TfrmTradeBillForm::goToOwnField(const QString &column)
{
    Q_UNUSED(column);
}

bool TfrmTradeBillForm::CheckBill()
{
    // The header is written first, so the editor checks what the user sees. A malformed amount
    // throws from `writeHeader` before any check runs. The first problem is told and its field
    // focused. Each stock question is then asked in turn, and the first "no" stops the save.
    if (!dm())
        throw std::runtime_error("no database");
    writeHeader();
    if (const std::optional<BillProblem> problem = m_editor.problem(*dm())) {
        Tell(problem->notice());
        goToField(problem->column);
        return false;
    }
    // Kinds that take goods out ask when the stock would not cover a line.
    for (const QString &question : m_editor.stockQuestions(*dm()))
        if (!Ask(question))
            return false;
    return true;
}

void TfrmTradeBillForm::goToField(const QString &column, bool openPicker)
{
    // A handler problem always opens the handler picker. A customer problem either focuses the box
    // or opens the picker, as `openPicker` says. The warehouse column drops the list down, and any
    // other non-empty column goes to the subclass. An empty column does nothing.
    if (column == QLatin1String("BILLMAN"))
        edtEmpRightButtonClick();
    else if (column == QLatin1String("CUSCODE") && !openPicker)
        edtCustom->setFocus();
    else if (column == QLatin1String("CUSCODE"))
        edtCustomRightButtonClick();
    else if (party().hasWarehouse && column == party().warehouseColumn)
        dropDownWarehouses();
    else if (!column.isEmpty())
        goToOwnField(column);
}

bool TfrmTradeBillForm::SaveNewBill()
{
    // The header is written inside the store call, so its failures are handled as part of the
    // save; a new save returns the code the editor gives it.
    return storeShown([this] {
        writeHeader();
        return m_editor.saveNew(*dm(), globals().sUserName);
    });
}

bool TfrmTradeBillForm::SaveEditBill()
{
    // An edit keeps its code, so an empty string is returned.
    return storeShown([this] {
        writeHeader();
        m_editor.saveEdit(*dm(), globals().sUserName);
        return QString();
    });
}

void TfrmTradeBillForm::PrintBill()
{
    // The print runs for the stored document code; if its header is not found, false is returned
    // and nothing is printed.
    printStored([this](const QString &code) {
        if (BillStore(*dm(), m_tradeKind).header(code).isEmpty())
            return false;
        PrintBillReport(m_texts.printType, code);
        return true;
    });
}

bool TfrmTradeBillForm::AuditBill()
{
    // Posts the stored document: its stored lines, warehouse and order.
    if (!approveSaved(m_tradeKind, [this](const QString &) { m_editor.approve(*dm(), globals().sUserName); }))
        return false;
    if (!m_texts.approvedMessage.isEmpty())
        Tell(Notice::info(m_texts.approvedMessage));
    return true;
}

// ---- Header handlers.

QString TfrmTradeBillForm::warehouse() const
{
    // The trimmed text of the warehouse box, which a list choice or `showHeader` sets.
    return cbbStock->currentText().trimmed();
}

QString TfrmTradeBillForm::linesWarehouse() const
{
    // Empty for kinds whose goods are not tied to the header's warehouse. The goods picker and the
    // barcode fill then get no warehouse.
    return party().warehouseForGoods ? warehouse() : QString();
}

Decimal TfrmTradeBillForm::fieldNumber(const QLineEdit *edit, const QLabel *label)
{
    // Example: text "abc" under the discount label throws a message that combines the label's
    // trimmed caption with "abc".
    const std::optional<Decimal> value = Decimal::parse(edit->text());
    if (!value)
        throw std::runtime_error(QStringLiteral("%1“%2”不是有效的数字。")
                                     .arg(label->text().trimmed(), edit->text().trimmed())
                                     .toStdString());
    return *value;
}

QString TfrmTradeBillForm::customerCode() const
{
    // The code of the partner in the editor's header, which may be empty after `forgetPartner`;
    // the recent-price query receives it.
    return m_editor.header().partner.code;
}

void TfrmTradeBillForm::dropDownWarehouses()
{
    // Focus moves first so the popup belongs to the focused box.
    cbbStock->setFocus();
    cbbStock->showPopup();
}

// Writes only what the goods entry checks need: the warehouse and the own header.
void TfrmTradeBillForm::writeGoodsEntryHeader()
{
    BillHeader &h = m_editor.header();
    h.warehouse = warehouse();
    BillRow own;
    // If an own field fails to parse, the previous own row is kept instead of a partial one.
    try {
        collectOwnHeader(own);
        h.own = own;
    } catch (const std::exception &) {
        // A field of the form's own that is no number yet is for the save to say.
    }
}

bool TfrmTradeBillForm::warehouseAndCustomerChosen()
{
    // `openPicker` false focuses the customer box rather than opening its picker, since the user
    // was about to pick goods.
    writeGoodsEntryHeader();
    if (const std::optional<BillProblem> problem = m_editor.goodsEntryProblem()) {
        Tell(problem->notice());
        goToField(problem->column, false);
        return false;
    }
    return true;
}

void TfrmTradeBillForm::cbbStockDropDown()
{
    FillCkInfo(cbbStock);
}

// In view mode the picker does not open. A cancel or an empty selection keeps the current partner.
void TfrmTradeBillForm::edtCustomRightButtonClick()
{
    if (FOpt == otView)
        return;
    TfrmSelectCustom picker(this);
    picker.ShowModal();
    if (!picker.chose() || picker.selectedRows().isEmpty())
        return;
    choosePartner(BillPartner::of(picker.selectedRows()));
}

// Each button opens the lookup list given by its number. An empty choice leaves the box as it was.
void TfrmTradeBillForm::pickLookup(int listNumber, QLineEdit *target)
{
    TfrmGroup picker(this);
    picker.ShowME(listNumber);
    if (!picker.FClassName.isEmpty())
        target->setText(picker.FClassName);
}

void TfrmTradeBillForm::edtShTypeRightButtonClick()
{
    pickLookup(8, edtShType);
}

void TfrmTradeBillForm::edtMoneyTypeRightButtonClick()
{
    pickLookup(7, edtMoneyType);
}

void TfrmTradeBillForm::edtCarNoRightButtonClick()
{
    pickLookup(9, edtCarNo);
}

void TfrmTradeBillForm::edtSNKeyPress()
{
    // The scan is ignored in view mode, before the warehouse and customer are chosen, or when the
    // box is blank.
    if (FOpt == otView)
        return;
    if (!warehouseAndCustomerChosen())
        return;
    const QString scan = edtSN->text().trimmed();
    if (scan.isEmpty())
        return;
    // After filling, the totals are refreshed and the scan text selected, so the next scan
    // replaces it.
    fillScannedBarcode(scan, m_tradeKind.fillType, linesWarehouse());
    strGridClick();
    edtSN->setFocus();
    edtSN->selectAll();
}

// Connected to `textChanged`, so it also runs when `showHeader` or `writeHeader` set the text, not
// only when keys are typed.
void TfrmTradeBillForm::edtYhMoneyKeyUp()
{
    // The amount due follows the discount as it is typed; what is no number yet counts as 0.
    m_editor.header().billDiscount = Decimal::parse(edtYhMoney->text()).value_or(Decimal());
    // Example: a discount of "abc" counts as 0, and the amount due shows the undiscounted total. A
    // failure while totalling is told, not thrown.
    try {
        edtYsMoney->setText(m_editor.totals().amountDue.format(globals().MoneySet));
    } catch (const std::exception &e) {
        Tell(BillFlow::failed(e));
    }
}

void TfrmTradeBillForm::edtJKKeyUp()
{
    // Key releases reach the field also when it is read-only.
    if (FOpt == otView)
        return;
    // The raw text goes into every line's JK cell, even when it is empty or not yet a complete
    // number.
    strGrid->lines().setEveryLine(QStringLiteral("JK"), edtJK->text());
}

// ---- Lines.

void TfrmTradeBillForm::pickGoods(bool prepared, const QString &searchText)
{
    // The picker is told the lines' warehouse so it can show stock there. A prepared open starts
    // from the typed code as a search.
    TfrmSelectSp picker(this);
    picker.setStockWarehouse(linesWarehouse());
    if (prepared)
        picker.openPrepared(PickerFilter::lineSearch(searchText));
    picker.ShowSpInfo(party().pickerKind);
    if (picker.chose() && !picker.selectedRows().isEmpty()) {
        fillPickedGoods(m_tradeKind.fillType, picker.selectedRows());
        strGrid->setFocus();
        // The quantity the user types next: a stock-take's counted quantity, else the line's.
        const BillLines &lines = strGrid->lines();
        const int counted = lines.columnOf(QStringLiteral("SPPDQTY"));
        // Row 0 is the title row, so the caret lands on row 1 at the least.
        strGrid->SelectCell(counted >= 0 ? counted : lines.columnOf(QStringLiteral("SPQTY")), qMax(strGrid->Row(), 1));
    }
    // The totals refresh even when the picker was cancelled.
    strGridClick();
}

void TfrmTradeBillForm::btnSelectSPClick()
{
    if (FOpt == otView)
        return;
    if (!warehouseAndCustomerChosen())
        return;
    pickGoods(false, QString());
}

// The base handling runs first. Enter on a non-empty code cell is then consumed (Key set to 0) and
// opens the goods picker filtered by that text. Only the warehouse is checked here, not the
// customer.
void TfrmTradeBillForm::strGridKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TfrmBaseBillForm::strGridKeyDown(Key, Shift);
    if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || FOpt == otView || strGrid->Col() != BillGrid::kCodeColumn)
        return;
    const QString text = strGrid->lines().line(strGrid->Row()).text(QStringLiteral("SPCODE")).trimmed();
    if (text.isEmpty())
        return;
    Key = 0;
    m_editor.header().warehouse = warehouse();
    if (const std::optional<BillProblem> problem = m_editor.goodsWarehouseProblem()) {
        Tell(problem->notice());
        goToField(problem->column, false);
        return;
    }
    pickGoods(true, text);
}

void TfrmTradeBillForm::btnSelectPriceClick()
{
    const int row = strGrid->Row();
    // The editor refuses a row that cannot be priced, for example one with no goods.
    if (const std::optional<BillProblem> problem = m_editor.recentPriceProblem(row)) {
        Tell(problem->notice());
        return;
    }
    const QString spCode = m_editor.lines().line(row).text(QStringLiteral("SPCODE")).trimmed();
    TfrmQueryPrice window(this);
    // Documents kept in DBILL are looked up among order documents; all others among trade
    // documents, for this goods code and the current partner.
    window.sWhere = RecentPriceWhere{m_tradeKind.headerTable == QLatin1String("DBILL") ? RecentPriceSource::OrderBills
                                                                                       : RecentPriceSource::TradeBills,
                                     m_tradeKind.billType, spCode, customerCode()};
    // A failure to query or show the window is told, and the line's price is left as it was.
    try {
        window.OpenQuery();
        ModalSeam::exec(window);
    } catch (const std::exception &e) {
        Tell(RecentPriceQuery::failed(e));
        return;
    }
    // Without a chosen price the line keeps its own.
    if (const std::optional<Decimal> price = window.chosenPrice())
        m_editor.lines().setNumber(row, QStringLiteral("SPPRICE"), *price);
}

void TfrmTradeBillForm::strGridClick()
{
    // A viewed delivery shows what is stored.
    if (FOpt == otView)
        return;
    // The editor computes the totals from its lines and the header's discount; `linesTotalled` is
    // then called with the same figures.
    const BillTotals totals = m_editor.totals();
    showTotals(totals);
    linesTotalled(totals);
}

void TfrmTradeBillForm::showTotals(const BillTotals &totals)
{
    // A quantity keeps its decimals whatever "CountSet" says: 2.5 units never show as 3.
    edtSumQty->setText(totals.qty.formatAtLeast(globals().CountSet));
    edtSumMoney->setText(totals.money.format(globals().MoneySet));
    edtYsMoney->setText(totals.amountDue.format(globals().MoneySet));
}

void TfrmTradeBillForm::mmDelClick()
{
    // The user is asked before the row is checked, so asking on the title row (row 0) ends with
    // nothing deleted.
    if (!Ask(BillFlow::askDeleteLine()))
        return;
    const int row = strGrid->Row();
    if (row == 0)
        return;
    // The stored detail is deleted by the document code and the line's SH value, and the totals
    // are then recomputed.
    DeleteDetailInfo(m_tradeKind.linesTable, edtCode->text().trimmed(),
                     strGrid->lines().line(row).value(QStringLiteral("SH")).toInt());
    strGridClick();
}

// ---- Keys.

bool TfrmTradeBillForm::isGridKeyTarget(QWidget *widget) const
{
    // The grid itself counts only while no cell editor is open; during an edit, the keys belong to
    // the editor.
    if (widget == strGrid)
        return !strGrid->isEditing();
    // The open cell editor (a key it leaves goes on to the grid, which is not asked again).
    return widget != strGrid->viewport() && strGrid->viewport()->isAncestorOf(widget);
}

void TfrmTradeBillForm::commitCellEditor(QWidget *editor)
{
    // Climbs from the focused widget to the viewport's direct child, which is the cell editor
    // itself. Example: a line edit nested inside a composite editor resolves to the composite.
    if (editor == strGrid || !strGrid->isEditing())
        return;
    while (editor->parentWidget() && editor->parentWidget() != strGrid->viewport())
        editor = editor->parentWidget();
    // The cell written is the current one: a key that reaches an editor the grid has already
    // moved away from (it is closing) must not land in the next cell.
    const QModelIndex index = strGrid->currentIndex();
    if (strGrid->indexWidget(index) != editor)
        return;
    // Without a delegate there is no way to write the cell, so nothing happens.
    QAbstractItemDelegate *delegate = strGrid->itemDelegateForIndex(index);
    if (!delegate)
        return;
    auto *line = qobject_cast<QLineEdit *>(editor);
    // A key that changed nothing (the release of the Enter that opened this editor) writes
    // nothing: writing refreshes the editor, which would lose the selection of its value.
    if (line && line->text() == strGrid->model()->data(index, Qt::EditRole).toString())
        return;
    // Writing the cell refreshes the editor from it; the caret stays where the user typed.
    const int caret = line ? line->cursorPosition() : 0;
    // The delegate writes the editor's value into the model; the caret saved above is then put
    // back.
    delegate->setModelData(editor, strGrid->model(), index);
    if (line)
        line->setCursorPosition(caret);
}

bool TfrmTradeBillForm::eventFilter(QObject *watched, QEvent *event)
{
    // Press handling: Enter in the customer box opens the picker, and Enter in the scan box fills
    // the scan. The three number fields swallow any other non-number key. Release handling: the
    // one-key discount is applied to every line. A release in the grid or its editor commits the
    // cell and recomputes the totals, so the footer follows each keystroke.
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress) {
            if (widget == edtCustom && isEnter(key)) {
                edtCustomRightButtonClick();
                return true;
            }
            if (widget == edtSN && isEnter(key)) {
                edtSNKeyPress();
                return true;
            }
            // The number fields swallow every other character; the grid refuses its own.
            if ((widget == edtYhMoney || widget == edtWLMoney || widget == edtJK) && !BillGrid::isNumberKey(key))
                return true;
        } else if (widget == edtJK) {
            edtJKKeyUp();
        } else if (isGridKeyTarget(widget) && strGrid->isEnabled()) {
            commitCellEditor(widget);
            strGridClick();
        }
    }
    // Every event, handled here or not, except those returned above, still reaches the base form's
    // filter.
    return TfrmBaseBillForm::eventFilter(watched, event);
}

/*
 * Holds one document being entered: a header of typed values and a grid of lines, read from and
 * written through a repository. That repository comes from the kind's keeping or, by default, is a
 * BillStore for the kind. startNew resets the header, stored totals and lines together; load fills
 * all three, blanking numbers and line counters when making a copy. The checks return the first
 * problem found, with the cheap header tests ahead of the database lookups. bill() turns header
 * and lines into the row the store writes, and saveNew keeps the drawn number so that a later
 * approve names the saved document.
 */
#include "engine/documents/BillEditor.h"

#include "engine/core/DataSet.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/documents/BillApproval.h"
#include "engine/documents/BillCalculator.h"
#include "engine/documents/BillFormStore.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/BillStore.h"
#include "engine/documents/StockCheck.h"

namespace {

// Column named by every problem about a missing partner.
const QString kPartnerCode = QStringLiteral("CUSCODE");

// True only for a valid, non-null value whose text is not blank after trimming; a number converts
// to its text, so 0 gives "0" and counts as filled.
bool filled(const QVariant &value)
{
    return value.isValid() && !value.isNull() && !value.toString().trimmed().isEmpty();
}

} // namespace

// Code and name joined by ')': code C001 and name X give "C001)X". A partner with only a name is
// not empty, so it shows ")X".
QString BillPartner::shown() const
{
    return isEmpty() ? QString() : code + QLatin1Char(')') + name;
}

BillPartner BillPartner::of(const DataSet &rows, int row)
{
    // A receipt's header has no contact columns.
    const auto text = [&](const char *column) {
        const QString name = QLatin1String(column);
        // A column the row set lacks gives an empty text instead of a read, so a header without
        // contact columns still yields a partner with blanks there.
        return rows.hasColumn(name) ? rows.value(row, name).toString().trimmed() : QString();
    };
    return BillPartner{text("CUSCODE"), text("CUSNAME"), text("CUSADDR"), text("CUSPHONE"), text("CUSMAN")};
}

BillPartner BillPartner::of(const BillRow &row)
{
    // Same five columns from a single row, trimmed as in the DataSet overload.
    const auto text = [&](const char *column) { return row.text(QLatin1String(column)).trimmed(); };
    return BillPartner{text("CUSCODE"), text("CUSNAME"), text("CUSADDR"), text("CUSPHONE"), text("CUSMAN")};
}

// BillEntry::of returns a reference to static data, so the reference member stays valid. The empty
// keeping makes store and approval fall back to BillStore and BillApproval.
BillEditor::BillEditor(const BillKind &kind) : BillEditor(kind, BillEntry::of(kind), BillKeeping()) {}

// Kind and entry are kept by reference and must outlive the editor; the lines are built from the
// kind's line columns.
BillEditor::BillEditor(const BillKind &kind, const BillEntry &entry, BillKeeping keeping)
    : m_kind(kind), m_entry(entry), m_keeping(std::move(keeping)), m_lines(kind.lineColumns, &kind)
{
}

// A fresh repository on each call; a keeping store function takes precedence over the default
// BillStore.
std::unique_ptr<BillRepository> BillEditor::store(Tdm &dm) const
{
    if (m_keeping.store)
        return m_keeping.store(dm);
    return std::make_unique<BillStore>(dm, m_kind);
}

// Clears the previous document's header, stored totals and lines. The warehouse is filled only for
// kinds whose party starts in the default warehouse.
void BillEditor::startNew(const QDate &today, const QString &handler, const QString &defaultWarehouse)
{
    m_header = BillHeader();
    m_header.date = today;
    m_header.handler = handler.trimmed();
    if (m_entry.party.defaultWarehouse)
        m_header.warehouse = defaultWarehouse.trimmed();
    m_storedTotals = BillTotals();
    m_lines.clear();
}

bool BillEditor::load(Tdm &dm, const QString &billCode, bool asCopy, const QDate &today)
{
    // When no header row exists, returns false before touching any member, so the editor keeps its
    // previous document.
    const std::unique_ptr<BillRepository> documents = store(dm);
    const DataSet stored = documents->header(billCode);
    if (stored.isEmpty())
        return false;
    const DataSet storedLines = documents->lines(billCode);

    // Both helpers read the header's single row 0.
    const auto text = [&](const QString &column) { return stored.value(0, column).toString().trimmed(); };
    const auto number = [&](const QString &column) { return DbDecimal::fromDb(stored.value(0, column)); };
    BillHeader h;
    // A copy takes no BILLCODE, MYBILLCODE or stored date: it is dated today, and saveNew draws a
    // fresh number for it.
    if (asCopy) {
        h.date = today;
    } else {
        h.number = text(QStringLiteral("BILLCODE"));
        h.ownNumber = text(QStringLiteral("MYBILLCODE"));
        h.date = stored.value(0, QStringLiteral("DDATE")).toDate();
    }
    h.handler = text(QStringLiteral("BILLMAN"));
    // Partner columns are read only for kinds that name a partner; the others keep an empty
    // partner.
    if (m_entry.party.presence != BillParty::Presence::None)
        h.partner = BillPartner::of(stored);
    // A kind without a header warehouse (a bill of materials) has no such column.
    if (m_entry.party.hasWarehouse)
        h.warehouse = text(m_entry.party.warehouseColumn);
    h.note = text(QStringLiteral("BILLNOTE"));
    if (m_entry.tradeTerms) {
        h.settlementMethod = text(QStringLiteral("MONEYTYPE"));
        h.deliveryMethod = text(QStringLiteral("SHTYPE"));
        h.carNumber = text(QStringLiteral("CARNO"));
        h.transportCost = number(QStringLiteral("WLMONEY"));
        h.billDiscount = number(QStringLiteral("YHMONEY"));
    }
    // Only own columns the stored header has are copied, so a column the table lacks stays unset
    // in own.
    for (const QString &column : m_entry.ownColumns)
        if (stored.hasColumn(column))
            h.own.set(column, stored.value(0, column));
    // A copy names no order, so that approving it cannot advance the source's order again.
    if (asCopy && !m_kind.orderType.isEmpty() && h.own.has(QStringLiteral("DBILLCODE")))
        h.own.setText(QStringLiteral("DBILLCODE"), QString());
    // A copy is never approved, whatever the source's ISSH says.
    h.approved = !asCopy && stored.value(0, QStringLiteral("ISSH")).toBool();
    m_header = h;

    // A stock-take's header holds no totals, a receipt's no quantity.
    m_storedTotals = BillTotals();
    if (stored.hasColumn(QStringLiteral("BILLQTY")))
        m_storedTotals.qty = number(QStringLiteral("BILLQTY"));
    // The amount due is derived, not read: BillCalculator applies the stored discount to the
    // stored money. For example, money 100 with discount 5 calls amountDue(100, 5), while a kind
    // without trade terms calls amountDue(100, 0).
    if (stored.hasColumn(moneyTotalColumn())) {
        m_storedTotals.money = number(moneyTotalColumn());
        m_storedTotals.amountDue =
            BillCalculator(m_kind).amountDue(m_storedTotals.money, m_entry.tradeTerms ? h.billDiscount : Decimal());
    }

    m_lines.load(storedLines);
    if (asCopy) {
        // What documents made from the source moved starts again at 0 on the copy.
        for (int row = 1; row <= m_lines.slotCount(); ++row)
            if (m_lines.isLine(row))
                for (const QString &counter : m_kind.lineCounterColumns)
                    m_lines.setNumber(row, counter, Decimal());
    }
    return true;
}

// Clears first, then fills slots 1 to n in order. Lines beyond slotCount are dropped, so 30 lines
// into 20 slots keep only the first 20.
void BillEditor::replaceLines(const QList<BillRow> &lines)
{
    m_lines.clear();
    for (int i = 0; i < lines.size() && i < m_lines.slotCount(); ++i)
        m_lines.setLine(i + 1, lines[i]);
}

QString BillEditor::moneyTotalColumn() const
{
    // load and totals both read this column, so the stored and live totals compare the same
    // amount.
    return m_kind.hasProduct() ? QStringLiteral("SPMONEY") : QStringLiteral("BILLMONEY");
}

BillTotals BillEditor::totals() const
{
    // Builds a throwaway Bill holding only the priced lines, lets BillCalculator write its header
    // totals, then reads them back by column. The discount is the one typed in the header,
    // whatever the kind.
    Bill shown;
    shown.lines = m_lines.pricedLines();
    const BillCalculator calculator(m_kind);
    calculator.totals(shown);
    BillTotals totals;
    totals.qty = shown.header.decimal(QStringLiteral("BILLQTY"));
    totals.money = shown.header.decimal(moneyTotalColumn());
    totals.amountDue = calculator.amountDue(totals.money, m_header.billDiscount);
    return totals;
}

std::optional<BillProblem> BillEditor::ruleProblem(const QList<HeaderRule> &rules) const
{
    const BillParty &party = m_entry.party;
    // Rules are tested in list order, and the first broken one is returned.
    for (const HeaderRule &rule : rules) {
        const QVariant value =
            rule.column == party.warehouseColumn ? QVariant(m_header.warehouse) : m_header.own.value(rule.column);
        bool broken = false;
        switch (rule.test) {
        case HeaderRule::Test::Filled:
            broken = !filled(value);
            break;
        case HeaderRule::Test::NotZero:
            broken = m_header.own.decimal(rule.column).isZero();
            break;
        // Broken only when the header warehouse is set and equals the rule's value after trimming:
        // OUTCK "A" with INCK " A " is broken. A blank header warehouse is left to the warehouse
        // check in headerProblem.
        case HeaderRule::Test::OtherThanWarehouse:
            broken =
                !m_header.warehouse.trimmed().isEmpty() && value.toString().trimmed() == m_header.warehouse.trimmed();
            break;
        }
        if (broken) {
            // Two warehouses the same: the one to change is the header's.
            const QString column =
                rule.test == HeaderRule::Test::OtherThanWarehouse ? party.warehouseColumn : rule.column;
            return BillProblem{column, rule.refusal};
        }
    }
    return std::nullopt;
}

// Order: handler, the kind's header rules, partner, warehouse. The partner counts as missing only
// when both its code and name are empty.
std::optional<BillProblem> BillEditor::headerProblem() const
{
    const BillParty &party = m_entry.party;
    if (m_header.handler.trimmed().isEmpty())
        return BillProblem{QStringLiteral("BILLMAN"), QStringLiteral("请选择经手人。")};
    if (auto problem = ruleProblem(m_entry.headerRules))
        return problem;
    if (party.presence == BillParty::Presence::Required && m_header.partner.isEmpty())
        return BillProblem{kPartnerCode, party.choose};
    if (party.hasWarehouse && m_header.warehouse.trimmed().isEmpty())
        return BillProblem{party.warehouseColumn, party.warehouseMissing};
    return std::nullopt;
}

// Only for kinds whose goods are entered for the header warehouse; kinds whose lines name their
// own warehouses never get this hint.
std::optional<BillProblem> BillEditor::goodsWarehouseProblem() const
{
    const BillParty &party = m_entry.party;
    if (party.hasWarehouse && party.warehouseForGoods && m_header.warehouse.trimmed().isEmpty())
        return BillProblem{party.warehouseColumn, party.chooseWarehouse, Notice::Kind::Info};
    return std::nullopt;
}

std::optional<BillProblem> BillEditor::goodsEntryProblem() const
{
    if (auto problem = goodsWarehouseProblem())
        return problem;
    if (auto problem = ruleProblem(m_entry.goodsRules)) {
        // Asked before goods are entered, it is a hint rather than a refusal.
        problem->gravity = Notice::Kind::Info;
        return problem;
    }
    // Supplier and warehouse-only kinds set neededForGoods false and skip this.
    if (m_entry.party.neededForGoods && m_header.partner.isEmpty())
        return BillProblem{kPartnerCode, m_entry.party.choose, Notice::Kind::Info};
    return std::nullopt;
}

std::optional<BillProblem> BillEditor::recentPriceProblem(int row) const
{
    // Partner first, then goods. A row below 1 counts as having no goods, so line() is never
    // called with it.
    if (m_header.partner.isEmpty())
        return BillProblem{kPartnerCode,
                           m_entry.pricesNeedPartner.isEmpty() ? m_entry.party.choose : m_entry.pricesNeedPartner,
                           Notice::Kind::Info};
    if (row < 1 || m_lines.line(row).text(QStringLiteral("SPCODE")).trimmed().isEmpty())
        return BillProblem{QString(), QStringLiteral("请选择该行的商品信息。"), Notice::Kind::Info};
    return std::nullopt;
}

std::optional<BillProblem> BillEditor::orderTakingProblem() const
{
    if (m_header.partner.isEmpty())
        return BillProblem{kPartnerCode, m_entry.party.choose, Notice::Kind::Info};
    return std::nullopt;
}

std::optional<BillProblem> BillEditor::problem(Tdm &dm) const
{
    // Each check returns at once, so only the first problem is reported. The database reads
    // (advance balance, goods codes) come after the cheap header checks.
    if (auto problem = headerProblem())
        return problem;
    // Runs only for kinds with an AdvanceRule and only while the flag column is true. It compares
    // the live totals with the partner's balance: total 120 against balance 100 is refused, while
    // total 100 passes, since only a greater total fails.
    if (const std::optional<AdvanceRule> &advance = m_entry.advance;
        advance && m_header.own.value(advance->flagColumn).toBool() &&
        totals().money > partnerBalance(dm, advance->balanceColumn, m_header.partner.code))
        return BillProblem{advance->flagColumn, advance->refusal};
    if (!m_lines.complete())
        return BillProblem{QString(), m_entry.incompleteLines};
    // A code typed into the grid may name goods another line holds.
    if (!m_kind.repeatedGoodsRefusal.isEmpty())
        if (const QString repeated = m_lines.repeatedGoods(); !repeated.isEmpty())
            return BillProblem{QString(), m_kind.repeatedGoodsRefusal + repeated};
    // A search text left in the code column names no goods and must not be stored.
    QStringList codes;
    // Codes are gathered from real lines in row order after the completeness check, so each one
    // comes from a complete line.
    for (int row = 1; row <= m_lines.slotCount(); ++row)
        if (m_lines.isLine(row))
            codes << m_lines.line(row).text(QStringLiteral("SPCODE")).trimmed();
    if (const QStringList unknown = unknownGoodsCodes(dm, codes); !unknown.isEmpty())
        return BillProblem{QString(),
                           QStringLiteral("表格中的商品编码在商品资料中不存在：%1。请从商品选择窗口中选择商品。")
                               .arg(unknown.join(QStringLiteral("、")))};
    return std::nullopt;
}

QStringList BillEditor::stockQuestions(Tdm &dm) const
{
    QStringList questions;
    // Empty unless the iStockTip setting is 1 and the kind has a question.
    if (globals().iStockTip != 1 || m_entry.stockQuestion.isEmpty())
        return questions;
    // Each line is checked once against the header warehouse. A line for which CheckStock answers
    // true adds the question with its goods code, in row order.
    for (int row = 1; row <= m_lines.slotCount(); ++row) {
        if (!m_lines.isLine(row))
            continue;
        const BillRow &line = m_lines.line(row);
        const QString code = line.text(QStringLiteral("SPCODE"));
        if (CheckStock(dm.database(), code, m_header.warehouse.trimmed(), line.decimal(QStringLiteral("SPQTY"))))
            questions << m_entry.stockQuestion.arg(code);
    }
    return questions;
}

Bill BillEditor::bill() const
{
    const BillParty &party = m_entry.party;
    Bill bill;
    bill.billCode = m_header.number.trimmed();
    BillRow &h = bill.header;
    // The fixed columns are set first and the kind's own values after them. ISSH is not written
    // here.
    h.setDate(QStringLiteral("DDATE"), m_header.date);
    // Kinds with a partner always get CUSCODE and CUSNAME, blank when no partner was chosen; the
    // contact columns only when the party keeps them.
    if (party.presence != BillParty::Presence::None) {
        // Without a partner every partner column stays empty.
        const BillPartner &p = m_header.partner;
        h.setText(QStringLiteral("CUSCODE"), p.code.trimmed());
        h.setText(QStringLiteral("CUSNAME"), p.name.trimmed());
        if (party.contactColumns) {
            h.setText(QStringLiteral("CUSADDR"), p.address.trimmed());
            h.setText(QStringLiteral("CUSPHONE"), p.phone.trimmed());
            h.setText(QStringLiteral("CUSMAN"), p.contact.trimmed());
        }
    }
    h.setText(QStringLiteral("BILLMAN"), m_header.handler.trimmed());
    if (party.hasWarehouse)
        h.setText(party.warehouseColumn, m_header.warehouse.trimmed());
    if (m_entry.tradeTerms) {
        // The store computes the totals and the amount due from the lines; only the typed
        // amounts go with the header.
        h.setDecimal(QStringLiteral("YHMONEY"), m_header.billDiscount);
        h.setDecimal(QStringLiteral("WLMONEY"), m_header.transportCost);
        h.setText(QStringLiteral("MONEYTYPE"), m_header.settlementMethod.trimmed());
        h.setText(QStringLiteral("SHTYPE"), m_header.deliveryMethod.trimmed());
        h.setText(QStringLiteral("CARNO"), m_header.carNumber.trimmed());
    }
    h.setText(QStringLiteral("BILLNOTE"), m_header.note.trimmed());
    h.setText(QStringLiteral("MYBILLCODE"), m_header.ownNumber.trimmed());
    for (const auto &[column, value] : m_header.own.values())
        h.set(column, value);
    bill.lines = m_lines.linesToStore();
    return bill;
}

QString BillEditor::saveNew(Tdm &dm, const QString &operatorName)
{
    // The trimmed number the store returns is kept in the header, so an approve right after
    // saveNew names the new document.
    const QString number = store(dm)->saveNew(bill(), operatorName).trimmed();
    m_header.number = number;
    return number;
}

void BillEditor::saveEdit(Tdm &dm, const QString &operatorName)
{
    // The header's number is left as it was, so approve still names the edited document.
    store(dm)->saveEdit(bill(), operatorName);
}

void BillEditor::approve(Tdm &dm, const QString &operatorName) const
{
    // A keeping approve replaces BillApproval entirely; the default approval is called with false
    // as its last argument.
    if (m_keeping.approve)
        m_keeping.approve(dm, m_header.number.trimmed(), operatorName);
    else
        BillApproval(dm, m_kind).approve(m_header.number.trimmed(), operatorName, false);
}

QString defaultBillHandler(Tdm *dm)
{
    // Any ManType other than 1 returns DefaultEmp unchecked.
    if (globals().ManType != 1)
        return globals().DefaultEmp;
    // The operator handles his own documents when he is an employee.
    const QString operatorName = globals().sUserName.trimmed();
    // A null dm or a blank user name gives an empty handler, without asking isEmployeeName.
    const bool isEmployee = dm && !operatorName.isEmpty() && isEmployeeName(*dm, operatorName);
    return isEmployee ? operatorName : QString();
}

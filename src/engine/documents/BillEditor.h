#pragma once

#include "engine/core/Decimal.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillEntry.h"
#include "engine/documents/BillLines.h"
#include "engine/documents/BillProblem.h"
#include "engine/documents/BillRepository.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataSet;
class Tdm;
struct BillKind;

// The customer or supplier a document names, as the partner picker chose it.
struct BillPartner {
    QString code = {};    // CUSCODE
    QString name = {};    // CUSNAME
    QString address = {}; // CUSADDR
    QString phone = {};   // CUSPHONE
    QString contact = {}; // CUSMAN

    bool isEmpty() const { return code.isEmpty() && name.isEmpty(); }
    // "C001)华东客户", as the header box shows it; empty without a partner.
    QString shown() const;
    // The partner columns of a row (a picker's choice, a stored header, an order's header).
    static BillPartner of(const DataSet &rows, int row = 0);
    static BillPartner of(const BillRow &row);
};

// The header of the document being entered, as typed values. What only some kinds have (the
// type of another receipt, the receiving warehouse, the department, the product, the order
// named) is in `own`, under its column.
struct BillHeader {
    QString number;    // BILLCODE; empty before the first save
    QString ownNumber; // MYBILLCODE
    QDate date;
    BillPartner partner;
    QString handler;   // BILLMAN
    QString warehouse; // the column the kind's entry names (CKNAME, OUTCK)
    QString note;      // BILLNOTE
    // The trade terms.
    QString settlementMethod; // MONEYTYPE
    QString deliveryMethod;   // SHTYPE
    QString carNumber;        // CARNO
    Decimal transportCost;    // WLMONEY
    Decimal billDiscount;     // YHMONEY
    BillRow own;
    bool approved = false; // ISSH as read; never stored from here
};

// The totals of the lines shown in the footer: the quantity, the amount (a product's cost
// amount on kinds with a product) and the amount due after the discount on the whole document.
struct BillTotals {
    Decimal qty;
    Decimal money;
    Decimal amountDue;
};

// Where the documents entered are kept and how they are approved: the kind's document store and
// approval, unless the kind keeps them otherwise (receipts and payments).
struct BillKeeping {
    std::function<std::unique_ptr<BillRepository>(Tdm &dm)> store = {};
    std::function<void(Tdm &dm, const QString &billCode, const QString &operatorName)> approve = {};
};

// The document being entered, apart from any window: its header as typed values and its lines,
// the totals computed once from them, the checks before a save in their fixed order, and the
// save and approval through the kind's document store and approval. An entry form shows it,
// writes what the operator types into it and says what it answers.
class BillEditor {
public:
    explicit BillEditor(const BillKind &kind);
    BillEditor(const BillKind &kind, const BillEntry &entry, BillKeeping keeping);

    const BillKind &kind() const { return m_kind; }
    const BillEntry &entry() const { return m_entry; }

    const BillHeader &header() const { return m_header; }
    BillHeader &header() { return m_header; }
    void setHeader(BillHeader header) { m_header = std::move(header); }
    BillLines &lines() { return m_lines; }
    const BillLines &lines() const { return m_lines; }

    // An empty new document of `today` for the handler, in the default warehouse when the kind
    // starts there.
    void startNew(const QDate &today, const QString &handler, const QString &defaultWarehouse);
    // Reads the stored document; false when there is none. A copy is a new document of `today`
    // without the numbers, whose lines' counters (an order's delivered quantities) start at 0.
    // Throws SqlError.
    bool load(Tdm &dm, const QString &billCode, bool asCopy, const QDate &today);
    // The totals stored with the document last loaded.
    const BillTotals &storedTotals() const { return m_storedTotals; }
    // Every line replaced by lines taken from another document.
    void replaceLines(const QList<BillRow> &lines);

    // The totals of the priced lines (see BillLines::pricedLines).
    BillTotals totals() const;
    // The first reason the document cannot be saved, checked in this order: the handler, the
    // kind's own header rules, the partner, the warehouse, a total the partner's advance balance
    // does not cover, lines incomplete, a goods item on two lines of a kind that holds each once,
    // and goods codes no goods record has. Reads the goods and the balance. Throws SqlError.
    std::optional<BillProblem> problem(Tdm &dm) const;
    // Why goods cannot be entered yet: the warehouse they are entered for, what else the kind
    // needs first (a transfer's receiving warehouse), and the partner whose prices they take.
    std::optional<BillProblem> goodsEntryProblem() const;
    // The warehouse part of it alone (goods looked up by a code typed into the grid).
    std::optional<BillProblem> goodsWarehouseProblem() const;
    // Why the recent prices of a line cannot be looked up yet: the partner whose prices they are,
    // then the goods of the line.
    std::optional<BillProblem> recentPriceProblem(int row) const;
    // Why an order cannot be taken into the document yet: the partner whose orders are listed.
    std::optional<BillProblem> orderTakingProblem() const;
    // What to ask before saving a kind that issues goods, with the stock question on: one
    // question for each line whose quantity its warehouse's stock does not cover, in line order.
    // Throws SqlError.
    QStringList stockQuestions(Tdm &dm) const;

    // The document as entered, for the store. Throws LineError naming a line that cannot be
    // stored.
    Bill bill() const;
    // Stores the document as a new one and takes the number drawn for it.
    QString saveNew(Tdm &dm, const QString &operatorName);
    // Rewrites the stored document.
    void saveEdit(Tdm &dm, const QString &operatorName);
    // Approves the saved document. Throws BillError.
    void approve(Tdm &dm, const QString &operatorName) const;

private:
    const BillKind &m_kind;
    const BillEntry &m_entry;
    BillKeeping m_keeping;
    BillHeader m_header;
    BillLines m_lines;
    BillTotals m_storedTotals;

    // The header column of the lines' amount total: BILLMONEY, a product's cost amount SPMONEY.
    QString moneyTotalColumn() const;
    std::optional<BillProblem> headerProblem() const;
    std::optional<BillProblem> ruleProblem(const QList<HeaderRule> &rules) const;
    std::unique_ptr<BillRepository> store(Tdm &dm) const;
};

// The handler a new document starts with: the setting "DefaultEmp", or with "ManType" 1 the
// operator when he is an employee (else none).
QString defaultBillHandler(Tdm *dm);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct BillKind;

// The partner on the other side of a kind's documents and the warehouse its header names, as
// the entry form asks for them.
struct BillParty {
    enum class Presence { Required, Optional, None };
    QString caption;            // "客户名称"
    QString choose;             // "请选择客户。"
    QString warehouse;          // the warehouse's caption: "发货仓库"
    QString amountDue;          // "应收金额"
    QString pickerKind;         // price columns of the goods picker: "XS"
    bool neededForGoods = true; // the goods entry asks for the partner first
    Presence presence = Presence::Required;
    // The header keeps the partner's address, phone and contact (CUSADDR, CUSPHONE, CUSMAN).
    bool contactColumns = true;
    QString warehouseColumn = QStringLiteral("CKNAME");       // header column of the warehouse
    QString chooseWarehouse = QStringLiteral("请选择仓库。"); // before goods are entered
    QString warehouseMissing = QStringLiteral("请选择仓库");  // at saving
    bool defaultWarehouse = true;                             // a new document starts in "DefaultCK"
    bool hasWarehouse = true; // false: the kind names no warehouse (a bill of materials)
    // The goods are entered for the warehouse: the goods entry asks for it first and the goods
    // picker shows its stock. False: the lines name warehouses of their own.
    bool warehouseForGoods = true;

    static BillParty customer(const QString &warehouseCaption = QStringLiteral("发货仓库"));
    // Goods come from a supplier into the firm's warehouse ("收货仓库", "退货仓库"): only the
    // warehouse must be known before goods are entered; the supplier is asked for at saving.
    static BillParty supplier(const QString &warehouseCaption);
    // Another receipt or issue: a partner may be named ("单位名称").
    static BillParty optional(const QString &warehouseCaption, const QString &pickerKind);
    // No partner, only the warehouse.
    static BillParty warehouseOnly(const QString &warehouseCaption, const QString &pickerKind);
};

// A header value of a kind's own that must be given before a document is saved: the header
// column, what it must be, and the refusal.
struct HeaderRule {
    enum class Test {
        Filled,             // a text that is not blank (or a value that is not null)
        NotZero,            // a number other than 0
        OtherThanWarehouse, // blank, or another warehouse than the header's (a transfer)
    };
    QString column;
    Test test = Test::Filled;
    QString refusal;
};

// A document that may be paid from the partner's advance balance: while the header's flag column
// is set, the document's total may not pass the balance the partner's column holds.
struct AdvanceRule {
    QString flagColumn;    // "YSYF"
    QString balanceColumn; // the partner's "YSMONEY"
    QString refusal;
};

// How a kind's documents are entered: whom and which warehouse the header names, whether it has
// the trade terms (delivery and settlement methods, car number, transport cost, the discounts and
// the amount due), the header rules of its own, and the questions and refusals of the checks at
// saving.
struct BillEntry {
    BillParty party = BillParty::customer();
    bool tradeTerms = true;
    // The header columns of the kind's own that its form enters (the order named, the type of
    // another receipt, the product): read with a stored document and saved with it.
    QStringList ownColumns = {};
    // Checked after the handler and before the partner, in this order.
    QList<HeaderRule> headerRules = {};
    // What goods entry needs besides the warehouse and the partner (a transfer's receiving
    // warehouse), checked between them.
    QList<HeaderRule> goodsRules = {};
    // Asked for each line whose quantity the stock does not cover ("%1": the goods code); empty:
    // the kind asks nothing.
    QString stockQuestion = {};
    QString incompleteLines = QStringLiteral("表格中的商品资料填写不完整。如：数量、单价等商品信息");
    // Checked after the partner and the warehouse; none: the kind is not paid from an advance.
    std::optional<AdvanceRule> advance = std::nullopt;
    // Said when the recent prices of a line are asked for before the partner is chosen; empty:
    // the partner's own text (BillParty::choose).
    QString pricesNeedPartner = {};

    // The entry of a kind with an entry form (by its code); a customer's trade entry for another.
    static const BillEntry &of(const BillKind &kind);
};

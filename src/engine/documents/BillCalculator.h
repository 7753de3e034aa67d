#pragma once

#include "engine/core/Decimal.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillKind.h"

// Decimals of prices, quantities and amounts: the settings "PriceSet", "CountSet", "MoneySet".
struct BillPrecision {
    int price = 2;
    int count = 0;
    int money = 2;
    // The decimals of display patterns "0." to "0.0000".
    static BillPrecision fromPatterns(const QString &price, const QString &count, const QString &money);
    static BillPrecision fromSettings();
};

// The one arithmetic of document lines and totals, on the Decimals of a Bill, at the kind's
// precisions. Every result is rounded once, half away from zero; nothing is read from or written
// to display text.
//
// Line columns: SPQTY, SPPRICE, and on kinds with a line discount JK and JKPRICE; SPMONEY; on
// kinds with a line cost SPINPRICE and SPINMONEY. Header: BILLQTY, BILLMONEY, YHMONEY and the
// kind's amount-due column.
class BillCalculator {
public:
    explicit BillCalculator(const BillKind &kind, BillPrecision precision = BillPrecision::fromSettings());

    // The line priced from its quantity, unit price and discount: JKPRICE = SPPRICE x JK at the
    // price decimals, SPMONEY = SPQTY x JKPRICE (or x SPPRICE without a discount) at the money
    // decimals, and its cost amount.
    void priceLine(BillRow &line) const;
    // An amount typed into the line (taken at the money decimals) fixes its prices:
    // JKPRICE = SPMONEY / SPQTY, then
    // SPPRICE = JKPRICE / JK, both at the price decimals (without a discount SPPRICE = SPMONEY /
    // SPQTY). A zero quantity or discount becomes 1 first.
    void priceFromAmount(BillRow &line) const;
    // SPINMONEY = SPQTY x SPINPRICE, exact to four decimals; nothing on kinds without a line cost.
    void costAmount(BillRow &line) const;
    // The columns a kind stores beyond what its lines show (returns: JK 1, JKPRICE = SPPRICE, no
    // cost); nothing on other kinds.
    void storedLine(BillRow &line) const;
    // The one-key discount: every line gets the discount and is priced again.
    void setDiscount(Bill &bill, Decimal discount) const;

    // The header totals from the lines: BILLQTY = the sum of SPQTY, BILLMONEY = the sum of
    // SPMONEY, both exact, and the amount due = BILLMONEY - YHMONEY (kinds with a discount on the
    // whole document) or BILLMONEY, with YHMONEY 0. A header naming one product gets the sum of
    // SPMONEY as the product's cost amount instead (not on a disassembly, whose amount follows
    // its typed price) and the product's cost (productCost); a bill of materials' SPQTY is 1.
    // A settlement's BILLMONEY is the exact sum of its lines' GETEDMONEY, nothing else.
    void totals(Bill &bill) const;
    Decimal amountDue(Decimal total, Decimal billDiscount) const;
    // The cost of a header's product from its quantity SPQTY: an assembly's unit cost SPPRICE =
    // SPMONEY / SPQTY at the price decimals, a disassembly's SPMONEY = SPQTY x SPPRICE at the
    // money decimals, a bill of materials' SPPRICE = SPMONEY unless it has one. False, with
    // nothing changed, when there is no product or an assembly's quantity is 0.
    bool productCost(BillRow &header) const;

    const BillPrecision &precision() const { return m_precision; }

private:
    const BillKind &m_kind;
    BillPrecision m_precision;
};

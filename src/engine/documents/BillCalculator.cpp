/*
 * Prices document lines and totals their headers on Decimals, using the decimals of a
 * BillPrecision read from the settings or from patterns. Line edits go through priceLine or
 * priceFromAmount, and both end in costAmount. setDiscount prices every line again and then calls
 * totals. totals takes one of three paths by kind: a settlement, a kind naming a product (which
 * goes on to productCost), or any other kind. The BillKind is held by reference, so it must
 * outlive the calculator.
 */
#include "engine/documents/BillCalculator.h"

#include "engine/core/Settings.h"

namespace {

// Line column names shared by the line methods; the header columns in totals and productCost are
// spelt out where they are used.
const QString kQty = QStringLiteral("SPQTY");
const QString kPrice = QStringLiteral("SPPRICE");
const QString kDiscount = QStringLiteral("JK");
const QString kDiscounted = QStringLiteral("JKPRICE");
const QString kAmount = QStringLiteral("SPMONEY");
const QString kCost = QStringLiteral("SPINPRICE");
const QString kCostAmount = QStringLiteral("SPINMONEY");

} // namespace

BillPrecision BillPrecision::fromPatterns(const QString &price, const QString &count, const QString &money)
{
    return BillPrecision{Decimal::decimalsOfPattern(price), Decimal::decimalsOfPattern(count),
                         Decimal::decimalsOfPattern(money)};
}

BillPrecision BillPrecision::fromSettings()
{
    const Settings &g = globals();
    return fromPatterns(g.PriceSet, g.CountSet, g.MoneySet);
}

BillCalculator::BillCalculator(const BillKind &kind, BillPrecision precision) : m_kind(kind), m_precision(precision) {}

void BillCalculator::priceLine(BillRow &line) const
{
    Decimal unitPrice = line.decimal(kPrice);
    if (m_kind.lineDiscount) {
        // Example at two price and money decimals: SPPRICE 10.00 with JK 0.85 gives JKPRICE 8.50,
        // and SPQTY 3 then gives SPMONEY 25.50.
        unitPrice = line.decimal(kPrice).multipliedBy(line.decimal(kDiscount), m_precision.price);
        line.setDecimal(kDiscounted, unitPrice);
    }
    line.setDecimal(kAmount, line.decimal(kQty).multipliedBy(unitPrice, m_precision.money));
    costAmount(line);
}

void BillCalculator::priceFromAmount(BillRow &line) const
{
    // An amount is money: typed with more decimals than "MoneySet" it is taken rounded, as the
    // lists and totals show it.
    line.setDecimal(kAmount, line.decimal(kAmount).rounded(m_precision.money));
    // A zero quantity would divide by zero below, so it becomes 1 and the whole amount becomes the
    // unit price.
    if (line.decimal(kQty).isZero())
        line.setDecimal(kQty, Decimal::fromInt(1));
    // The amount is not recomputed from the result: a typed 25.51 over SPQTY 3 gives 8.50 at two
    // price decimals, yet SPMONEY stays 25.51.
    const Decimal unitPrice = line.decimal(kAmount).dividedBy(line.decimal(kQty), m_precision.price);
    if (m_kind.lineDiscount) {
        line.setDecimal(kDiscounted, unitPrice);
        if (line.decimal(kDiscount).isZero())
            line.setDecimal(kDiscount, Decimal::fromInt(1));
        // Working back through the discount: JKPRICE 8.50 with JK 0.85 gives SPPRICE 10.00.
        line.setDecimal(kPrice, unitPrice.dividedBy(line.decimal(kDiscount), m_precision.price));
    } else {
        line.setDecimal(kPrice, unitPrice);
    }
    costAmount(line);
}

void BillCalculator::costAmount(BillRow &line) const
{
    if (m_kind.lineCost)
        line.setDecimal(kCostAmount, line.decimal(kQty) * line.decimal(kCost));
}

void BillCalculator::storedLine(BillRow &line) const
{
    if (!m_kind.storesPlainTradeLines)
        return;
    line.setDecimal(kDiscount, Decimal::fromInt(1));
    line.setDecimal(kDiscounted, line.decimal(kPrice));
    line.setDecimal(kCost, Decimal());
    line.setDecimal(kCostAmount, Decimal());
}

void BillCalculator::setDiscount(Bill &bill, Decimal discount) const
{
    for (BillRow &line : bill.lines) {
        line.setDecimal(kDiscount, discount);
        priceLine(line);
    }
    // Runs after the loop so the header sums the amounts just priced again.
    totals(bill);
}

void BillCalculator::totals(Bill &bill) const
{
    if (m_kind.settlement) {
        Decimal settled;
        for (const BillRow &line : bill.lines)
            settled += line.decimal(QStringLiteral("GETEDMONEY"));
        bill.header.setDecimal(QStringLiteral("BILLMONEY"), settled);
        return;
    }
    Decimal qty, money;
    for (const BillRow &line : bill.lines) {
        qty += line.decimal(kQty);
        money += line.decimal(kAmount);
    }
    bill.header.setDecimal(QStringLiteral("BILLQTY"), qty);
    if (m_kind.hasProduct()) {
        // The summed amount is written before productCost so that an assembly divides the new sum:
        // lines of 120.00 with a header SPQTY of 4 give SPPRICE 30.00. A disassembly keeps its
        // amount, which productCost derives from the typed price.
        if (m_kind.productCost == ProductCost::PerUnit)
            bill.header.setDecimal(QStringLiteral("SPQTY"), Decimal::fromInt(1));
        if (m_kind.productCost != ProductCost::Typed)
            bill.header.setDecimal(QStringLiteral("SPMONEY"), money);
        productCost(bill.header);
        return;
    }
    bill.header.setDecimal(QStringLiteral("BILLMONEY"), money);
    if (!m_kind.amountDueColumn.isEmpty()) {
        // Without a discount on the whole document, a stale YHMONEY is cleared, and amountDue
        // ignores it anyway. With such a discount, BILLMONEY 100 and YHMONEY 5 give 95 due.
        if (!m_kind.billDiscount)
            bill.header.setDecimal(QStringLiteral("YHMONEY"), Decimal());
        bill.header.setDecimal(m_kind.amountDueColumn,
                               amountDue(money, bill.header.decimal(QStringLiteral("YHMONEY"))));
    }
}

bool BillCalculator::productCost(BillRow &header) const
{
    const QString price = QStringLiteral("SPPRICE");
    const QString amount = QStringLiteral("SPMONEY");
    const Decimal qty = header.decimal(QStringLiteral("SPQTY"));
    switch (m_kind.productCost) {
    case ProductCost::None:
        return false;
    case ProductCost::PerUnit:
        // A bill of materials keeps a price that is already set; only a null one is taken from the
        // amount.
        if (header.value(price).isNull())
            header.setDecimal(price, header.decimal(amount));
        return true;
    case ProductCost::FromMaterials:
        // No unit cost comes from a zero quantity; the header stays as it was.
        if (qty.isZero())
            return false;
        header.setDecimal(price, header.decimal(amount).dividedBy(qty, m_precision.price));
        return true;
    case ProductCost::Typed:
        header.setDecimal(amount, qty.multipliedBy(header.decimal(price), m_precision.money));
        return true;
    }
    return false;
}

Decimal BillCalculator::amountDue(Decimal total, Decimal billDiscount) const
{
    return m_kind.billDiscount ? total - billDiscount : total;
}

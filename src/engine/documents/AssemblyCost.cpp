/*
 * Computes an assembly's product cost and its materials' quantities. cost() fills a scratch row
 * with the quantity and either the lines' amount or the typed price, lets BillCalculator derive
 * the other figure, then reads both back. takeMaterials() records the quantity each goods code
 * needs per product. requiredQuantity() and scaleMaterials() multiply that quantity by the product
 * count.
 */
#include "engine/documents/AssemblyCost.h"

#include "engine/documents/BillKind.h"
#include "engine/documents/BillLines.h"

namespace {

const QString kCode = QStringLiteral("SPCODE");
const QString kQty = QStringLiteral("SPQTY");
const QString kPrice = QStringLiteral("SPPRICE");
const QString kMoney = QStringLiteral("SPMONEY");

QString materialKey(const QString &goodsCode)
{
    // " ab01 " and "AB01" give the same key.
    return goodsCode.trimmed().toCaseFolded();
}

} // namespace

AssemblyCost::AssemblyCost(const BillKind &kind) : m_kind(kind) {}

bool AssemblyCost::fromMaterials() const
{
    return m_kind.productCost == ProductCost::FromMaterials;
}

AssemblyCost::Figures AssemblyCost::cost(Decimal quantity, Decimal typedPrice, Decimal linesMoney,
                                         BillPrecision precision) const
{
    BillRow product;
    product.setDecimal(kQty, quantity);
    if (fromMaterials()) {
        product.setDecimal(kMoney, linesMoney);
        // A refusal from productCost leaves the price empty, while the amount stays the lines'
        // amount.
        if (!BillCalculator(m_kind, precision).productCost(product))
            return Figures{linesMoney, std::nullopt};
        return Figures{linesMoney, product.decimal(kPrice)};
    }
    product.setDecimal(kPrice, typedPrice);
    // A disassembly reads back the amount whatever productCost returns.
    BillCalculator(m_kind, precision).productCost(product);
    return Figures{product.decimal(kMoney), typedPrice};
}

Decimal AssemblyCost::pickedAmount(Decimal quantity, Decimal purchasePrice, BillPrecision precision) const
{
    return quantity.multipliedBy(purchasePrice, precision.money);
}

void AssemblyCost::takeMaterials(const QList<BillRow> &lines)
{
    m_materials.clear();
    for (const BillRow &line : lines) {
        const QString key = materialKey(line.text(kCode));
        // A later line with the same code is ignored.
        if (!m_materials.contains(key))
            m_materials.insert(key, line.decimal(kQty));
    }
}

void AssemblyCost::forgetMaterials()
{
    m_materials.clear();
}

std::optional<Decimal> AssemblyCost::requiredQuantity(const QString &goodsCode, Decimal products) const
{
    const auto material = m_materials.constFind(materialKey(goodsCode));
    if (material == m_materials.constEnd())
        return std::nullopt;
    return *material * products;
}

void AssemblyCost::scaleMaterials(BillLines &lines, Decimal products) const
{
    // Slots run from 1 to slotCount; empty slots are skipped.
    for (int row = 1; row <= lines.slotCount(); ++row) {
        if (!lines.isLine(row))
            continue;
        if (const std::optional<Decimal> required = requiredQuantity(lines.line(row).text(kCode), products))
            lines.setNumber(row, kQty, *required);
    }
}

#pragma once

#include "engine/core/Decimal.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillCalculator.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class BillLines;
struct BillKind;

// The arithmetic of an assembly's or a disassembly's product while it is entered, apart from its
// window: the product's cost from its quantity, its typed unit price and the lines' cost amount,
// and the materials of a bill of materials scaled by the product quantity. Rounded through
// BillCalculator at the precisions given (the settings' unless a caller says otherwise).
class AssemblyCost {
public:
    // The product's cost amount (SPMONEY) and unit price (SPPRICE).
    struct Figures {
        Decimal money;
        // None while an assembly has no quantity to divide by.
        std::optional<Decimal> price;

        bool operator==(const Figures &) const = default;
    };

    explicit AssemblyCost(const BillKind &kind);

    // An assembly: its cost follows its materials. A disassembly: its unit price is typed.
    bool fromMaterials() const;

    // An assembly's cost amount is the lines' cost amount and its unit cost that amount over the
    // quantity at the price decimals; a disassembly's unit price is the typed one and its amount
    // the quantity times that price at the money decimals. A quantity of 0 stands for none.
    Figures cost(Decimal quantity, Decimal typedPrice, Decimal linesMoney,
                 BillPrecision precision = BillPrecision::fromSettings()) const;
    // The amount of a product priced at its purchase price as it is picked (before any material
    // prices it): the quantity times that price at the money decimals.
    Decimal pickedAmount(Decimal quantity, Decimal purchasePrice,
                         BillPrecision precision = BillPrecision::fromSettings()) const;

    // Remembers the materials of a bill of materials: per goods code (trimmed, case folded; the
    // first line of a code counts) the quantity one product needs.
    void takeMaterials(const QList<BillRow> &lines);
    void forgetMaterials();
    // The quantity `products` products need of the goods (exact to four decimals: 0.125 x 4 is
    // 0.5); none for goods the bill of materials does not name.
    std::optional<Decimal> requiredQuantity(const QString &goodsCode, Decimal products) const;
    // Every line of goods the bill of materials names gets the quantity `products` products need,
    // priced as if typed; other lines stay as they are.
    void scaleMaterials(BillLines &lines, Decimal products) const;

private:
    const BillKind &m_kind;
    // Goods code (case folded) -> the quantity one product needs.
    QHash<QString, Decimal> m_materials;
};

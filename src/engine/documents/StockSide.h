#pragma once

#include "engine/core/Decimal.h"
#include "engine/masterdata/GoodsTexts.h"

#include <QString>

// How a posting changes the moving-average cost of a stock row.
enum class CostRule {
    None,    // quantity only; SPPRICE is never touched
    Receipt, // goods come in at the line's price
    Reverse, // goods go out again at the line's price (undoing a receipt)
};

// One warehouse a document moves stock in: receiving (+1) or issuing (-1), with its cost rule.
struct StockSide {
    QString warehouse;
    int sign = 1;
    CostRule cost = CostRule::None;

    // The side that takes this one back: opposite sign, opposite cost rule.
    StockSide reversed() const;
};

// A document line as the stock posting reads it.
struct StockLine {
    GoodsTexts goods;
    Decimal qty;
    Decimal price;  // unit price a receipt values the goods at
    Decimal amount; // line amount
};

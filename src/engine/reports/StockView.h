#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/PagedQuery.h"
#include "engine/core/TFieldObj.h"

#include <QList>
#include <QString>

#include <optional>

class Tdm;

// What the stock view lists: every stock row with its goods (an inner join, so a row whose goods
// are gone is not listed), its value, the goods' limits and state.
namespace StockView {

// The rows shown: one class and those below it, one warehouse, one search field's match.
struct Filter {
    std::optional<QList<int>> classIds;
    QString warehouse;             // empty: every warehouse
    std::optional<QString> column; // one of searchFields()' columns
    QString keyword;               // with column: contained in it, or equal to it when exact
    bool exact = false;
};

QString selectFrom();
// By goods code and warehouse: the stock row's key.
QString orderBy();
// The filter's condition, after the settings: rows of quantity 0 left out ("iShowZero" not 0),
// stopped goods left out ("SpState" 1).
SqlWhere where(const Filter &filter, int showZero, int spState);
// The nine search fields with their default captions, the first chosen at opening; captions
// from the goods table's dictionary where it has one.
QList<TFieldObj> searchFields(Tdm *dm);

// Rows of the page outside their limits (a limit of 0 is none); a row may count in several.
struct LimitCounts {
    int negative = 0;
    int aboveUpper = 0;
    int belowLower = 0;
};
LimitCounts limitCounts(const DataSet &page);

} // namespace StockView

#pragma once

#include "engine/core/Decimal.h"

#include <QVariant>

// The one conversion point between Decimal and the database driver.
//
// The Firebird driver of Qt carries NUMERIC(18,4) through double in both directions. Every value
// below 10^11 survives that exactly when the reading side rounds to the nearest ten-thousandth;
// larger magnitudes do not, so they are refused rather than stored wrong.
namespace DbDecimal {

// Largest magnitude (exclusive) that the driver carries exactly: 10^11.
constexpr std::int64_t kLimitUnits = 100000000000LL * Decimal::kUnit;

// Value to bind for a NUMERIC(18,4) parameter. Throws DecimalOverflow at 10^11 or more.
QVariant toDb(Decimal value);

// Value read from a NUMERIC column (double, integer or text); NULL reads as 0.
// Throws DecimalOverflow for a value outside the range it can read exactly.
Decimal fromDb(const QVariant &value);

} // namespace DbDecimal

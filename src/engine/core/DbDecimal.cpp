/*
 * Converts between Decimal and the driver's values. toDb refuses magnitudes of 10^11 or more and
 * binds the rest as double. fromDb turns a double, integer or text back into a Decimal, and rounds
 * a double to the nearest ten-thousandth so the value comes back exact.
 */
#include "engine/core/DbDecimal.h"

#include <cmath>

namespace DbDecimal {

namespace {

void requireInRange(std::int64_t units)
{
    if (units >= kLimitUnits || units <= -kLimitUnits)
        throw DecimalOverflow(QStringLiteral("数值 %1 超出数据库可保存的范围（绝对值须小于 100000000000）")
                                  .arg(Decimal::fromUnits(units).toString())
                                  .toStdString());
}

} // namespace

QVariant toDb(Decimal value)
{
    requireInRange(value.units());
    return QVariant(static_cast<double>(value.units()) / Decimal::kUnit);
}

Decimal fromDb(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Decimal();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Rounding rather than truncating undoes the double's error: 1.2345 may read as
        // 1.23449999..., which times 10000 rounds to 12345 units.
        const double scaled = std::round(value.toDouble() * Decimal::kUnit);
        if (!std::isfinite(scaled) || std::fabs(scaled) >= static_cast<double>(kLimitUnits))
            throw DecimalOverflow("数据库中的数值超出可精确读取的范围");
        return Decimal::fromUnits(static_cast<std::int64_t>(scaled));
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Decimal::fromInt(value.toLongLong());
    default: {
        const auto parsed = Decimal::parse(value.toString());
        if (!parsed)
            throw DecimalOverflow("数据库中的数值无法读取");
        return *parsed;
    }
    }
}

} // namespace DbDecimal

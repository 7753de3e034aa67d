/*
 * Turns database column values into the report's own value and reads that value back as text,
 * number, truth or date-time. fromVariant picks the alternative from the variant's type. toText
 * rebuilds a QVariant and formats it with valueText under kReportValueText. toDecimal and toBool
 * parse a Text value as a number, so a text column holding digits still works in arithmetic and
 * conditions.
 */
#include "engine/printing/ReportValue.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/ValueText.h"

#include <type_traits>

ReportValue ReportValue::fromVariant(const QVariant &value)
{
    // An invalid variant and a typed NULL both become Null before any type is looked at.
    if (!value.isValid() || value.isNull())
        return {};
    // Decimal is not one of QMetaType's built-in ids, so it is matched by meta type before the
    // switch on typeId.
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return ReportValue(value.value<Decimal>());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ReportValue(value.toBool());
    case QMetaType::QString:
        return ReportValue(value.toString());
    case QMetaType::QDate:
        // A date becomes midnight of that day, so dates and date-times compare and format as one
        // type.
        return ReportValue(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return ReportValue(value.toDateTime());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        // Every integer and floating kind goes through DbDecimal::fromDb; that call is where
        // DecimalOverflow comes from.
        return ReportValue(DbDecimal::fromDb(value));
    default:
        // Any other type, a byte array for one, becomes the text toString gives.
        return ReportValue(value.toString());
    }
}

QString ReportValue::toText() const
{
    // A monostate becomes an invalid QVariant; every other alternative is wrapped as it is.
    const QVariant value = std::visit(
        [](const auto &held) {
            if constexpr (std::is_same_v<std::decay_t<decltype(held)>, std::monostate>)
                return QVariant();
            else
                return QVariant::fromValue(held);
        },
        m_value);
    return valueText(value, kReportValueText);
}

std::optional<Decimal> ReportValue::toDecimal() const
{
    if (type() == Type::Number)
        return std::get<Decimal>(m_value);
    if (type() == Type::Text)
        return Decimal::parse(std::get<QString>(m_value));
    return std::nullopt;
}

bool ReportValue::toBool() const
{
    switch (type()) {
    case Type::Null:
        return false;
    case Type::Number:
        return !std::get<Decimal>(m_value).isZero();
    case Type::Text: {
        const QString &text = std::get<QString>(m_value);
        // The text is trimmed and compared in any case, so " TRUE " is true. "False", "abc" and
        // "0" fall through to the number parse and give false.
        if (text.trimmed().compare(u"true", Qt::CaseInsensitive) == 0)
            return true;
        const auto number = Decimal::parse(text);
        return number && !number->isZero();
    }
    case Type::DateTime:
        return true;
    case Type::Boolean:
        return std::get<bool>(m_value);
    }
    // Reached only if the variant held an index outside Type.
    return false;
}

QDateTime ReportValue::toDateTime() const
{
    return type() == Type::DateTime ? std::get<QDateTime>(m_value) : QDateTime();
}

#pragma once

#include "engine/core/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <concepts>
#include <optional>
#include <variant>

// A value met while a template's expressions are worked out: nothing (a NULL column), an exact
// number, a text, a date-time (a pure date carries the time 00:00) or a truth value.
class ReportValue {
public:
    enum class Type { Null, Number, Text, DateTime, Boolean };

    ReportValue() = default;
    explicit ReportValue(Decimal number) : m_value(number) {}
    explicit ReportValue(QString text) : m_value(std::move(text)) {}
    explicit ReportValue(QDateTime dateTime) : m_value(std::move(dateTime)) {}
    // Only a real bool: an int or a pointer must not turn silently into a truth value.
    template<typename T>
    requires std::same_as<T, bool>
    explicit ReportValue(T truth) : m_value(truth) {}

    // A column value as the database layer delivers it. Numbers of every kind (and a Decimal held
    // in the variant) become Number; a QString stays Text even when it holds digits; QDate and
    // QDateTime become DateTime; NULL and an invalid variant become Null. Throws DecimalOverflow
    // for a number outside what the database carries exactly.
    static ReportValue fromVariant(const QVariant &value);

    Type type() const { return Type(m_value.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Number: Decimal::toString(); date: "yyyy-MM-dd", or "yyyy-MM-dd hh:mm:ss" when it has a
    // time of day; truth: "True"/"False"; Null: "".
    QString toText() const;
    // Number, or a text that reads as a number; nullopt for anything else (Null included).
    std::optional<Decimal> toDecimal() const;
    // Truth value: itself; number: not zero; text: "True" (any case) or a non-zero number;
    // date: true; Null: false.
    bool toBool() const;
    // The date-time of a DateTime value; an invalid QDateTime for anything else.
    QDateTime toDateTime() const;

    bool operator==(const ReportValue &other) const = default;

private:
    // The order of the alternatives follows Type.
    std::variant<std::monostate, Decimal, QString, QDateTime, bool> m_value;
};

#pragma once

#include "engine/core/SqlError.h"

// A document operation that did not happen: the message is the whole text to show. A refusal
// means the document is not in the state the action needs (changed meanwhile by someone else,
// settled, without lines); a failure means the action ran and was rolled back; a preparation
// failure means it stopped before it changed anything (no connection, no transaction).
class BillError : public SqlError {
public:
    enum class Kind { Failure, Refusal, Preparation };

    explicit BillError(const QString &message, Kind kind = Kind::Failure) : SqlError(message), m_kind(kind) {}

    Kind kind() const { return m_kind; }
    bool isRefusal() const { return m_kind == Kind::Refusal; }

private:
    Kind m_kind;
};

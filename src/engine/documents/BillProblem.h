#pragma once

#include "engine/core/Notice.h"

#include <QString>

// Why a document cannot be saved as it stands, or goods not entered yet: the header column the
// operator must fill or change (empty: the lines), the text to show and how gravely (a refused
// save warns, a hint before goods entry informs).
struct BillProblem {
    QString column;
    QString text;
    Notice::Kind gravity = Notice::Kind::Warning;

    Notice notice() const { return Notice{gravity, text}; }

    bool operator==(const BillProblem &) const = default;
};

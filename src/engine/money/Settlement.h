#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Notice.h"
#include "engine/documents/BillEntry.h"
#include "engine/documents/BillKind.h"

#include <QList>
#include <QString>

#include <optional>

class BillLines;

// What a receipt or payment settles: a kind of document it names on its lines, recognised by the
// first two letters of the document's number and stored on the line as its display text.
struct SettledKind {
    QString prefix;   // "XS"
    QString text;     // "销售送货单"
    QString table;    // "BUSBILL" or "INITMONEY"
    QString billType; // BILLTYPE of the settled table: "XS", or "1" for an opening balance
    // -1 for returns: the line's amounts are the document's negated, and the document's settled
    // amount moves by the line's amount negated.
    int sign = 1;

    bool isOpening() const { return table == QLatin1String("INITMONEY"); }
};

// What taking chosen documents onto a receipt's lines did: the last line filled (0: none) and
// what the operator is told.
struct SettledFill {
    int lastRow = 0;
    std::optional<Notice> notice = std::nullopt;
};

// A sales receipt or a purchase payment: the document kind it is stored as (SKFKBILL with its
// lines), the kinds it settles, the partner's advance balance it may pay from, how its total moves
// the account, and the texts its windows show.
struct Settlement {
    const BillKind &kind;
    QList<SettledKind> settles; // the trade kind, its return, the opening balance
    QString pickerKind;         // "XS", "JH"
    QString advanceBalance;     // "YSMONEY", "YFMONEY"
    int accountSign = 1;        // +1: the total comes into the account; -1: it goes out
    int openingType = 1;        // INITMONEY.BILLTYPE of the partner's opening balance

    // The settled kind of a document number (its first two letters, any case); nullptr for one
    // the settlement does not settle.
    const SettledKind *kindOfNumber(const QString &billCode) const;
    // The settled kind of a stored line's display text (trimmed); nullptr for another text.
    const SettledKind *kindOfText(const QString &text) const;
    // What entering one asks for: the handler, the account, the partner, an advance balance that
    // covers the total when it pays, and lines of complete documents.
    const BillEntry &entry() const;
    // Takes the chosen unsettled documents (the picker's rows: BILLCODE and the document's
    // figures) onto the lines: one into currentRow (row 1 without one), several into the free
    // lines from the top. Each line carries the document's figures, negated for a return, and
    // settles its whole open amount; its note stays. A document stands on one line only: one
    // already on another line refuses the whole choice. Documents beyond the free lines are left
    // out, and said so.
    SettledFill fillLines(BillLines &lines, const DataSet &chosen, int currentRow) const;

    static const Settlement &receipt(); // SKFKBILL 1, "SK."
    static const Settlement &payment(); // SKFKBILL 2, "FK."
};

#pragma once

#include "engine/documents/BillKind.h"

#include <QList>
#include <QSqlDatabase>

// The delivered quantities of an order, moved by the approval and un-approval of the documents
// made from it.
namespace OrderProgress {

// Within the caller's transaction: when orderCode names an approved order of the kind's order
// type and of the document's own partner (CUSCODE, compared trimmed), adds (sign +1) or takes
// back (sign -1) the lines' quantities, summed per goods, on the one order line holding each
// goods, and the total over the goods found on the order on the order's BILLDHQTY. Goods the
// order does not hold change nothing, and nothing changes for an order that is missing,
// unapproved or another partner's: a document advances only the orders it could have been made
// from, and its un-approval takes back only what its approval added. The order row is locked
// whatever its state, so the order's own approval or un-approval waits for this transaction and
// then sees it. Throws BillError(failureText) when the order holds one goods on several lines.
void post(const QSqlDatabase &db, const BillKind &kind, const QString &orderCode, const QString &partnerCode,
          const QList<StockLine> &lines, int sign, const QString &failureText);

// Which documents made from an order count as naming it.
enum class Naming {
    Any, // every document of the made-into kind, whatever its state or partner
    // The approved ones of the order's own partner: once the order is approved, their
    // un-approval takes quantities off it.
    ApprovedOfItsPartner
};

// Whether a document made from orders of the order kind names the order in DBILLCODE.
bool isNamed(const QSqlDatabase &db, const BillKind &orderKind, const QString &orderCode, Naming naming);

} // namespace OrderProgress

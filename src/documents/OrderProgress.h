#pragma once

#include "documents/BillKind.h"

#include <QList>
#include <QSqlDatabase>

// The delivered quantities of an order, moved by the approval and un-approval of the documents
// made from it.
namespace OrderProgress {

// Within the caller's transaction: when orderCode names an approved order of the kind's order
// type, adds (sign +1) or takes back (sign -1) the lines' quantities, summed per goods, on the
// one order line holding each goods, and the total over the goods found on the order on the
// order's BILLDHQTY. Goods the order does not hold change nothing, and nothing changes for an
// order that is missing or unapproved. The order row is locked whatever its state, so the
// order's own approval or un-approval waits for this transaction and then sees it. Throws BillError(failureText) when the order holds one
// goods on several lines.
void post(const QSqlDatabase &db, const BillKind &kind, const QString &orderCode, const QList<StockLine> &lines,
          int sign, const QString &failureText);

// Whether a document made from orders of the order kind names the order in DBILLCODE (any such
// document, or only approved ones).
bool isNamed(const QSqlDatabase &db, const BillKind &orderKind, const QString &orderCode, bool approvedOnly);

} // namespace OrderProgress

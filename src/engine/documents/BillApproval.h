#pragma once

#include "engine/core/DataSet.h"
#include "engine/documents/BillKind.h"
#include "engine/documents/StockPosting.h"

#include <QSqlDatabase>
#include <QString>

class Tdm;

// Approval and un-approval of a stored document of a kind that moves stock (and the order it
// was made from), all in one transaction. The header changes first, on the condition of its
// expected state, so a stale window or a second client can never post a document twice; then
// the stored lines and warehouse are read and posted. A conflict with another client's work
// rolls everything back and runs the action again; one that lasts is refused with the request
// to try again. Every failure rolls everything back and
// throws BillError whose message is the whole text to show: "插入审核失败", "更新审核失败",
// "更新订单错误，审核失败", "单据审核失败。" + the database's message, the kind's
// preparationFailed + the message when nothing could be started, or a refusal (the document is
// no longer in the expected state, has no lines, is settled, or is an order that a document made
// from it names); the 去审 forms for un-approval (the kind's unapprovalFailed).
class BillApproval {
public:
    // Works on the data module's connection, or on db.
    BillApproval(Tdm &dm, const BillKind &kind);
    BillApproval(const BillKind &kind, QSqlDatabase db);

    // fromList: the list window's approval, which for some kinds also sets the settled flag and
    // for orders needs no stored lines.
    void approve(const QString &billCode, const QString &operatorName, bool fromList);
    // Un-approval (the list's); refused while a settlement names the document.
    void unapprove(const QString &billCode, const QString &operatorName);

private:
    void run(const QString &billCode, const QString &operatorName, bool approve, bool fromList);
    QSqlDatabase database() const;
    // Posts the stored document's stock inside the running transaction: each side of the kind in
    // its order, from the header's warehouses, product and the lines read in SH order.
    // Then the movement totals of that side.
    void postStock(const QSqlDatabase &db, const DataSet &stored, const DataSet &lineRows, bool approve) const;
    // One side: the header's warehouse, or each warehouse the lines name in their order.
    void postSide(StockPosting &posting, int side, const QString &warehouse, const DataSet &stored,
                  const DataSet &lineRows, StockPosting::Direction direction, bool approve) const;

    Tdm *m_dm = nullptr;
    BillKind m_kind;
    QSqlDatabase m_db;
};

// Whether a receipt or payment line (SKFKBILL_2.BUSBILLCODE) names the document (code trimmed),
// whatever the state of that receipt. Read on the connection given, so inside the transaction
// that un-approves; the lists ask the same before they try, through the data module
// (IsBillSettled).
bool isNamedBySettlement(const QSqlDatabase &db, const QString &billCode);

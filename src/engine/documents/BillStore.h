#pragma once

#include "engine/documents/BillRepository.h"

#include "engine/core/DataSet.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillKind.h"

#include <QSqlDatabase>
#include <QString>

class Tdm;

// Saves, edits and deletes documents of one kind (header + lines), each in one transaction that
// is retried when another client's work conflicts with it.
// Approved documents are never edited or deleted: the header is changed on the condition of
// its unapproved state and exactly one row must answer. Failures throw BillError (or SqlError
// for a database failure) and leave the database as it was.
class BillStore : public BillRepository {
public:
    // Columns of the header that setHeaderText may change on any document.
    static const QStringList &headerTextColumns(); // FPCODE, CARNO

    // Works on the data module's connection, or on db when one is given.
    BillStore(Tdm &dm, const BillKind &kind);
    BillStore(Tdm &dm, const BillKind &kind, QSqlDatabase db);
    BillStore(const BillKind &kind, QSqlDatabase db);

    // Stores a new document under a newly drawn number (the next one when another client took
    // it meanwhile) and returns the number. The header totals (BILLQTY, BILLMONEY, the amount
    // due) are computed from the lines, so they always agree with what is stored; the header
    // gets the record's other columns plus the kind's
    // type, unapproved, unsettled and unprinted flags, zero counters, an empty approver, the
    // operator and now as the input and last date; every line is inserted with its SH and zero
    // line counters. Refused: no lines, a line number missing or repeated, on kinds that hold
    // each goods once a goods code on two lines, a line without the warehouse of its own that
    // its kind posts it in, and a product of quantity 0 or none.
    QString saveNew(const Bill &record, const QString &operatorName) override;
    // Rewrites the unapproved document record.billCode: its header columns, the operator, the
    // last date and the cleared flags, keeping the counters, the printed flag, the approver and
    // the input date; its stored lines are replaced by the record's.
    void saveEdit(const Bill &record, const QString &operatorName) override;
    // Deletes an unapproved document with its lines.
    void remove(const QString &billCode) override;

    // The stored header (no row when there is none) and the lines in SH order.
    DataSet header(const QString &billCode) override;
    DataSet lines(const QString &billCode) override;
    // Whether the document has a stored line.
    bool hasLines(const QString &billCode);

    // Sets one of headerTextColumns() on a document of the kind, approved or not; the value is
    // trimmed.
    void setHeaderText(const QString &billCode, const QString &column, const QString &value);

private:
    QSqlDatabase database() const;
    void insertHeader(const QSqlDatabase &db, const QString &billCode, const BillRow &header,
                      const QString &operatorName, const QString &now);
    void insertLines(const QSqlDatabase &db, const QString &billCode, const QList<BillRow> &lines);
    void checkLines(const QList<BillRow> &lines) const;
    // Two stock sides must name two different warehouses, and a product its warehouse.
    void checkWarehouses(const BillRow &header) const;
    // A product made or taken apart needs a quantity other than 0.
    void checkProduct(const BillRow &header) const;
    // The bill with its header totals computed from its lines, whatever the caller gave, and its
    // lines with the columns the kind stores for them.
    Bill withTotals(Bill bill) const;
    QString typeCondition() const; // " AND BILLTYPE = ?" for kinds sharing their tables
    QVariantList withType(QVariantList values) const;

    Tdm *m_dm = nullptr;
    BillKind m_kind;
    QSqlDatabase m_db;
};

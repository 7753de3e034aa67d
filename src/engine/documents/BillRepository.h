#pragma once

#include "engine/core/DataSet.h"
#include "engine/documents/Bill.h"

#include <QString>

// Where the documents of a kind are kept: each stored, rewritten, deleted and read whole. The
// trade, stock and production kinds keep theirs in the kind's document store; receipts and
// payments in theirs, which checks the documents their lines settle first.
class BillRepository {
public:
    virtual ~BillRepository() = default;

    // Stores a new document under a newly drawn number and returns the number.
    virtual QString saveNew(const Bill &bill, const QString &operatorName) = 0;
    // Rewrites the unapproved document bill.billCode.
    virtual void saveEdit(const Bill &bill, const QString &operatorName) = 0;
    // Deletes an unapproved document with its lines.
    virtual void remove(const QString &billCode) = 0;
    // The stored header (no row when there is none) and the lines in SH order.
    virtual DataSet header(const QString &billCode) = 0;
    virtual DataSet lines(const QString &billCode) = 0;
};

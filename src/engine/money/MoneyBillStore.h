#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/Decimal.h"
#include "engine/core/ListFilter.h"
#include "engine/money/MoneyKind.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class Tdm;

// A single-table money document as its dialog hands it over: the fields its kind has, texts
// untrimmed (the store trims them).
struct MoneyBill {
    QString billCode; // empty before the first save
    QDate date;
    QString handler;
    QString partnerCode, partnerName;
    QString accountCode, accountName;
    QString incomeType, feeType;
    Decimal amount;
    QString note;
};

// Saves, edits and deletes the money documents of one kind, each in one transaction. A document
// with approval is changed or deleted only while it is a draft; an opening balance only while no
// receipt or payment line names it. The header row is changed on the condition of that state and
// exactly one row must answer, so a stale list or a second client never changes a document
// another has approved or settled meanwhile. Refusals throw BillError (Refusal) with the text to
// show; database failures SqlError.
class MoneyBillStore {
public:
    // The list's statement: the kind's documents, by number.
    static ListSource listSource(const MoneyKind &kind);

    MoneyBillStore(Tdm &dm, const MoneyKind &kind);
    MoneyBillStore(const MoneyKind &kind, QSqlDatabase db);

    // Stores a new document under a newly drawn number and returns it: a draft with an empty
    // approver, or an opening balance with nothing settled. Refused: an amount of 0, a second
    // opening balance of the kind for the partner.
    QString saveNew(const MoneyBill &bill, const QString &operatorName);
    // Rewrites the document bill.billCode; its approval, settled amount and input date stay.
    void saveEdit(const MoneyBill &bill, const QString &operatorName);
    void remove(const QString &billCode);

    // The stored row (none when there is none).
    DataSet row(const QString &billCode);
    // Whether a receipt or payment line names the document, whatever its state.
    bool isNamedBySettlement(const QString &billCode);

private:
    QSqlDatabase database() const;
    QString typeCondition() const;
    QVariantList withType(QVariantList values) const;
    // The columns and values the document's fields give, in the kind's columns.
    QList<std::pair<QString, QVariant>> fields(const MoneyBill &bill, const QString &operatorName) const;
    void checkAmount(const MoneyBill &bill) const;
    // An opening balance: no other of the kind for the partner (except the document itself).
    void checkPartnerFree(const QSqlDatabase &db, const MoneyBill &bill) const;

    Tdm *m_dm = nullptr;
    MoneyKind m_kind;
    QSqlDatabase m_db;
};

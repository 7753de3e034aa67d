#pragma once

#include "engine/core/DataSet.h"
#include "engine/documents/Bill.h"
#include "engine/documents/BillEditor.h"
#include "engine/documents/BillRepository.h"
#include "engine/money/Settlement.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class Tdm;

// Receipts and payments as documents: saved, edited and deleted through the document store of
// their kind, after the checks that keep a receipt to its partner's documents; read back with
// each line's settled document as it stands now; and the partner's open documents the picker
// offers. Every value is bound.
// Receipts and payments are kept in this store and approved by the settlement posting.
BillKeeping settlementKeeping(const Settlement &settlement);

class SettlementStore : public BillRepository {
public:
    SettlementStore(Tdm &dm, const Settlement &settlement);
    SettlementStore(const Settlement &settlement, QSqlDatabase db);

    // Stores a new document and returns its number. Refused besides what the document store
    // refuses: a line naming a document that is not one of the settled kinds, or belongs to
    // another partner than the header's, or does not exist.
    QString saveNew(const Bill &bill, const QString &operatorName) override;
    void saveEdit(const Bill &bill, const QString &operatorName) override;
    void remove(const QString &billCode) override;

    DataSet header(const QString &billCode) override;
    // Every stored line in SH order, with the figures of its settled document as they stand now
    // (DOCMONEY, YHMONEY, YSMONEY, SETTLEDMONEY, NOMONEY, negated on returns); a line whose
    // document is gone keeps its own values and has no figures.
    DataSet lines(const QString &billCode) override;

    // The partner's approved trade documents of the settled kinds that are not settled, and its
    // opening balance while its settled amount differs from its amount, dated from..to, by date
    // and number: BILLCODE, DDATE, BILLMAN, CUSCODE, CUSNAME, BILLMONEY, YHMONEY, YSMONEY,
    // GETEDMONEY, NOMONEY (a settled amount of null counts as 0).
    DataSet openDocuments(const QString &partnerCode, const QDate &from, const QDate &to);

private:
    QSqlDatabase database() const;
    void checkLines(const Bill &bill);

    Tdm *m_dm = nullptr;
    const Settlement &m_settlement;
    QSqlDatabase m_db;
};

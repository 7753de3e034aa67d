#pragma once

#include "engine/money/Settlement.h"

#include <QSqlDatabase>
#include <QString>

class Tdm;

// Approval and un-approval of a receipt or payment, in one transaction, whichever window asks.
// The header changes first, on the condition of its expected state, so a stale window or a
// second client never posts twice. Then the stored header and lines, read inside the
// transaction, are posted: each line moves the settled amount of the document it names
// relatively (GETEDMONEY + amount, a return's by the amount negated) and a trade document's
// ISOVER follows its new settled amount; the total moves the account's BANKMONEY, or the
// partner's advance balance when the document pays from it. Every row named must answer
// (the settled document of the line's kind and the header's partner, the account, the
// partner); else everything rolls back and the message names it. Lines of an unknown kind are
// skipped. Through the data module the operator's right is checked first. Failures throw
// BillError whose message is the whole text to show.
class SettlementPosting {
public:
    SettlementPosting(Tdm &dm, const Settlement &settlement);
    SettlementPosting(const Settlement &settlement, QSqlDatabase db);

    void approve(const QString &billCode, const QString &operatorName);
    void unapprove(const QString &billCode, const QString &operatorName);

private:
    void run(const QString &billCode, const QString &operatorName, bool approve);
    QSqlDatabase database() const;

    Tdm *m_dm = nullptr;
    const Settlement &m_settlement;
    QSqlDatabase m_db;
};

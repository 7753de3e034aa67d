#pragma once

#include "engine/money/MoneyKind.h"

#include <QSqlDatabase>
#include <QString>

class Tdm;

// Approval and un-approval of an advance receipt or payment or an income or expense bill, in
// one transaction. The header changes first, on the condition of its expected state, so a stale
// window or a second client never posts a document twice; then the stored row is read and the
// partner's advance balance and the account's movement sum change relatively by its amount. Each
// of those must touch exactly one row: a partner or account that no longer exists rolls it all
// back. Through the data module, the operator's right to approve or un-approve under the kind's
// module is checked first, whichever window asks. Failures throw BillError whose message is the
// whole text to show.
class MoneyPosting {
public:
    MoneyPosting(Tdm &dm, const MoneyKind &kind);
    MoneyPosting(const MoneyKind &kind, QSqlDatabase db);

    void approve(const QString &billCode, const QString &operatorName);
    void unapprove(const QString &billCode, const QString &operatorName);

    // Whether the logged-in operator may approve (or un-approve) documents under the module key:
    // the module's menu item and its "btnSh" ("btnNoSh"). Throws the refusal when not
    // (requireRight).
    static bool allowed(const Tdm &dm, const QString &moduleKey, bool approve);
    static void requireRight(const Tdm &dm, const QString &moduleKey, bool approve);

private:
    void run(const QString &billCode, const QString &operatorName, bool approve);
    QSqlDatabase database() const;

    Tdm *m_dm = nullptr;
    MoneyKind m_kind;
    QSqlDatabase m_db;
};

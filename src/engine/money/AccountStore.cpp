/*
 * Reads and writes ZLBANK rows through the Tdm it holds, binding every value as a parameter and
 * trimming each code before it is used, so lookups match the trimmed codes that insert stores. The
 * opening amount is rounded to the decimals of "MoneySet" before both insert and update. BANKMONEY
 * is set to 0 on insert, and update leaves it alone. The operator comes from the globals and the
 * times from Clock. rename runs its existence check and its rewrite inside one DbTransaction.
 */
#include "engine/money/AccountStore.h"

#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterRecord.h"

namespace {

// The message update throws, and renameEverywhere is given, when no row has the account's code.
const QString kGone = QStringLiteral("当前没有结算帐户信息。");

QString now()
{
    // Uses Clock rather than the system time, in the Startup date-time format.
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

// The opening amount as the list shows it: rounded to the decimals of "MoneySet".
QVariant opening(const AccountRecord &account)
{
    // With a "MoneySet" pattern of two decimals, an amount typed with four decimals is stored with
    // two.
    return DbDecimal::toDb(account.openingAmount.rounded(Decimal::decimalsOfPattern(globals().MoneySet)));
}

} // namespace

ListSource AccountStore::listSource()
{
    // COALESCE counts a null opening amount or movement sum as 0, so INITMONEY 100 with BANKMONEY
    // null shows 100, not null.
    return ListSource{.selectFrom =
                          QStringLiteral("SELECT BANKCODE, BANKNAME, BANKSTATE, INITMONEY, BANKNOTE, INPUTDATE, "
                                         "LASTDATE, OPERMAN, "
                                         "(COALESCE(INITMONEY, 0) + COALESCE(BANKMONEY, 0)) AS BANKMONEY "
                                         "FROM ZLBANK"),
                      .orderBy = QStringLiteral("BANKCODE")};
}

DataSet AccountStore::row(const QString &code)
{
    return m_dm.query(QStringLiteral("SELECT * FROM ZLBANK WHERE BANKCODE = ?"), {code.trimmed()});
}

bool AccountStore::exists(const QString &code)
{
    return MasterRecord::account().codeExists(m_dm, code);
}

bool AccountStore::isInUse(const QString &code)
{
    return MasterRecord::account().isHeldElsewhere(m_dm, code);
}

QList<AccountChoice> AccountStore::activeAccounts()
{
    const DataSet rows =
        m_dm.query(QStringLiteral("SELECT BANKCODE, BANKNAME FROM ZLBANK WHERE BANKSTATE = TRUE ORDER BY BANKCODE"));
    QList<AccountChoice> accounts;
    for (int r = 0; r < rows.rowCount(); ++r)
        accounts << AccountChoice{rows.value(r, 0).toString().trimmed(), rows.value(r, 1).toString().trimmed()};
    return accounts;
}

void AccountStore::insert(const AccountRecord &a)
{
    const QString stamp = now();
    // One stamp fills both INPUTDATE and LASTDATE, so a new row's two dates are equal.
    m_dm.exec(QStringLiteral("INSERT INTO ZLBANK (BANKCODE, BANKNAME, BANKNOTE, INITMONEY, BANKMONEY, BANKSTATE, "
                             "OPERMAN, INPUTDATE, LASTDATE) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"),
              {a.code.trimmed(), a.name.trimmed(), a.note.trimmed(), opening(a), a.inUse, globals().sUserName.trimmed(),
               stamp, stamp});
}

void AccountStore::update(const AccountRecord &a)
{
    const int changed = m_dm.exec(QStringLiteral("UPDATE ZLBANK SET BANKNAME = ?, BANKNOTE = ?, INITMONEY = ?, "
                                                 "BANKSTATE = ?, OPERMAN = ?, LASTDATE = ? WHERE BANKCODE = ?"),
                                  {a.name.trimmed(), a.note.trimmed(), opening(a), a.inUse,
                                   globals().sUserName.trimmed(), now(), a.code.trimmed()});
    // Zero rows changed means the code no longer exists, so the save is reported as a failure.
    if (changed != 1)
        throw SqlError(kGone);
}

bool AccountStore::remove(const QString &code)
{
    // True for any positive count, not only one.
    return m_dm.exec(QStringLiteral("DELETE FROM ZLBANK WHERE BANKCODE = ?"), {code.trimmed()}) > 0;
}

AccountStore::RenameResult AccountStore::rename(const QString &oldCode, const QString &newCode)
{
    // The transaction is opened before the existence check, so the check and the rewrite share it;
    // returning CodeTaken leaves commit uncalled.
    DbTransaction transaction(m_dm.database());
    if (exists(newCode))
        return RenameResult::CodeTaken;
    MasterRecord::account().renameEverywhere(m_dm, oldCode, newCode, kGone);
    // Commits only after every holder of the old code has been rewritten.
    transaction.commit();
    return RenameResult::Renamed;
}

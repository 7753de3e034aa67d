/*
 * Reads and writes the ZLCKINFO warehouse rows through the Tdm handle, keyed by the trimmed
 * warehouse name. Inserts and updates stamp the operator's name and the current time. Every write
 * that changes a row announces ZLCKINFO with the names it touched. Existence, in-use checks and
 * renames go through MasterRecord::warehouse(), and a rename runs inside one DbTransaction.
 */
#include "engine/masterdata/WarehouseStore.h"

#include "engine/core/Clock.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterRecord.h"

#include <QStringList>

namespace {

QString now()
{
    // Formats the current time with Startup::kDateTimeFormat. insert takes one stamp for both
    // INPUTDATE and LASTDATE, so the two are equal on a new row.
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

// Used both when an update finds no row and when renameEverywhere finds the old name gone.
const QString kGone = QStringLiteral("当前没有仓库信息。");

} // namespace

QStringList WarehouseStore::names(bool activeOnly)
{
    const DataSet rows =
        m_dm.query(activeOnly ? QStringLiteral("SELECT CKNAME FROM ZLCKINFO WHERE CKSTATE = TRUE ORDER BY CKNAME")
                              : QStringLiteral("SELECT CKNAME FROM ZLCKINFO ORDER BY CKNAME"));
    QStringList result;
    for (int row = 0; row < rows.rowCount(); ++row)
        result << rows.value(row, 0).toString().trimmed();
    return result;
}

DataSet WarehouseStore::row(const QString &name)
{
    // The name is trimmed so the lookup matches names as insert stores them.
    return m_dm.query(QStringLiteral("SELECT * FROM ZLCKINFO WHERE CKNAME = ?"), {name.trimmed()});
}

bool WarehouseStore::exists(const QString &name)
{
    return MasterRecord::warehouse().codeExists(m_dm, name);
}

bool WarehouseStore::isInUse(const QString &name)
{
    return MasterRecord::warehouse().isHeldElsewhere(m_dm, name);
}

void WarehouseStore::insert(const WarehouseRecord &w)
{
    const QString stamp = now();
    m_dm.exec(QStringLiteral("INSERT INTO ZLCKINFO (CKNAME, ADDR, CKMAN, CKPHONE, CKSTATE, CKNOTE, OPERMAN, INPUTDATE, "
                             "LASTDATE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {w.name.trimmed(), w.addr.trimmed(), w.keeper.trimmed(), w.phone.trimmed(), w.inUse, w.note.trimmed(),
               globals().sUserName, stamp, stamp});
    m_dm.announceChange(QStringLiteral("ZLCKINFO"), {w.name.trimmed()});
}

void WarehouseStore::update(const WarehouseRecord &w)
{
    const int changed =
        m_dm.exec(QStringLiteral("UPDATE ZLCKINFO SET ADDR = ?, CKMAN = ?, CKPHONE = ?, CKSTATE = ?, CKNOTE = ?, "
                                 "OPERMAN = ?, LASTDATE = ? WHERE CKNAME = ?"),
                  {w.addr.trimmed(), w.keeper.trimmed(), w.phone.trimmed(), w.inUse, w.note.trimmed(),
                   globals().sUserName, now(), w.name.trimmed()});
    // Any row count other than one, in practice zero after a concurrent delete or rename, throws
    // kGone and announces nothing.
    if (changed != 1)
        throw SqlError(kGone);
    m_dm.announceChange(QStringLiteral("ZLCKINFO"), {w.name.trimmed()});
}

bool WarehouseStore::remove(const QString &name)
{
    // The change is announced only when at least one row was deleted, so a missing name returns
    // false silently.
    const bool removed = m_dm.exec(QStringLiteral("DELETE FROM ZLCKINFO WHERE CKNAME = ?"), {name.trimmed()}) > 0;
    if (removed)
        m_dm.announceChange(QStringLiteral("ZLCKINFO"), {name.trimmed()});
    return removed;
}

WarehouseStore::RenameResult WarehouseStore::rename(const QString &oldName, const QString &newName)
{
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    // The check runs before the transaction starts. A new name equal to the old one after trimming
    // also exists, so it returns NameTaken.
    if (exists(to))
        return RenameResult::NameTaken;
    // commit runs only after renameEverywhere returns. A throw leaves the transaction uncommitted,
    // and the announcement, which names both the old and the new name, is never made.
    DbTransaction transaction(m_dm.database());
    MasterRecord::warehouse().renameEverywhere(m_dm, from, to, kGone);
    transaction.commit();
    m_dm.announceChange(QStringLiteral("ZLCKINFO"), {from, to});
    return RenameResult::Renamed;
}

ListSource WarehouseStore::listSource()
{
    return ListSource{.selectFrom = QStringLiteral("SELECT * FROM ZLCKINFO"), .orderBy = QStringLiteral("CKNAME")};
}

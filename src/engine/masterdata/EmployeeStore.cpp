/*
 * Reads and writes ZLEMPLOYEE rows with bound parameters, trimming each text before it is bound.
 * insert and update stamp the row with the operator and the formatted current time. Each write
 * that changes a row announces the affected codes through announceChange. update throws SqlError
 * when no row has the old code, while remove returns false. setIMCodes writes pinyin codes through
 * one prepared statement in a single transaction.
 */
#include "engine/masterdata/EmployeeStore.h"

#include "engine/core/Clock.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/IMCode.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/MasterRecord.h"

namespace {

QString now()
{
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

// A date of joining travels as a date alone; an unset date stays empty.
QVariant dateValue(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType(QMetaType::QDate));
}

} // namespace

DataSet EmployeeStore::row(const QString &code)
{
    return m_dm.query(QStringLiteral("SELECT * FROM ZLEMPLOYEE WHERE EMPCODE = ?"), {code.trimmed()});
}

bool EmployeeStore::codeExists(const QString &code)
{
    return MasterRecord::employee().codeExists(m_dm, code);
}

void EmployeeStore::insert(const EmployeeRecord &e)
{
    // Taken once, so INPUTDATE and LASTDATE of a new row are equal.
    const QString stamp = now();
    m_dm.exec(QStringLiteral("INSERT INTO ZLEMPLOYEE (CLASSID, EMPCODE, EMPNAME, EMPSEX, EMPPHONE, EMPADDR, EMPINDATE, "
                             "EMPSTATE, EMPNOTE, OPERMAN, INPUTDATE, LASTDATE, IMCODE) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {e.classId, e.code.trimmed(), e.name.trimmed(), e.sex.trimmed(), e.phone.trimmed(), e.addr.trimmed(),
               dateValue(e.inDate), e.employed, e.note.trimmed(), globals().sUserName, stamp, stamp,
               e.imCode.trimmed()});
    m_dm.announceChange(QStringLiteral("ZLEMPLOYEE"), {e.code.trimmed()});
}

void EmployeeStore::update(const QString &oldCode, const EmployeeRecord &e)
{
    // OPERMAN and LASTDATE are refreshed on each save, while INPUTDATE keeps the value insert gave
    // it.
    const int changed = m_dm.exec(
        QStringLiteral("UPDATE ZLEMPLOYEE SET CLASSID = ?, EMPCODE = ?, EMPNAME = ?, EMPSEX = ?, EMPPHONE = ?, "
                       "EMPADDR = ?, EMPINDATE = ?, EMPSTATE = ?, EMPNOTE = ?, OPERMAN = ?, LASTDATE = ?, IMCODE = ? "
                       "WHERE EMPCODE = ?"),
        {e.classId, e.code.trimmed(), e.name.trimmed(), e.sex.trimmed(), e.phone.trimmed(), e.addr.trimmed(),
         dateValue(e.inDate), e.employed, e.note.trimmed(), globals().sUserName, now(), e.imCode.trimmed(),
         oldCode.trimmed()});
    // Exactly one row must match oldCode. Zero means no employee has that code any more; the throw
    // comes after the statement has run.
    if (changed != 1)
        throw SqlError(QStringLiteral("职员资料“%1”已不存在。").arg(oldCode.trimmed()));
    // Both codes are announced, because a recode removes one key and adds another; for an
    // unchanged code the same value appears twice.
    m_dm.announceChange(QStringLiteral("ZLEMPLOYEE"), {oldCode.trimmed(), e.code.trimmed()});
}

bool EmployeeStore::remove(const QString &code)
{
    const bool removed = m_dm.exec(QStringLiteral("DELETE FROM ZLEMPLOYEE WHERE EMPCODE = ?"), {code.trimmed()}) > 0;
    if (removed)
        m_dm.announceChange(QStringLiteral("ZLEMPLOYEE"), {code.trimmed()});
    return removed;
}

int EmployeeStore::setIMCodes(const QStringList &codes, const QStringList &names)
{
    // The rows go as one batch: all of them or none.
    DbTransaction transaction(m_dm.database());
    SqlStatement query(m_dm.database(), QStringLiteral("UPDATE ZLEMPLOYEE SET IMCODE = ? WHERE EMPCODE = ?"));
    int changed = 0;
    // Stops at the shorter list, so a code or name without a partner is ignored. qMax keeps a
    // negative affected-row count from lowering the total.
    for (qsizetype i = 0; i < codes.size() && i < names.size(); ++i)
        changed += qMax(0, query.exec({imCodeOf(names.at(i)).trimmed(), codes.at(i).trimmed()}).affectedRows());
    transaction.commit();
    return changed;
}

QString EmployeeStore::imCodeOf(const QString &name)
{
    // Not trimmed here; setIMCodes trims the result, and insert and update trim the imCode the
    // caller supplies.
    return GetIMCode(ToCodePage936(name), IMCodeFlags::MarkUnknown, 255);
}

ListSource EmployeeStore::listSource()
{
    return ListSource{.selectFrom = QStringLiteral("SELECT * FROM ZLEMPLOYEE"),
                      .orderBy = QStringLiteral("EMPCODE ASC")};
}

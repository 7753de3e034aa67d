/*
 * Wraps the three class tables behind a fixed list that pairs each with its data table. The
 * constructor accepts only a listed name and keeps the list's spelling, so every table name put
 * into a statement comes from that list, while values go in as bound parameters. Each change is
 * announced through Tdm afterwards. remove checks for sub-classes and for referring records before
 * it deletes.
 */
#include "engine/core/ClassTableStore.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"

namespace {

struct ClassTableInfo {
    const char *classTable;
    const char *dataTable;
};

// Each class table is paired with the table whose CLASSID column holds its IDs.
constexpr ClassTableInfo kClassTables[] = {
    {"ZLSPCLASS", "ZLSPINFO"},
    {"ZLCUSTOMCLASS", "ZLCUSTOM"},
    {"ZLEMPLOYEECLASS", "ZLEMPLOYEE"},
};

const ClassTableInfo *findClassTable(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Matching trims and ignores case; the returned pointer is to an entry of the static array, so
    // it stays valid.
    for (const ClassTableInfo &info : kClassTables)
        if (trimmed.compare(QLatin1String(info.classTable), Qt::CaseInsensitive) == 0)
            return &info;
    return nullptr;
}

// The constant spelling of a data table, so that no caller's text reaches a statement.
QString knownDataTable(const QString &name)
{
    const QString trimmed = name.trimmed();
    for (const ClassTableInfo &info : kClassTables)
        if (trimmed.compare(QLatin1String(info.dataTable), Qt::CaseInsensitive) == 0)
            return QLatin1String(info.dataTable);
    throw SqlError(QStringLiteral("无效的名称：") + name);
}

} // namespace

ClassTableStore::ClassTableStore(Tdm &dm, const QString &classTable) : m_dm(dm)
{
    const ClassTableInfo *info = findClassTable(classTable);
    if (!info)
        throw SqlError(QStringLiteral("无效的名称：") + classTable);
    // The stored name is the array's spelling, not the caller's text, so "zlspclass " becomes
    // "ZLSPCLASS".
    m_table = QLatin1String(info->classTable);
}

QString ClassTableStore::dataTableOf(const QString &classTable)
{
    const ClassTableInfo *info = findClassTable(classTable);
    return info ? QString(QLatin1String(info->dataTable)) : QString();
}

DataSet ClassTableStore::load()
{
    return m_dm.query(QStringLiteral("SELECT ID, PARENTID, CLASSNAME FROM %1 ORDER BY ID").arg(m_table));
}

void ClassTableStore::add(int parentId, const QString &name)
{
    m_dm.exec(QStringLiteral("INSERT INTO %1 (PARENTID, CLASSNAME) VALUES (?, ?)").arg(m_table), {parentId, name});
    m_dm.announceChange(m_table);
}

void ClassTableStore::rename(int id, const QString &name)
{
    m_dm.exec(QStringLiteral("UPDATE %1 SET CLASSNAME = ? WHERE ID = ?").arg(m_table), {name, id});
    m_dm.announceChange(m_table);
}

ClassTableStore::DeleteResult ClassTableStore::remove(int id, const QString &dataTable)
{
    // Resolved first, so an unknown data table throws before any query runs.
    const QString data = knownDataTable(dataTable);
    // Sub-classes are checked before references, so a class that has both reports HasChildren.
    if (!m_dm.query(QStringLiteral("SELECT FIRST 1 ID FROM %1 WHERE PARENTID = ?").arg(m_table), {id}).isEmpty())
        return DeleteResult::HasChildren;
    if (!m_dm.query(QStringLiteral("SELECT FIRST 1 CLASSID FROM %1 WHERE CLASSID = ?").arg(data), {id}).isEmpty())
        return DeleteResult::InUse;
    m_dm.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(m_table), {id});
    m_dm.announceChange(m_table);
    return DeleteResult::Deleted;
}

/*
 * Reads the catalogue of menu items and window controls, each row joined with the operator's own
 * rights row, and keeps the result as entries. load() fills the entries and the loaded flag.
 * allowsMenuItem() and deniesControl() then answer from those entries, matching names without
 * regard to case. The operator "admin" passes both checks without consulting the entries.
 */
#include "engine/core/OperatorRights.h"

#include "engine/core/SqlStatement.h"

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void OperatorRights::load(const QSqlDatabase &db, const QString &userCode)
{
    // Everything is reset first, so a failed read leaves no entries and m_loaded false, which
    // allowsMenuItem() then treats as denying every item.
    m_entries.clear();
    m_loaded = false;
    m_unrestricted = userCode.trimmed() == QLatin1String("admin");
    try {
        SqlStatement query(
            db, QStringLiteral("SELECT f.MAINKEY, f.UPKEY, f.MODULEENNAME, f.IFFORM, u.CANPOP FROM ZLFUNMODULE f "
                               "LEFT JOIN ZLUSERMODULE u ON u.MAINKEY = f.MAINKEY AND u.USERCODE = ? "
                               "ORDER BY f.MAINKEY"));
        query.exec({userCode.trimmed()});
        while (query.next()) {
            Entry e;
            e.mainKey = query.value(0).toInt();
            e.upKey = query.value(1).toInt();
            e.name = query.value(2).toString().trimmed();
            e.isForm = query.value(3).toInt() == 1;
            // The LEFT JOIN gives a null CANPOP for catalogue rows the operator has no row for, so
            // those count as not allowed; only a CANPOP of 1 allows.
            e.allowed = !query.value(4).isNull() && query.value(4).toInt() == 1;
            m_entries << e;
        }
        m_loaded = true;
    } catch (const std::exception &) {
        m_entries.clear(); // unreadable rights deny everything guarded
    }
}

bool OperatorRights::deniesControl(const QString &moduleKey, const QString &controlName) const
{
    if (m_unrestricted || controlName.isEmpty())
        return false;
    // A module name with no entry leaves parentKey at 0, so the control is then looked for among
    // the entries whose upKey is 0.
    int parentKey = 0;
    for (const Entry &e : m_entries)
        if (sameName(e.name, moduleKey)) {
            parentKey = e.mainKey;
            break;
        }
    // With no entries, nothing is denied here.
    for (const Entry &e : m_entries)
        if (e.upKey == parentKey && !e.allowed && sameName(e.name, controlName))
            return true;
    return false;
}

bool OperatorRights::allowsMenuItem(const QString &name) const
{
    if (m_unrestricted)
        return true;
    if (!m_loaded)
        return false;
    // Only form entries count here; a name that no form entry carries is allowed.
    for (const Entry &e : m_entries)
        if (e.isForm && sameName(e.name, name) && !e.allowed)
            return false;
    return true;
}

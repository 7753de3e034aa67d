// The data module's shared operations: numbering, existence and stock checks, the operation
// log, class look-ups and the stock-limit warning.
#include "core/UnitDm.h"

#include "core/Clock.h"
#include "core/SqlError.h"
#include "core/SqlStatement.h"
#include "core/Startup.h"

#include <QRegularExpression>
#include <QMultiHash>
#include <QSet>

QString Tdm::GetAutoCode(const QString &table, const QString &column, const QString &header)
{
    const QString t = table.trimmed(), c = column.trimmed(), h = header.trimmed();
    if (t.isEmpty() || c.isEmpty() || h.isEmpty())
        return QString();
    try {
        // A hand-typed code such as "S1" is not of the automatic form and does not count.
        const QString highest =
            scalar(QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 STARTING WITH ? AND %1 SIMILAR TO ? ESCAPE '\\'")
                       .arg(Sql::identifier(c), Sql::identifier(t)),
                   {h, Sql::similarLiteral(h) + QStringLiteral("[0-9]{5}")})
                .toString()
                .trimmed();
        int next = 1;
        if (!highest.isEmpty())
            next = highest.mid(h.size(), 5).toInt() + 1;
        if (next > 99999)
            throw SqlError(QStringLiteral("编码已用完"));
        return h + QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
    } catch (const std::exception &) {
        throw SqlError(QStringLiteral("获取自动编码规则失效，请去掉自动编码选项并手工输入编码即可。"));
    }
}

bool Tdm::HaveValue(const QString &table, const QString &column, const QString &value)
{
    const QString c = column.trimmed();
    return !query(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 = ?").arg(Sql::identifier(c), Sql::identifier(table.trimmed())),
                  {value.trimmed()})
                .isEmpty();
}

void Tdm::WriteLog(const QString &text)
{
    try {
        exec(QStringLiteral("INSERT INTO TABLE_EX2 (FIELD02, FIELD03, FIELD04) VALUES (?, ?, ?)"),
             {globals().sUserName, Clock::now().toString(QLatin1String(Startup::kDateTimeFormat)), text.trimmed()});
    } catch (const std::exception &) {
        // The log never stops the work it records.
    }
}

void Tdm::bfs(const QString &classId, QString &accumulated)
{
    // A class table edited outside the program may hold a cycle: visit each class once.
    QSet<int> visited;
    std::function<void(int)> descend = [&](int id) {
        visited.insert(id);
        const DataSet children = query(QStringLiteral("SELECT ID, PARENTID FROM ZLSPCLASS WHERE PARENTID = ? ORDER BY ID"), {id});
        for (int i = 0; i < children.rowCount(); ++i) {
            const int child = children.value(i, 0).toInt();
            if (visited.contains(child))
                continue;
            accumulated += QLatin1Char(',') + QString::number(child);
            descend(child);
        }
    };
    bool ok = false;
    const int id = classId.trimmed().toInt(&ok);
    if (ok)
        descend(id);
}

QList<int> Tdm::goodsClassAndBelow(int classId)
{
    const DataSet classes = query(QStringLiteral("SELECT ID, PARENTID FROM ZLSPCLASS"));
    QMultiHash<int, int> children;
    for (int i = 0; i < classes.rowCount(); ++i)
        children.insert(classes.value(i, 1).toInt(), classes.value(i, 0).toInt());
    // Breadth first; a cycle left by an outside edit visits each class once.
    QList<int> ids{classId};
    QSet<int> seen{classId};
    for (qsizetype next = 0; next < ids.size(); ++next)
        for (int child : children.values(ids[next]))
            if (!seen.contains(child)) {
                seen.insert(child);
                ids << child;
            }
    return ids;
}

QString Tdm::GetZlClassCodeAndName(const QString &table, int id)
{
    const DataSet rows = query(QStringLiteral("SELECT CLASSNAME FROM %1 WHERE ID = ?").arg(Sql::identifier(table.trimmed())), {id});
    if (rows.isEmpty())
        return QString();
    return QString::number(id) + QLatin1Char(')') + rows.value(0, 0).toString().trimmed();
}

QString Tdm::GetDepotName(int id)
{
    return scalar(QStringLiteral("SELECT CLASSNAME FROM ZLEMPLOYEECLASS WHERE ID = ?"), {id}).toString().trimmed();
}

void Tdm::loadRights()
{
    QSqlDatabase db;
    try {
        db = database();
    } catch (const std::exception &) {
        // Left unconnected: load() fails and denies.
    }
    m_rights.load(db, globals().sUserCode);
}

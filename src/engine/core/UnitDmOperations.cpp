// The data module's shared operations: numbering, existence and stock checks, the operation
// log, class look-ups and the stock-limit warning.
#include "engine/core/UnitDm.h"

#include "engine/core/Clock.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/Startup.h"

#include <QHash>
#include <QSet>
#include <functional>

QString Tdm::GetAutoCode(const QString &table, const QString &column, const QString &header)
{
    const QString t = table.trimmed(), c = column.trimmed(), h = header.trimmed();
    // Arguments are trimmed first, so one made only of spaces also gives the empty code.
    if (t.isEmpty() || c.isEmpty() || h.isEmpty())
        return QString();
    try {
        // A hand-typed code such as "S1" is not of the automatic form and does not count.
        const QString highest =
            scalar(QStringLiteral(
                       "SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 STARTING WITH ? AND %1 SIMILAR TO ? ESCAPE '\\'")
                       .arg(Sql::identifier(c), Sql::identifier(t)),
                   {h, Sql::similarLiteral(h) + QStringLiteral("[0-9]{5}")})
                .toString()
                .trimmed();
        int next = 1;
        // With header "C" and highest "C00041", the five digits after the header give 41, so the
        // code is "C00042". When there are no rows, MAX is null, the text is empty, and the first
        // code is "C00001".
        if (!highest.isEmpty())
            next = highest.mid(h.size(), 5).toInt() + 1;
        // After "C99999", next would be 100000, which no longer fits five digits.
        if (next > 99999)
            throw SqlError(QStringLiteral("编码已用完"));
        return h + QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
    } catch (const std::exception &) {
        throw SqlError(QStringLiteral("获取自动编码规则失效，请去掉自动编码选项并手工输入编码即可。"));
    }
}

bool Tdm::valueExists(const QString &table, const QString &column, const QString &value)
{
    const QString c = column.trimmed();
    // FIRST 1 stops at the first hit; the value is trimmed before binding and compared with "=".
    return !query(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 = ?")
                      .arg(Sql::identifier(c), Sql::identifier(table.trimmed())),
                  {value.trimmed()})
                .isEmpty();
}

void Tdm::WriteLog(const QString &text)
{
    try {
        // Each row records the user name, the current time in Startup's format and the trimmed
        // text.
        exec(QStringLiteral("INSERT INTO TABLE_EX2 (FIELD02, FIELD03, FIELD04) VALUES (?, ?, ?)"),
             {globals().sUserName, Clock::now().toString(QLatin1String(Startup::kDateTimeFormat)), text.trimmed()});
    } catch (const std::exception &) {
        // The log never stops the work it records.
    }
}

void Tdm::bfs(const QString &classId, QString &accumulated)
{
    bool ok = false;
    const int id = classId.trimmed().toInt(&ok);
    if (!ok)
        return;
    // The class itself is ids[0], so only descendants are appended. For class 3 with children 5
    // and 7, where 5 has child 9, the result is ",5,9,7". An id that is not a number appends
    // nothing.
    const QList<int> ids = goodsClassAndBelow(id);
    for (qsizetype i = 1; i < ids.size(); ++i)
        accumulated += QLatin1Char(',') + QString::number(ids[i]);
}

QList<int> Tdm::goodsClassAndBelow(int classId)
{
    // The whole table is read in one query; ORDER BY ID makes each parent's child list ascending,
    // which fixes the visit order.
    const DataSet classes = query(QStringLiteral("SELECT ID, PARENTID FROM ZLSPCLASS ORDER BY ID"));
    QHash<int, QList<int>> children;
    for (int i = 0; i < classes.rowCount(); ++i)
        children[classes.value(i, 1).toInt()] << classes.value(i, 0).toInt();
    // Depth first, children by id; a cycle left by an outside edit visits each class once.
    QList<int> ids;
    QSet<int> seen;
    // Each class is recorded before its children, and the recursion goes as deep as the class
    // tree.
    std::function<void(int)> descend = [&](int id) {
        ids << id;
        seen.insert(id);
        for (int child : children.value(id))
            if (!seen.contains(child))
                descend(child);
    };
    descend(classId);
    return ids;
}

QString Tdm::GetZlClassCodeAndName(const QString &table, int id)
{
    const DataSet rows =
        query(QStringLiteral("SELECT CLASSNAME FROM %1 WHERE ID = ?").arg(Sql::identifier(table.trimmed())), {id});
    // An unknown id gives an empty text; id 12 named " Tools " gives "12)Tools".
    if (rows.isEmpty())
        return QString();
    return QString::number(id) + QLatin1Char(')') + rows.value(0, 0).toString().trimmed();
}

QString Tdm::GetDepotName(int id)
{
    // When no row exists, the null from scalar becomes an empty name.
    return scalar(QStringLiteral("SELECT CLASSNAME FROM ZLEMPLOYEECLASS WHERE ID = ?"), {id}).toString().trimmed();
}

void Tdm::loadRights()
{
    QSqlDatabase db;
    try {
        // If database() throws, db stays a default QSqlDatabase that is not connected.
        db = database();
    } catch (const std::exception &) {
        // Left unconnected: load() fails and denies.
    }
    m_rights.load(db, globals().sUserCode);
}

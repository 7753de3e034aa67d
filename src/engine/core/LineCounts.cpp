/*
 * Builds the SQL that keeps per-document line counts in LINE_COUNTS, and the expression that reads
 * them. definitions() lists the table, one trigger per lines table and the goods trigger last.
 * ensure() makes each piece through Sql::defineOnce with a check of the system tables for its
 * name, fills rows for the documents already present, and only then adds the goods trigger, so
 * made() can take that trigger as the sign that all of it is done. countOf() reads a document's
 * row and falls back to counting its lines when there is none.
 */
#include "engine/core/LineCounts.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/SqlStatement.h"

namespace {

// The key on (LINESTABLE, BILLCODE) gives one row per document per lines table; the triggers'
// UPDATE on both columns, followed by an INSERT only when ROW_COUNT = 0, relies on it.
const QString kTable = QStringLiteral(
    "CREATE TABLE LINE_COUNTS (LINESTABLE VARCHAR(31) NOT NULL, BILLCODE VARCHAR(50) NOT NULL, "
    "LINES INTEGER NOT NULL, GOODSLINES INTEGER NOT NULL, CONSTRAINT PK_LINE_COUNTS PRIMARY KEY (LINESTABLE, BILLCODE))");

// made() looks this trigger up by exactly this name, so it must match the name the goods trigger
// is created with.
const QString kGoodsTrigger = QStringLiteral("LINE_COUNTS_ZLSPINFO");

QString triggerName(const QString &linesTable)
{
    // "BUSBILL_2" gives "LINE_COUNTS_BUSBILL_2"; ensure() checks for a trigger by this same name.
    return QStringLiteral("LINE_COUNTS_") + linesTable;
}

// A line written counts one for its document, and one more when its goods exist; a line removed
// counts down the same; a line moved to another document or goods code does both. The goods
// item's existence is its row counted by code.
QString linesTrigger(const QString &t)
{
    const QString changed =
        QStringLiteral("OLD.BILLCODE IS DISTINCT FROM NEW.BILLCODE OR OLD.SPCODE IS DISTINCT FROM NEW.SPCODE");
    const auto goods = [](const char *line) {
        // The number of goods rows carrying the line's SPCODE, which is what GOODSLINES moves by.
        return QStringLiteral("(SELECT COUNT(*) FROM ZLSPINFO g WHERE g.SPCODE = %1.SPCODE)").arg(QLatin1String(line));
    };
    // Worked case: an update that moves a line from document A to B first takes 1 from A's row,
    // then adds 1 to B's row, inserting B's row with LINES = 1 when it has none. An update
    // changing neither column runs nothing, and a delete whose document has no row updates
    // nothing.
    return QStringLiteral("CREATE TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS BEGIN "
                          "IF (NOT INSERTING) THEN IF (DELETING OR %3) THEN "
                          "UPDATE LINE_COUNTS SET LINES = LINES - 1, GOODSLINES = GOODSLINES - %4 "
                          "WHERE LINESTABLE = '%2' AND BILLCODE = OLD.BILLCODE; "
                          "IF (NOT DELETING) THEN IF (INSERTING OR %3) THEN BEGIN "
                          "UPDATE LINE_COUNTS SET LINES = LINES + 1, GOODSLINES = GOODSLINES + %5 "
                          "WHERE LINESTABLE = '%2' AND BILLCODE = NEW.BILLCODE; "
                          "IF (ROW_COUNT = 0) THEN INSERT INTO LINE_COUNTS (LINESTABLE, BILLCODE, LINES, GOODSLINES) "
                          "VALUES ('%2', NEW.BILLCODE, 1, %5); END END")
        .arg(triggerName(t), t, changed, goods("OLD"), goods("NEW"));
}

// A goods code that goes (a goods item deleted or given another code) takes its lines out of
// GOODSLINES; one that comes puts its lines back.
QString goodsTrigger()
{
    QString gone;
    QString came;
    // One MERGE per lines table is appended to each branch: gone uses OLD and subtracts, came uses
    // NEW and adds.
    for (const QString &t : LineCounts::linesTables()) {
        // Counts, per document, the lines naming the changed code; WHEN MATCHED alone leaves
        // documents without a row to countOf's fallback.
        const QString merge = QStringLiteral("MERGE INTO LINE_COUNTS c USING (SELECT BILLCODE, COUNT(*) AS N FROM %1 "
                                             "WHERE SPCODE = %2.SPCODE GROUP BY BILLCODE) s ON c.LINESTABLE = '%1' AND "
                                             "c.BILLCODE = s.BILLCODE WHEN MATCHED THEN UPDATE SET GOODSLINES = "
                                             "c.GOODSLINES %3 s.N; ");
        gone += merge.arg(t, QStringLiteral("OLD"), QStringLiteral("-"));
        came += merge.arg(t, QStringLiteral("NEW"), QStringLiteral("+"));
    }
    // Worked case: renaming goods code X to Y takes each document's X lines out of GOODSLINES,
    // then adds its Y lines.
    return QStringLiteral("CREATE TRIGGER %1 FOR ZLSPINFO ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 0 AS BEGIN "
                          "IF (NOT INSERTING) THEN IF (DELETING OR OLD.SPCODE IS DISTINCT FROM NEW.SPCODE) THEN BEGIN "
                          "%2END "
                          "IF (NOT DELETING) THEN IF (INSERTING OR OLD.SPCODE IS DISTINCT FROM NEW.SPCODE) THEN BEGIN "
                          "%3END END")
        .arg(kGoodsTrigger, gone, came);
}

} // namespace

const QStringList &LineCounts::linesTables()
{
    // Built on first call; its order is the order in which triggers are created and documents are
    // filled.
    static const QStringList tables = {
        QStringLiteral("BUSBILL_2"), QStringLiteral("DBILL_2"),  QStringLiteral("RKBILL_2"),
        QStringLiteral("DBBILL_2"),  QStringLiteral("PDBILL_2"), QStringLiteral("LRBILL_2"),
        QStringLiteral("BOM_2"),     QStringLiteral("SPZZ_2"),   QStringLiteral("SPCX_2")};
    return tables;
}

// The only bound value is the lines table's name for LINESTABLE; alias is spliced in as given, and
// only linesTable passes through Sql::identifier.
QString LineCounts::countOf(const QString &alias, const QString &linesTable, bool withGoods)
{
    const QString counted = withGoods
                                ? QStringLiteral("(SELECT COUNT(*) FROM %2 n JOIN ZLSPINFO g ON g.SPCODE = n.SPCODE "
                                                 "WHERE n.BILLCODE = %1.BILLCODE)")
                                : QStringLiteral("(SELECT COUNT(*) FROM %2 n WHERE n.BILLCODE = %1.BILLCODE)");
    // %1 is the outer alias, %2 the kept column and %3 the fallback count, which is filled first
    // with the alias and the quoted table.
    return QStringLiteral(
               "COALESCE((SELECT n.%2 FROM LINE_COUNTS n WHERE n.LINESTABLE = ? AND n.BILLCODE = %1.BILLCODE), %3)")
        .arg(alias, withGoods ? QStringLiteral("GOODSLINES") : QStringLiteral("LINES"),
             counted.arg(alias, Sql::identifier(linesTable)));
}

QStringList LineCounts::definitions()
{
    // The table comes first because the triggers write it.
    QStringList out{kTable};
    for (const QString &t : linesTables())
        out << linesTrigger(t);
    out << goodsTrigger();
    return out;
}

bool LineCounts::exists(const QString &systemTable, const QString &nameColumn, const QString &name)
{
    // The table and column are spliced into the text; only the name is bound.
    return Sql::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(systemTable, nameColumn),
                       {name})
               .toInt() > 0;
}

bool LineCounts::made()
{
    // The goods trigger comes last: with it, everything before is made and counted.
    return exists(QStringLiteral("RDB$TRIGGERS"), QStringLiteral("RDB$TRIGGER_NAME"), kGoodsTrigger);
}

void LineCounts::ensure()
{
    // Once the goods trigger exists, nothing is checked or counted again.
    if (made())
        return;
    Sql::defineOnce(m_db, {kTable}, [&] {
        return exists(QStringLiteral("RDB$RELATIONS"), QStringLiteral("RDB$RELATION_NAME"),
                      QStringLiteral("LINE_COUNTS"));
    });
    // Each trigger is checked by its own name, so a run cut short makes only those still missing.
    for (const QString &t : linesTables())
        Sql::defineOnce(m_db, {linesTrigger(t)}, [&] {
            return exists(QStringLiteral("RDB$TRIGGERS"), QStringLiteral("RDB$TRIGGER_NAME"), triggerName(t));
        });
    // The documents written before the triggers; a row a trigger wrote since counts a document
    // whose lines were all written again, and stays.
    DbTransaction::run(m_db, [&] {
        // N counts every line of a document; G counts only the lines whose LEFT JOIN found goods,
        // since COUNT(g.SPCODE) skips NULLs. Both ? placeholders take the table's name.
        for (const QString &t : linesTables())
            Sql::change(m_db,
                        QStringLiteral("INSERT INTO LINE_COUNTS (LINESTABLE, BILLCODE, LINES, GOODSLINES) "
                                       "SELECT ?, d.BILLCODE, d.N, d.G FROM (SELECT b.BILLCODE, COUNT(*) AS N, "
                                       "COUNT(g.SPCODE) AS G FROM %1 b LEFT JOIN ZLSPINFO g ON g.SPCODE = b.SPCODE "
                                       "GROUP BY b.BILLCODE) d WHERE NOT EXISTS (SELECT 1 FROM LINE_COUNTS c "
                                       "WHERE c.LINESTABLE = ? AND c.BILLCODE = d.BILLCODE)")
                            .arg(Sql::identifier(t)),
                        {t, t});
    });
    // Made last, after the filling is committed; its check is made() itself.
    Sql::defineOnce(m_db, {goodsTrigger()}, [this] { return made(); });
}

#include "engine/core/MovementTotalsState.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"

namespace {

// Sets the one row, making it where it is missing.
void setRow(const QSqlDatabase &db, bool rebuild)
{
    Sql::change(db, QStringLiteral("UPDATE OR INSERT INTO MOVEMENT_STATE (ID, REBUILD) VALUES (1, ?) MATCHING (ID)"),
                {rebuild});
}

} // namespace

namespace MovementTotalsState {

bool tableExists(const QSqlDatabase &db)
{
    return Sql::scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MOVEMENT_STATE'"))
               .toInt() > 0;
}

void ensureTable(const QSqlDatabase &db)
{
    if (tableExists(db))
        return;
    Sql::defineOnce(db,
                    {QStringLiteral("CREATE TABLE MOVEMENT_STATE (ID SMALLINT NOT NULL, REBUILD BOOLEAN NOT NULL, "
                                    "CONSTRAINT PK_MOVEMENT_STATE PRIMARY KEY (ID))")},
                    [&] { return tableExists(db); });
    // Its row, requiring a rebuild: the totals of an account set made before it are not known to
    // be whole. Two clients making it at once make one; a row still missing (a start cut short
    // here) reads as "rebuild", and the rebuild writes it.
    try {
        DbTransaction::run(db, [&] {
            Sql::change(db, QStringLiteral("INSERT INTO MOVEMENT_STATE (ID, REBUILD) SELECT 1, TRUE FROM RDB$DATABASE "
                                           "WHERE NOT EXISTS (SELECT 1 FROM MOVEMENT_STATE)"));
        });
    } catch (const SqlError &e) {
        if (e.kind() != SqlError::Kind::UniqueKey)
            throw;
    }
}

void requireRebuild(const QSqlDatabase &db)
{
    DbTransaction::require(db, "MovementTotalsState::requireRebuild");
    if (tableExists(db))
        setRow(db, true);
}

bool rebuildRequired(const QSqlDatabase &db)
{
    const DataSet row = Sql::fetch(db, QStringLiteral("SELECT REBUILD FROM MOVEMENT_STATE WHERE ID = 1"));
    return row.isEmpty() || row.value(0, 0).toBool();
}

bool lockForRebuild(const QSqlDatabase &db)
{
    DbTransaction::require(db, "MovementTotalsState::lockForRebuild");
    const DataSet row = Sql::fetch(db, QStringLiteral("SELECT REBUILD FROM MOVEMENT_STATE WHERE ID = 1 WITH LOCK"));
    return row.isEmpty() || row.value(0, 0).toBool();
}

void markRebuilt(const QSqlDatabase &db)
{
    DbTransaction::require(db, "MovementTotalsState::markRebuilt");
    setRow(db, false);
}

} // namespace MovementTotalsState

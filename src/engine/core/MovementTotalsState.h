#pragma once

#include <QSqlDatabase>

// Whether the movement totals must be computed again before they are read, kept in the one row of
// MOVEMENT_STATE. Approvals keep the totals themselves; whatever else changes documents (a
// clearing, a statement of the SQL tool) requires a rebuild in its own transaction, and the next
// reader rebuilds in one transaction that also clears the requirement. So a rebuild that never
// committed (a connection closed in the middle) leaves the requirement standing, and an empty
// table is never read as "not built".
//
// An account set made before the row existed reads as requiring a rebuild.
namespace MovementTotalsState {

// Makes the table and its row (requiring a rebuild) in an account set made before them, outside
// any transaction. Throws SqlError.
void ensureTable(const QSqlDatabase &db);
// Whether the account set has the table.
bool tableExists(const QSqlDatabase &db);

// Requires a rebuild, inside the caller's transaction (it waits for a rebuild under way to end).
// Nothing in an account set without the table: it rebuilds once the table is made.
void requireRebuild(const QSqlDatabase &db);

// Whether a rebuild is required, as the caller's snapshot sees it.
bool rebuildRequired(const QSqlDatabase &db);

// Inside the caller's transaction: locks the row, so that two rebuilds, or a rebuild and a change
// that requires one, follow each other; returns whether a rebuild is required as the last
// committed change left it (a change committed since the caller's snapshot began is a conflict,
// which DbTransaction::run retries on a fresh snapshot).
bool lockForRebuild(const QSqlDatabase &db);

// Inside the caller's transaction: the totals were just computed again.
void markRebuilt(const QSqlDatabase &db);

} // namespace MovementTotalsState

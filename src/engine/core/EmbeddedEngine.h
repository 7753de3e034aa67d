#pragma once

#include <QString>

// Where the Firebird engine inside the program keeps its shared state. The engine coordinates
// its attachments through files in a lock folder (/tmp/firebird unless FIREBIRD_LOCK names
// another): the lock tables of the open databases and the trace configuration, each with a mutex
// in shared memory. A process killed while it holds one of these mutexes leaves it held for good,
// and from then on every process that attaches with that folder waits forever: after a crash
// the program would hang at its next start, and so would every other program on the machine that
// uses the embedded engine.
//
// So each run of the program gets a lock folder of its own, which nothing of an earlier run can
// have left held. That is safe because the embedded engine runs as "Super": it opens a database
// file exclusively, so another process cannot attach to the same file whatever its lock folder
// (it is refused with "Database already opened with engine instance").
namespace EmbeddedEngine {

// The folder that holds the lock folders of the program's runs, one per process id: in the user's
// runtime folder (XDG_RUNTIME_DIR), or else a folder of the user's own in the temporary folder.
QString lockFoldersRoot();

// Makes this process's lock folder (empty), points the engine at it and removes the folders of runs
// whose process has ended. Call it before the process's first attachment: the engine reads the folder
// only once. False, with the reason, when the folder cannot be made; the engine then keeps its
// default folder.
bool useOwnLockFolder(QString *error = nullptr);

} // namespace EmbeddedEngine

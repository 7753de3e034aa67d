#pragma once

#include <QString>

// Damages an account set the way a torn write would: the first record of the table's first
// data page is marked as continued in a fragment on a line that does not exist. The file must
// not be open in the engine. Reading that record then fails with "internal Firebird consistency
// check (cannot find record fragment (248), ...)". False (with the reason) when the table has no
// record to damage.
bool damageFirstRecord(const QString &file, int relationId, QString *error);

// Damages an account set the way a lost write of a whole page would: the page is zeroed. Page 3
// of a new account set is a pointer page, which the engine reads while it attaches, so the
// damage shows at the open ("wrong page type"). The file must not be open in the engine.
bool zeroPage(const QString &file, int page, QString *error);

// Damages a page from the byte at `from` to its end with the byte, as a write of garbage would.
// From 18 on the header page, the engine reads the on-disk structure's version from the garbage.
bool overwritePage(const QString &file, int page, int from, char byte, QString *error);

// Cuts the file to half its size, as a copy that stopped would. The engine attaches (the pages it
// reads then are in the first half) and fails at the first statement that reads beyond the end
// ("File size is less than expected").
bool cutToHalf(const QString &file, QString *error);

// Pages of a relation (by its id, RDB$RELATION_ID) in a file that is not open in the engine: its
// first data page, its index root page (which the engine reads when it first uses the relation's
// indexes) and the first b-tree page of one of its indexes (by its number in the relation, from 0).
// -1 (with the reason) when there is none.
int firstDataPage(const QString &file, int relationId, QString *error);
// The relation's first pointer page, which lists its data pages: the engine reads it before any
// of its rows.
int firstPointerPage(const QString &file, int relationId, QString *error);
int indexRootPage(const QString &file, int relationId, QString *error);
int firstIndexPage(const QString &file, int relationId, int indexId, QString *error);

// A backup of the file as the program's backup of the set setName would be, its record beside it,
// however damaged the file is (the program's backup refuses a damaged set). The file must not be
// open in the engine.
bool backUpAsIs(const QString &file, const QString &fbz, const QString &setName, QString *error);

// Writes an on-disk structure major version into the header page: 13 is the one of the engine
// after ours, which ours refuses to open.
bool setStructureVersion(const QString &file, quint16 major, QString *error);

#pragma once

#include <QString>

class Tdm;

// Writing the field-caption dictionary SYSFIELDINFO, which the column dialog does for lists
// whose columns the user may rename.
namespace FieldCaptionStore {

// The document family (SYSFIELDINFO.FLAG) of a list window by its name, without regard to case;
// empty for windows of tables that no two families share.
QString FlagOfForm(const QString &formName);

// Money windows whose columns are never renamed, whatever the caller asks.
bool RenameWithdrawn(const QString &formName);

// Stores the caption of a column: the rows of the table and field (and of the family, when one
// is given; of any family otherwise) get it, or one row is added when there is none. The table is
// stored upper-cased; table and field match without regard to case. The data module's in-memory
// copy (fdMemField) is changed the same way, so windows opened afterwards show the caption.
// Throws SqlError; the database and the copy are then unchanged.
void SaveCaption(Tdm &dm, const QString &table, const QString &field, const QString &flag, const QString &caption);

} // namespace FieldCaptionStore

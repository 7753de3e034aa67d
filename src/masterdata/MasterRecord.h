#pragma once

#include "masterdata/KeyHolders.h"

#include <QList>
#include <QString>

class Tdm;

// A field the edit dialog of a master record requires, and the warning when it is left empty.
struct RequiredField {
    QString column;
    QString message;
};

// What a kind of master record is: its table, its code column (the key), the prefix of its
// automatic codes (none for warehouses), the fields its dialog requires in the order it checks
// them (the code first), the warning for a new code that is already stored, and the places that
// hold copies of its key. The dialogs' checks and the stores' look-ups are driven by it.
struct MasterRecord {
    QString table;
    QString codeColumn;
    QString autoCodeHeader;
    QList<RequiredField> required;
    QString codeTaken;
    const QList<KeyPlace> &(*keyHolders)() = nullptr;

    static const MasterRecord &goods();
    static const MasterRecord &partner();
    static const MasterRecord &employee();
    static const MasterRecord &warehouse();

    // Whether a record with the (trimmed) code exists. Throws SqlError.
    bool codeExists(Tdm &dm, const QString &code) const;
    // The next automatic code; throws SqlError with the reason when none can be drawn.
    QString nextAutoCode(Tdm &dm) const;
};

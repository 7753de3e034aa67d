#pragma once

#include "engine/masterdata/KeyHolders.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    static const MasterRecord &account(); // a settlement account

    // Whether a record with the (trimmed) code exists. Throws SqlError.
    bool codeExists(Tdm &dm, const QString &code) const;
    // The next automatic code; throws SqlError with the reason when none can be drawn.
    QString nextAutoCode(Tdm &dm) const;
    // Whether a place outside the master table (and outside `ignored` tables) holds the code.
    bool isHeldElsewhere(Tdm &dm, const QString &code, const QStringList &ignored = {}) const;
    // Gives the record a new code in every place that holds it, inside the caller's transaction:
    // the copies first, the master row last, which must exist (else SqlError `gone`), so a code
    // taken meanwhile fails on its key and nothing moves. Codes are trimmed.
    void renameEverywhere(Tdm &dm, const QString &from, const QString &to, const QString &gone) const;
};

#pragma once

#include "engine/core/DataSet.h"

#include <QString>

class Tdm;

// Reads and changes one of the three class tables (goods, partner and employee classes, the
// last also the departments). Only the program's own table names are accepted; values travel
// as bound parameters. Every change is announced (Tdm::announceChange), so the open class
// trees show it.
class ClassTableStore {
public:
    enum class DeleteResult { Deleted, HasChildren, InUse };

    // Throws SqlError when the name is not a class table (names match in any case).
    ClassTableStore(Tdm &dm, const QString &classTable);

    const QString &table() const { return m_table; }

    // The table whose records a class table groups ("ZLSPINFO", "ZLCUSTOM", "ZLEMPLOYEE"),
    // empty for any other name.
    static QString dataTableOf(const QString &classTable);

    // ID, PARENTID and CLASSNAME of every class in id order.
    DataSet load();
    // The name is stored as given.
    void add(int parentId, const QString &name);
    void rename(int id, const QString &name);
    // Deletes the class unless it has sub-classes or a record of the data table refers to it.
    // Throws SqlError when the data table is not one of the class tables' data tables.
    DeleteResult remove(int id, const QString &dataTable);

private:
    Tdm &m_dm;
    QString m_table;
};

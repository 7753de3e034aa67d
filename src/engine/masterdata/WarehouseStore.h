#pragma once

#include "engine/core/ListFilter.h"

#include "engine/core/DataSet.h"

#include <QString>

class Tdm;

// One warehouse as the edit dialog saves it (ZLCKINFO without the stamps).
struct WarehouseRecord {
    QString name;
    QString addr;
    QString keeper;
    QString phone;
    QString note;
    bool inUse = true;
};

// Reading and writing the warehouse table. Warehouses are keyed by their name, and documents
// and stock rows keep copies of it (KeyHolders::warehouseName()): a rename rewrites them all in
// one transaction, and a name found in any of them counts as used. Values travel as bound
// parameters only.
class WarehouseStore {
public:
    enum class RenameResult { Renamed, NameTaken };

    // The list's statement; its order is the name, the key, so pages never repeat a row.
    static ListSource listSource();

    explicit WarehouseStore(Tdm &dm) : m_dm(dm) {}

    // The row of one warehouse (empty when it does not exist).
    DataSet row(const QString &name);
    bool exists(const QString &name);
    // The warehouses' names in order; activeOnly leaves out the stopped ones.
    QStringList names(bool activeOnly);
    // Whether a document or a stock row (whatever its quantity) holds the name.
    bool isInUse(const QString &name);

    // Inserts a new warehouse stamped with the current time and operator. Throws SqlError (e.g.
    // a name that exists already).
    void insert(const WarehouseRecord &warehouse);
    // Saves the warehouse of record.name. Throws SqlError when it no longer exists.
    void update(const WarehouseRecord &warehouse);
    // Deletes one warehouse; false when no row had the name.
    bool remove(const QString &name);
    // Gives the warehouse a new name everywhere it is held, all or nothing. NameTaken (nothing
    // written) when a warehouse of that name exists; throws SqlError when the old one is gone.
    RenameResult rename(const QString &oldName, const QString &newName);

private:
    Tdm &m_dm;
};

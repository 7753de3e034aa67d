#pragma once

#include "engine/core/DataSet.h"

#include <QString>

class Tdm;

// The twelve short pick lists (colours, brands, units, settlement methods, ...) kept together in
// ZLTYPE and told apart by their list number. Callers copy the chosen text, so entries may be
// changed and deleted freely, and the same text may be entered twice.
class LookupListStore {
public:
    static constexpr int kFirstType = 1;
    static constexpr int kLastType = 12;

    explicit LookupListStore(Tdm &dm) : m_dm(dm) {}

    // The window caption of a list ("商品颜色管理", ...); empty for a number outside 1 to 12.
    static QString caption(int type);

    // ID, TYPENAME and TYPE of the list's entries in the order they were entered.
    DataSet entries(int type);
    // Stores a new entry; returns its ID.
    int add(int type, const QString &name);
    // Throw SqlError when the entry no longer exists.
    void rename(int id, const QString &name);
    void remove(int id);

private:
    Tdm &m_dm;
};

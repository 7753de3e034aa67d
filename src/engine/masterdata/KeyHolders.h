#pragma once

#include <QList>

// Where the account set keeps copies of a master key. Renaming a key rewrites every place;
// checking whether a record is in use looks at the places outside its own table that say so
// (the movement totals' keys only follow the names and outlive the documents they summed).
struct KeyPlace {
    const char *table;
    const char *column;
    bool meansUse = true;
};

namespace KeyHolders {

// The master table itself comes first in each list.
const QList<KeyPlace> &goodsCode();     // ZLSPINFO.SPCODE and its copies
const QList<KeyPlace> &partnerCode();   // ZLCUSTOM.CUSCODE and its copies
const QList<KeyPlace> &warehouseName(); // ZLCKINFO.CKNAME and its copies (INCK/OUTCK included)
const QList<KeyPlace> &accountCode();   // ZLBANK.BANKCODE and its copies

} // namespace KeyHolders

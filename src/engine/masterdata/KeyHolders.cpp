/*
 * Lists every table column that holds a copy of each master key, with the master table itself
 * first. Each list is a function-local static that is built on the first call and returned by
 * reference, so all callers share one list for the life of the program. Renaming a key walks the
 * whole list, while an in-use check considers only the entries whose meansUse is true.
 */
#include "engine/masterdata/KeyHolders.h"

namespace KeyHolders {

const QList<KeyPlace> &goodsCode()
{
    // MOVEMENT_KEYS is the one goods place with meansUse false. A recode still rewrites it, but a
    // code found only there does not count as in use.
    static const QList<KeyPlace> places = {
        {"ZLSPINFO", "SPCODE"}, {"CUSTOMPRICE", "SPCODE"}, {"STOCKINFO", "SPCODE"}, {"BUSBILL_2", "SPCODE"},
        {"DBILL_2", "SPCODE"},  {"RKBILL_2", "SPCODE"},    {"DBBILL_2", "SPCODE"},  {"PDBILL_2", "SPCODE"},
        {"LRBILL_2", "SPCODE"}, {"BOM", "SPCODE"},         {"BOM_2", "SPCODE"},     {"SPZZ", "SPCODE"},
        {"SPZZ_2", "SPCODE"},   {"SPCX", "SPCODE"},        {"SPCX_2", "SPCODE"},    {"MOVEMENT_KEYS", "SPCODE", false},
    };
    return places;
}

const QList<KeyPlace> &partnerCode()
{
    static const QList<KeyPlace> places = {
        {"ZLCUSTOM", "CUSCODE"}, {"CUSTOMPRICE", "CUSCODE"}, {"BUSBILL", "CUSCODE"},   {"DBILL", "CUSCODE"},
        {"RKBILL", "CUSCODE"},   {"SKFKBILL", "CUSCODE"},    {"INITMONEY", "CUSCODE"}, {"YSYFMONEY", "CUSCODE"},
    };
    return places;
}

const QList<KeyPlace> &warehouseName()
{
    // DBBILL holds a warehouse name in two columns, INCK and OUTCK. It therefore has two entries,
    // and a rename rewrites both.
    static const QList<KeyPlace> places = {
        {"ZLCKINFO", "CKNAME"}, {"STOCKINFO", "CKNAME"},
        {"BUSBILL", "CKNAME"},  {"DBILL", "CKNAME"},
        {"RKBILL", "CKNAME"},   {"PDBILL", "CKNAME"},
        {"LRBILL", "CKNAME"},   {"SPZZ", "CKNAME"},
        {"SPZZ_2", "CKNAME"},   {"SPCX", "CKNAME"},
        {"SPCX_2", "CKNAME"},   {"DBBILL", "INCK"},
        {"DBBILL", "OUTCK"},    {"MOVEMENT_KEYS", "CKNAME", false},
    };
    return places;
}

const QList<KeyPlace> &accountCode()
{
    // There is no movement-key entry here, so every place after ZLBANK counts as use.
    static const QList<KeyPlace> places = {
        {"ZLBANK", "BANKCODE"},
        {"SKFKBILL", "BANKCODE"},
        {"YSYFMONEY", "BANKCODE"},
        {"SZBILL", "BANKCODE"},
    };
    return places;
}

} // namespace KeyHolders

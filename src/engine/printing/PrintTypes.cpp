/*
 * Holds one PrintBinding per TBillType in a constant table and looks types up by value or by their
 * textual name. binding indexes the table by the enumerator's ordinal, so the rows must stay in
 * enum order and the array must hold kBillTypeCount rows. fromName scans every row and compares
 * the trimmed input with each row's name without regard to case.
 */
#include "engine/printing/PrintTypes.h"

namespace PrintTypes {

namespace {

// Documents printed by number: their header row and lines; reports and labels bind the caller's
// rows. The order is the ordinal order.
constexpr PrintBinding kBindings[kBillTypeCount] = {
    {btSXCH, "btSXCH", "BUSBILL", "XS", "BUSBILL_2", true},
    {btSXSK, "btSXSK", "SKFKBILL", nullptr, nullptr, false},
    {btNotGetMoney, "btNotGetMoney", nullptr, nullptr, nullptr, false},
    {btDaySale, "btDaySale", nullptr, nullptr, nullptr, false},
    {btMonthSale, "btMonthSale", nullptr, nullptr, nullptr, false},
    {btYearSale, "btYearSale", nullptr, nullptr, nullptr, false},
    {btEmpSum, "btEmpSum", nullptr, nullptr, nullptr, false},
    {btKhSum, "btKhSum", nullptr, nullptr, nullptr, false},
    {btBillLRSum, "btBillLRSum", nullptr, nullptr, nullptr, false},
    {btSpLRSum, "btSpLRSum", nullptr, nullptr, nullptr, false},
    {btBarCodeBySn, "btBarCodeBySn", nullptr, nullptr, nullptr, false},
    {btSXTH, "btSXTH", "BUSBILL", "XT", "BUSBILL_2", true},
    {btCKJH, "btCKJH", "BUSBILL", "JH", "BUSBILL_2", true},
    {btCKTH, "btCKTH", "BUSBILL", "TH", "BUSBILL_2", true},
    {btLRCH, "btLRCH", "LRBILL", "LR", "LRBILL_2", true},
    {btLRTH, "btLRTH", "LRBILL", "LT", "LRBILL_2", true},
    {btSCRK, "btSCRK", "LRBILL", "SC", "LRBILL_2", true},
    {btSPRK, "btSPRK", "RKBILL", "RK", "RKBILL_2", true},
    {btSPCK, "btSPCK", "RKBILL", "CK", "RKBILL_2", true},
    {btKCPD, "btKCPD", "PDBILL", nullptr, "PDBILL_2", true},
    {btCKDB, "btCKDB", "DBBILL", nullptr, "DBBILL_2", true},
    {btViewStock, "btViewStock", nullptr, nullptr, nullptr, false},
    {btInOutDetail, "btInOutDetail", nullptr, nullptr, nullptr, false},
    {btInOutDetailByUnit, "btInOutDetailByUnit", nullptr, nullptr, nullptr, false},
    {btInOutDetailByDept, "btInOutDetailByDept", nullptr, nullptr, nullptr, false},
    {btNotPayMoney, "btNotPayMoney", nullptr, nullptr, nullptr, false},
    {btSXCHD, "btSXCHD", "DBILL", "XS", "DBILL_2", true},
    {btCKJHD, "btCKJHD", "DBILL", "JH", "DBILL_2", true},
    {btJHFK, "btJHFK", "SKFKBILL", nullptr, nullptr, false},
    {btBOM, "btBOM", "BOM", nullptr, "BOM_2", false},
    {btSPZZ, "btSPZZ", "SPZZ", nullptr, "SPZZ_2", false},
    {btSPCX, "btSPCX", "SPCX", nullptr, "SPCX_2", false},
};

} // namespace

// No range check: type must be one of the 32 enumerators, because its ordinal indexes the table
// directly.
const PrintBinding &binding(TBillType type)
{
    return kBindings[int(type)];
}

// A linear scan over the rows; the name is trimmed and compared case-insensitively, so " BTsxch "
// gives btSXCH, and the first matching row wins.
std::optional<TBillType> fromName(const QString &name)
{
    for (const PrintBinding &b : kBindings)
        if (name.trimmed().compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return b.type;
    return std::nullopt;
}

} // namespace PrintTypes

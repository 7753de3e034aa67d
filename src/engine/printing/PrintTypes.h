#pragma once

#include <QString>

#include <optional>

// The print type of a template (REPORTS.TYPE is its ordinal).
enum TBillType {
    btSXCH,
    btSXSK,
    btNotGetMoney,
    btDaySale,
    btMonthSale,
    btYearSale,
    btEmpSum,
    btKhSum,
    btBillLRSum,
    btSpLRSum,
    btBarCodeBySn,
    btSXTH,
    btCKJH,
    btCKTH,
    btLRCH,
    btLRTH,
    btSCRK,
    btSPRK,
    btSPCK,
    btKCPD,
    btCKDB,
    btViewStock,
    btInOutDetail,
    btInOutDetailByUnit,
    btInOutDetailByDept,
    btNotPayMoney,
    btSXCHD,
    btCKJHD,
    btJHFK,
    btBOM,
    btSPZZ,
    btSPCX,
};

inline constexpr int kBillTypeCount = 32;

// What printing a document of a type by its number binds: the header table and document kind its
// "主表" row comes from, the lines table of its "从表" (empty: the header row serves as both),
// and whether a print marks the document printed (ISPRINT).
struct PrintBinding {
    TBillType type;
    const char *name;        // "btSXCH"
    const char *headerTable; // "BUSBILL"; nullptr for reports and labels
    const char *billType;    // BILLTYPE of the shared tables ("XS"), nullptr for tables of one kind
    const char *linesTable;  // "BUSBILL_2"; nullptr: the header row is both datasets
    bool marksPrinted;
};

namespace PrintTypes {
// The binding of every type, in ordinal order.
const PrintBinding &binding(TBillType type);
// The type named "btSXCH" (without regard to case); nullopt for another name.
std::optional<TBillType> fromName(const QString &name);
} // namespace PrintTypes

#pragma once

#include <QString>

// What tells one document kind from another: its tables, type code, number header, rights
// module and titles. The document store, the stock posting and the forms and lists of a kind are
// driven by this description; every name in it is one of the program's own constants.
struct BillKind {
    QString code;         // short name of the kind: "SXCH"; also the caption dictionary's FLAG
    QString billType;     // BILLTYPE in the shared tables: "XS"; empty for tables of one kind
    QString headerTable;  // "BUSBILL"
    QString linesTable;   // "BUSBILL_2"
    QString numberHeader; // "XS."
    QString moduleKey;    // rights module of its list and form: "mmSXCH"
    QString title;        // "销售送货单"
    QString fillType;     // line-filling kind of the goods picker: "XS"
    QString warehouseColumn; // header column of the warehouse the stock moves in: "CKNAME"
    QString orderTable;   // "DBILL" when the kind can be made from an order, else empty
    QString settledColumn; // header column of the settled amount ("GETEDMONEY"), empty for none

    static const BillKind &salesDelivery();   // SXCH: BUSBILL "XS"
    static const BillKind &salesReturn();     // SXTH: BUSBILL "XT"
    static const BillKind &customerOrder();   // SXCHD: DBILL "XS"
};

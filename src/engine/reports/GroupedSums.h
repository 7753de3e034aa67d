#pragma once

#include "engine/core/DataSet.h"
#include "engine/reports/BillLinePages.h"

#include <QString>
#include <QStringList>

#include <optional>

class Tdm;
struct BillKind;

// Texts a report groups by that belong to a master row told apart by its code: a goods item's
// name, size and model copied into each line, a partner's name copied into each header, or a
// department's name looked up by the header's department id.
struct GroupTexts {
    QString alias;       // where the document holds the code (and its copies): "b" or "a"
    QString code;        // the document's code column: "SPCODE", "DEPTID"
    QString masterTable; // "ZLSPINFO"
    QString masterCode;  // the master's code column: "SPCODE", "ID"
    QStringList texts;   // "SPNAME", ...: the result's names, and the master's columns
    // The document holds its own copies of the texts, under the same names (a renamed goods item
    // gives a row per name); otherwise they are always the master's.
    bool copied = true;
    bool showCode = true; // the code is a column of the result
    // The alias under which every branch already joins the master on the code (an inner join),
    // or none to join it here.
    QString joinedAs = QString();
};

// Sums of document rows grouped by plain columns and by master texts, computed whole.
//
// Grouping on the texts (declared up to 1,000 characters each) makes the database sort every row
// at full width. So the rows are grouped by the plain columns, the codes and whether each row
// carries its masters' current texts; those groups take their texts from the masters, read once
// per code (many groups share a goods item or a partner, and each text is wide). The few
// rows whose copies differ (renamed since, or whose master is gone) are summed again by their own
// copies, in one more reading, only when there are any. A text left out and a blank one count
// as one, since they look the same.
struct GroupedSums {
    struct Branch {
        BillLineQuery rows; // tables, kind, days, approval and conditions; the select list is made here
        QStringList plain;  // an expression for each plain column
        QStringList sums;   // an expression for each sum (NUMERIC(18,4))
        QVariantList tableParams = QVariantList(); // the values of a derived header table, bound first
    };

    QStringList plainNames; // "DDATE"
    QList<GroupTexts> texts;
    QStringList sumNames;   // "SPQTY", "SPMONEY"
    QList<Branch> branches; // united

    // The plain columns, each group's code (when shown) and texts, then the sums; ordered by the
    // plain columns, the texts and the codes.
    DataSet rows(Tdm &dm) const;
};

// The approved lines of a kind over a period, summed as the movement totals keep them: a branch
// whose header (a) is the totals summed per key and span of the widest width the report's day
// groups allow (kDay for a group per day, kMonth per month, kYear otherwise), DDATE the first day
// it holds and QTY and MONEY the sums of the lines' SPQTY and SPMONEY; its keys are the lines (b:
// SPCODE and the goods texts the lines copied), joined to the goods (c) as the line reports join
// them. Its plain columns and sums are the caller's. None when the kind's totals do not hold its
// lines' sums. An account set without its totals yet has them built first.
std::optional<GroupedSums::Branch> approvedLineTotals(Tdm &dm, const BillKind &kind, const DatePeriod &days,
                                                      char widest);

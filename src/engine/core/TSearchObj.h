#pragma once

#include <QString>

// The approval-state filter of a document list.
enum TBillState {
    bsComfir = 0,  // approved documents only
    bsCancel = 1,  // unapproved only
    bsAll = 2,     // every document
    bsOver = 3,    // settled (no list passes it)
    bsNotOver = 4, // unsettled (no list passes it)
};

// The current search of a document list.
struct TSearchObj {
    QString FBeginDate;  // "yyyy-MM-dd", first day of the period
    QString FEndDate;    // "yyyy-MM-dd", last day of the period
    QString FFieldName;  // column searched; empty = none
    QString FFieldValue; // keyword; empty = none
    bool FLike = false;  // true = substring match, false = exact
    TBillState FBs = bsAll;
};

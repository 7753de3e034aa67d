#pragma once

#include "engine/core/PagedQuery.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A period of days, both included.
struct DatePeriod {
    QDate begin;
    QDate end;
    bool operator==(const DatePeriod &) const = default;
};

// A list's statement: what it selects and from where, its order (ending with its key) and the
// columns its filters name. Every text in it is one of the program's own constants; the stores
// and document kinds describe their lists with it, and the list windows only pass it on.
struct ListSource {
    QString selectFrom = QString(); // "SELECT ... FROM BUSBILL", no WHERE, no ORDER BY
    QString orderBy = QString();    // "BILLCODE DESC"
    QString typeColumn = QString(); // with typeValue: the rows of one kind in a shared table ("BILLTYPE")
    QString typeValue = QString();
    QString dateColumn = QStringLiteral("DDATE"); // the column of a period
    QString stateColumn = QString();              // the flag of an active row ("SPSTATE"), for activeOnly
};

// A column of the list matched with a keyword the user typed: as a substring or exactly. The
// column is one of the list's own search fields (FindSearchField); the keyword is only ever a
// bound value.
struct FieldMatch {
    QString column;
    QString keyword;
    bool exact = false;
    // The column holds whole numbers: an exact keyword that is not one equals no stored value.
    bool wholeNumbers = false;
};

// A keyword the user typed, found as a substring of any of the list's columns.
struct KeywordMatch {
    QStringList columns;
    QString keyword;
};

// A text date column holding the day ("yyyy-MM-dd").
struct DayMatch {
    QString column;
    QString day;
};

// What a list window asks its list for, as typed values; unset parts filter nothing.
struct ListFilter {
    std::optional<DatePeriod> period; // the source's date column within the days
    std::optional<FieldMatch> match;
    std::optional<DayMatch> day;
    std::optional<bool> approved;       // ISSH
    std::optional<bool> settled;        // ISOVER
    std::optional<bool> fullyDelivered; // an order's BILLDHQTY equals its BILLQTY
    std::optional<QList<int>> classIds; // CLASSID among them (none: no row)
    bool activeOnly = false;            // the source's state column is true
    std::optional<KeywordMatch> anyColumn;
    std::optional<bool> inState; // the source's state column is this
};

// The condition of the filter on the source: the one place where a list's WHERE is written.
SqlWhere ListWhere(const ListSource &source, const ListFilter &filter);

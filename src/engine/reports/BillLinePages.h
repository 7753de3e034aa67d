#pragma once

#include "engine/core/ListFilter.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// Where a page of document lines starts: the key of a row (day, document number, line number;
// the line is ignored for a table read without its lines) and whether that row itself belongs to
// the page.
struct LineAnchor {
    QDate day;
    QVariant code;
    QVariant line;
    bool inclusive = false;
};

// The rows of one document table over a period, with its lines (one row per line) or alone (one
// row per document), in date, number and line order. A page is read through the header table's
// index on (kind,) date and number: the page's documents are found first, each having a line
// that passes, then only their lines' keys are read and sorted, and the wide columns are read for
// the page's rows alone (the text columns are declared wide, so sorting whole rows would sort
// kilobytes per line). Reading one document more than the page holds lines makes sure the page
// fills up even when the anchor's own document has no line left.
//
// The header is alias a, the lines b; headerJoins and lineJoins add tables to both (their aliases
// are the caller's). Conditions name those aliases.
struct BillLineQuery {
    // The goods of the lines, joined as c: a line whose goods are gone is left out.
    static inline const QString kGoodsJoin = QStringLiteral(" JOIN ZLSPINFO c ON c.SPCODE = b.SPCODE");

    QString headerTable;
    QString headerJoins = QString(); // " JOIN ZLEMPLOYEECLASS d ON d.ID = a.DEPTID"
    QString linesTable = QString();  // none: the header alone
    QString lineJoins = QString();   // kGoodsJoin
    QString kindColumn = QString();  // with kindValue: the documents of one kind in a shared table
    QString kindValue = QString();
    QString selectList; // "a.BILLCODE, b.SPCODE"
    // Columns of the header (and its joins) alone, before selectList's: a page reads them once per
    // document, apart from its lines' columns. (A row the database hands over is slow to fetch once
    // its declared width passes 64 KB, and the texts are declared 1,000 characters wide.)
    QString headerSelect = QString();            // "a.CUSNAME, d.CLASSNAME"
    std::optional<DatePeriod> days;              // none: every day
    std::optional<bool> approved = std::nullopt; // ISSH; none: every document
    SqlWhere header = SqlWhere();                // on the header (and its joins)
    SqlWhere lines = SqlWhere();                 // on the lines (and theirs)
    // all() reads the documents of the period through the header's date index and their lines by
    // number, never the whole lines table first (for sums over a period; a condition on the lines
    // alone is better served the other way round).
    bool headerFirst = false;
    // The lines are found through a condition on the lines (one goods item) and then their
    // headers, never the headers of the kind first: so do all() and the pages, which then sort
    // the keys of every line that passes.
    bool linesFirst = false;

    // Up to limit rows from the anchor (from the first row without one), read against the order
    // (nearest first) when backwards; the first skip rows from there are left out. With lines
    // and not linesFirst, the documents read are those the page can reach: skip must be less than
    // the rows of the anchor's document.
    BoundStatement page(const std::optional<LineAnchor> &anchor, bool backwards, int limit, qlonglong skip = 0) const;
    // The same rows' keys only: DDATE, BILLCODE and, with lines, SH.
    BoundStatement keys(const std::optional<LineAnchor> &anchor, bool backwards, int limit, qlonglong skip = 0) const;
    // The keys of the rows of these documents (found to pass before) in order, skip rows left out:
    // only the conditions on the lines apply.
    BoundStatement keysOf(const QVariantList &codes, qlonglong skip, int limit) const;
    // The rows of a keys statement (one of the above), read by readRows().
    BoundStatement rowsOfKeys(const BoundStatement &keys) const;
    // The rows of a rowsOfKeys() statement in the keys' order (backwards: against the list's
    // order), each with its header's columns: the order is the program's, so the database sorts
    // only the narrow keys, never the wide rows.
    DataSet readRows(Tdm &dm, const BoundStatement &rows, bool backwards) const;
    // The rows of the keys (DDATE, BILLCODE and, with lines, SH; other conditions are not
    // applied), unordered.
    BoundStatement rowsOf(const QList<QVariantList> &keys) const;
    // Per document with rows, in date and number order: keyColumns (on the header), then the
    // number of its rows.
    BoundStatement groupCounts(const QString &keyColumns = QStringLiteral("a.DDATE, a.BILLCODE")) const;
    // Every row, unordered.
    BoundStatement all() const;
    // Every row as rowsOfKeys() gives them, for readRows() to order.
    BoundStatement everyRow() const;
    // The pages of the rows, keyed by DDATE, BILLCODE and, with lines, SH: the select list names
    // them so.
    std::shared_ptr<const KeyedPageSource> pages() const;
    // The order of the rows: "a.DDATE, a.BILLCODE[, b.SH]".
    QString orderBy(bool backwards = false) const;
    // The header's columns, then selectList.
    QString fullSelect() const;

private:
    SqlWhere headerCondition(const std::optional<DatePeriod> &period) const;
    SqlWhere documentCondition(const std::optional<DatePeriod> &period) const;
    DatePeriod pagedDays() const;
    // The order of the documents through the header's index.
    QString documentOrder(bool backwards) const;
    // The tables of a statement; a page's statement (ordered) keeps the plain join.
    QString from(const QString &headerSource, bool ordered) const;
};

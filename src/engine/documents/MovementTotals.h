#pragma once

#include "engine/core/ListFilter.h"
#include "engine/core/PagedQuery.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

struct BillKind;

// What the approved documents moved, kept summed in MOVEMENT_TOTALS so that the stock sums over a
// period read a few rows per warehouse and goods instead of every line: per year, month
// and day, key (MOVEMENT_KEYS: a warehouse, goods code and the goods texts the lines copied, so a
// goods item renamed between two documents still sums apart) and movement (a kind's code and
// stock side). Quantities and amounts are kept as the lines hold them, unsigned, with the number
// of lines.
//
// Every approval adds what each of its stock sides posts and every un-approval takes it back, in
// the approval's transaction and after the stock rows of the same warehouse and goods were locked
// by the stock posting, so two clients never write one total at the same moment. Whatever changes
// documents otherwise requires a rebuild (MovementTotalsState), which the next reader makes.
class MovementTotals {
public:
    // The spans a total covers: a year or a month (DDATE its first day), or a day.
    static constexpr char kYear = 'Y';
    static constexpr char kMonth = 'M';
    static constexpr char kDay = 'D';

    // Totals of one span width whose first days lie in firstDays.
    struct SpanRange {
        char span;
        DatePeriod firstDays;
    };
    // The totals that make up a period, the widest first: the whole years inside it (with widest
    // kYear), the whole months around those (with kYear or kMonth), the days around those.
    static QList<SpanRange> spansOf(const DatePeriod &period, char widest = kYear);
    // The condition that picks those totals, on the columns of the alias.
    static SqlWhere spanCondition(const QList<SpanRange> &spans, const QString &alias);
    // The stock side of the kind whose totals are its lines' quantities and amounts, none when
    // its totals do not hold those (no stock side of lines, or lines without amounts).
    static std::optional<int> linesSide(const BillKind &kind);

    explicit MovementTotals(QSqlDatabase db) : m_db(std::move(db)) {}

    // Adds (sign 1) or takes back (sign -1) what one stock side of the document moved: its lines
    // (or its product) in their warehouses, as stored, on its day. Runs inside the caller's
    // transaction, after the stock posting of that side.
    void post(const BillKind &kind, int side, const QString &billCode, int sign);

    // Computes every total again from the approved documents of every kind, inside the caller's
    // transaction or its own, and clears a required rebuild (MovementTotalsState).
    void rebuild();

    // Whether the account set has the tables (one made before them has not).
    bool tablesExist();
    // Creates the tables in an account set made before them, and computes the totals again when a
    // rebuild is required (the tables are new, or documents changed outside approval since).
    // Nothing otherwise. Runs outside any transaction; throws SqlError.
    void ensure();

    // The kinds whose approval moves stock, each with its stock sides.
    static const QList<const BillKind *> &stockKinds();

private:
    // Whether the totals of a kind's side are kept (added to) or yet empty (a build).
    enum class Into { Kept, Empty };
    // Adds the rows one stock side of the documents moved, times the sign: their missing keys
    // first, then the year, month and day totals of each key in one statement.
    void add(const BillKind &kind, int side, const SqlWhere &documents, int sign, Into into);
    // rebuild() inside a transaction that holds the state's lock.
    void computeAgain();

    QSqlDatabase m_db;
};

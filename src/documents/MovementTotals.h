#pragma once

#include "documents/StockSide.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct BillKind;

// What the approved documents moved, kept summed in MOVEMENT_TOTALS so that the stock and sales
// sums over a period read a few rows per warehouse and goods instead of every line: per month and
// per day, key (MOVEMENT_KEYS: a warehouse, goods code and the goods texts the lines copied, so a
// goods item renamed between two documents still sums apart) and movement (a kind's code and
// stock side). Quantities and amounts are kept as the lines hold them, unsigned, with the number
// of lines.
//
// Every approval adds what each of its stock sides posts and every un-approval takes it back, in
// the approval's transaction and after the stock rows of the same warehouse and goods were locked
// by the stock posting, so two clients never write one total at the same moment.
class MovementTotals {
public:
    // The spans a total covers: a month (DDATE its first day) or a day.
    static constexpr char kMonth = 'M';
    static constexpr char kDay = 'D';

    explicit MovementTotals(QSqlDatabase db) : m_db(std::move(db)) {}

    // Adds (sign 1) or takes back (sign -1) what one stock side of a document of the kind moved
    // in the warehouse on the day: its lines (or its product) as the stock posting read them.
    // Runs inside the caller's transaction.
    void post(const BillKind &kind, int side, const QString &warehouse, const QDate &day,
              const QList<StockLine> &lines, int sign);

    // Computes every total again from the approved documents of every kind, inside the caller's
    // transaction or its own.
    void rebuild();

    // Whether the account set has the tables (one made before them has not).
    bool tablesExist();
    // Creates the tables in an account set made before them, and fills them from its documents;
    // fills them too when they hold nothing while approved documents moved stock (a build cut
    // short). Nothing otherwise. Throws SqlError.
    void ensure();

    // The kinds whose approval moves stock, each with its stock sides.
    static const QList<const BillKind *> &stockKinds();

private:
    QSqlDatabase m_db;
};

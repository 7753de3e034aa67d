#pragma once

#include "engine/core/DataSet.h"
#include "engine/core/ListFilter.h"

#include <QList>
#include <QStringList>

#include <optional>

class Tdm;
struct BillKind;

// The statistics of the document families: the goods lines of one or two kinds of documents summed
// per group, each kind in columns of its own (nothing is netted). The goods columns are the lines'
// own copies; a goods item renamed between two documents, or a partner, gives a row per name.
namespace BillStatistics {

// What the rows are grouped by before the goods: the partner (CUSCODE, CUSNAME) or the department
// (CLASSNAME of the header's DEPTID; a document without a department is left out), the handler
// (BILLMAN), or nothing.
enum class Grouping { Partner, Department, Handler, Goods };

// One kind of documents and the conditions that narrow that kind alone.
struct Side {
    const BillKind *kind;
    SqlWhere own = SqlWhere(); // on its header (a)
};

struct Query {
    QList<Side> sides; // the first kind's sums, then the second's under the same names prefixed with "T"
    QStringList lineSums{QStringLiteral("SPQTY"), QStringLiteral("SPMONEY")};
    Grouping grouping = Grouping::Goods;
    DatePeriod days;
    std::optional<bool> approved; // ISSH; none: every document
    SqlWhere header = SqlWhere(); // on the header (a) of every side
    SqlWhere lines = SqlWhere();  // on the lines (b) and their goods (c)
};

// The goods columns of every grouping, in their order.
QStringList goodsColumns();

// The group's columns, the goods columns, then the sums; ordered by the group and goods columns.
DataSet rows(Tdm &dm, const Query &query);

} // namespace BillStatistics

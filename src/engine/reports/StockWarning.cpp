/*
 * Runs the stock-limit check and keeps its result rows in one function-local DataSet that lives as
 * long as the program, so whatever reads fdShowWarning later sees what the last check found.
 */
#include "engine/reports/StockWarning.h"

#include "engine/core/UnitDm.h"

namespace StockWarning {

DataSet &fdShowWarning()
{
    static DataSet rows;
    return rows;
}

bool IfShowStockWarning(Tdm &dm)
{
    // A NULL or zero limit counts as no limit on that side.
    fdShowWarning() = dm.query(QStringLiteral(
        "SELECT b.SPCODE, b.SPNAME, b.SPKG, b.SPDW, b.SPCOLOR, b.SPPINPAI, b.SPSN, a.SPLOW, a.SPHI, b.CKNAME, b.SPQTY "
        "FROM ZLSPINFO a, STOCKINFO b "
        "WHERE a.SPSTATE = TRUE AND a.SPCODE = b.SPCODE AND "
        "(((COALESCE(b.SPQTY, 0) < COALESCE(a.SPLOW, 0)) AND (COALESCE(a.SPLOW, 0) <> 0)) OR "
        "((COALESCE(b.SPQTY, 0) > COALESCE(a.SPHI, 0)) AND (COALESCE(a.SPHI, 0) <> 0))) "
        "ORDER BY b.SPCODE, b.CKNAME"));
    return !fdShowWarning().isEmpty();
}

} // namespace StockWarning

/*
 * Empties the tables the caller names and resets what their rows had built up. clear() runs
 * clearTables() and then forgetDefaults(). clearTables() first checks the operator's right and
 * every name, then opens one DbTransaction. Inside it, it deletes the chosen tables in the order
 * tables() lists them, marks the movement totals for rebuilding and zeroes the balances. Any error
 * leaves as a Failure that carries the table whose deletion broke, or an empty name for a later
 * step. The log line is written only once the transaction has returned.
 */
#include "engine/core/DataClearing.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/LineCounts.h"
#include "engine/core/MovementTotalsState.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

namespace {

// Case-insensitive, because the list mixes spellings such as "ZlEmployee" and "ZLCKINFO"; a
// caller's "zlemployee" still matches.
bool contains(const QStringList &names, const char *table)
{
    return names.contains(QLatin1String(table), Qt::CaseInsensitive);
}

} // namespace

const QList<DataClearing::Table> &DataClearing::tables()
{
    // Built once on first call and shared afterwards; the list order is also the deletion order,
    // and an omitted fourth value leaves movesStock false.
    static const QList<Table> list = {
        {"ZLTYPE", "清空基础类型表", false},
        {"ZLCKINFO", "清空仓库设置信息表", false},
        {"ZlEmployeeClass", "清空职员类别表", false},
        {"ZlEmployee", "清空职员信息表", false},
        {"ZlCustomClass", "清空往来单位类别表", false},
        {"ZlCustom", "清空往来单位信息表", false},
        {"ZlSpClass", "清空商品类别表", false},
        {"ZlSpInfo", "清空商品资料表", false},
        {"ZLBank", "清空结算帐户", false},
        {"CUSTOMPRICE", "清空销售价格设置", false},
        {"BUSBILL", "清空业务单据主表", true, true},
        {"BUSBILL_2", "清空业务单据明细", true, true},
        {"RKBILL", "清空其它出入库主表", true, true},
        {"RKBILL_2", "清空其它出入库明细", true, true},
        {"LRBILL", "清空仓库业务单主表", true, true},
        {"LRBILL_2", "清空仓库业务单明细", true, true},
        {"PDBILL", "清空仓库盘点主表", true, true},
        {"PDBILL_2", "清空仓库盘点明细", true, true},
        {"DBBILL", "清空仓库调货主表", true, true},
        {"DBBILL_2", "清空仓库调货明细", true, true},
        {"DBILL", "清空订单主表", true},
        {"DBILL_2", "清空订单明细表", true},
        {"INITMONEY", "清空期初应收应付表", true},
        {"YSYFMONEY", "清空预收预付款表", true},
        {"SKFKBILL", "清空收款付款主表", true},
        {"SKFKBILL_2", "清空收款付款明细表", true},
        {"SZBILL", "清空日常收支表", true},
        {"STOCKINFO", "清空库存表", true},
        {"BOM", "BOM物料主表", true},
        {"BOM_2", "BOM物料明细表", true},
        {"SPZZ", "产品组装表", true, true},
        {"SPZZ_2", "产品组装明细表", true, true},
        {"SPCX", "产品拆卸表", true, true},
        {"SPCX_2", "产品拆卸明细表", true, true},
    };
    return list;
}

void DataClearing::clear(const QStringList &names)
{
    // Tables first: if clearTables() throws, forgetDefaults() never runs, so the globals keep the
    // defaults whenever the tables were not emptied.
    clearTables(names);
    forgetDefaults(names);
}

void DataClearing::clearTables(const QStringList &names)
{
    if (!m_dm.rights().allowsMenuItem(QStringLiteral("mmClean")))
        throw Failure(QString(), SqlError(QStringLiteral("您没有清除系统数据的权限。")));
    // Every name is checked before any database work, so an unknown one fails with nothing
    // touched; a name given twice passes and is still deleted once.
    for (const QString &name : names) {
        bool known = false;
        for (const Table &t : tables())
            known = known || name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0;
        if (!known)
            throw Failure(name, SqlError(QStringLiteral("不能清除的数据表：") + name));
    }

    QSqlDatabase db;
    try {
        db = m_dm.database();
        DbTransaction::run(db, [&] {
            // Walks tables() rather than names, so the deletion order is fixed whatever order the
            // caller gives.
            for (const Table &t : tables()) {
                if (!contains(names, t.name))
                    continue;
                const QString table = QString::fromLatin1(t.name);
                try {
                    // The table's line counts first, so its trigger finds none to count down.
                    if (LineCounts::linesTables().contains(table, Qt::CaseInsensitive))
                        Sql::change(db, QStringLiteral("DELETE FROM LINE_COUNTS WHERE LINESTABLE = ?"),
                                    {table.toUpper()});
                    Sql::change(db, QStringLiteral("DELETE FROM ") + Sql::identifier(table));
                } catch (const SqlError &e) {
                    // Tagging the error with the table lets the caller report which deletion
                    // failed; the Failure leaves the transaction's run as an exception.
                    throw Failure(table, e);
                }
            }
            // The movement totals are sums of the documents that move stock: computed again from
            // what is left before they are next read.
            bool movedStock = false;
            for (const Table &t : tables())
                movedStock = movedStock || (t.movesStock && contains(names, t.name));
            if (movedStock)
                MovementTotalsState::requireRebuild(db);
            // The balances that the emptied documents had built up, whichever choice picked them.
            if (contains(names, "YSYFMONEY"))
                Sql::change(db, QStringLiteral("UPDATE ZLCUSTOM SET YSMONEY = 0, YFMONEY = 0"));
            if (contains(names, "SZBILL"))
                Sql::change(db, QStringLiteral("UPDATE ZLBANK SET BANKMONEY = 0"));
        });
    } catch (const Failure &) {
        // Failure derives from SqlError, so it must be caught first; otherwise the next handler
        // would wrap it again and lose its table name.
        throw;
    } catch (const SqlError &e) {
        // Errors from opening the database, the rebuild flag or the balance updates carry no table
        // name.
        throw Failure(QString(), e);
    }

    m_dm.WriteLog(QStringLiteral("执行了数据初始化清除操作"));
}

void DataClearing::forgetDefaults(const QStringList &names)
{
    Settings &g = globals();
    if (contains(names, "ZLCKINFO"))
        g.DefaultCK.clear();
    if (contains(names, "ZlEmployee"))
        g.DefaultEmp.clear();
}

/*
 * Describes the five kinds of master record (goods, partners, employees, warehouses, settlement
 * accounts) as shared constant descriptions, and runs the code look-ups, usage checks and renames
 * that follow from a description. Each accessor builds its description once and hands out the same
 * reference afterwards. The member functions read only the table, the code column, the
 * automatic-code prefix and the key-holder list, and they pass every code value to Tdm as a bound
 * parameter.
 */
#include "engine/masterdata/MasterRecord.h"

#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"

// A function-local static is built on the first call, and C++ guarantees that this initialisation
// happens only once. The returned reference stays valid for the rest of the program.
const MasterRecord &MasterRecord::goods()
{
    static const MasterRecord record{
        QStringLiteral("ZLSPINFO"),
        QStringLiteral("SPCODE"),
        QStringLiteral("S"),
        {{QStringLiteral("SPCODE"), QStringLiteral("商品编码不能为空。")},
         {QStringLiteral("SPNAME"), QStringLiteral("商品名称不能为空。")},
         {QStringLiteral("CLASSID"), QStringLiteral("该商品所属类别不能为空。")},
         {QStringLiteral("SPSTATE"), QStringLiteral("使用状态不能为空。")}},
        QStringLiteral("注：商品编号具有唯一性，不能重复。系统已存在了相同的商品资料编码，请重新录入。"),
        &KeyHolders::goodsCode};
    return record;
}

const MasterRecord &MasterRecord::partner()
{
    static const MasterRecord record{QStringLiteral("ZLCUSTOM"),
                                     QStringLiteral("CUSCODE"),
                                     QStringLiteral("K"),
                                     {{QStringLiteral("CUSCODE"), QStringLiteral("编码不能为空。")},
                                      {QStringLiteral("CUSNAME"), QStringLiteral("名称不能为空。")},
                                      {QStringLiteral("CUSSTATE"), QStringLiteral("使用状态不能为空。")},
                                      {QStringLiteral("CLASSID"), QStringLiteral("所属分类不能为空。")}},
                                     QStringLiteral("系统已存在相同的编码，请重新录入。"),
                                     &KeyHolders::partnerCode};
    return record;
}

const MasterRecord &MasterRecord::employee()
{
    // Employees pass nullptr as their key-holder function, so this description has no list of
    // places that copy its code.
    static const MasterRecord record{QStringLiteral("ZLEMPLOYEE"),
                                     QStringLiteral("EMPCODE"),
                                     QStringLiteral("E"),
                                     {{QStringLiteral("EMPCODE"), QStringLiteral("工号不能为空。")},
                                      {QStringLiteral("EMPNAME"), QStringLiteral("姓名不能为空。")},
                                      {QStringLiteral("EMPSEX"), QStringLiteral("请选择性别。")},
                                      {QStringLiteral("CLASSID"), QStringLiteral("请选择所属分类。")},
                                      {QStringLiteral("EMPSTATE"), QStringLiteral("请选择职员状态。")}},
                                     QStringLiteral("系统已存在相同的工号。"),
                                     nullptr};
    return record;
}

const MasterRecord &MasterRecord::warehouse()
{
    // Warehouses use the name column as their key, and the empty prefix gives them no
    // automatic-code header.
    static const MasterRecord record{QStringLiteral("ZLCKINFO"),
                                     QStringLiteral("CKNAME"),
                                     QString(),
                                     {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称不能为空。")},
                                      {QStringLiteral("CKMAN"), QStringLiteral("仓管员不能为空。")},
                                      {QStringLiteral("CKSTATE"), QStringLiteral("请选择使用状态。")}},
                                     QStringLiteral("已存在该仓库名称，请重新输入一个。"),
                                     &KeyHolders::warehouseName};
    return record;
}

const MasterRecord &MasterRecord::account()
{
    static const MasterRecord record{QStringLiteral("ZLBANK"),
                                     QStringLiteral("BANKCODE"),
                                     QString(),
                                     {{QStringLiteral("BANKCODE"), QStringLiteral("帐户编码不能为空。")},
                                      {QStringLiteral("BANKNAME"), QStringLiteral("帐户名称不能为空。")},
                                      {QStringLiteral("BANKSTATE"), QStringLiteral("请选择使用状态。")}},
                                     QStringLiteral("已存在该结算帐户编码，请重新输入一个。"),
                                     &KeyHolders::accountCode};
    return record;
}

// Builds one single-row SELECT for each place that still counts, and joins them with UNION ALL so
// that a single query answers the whole question.
bool MasterRecord::isHeldElsewhere(Tdm &dm, const QString &code, const QStringList &ignored) const
{
    QStringList selects;
    QVariantList params;
    for (const KeyPlace &p : keyHolders()) {
        const QString place = QLatin1String(p.table);
        // Three kinds of place are skipped: the master's own table, any table the caller listed in
        // `ignored`, and any place whose meansUse flag is false.
        if (place == table || ignored.contains(place) || !p.meansUse)
            continue;
        selects << QStringLiteral("SELECT FIRST 1 %1 AS HELD FROM %2 WHERE %1 = ?").arg(QLatin1String(p.column), place);
        // Each SELECT adds exactly one placeholder, so the code is pushed once per SELECT to keep
        // the parameters in line with their placeholders.
        params << code.trimmed();
    }
    // When every place was skipped, the function returns false without sending any query.
    return !selects.isEmpty() && !dm.query(selects.join(QStringLiteral(" UNION ALL ")), params).isEmpty();
}

void MasterRecord::renameEverywhere(Tdm &dm, const QString &from, const QString &to, const QString &gone) const
{
    // The order {to, from} matches the placeholders: the first fills the SET value and the second
    // fills the WHERE condition.
    const QVariantList codes{to.trimmed(), from.trimmed()};
    for (const KeyPlace &p : keyHolders())
        if (QLatin1String(p.table) != table)
            dm.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                        .arg(QLatin1String(p.table), QLatin1String(p.column)),
                    codes);
    // Only the master row is checked for a count. A copy table that holds no rows with the old
    // code is a normal case and does not fail.
    if (dm.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, codeColumn), codes) != 1)
        throw SqlError(gone);
}

bool MasterRecord::codeExists(Tdm &dm, const QString &code) const
{
    // The code is trimmed before the look-up, so " K00001 " and "K00001" find the same record.
    return dm.valueExists(table, codeColumn, code.trimmed());
}

QString MasterRecord::nextAutoCode(Tdm &dm) const
{
    // The code is drawn from the table's code column using this kind's prefix, for example "S" for
    // goods and "K" for partners.
    return dm.GetAutoCode(table, codeColumn, autoCodeHeader);
}

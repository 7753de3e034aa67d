/*
 * Describes the four kinds of master record as constant MasterRecord values. Each is built once,
 * on first use, in a function-local static and returned by reference. Code look-ups pass a
 * record's table, key column and prefix on to Tdm.
 */
#include "masterdata/MasterRecord.h"

#include "core/UnitDm.h"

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
    static const MasterRecord record{
        QStringLiteral("ZLCUSTOM"),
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
    // Employees have no key-holder list, so keyHolders stays null for them.
    static const MasterRecord record{
        QStringLiteral("ZLEMPLOYEE"),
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
    // Warehouses are keyed by name and have no automatic-code prefix, so the header is an empty
    // QString.
    static const MasterRecord record{
        QStringLiteral("ZLCKINFO"),
        QStringLiteral("CKNAME"),
        QString(),
        {{QStringLiteral("CKNAME"), QStringLiteral("仓库名称不能为空。")},
         {QStringLiteral("CKMAN"), QStringLiteral("仓管员不能为空。")},
         {QStringLiteral("CKSTATE"), QStringLiteral("请选择使用状态。")}},
        QStringLiteral("已存在该仓库名称，请重新输入一个。"),
        &KeyHolders::warehouseName};
    return record;
}

bool MasterRecord::codeExists(Tdm &dm, const QString &code) const
{
    // The code is trimmed before the look-up, so " S01 " and "S01" find the same record.
    return dm.HaveValue(table, codeColumn, code.trimmed());
}

QString MasterRecord::nextAutoCode(Tdm &dm) const
{
    // The record's autoCodeHeader is passed as the prefix; it is empty for warehouses.
    return dm.GetAutoCode(table, codeColumn, autoCodeHeader);
}

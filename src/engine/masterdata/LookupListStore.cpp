#include "engine/masterdata/LookupListStore.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

namespace {

const QString kGone = QStringLiteral("当前没有数据。");

} // namespace

QString LookupListStore::caption(int type)
{
    static const char *const captions[] = {
        "商品颜色管理", "商品品牌管理", "规格型号管理", "出库类型管理", "入库类型管理", "计量单位管理",
        "结算方式管理", "送货方式管理", "送货车号管理", "入库类型管理", "出库类型管理", "费用类型管理",
    };
    if (type < kFirstType || type > kLastType)
        return QString();
    return QString::fromUtf8(captions[type - kFirstType]);
}

DataSet LookupListStore::entries(int type)
{
    // The ID is the key and grows with each entry, so the order is fixed.
    return m_dm.query(QStringLiteral("SELECT ID, TYPENAME, TYPE FROM ZLTYPE WHERE TYPE = ? ORDER BY ID"), {type});
}

int LookupListStore::add(int type, const QString &name)
{
    // The row a RETURNING statement gives is read once: fetching on would repeat it, and the
    // statement is not committed by itself.
    DbTransaction transaction(m_dm.database());
    SqlStatement query(m_dm.database(),
                       QStringLiteral("INSERT INTO ZLTYPE (TYPENAME, TYPE) VALUES (?, ?) RETURNING ID"));
    query.exec({name, type});
    if (!query.next())
        throw SqlError(QStringLiteral("新增的记录没有返回编号。"));
    const int id = query.value(0).toInt();
    transaction.commit();
    return id;
}

void LookupListStore::rename(int id, const QString &name)
{
    if (m_dm.exec(QStringLiteral("UPDATE ZLTYPE SET TYPENAME = ? WHERE ID = ?"), {name, id}) != 1)
        throw SqlError(kGone);
}

void LookupListStore::remove(int id)
{
    if (m_dm.exec(QStringLiteral("DELETE FROM ZLTYPE WHERE ID = ?"), {id}) != 1)
        throw SqlError(kGone);
}

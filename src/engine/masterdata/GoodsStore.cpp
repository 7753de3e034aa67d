/*
 * Reads and writes ZLSPINFO goods rows and keeps the copies in other tables in step. Code lists
 * are trimmed and cut into slices of kCodesPerStatement. Each slice is bound as an IN list, so
 * batch deletes, column updates and in-use checks cost one statement per slice. Writes that need
 * several statements run in one DbTransaction: update also refreshes the text copies in STOCKINFO,
 * recode rewrites the code in every key-holding table, and remove refuses while any use place
 * still names a code. Successful row writes announce the changed codes through announceChange.
 */
#include "engine/masterdata/GoodsStore.h"

#include "engine/core/Clock.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/IMCode.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/KeyHolders.h"
#include "engine/masterdata/MasterRecord.h"

namespace {

// "?, ?, ?" for n values.
QString placeholders(qsizetype n)
{
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QStringList trimmedCodes(const QStringList &codes)
{
    QStringList result;
    result.reserve(codes.size());
    for (const QString &code : codes)
        result << code.trimmed();
    return result;
}

// Runs fn once per slice of the codes, each slice as a list of bound values.
template<typename Fn>
void forSlices(const QStringList &codes, Fn &&fn)
{
    // The last slice may be shorter than kCodesPerStatement, and its placeholder count follows its
    // own size; an empty code list never calls fn.
    for (qsizetype from = 0; from < codes.size(); from += GoodsStore::kCodesPerStatement) {
        const QStringList slice = codes.mid(from, GoodsStore::kCodesPerStatement);
        QVariantList values;
        values.reserve(slice.size());
        for (const QString &code : slice)
            values << code;
        fn(placeholders(slice.size()), values);
    }
}

QString now()
{
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

// The tables outside the goods table whose rows make an item "in use".
QList<KeyPlace> usePlaces()
{
    QList<KeyPlace> places;
    for (const KeyPlace &p : MasterRecord::goods().keyHolders())
        if (qstrcmp(p.table, "ZLSPINFO") != 0 && qstrcmp(p.table, "CUSTOMPRICE") != 0 && p.meansUse)
            places << p;
    return places;
}

} // namespace

DataSet GoodsStore::row(const QString &code)
{
    return m_dm.query(QStringLiteral("SELECT * FROM ZLSPINFO WHERE SPCODE = ?"), {code.trimmed()});
}

bool GoodsStore::codeExists(const QString &code)
{
    return MasterRecord::goods().codeExists(m_dm, code);
}

bool GoodsStore::nameExists(const QString &name)
{
    // The name is passed as given, not trimmed, unlike the codes elsewhere in this store.
    return m_dm.valueExists(QStringLiteral("ZLSPINFO"), QStringLiteral("SPNAME"), name);
}

bool GoodsStore::specExists(const QString &spec)
{
    return m_dm.valueExists(QStringLiteral("ZLSPINFO"), QStringLiteral("SPKG"), spec);
}

void GoodsStore::insert(const GoodsItem &item)
{
    // Taken once, so INPUTDATE and LASTDATE of a new item are equal.
    const QString stamp = now();
    m_dm.exec(
        QStringLiteral("INSERT INTO ZLSPINFO (SPCODE, SPSN, SPNAME, SPKG, SPPINPAI, SPCOLOR, SPDW, SPNOTE, IMCODE, "
                       "CLASSID, SPINPRICE, SPOUTPRICE, SPFIELD1, SPFIELD2, SPHI, SPLOW, SPSTATE, INPUTDATE, LASTDATE, "
                       "OPERMAN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {item.code.trimmed(),
         item.barcode.trimmed(),
         item.name.trimmed(),
         item.spec.trimmed(),
         item.brand.trimmed(),
         item.color.trimmed(),
         item.unit.trimmed(),
         item.note.trimmed(),
         item.imCode.trimmed(),
         item.classId,
         DbDecimal::toDb(item.inPrice),
         DbDecimal::toDb(item.outPrice),
         item.price2,
         item.price3,
         DbDecimal::toDb(item.high),
         DbDecimal::toDb(item.low),
         item.active,
         stamp,
         stamp,
         globals().sUserName});
    m_dm.announceChange(QStringLiteral("ZLSPINFO"), {item.code.trimmed()});
}

void GoodsStore::update(const GoodsItem &item)
{
    const QString code = item.code.trimmed();
    // The goods row and its STOCKINFO copies change together or not at all.
    DbTransaction transaction(m_dm.database());
    const int changed = m_dm.exec(
        QStringLiteral(
            "UPDATE ZLSPINFO SET SPSN = ?, SPNAME = ?, SPKG = ?, SPPINPAI = ?, SPCOLOR = ?, SPDW = ?, SPNOTE = ?, "
            "IMCODE = ?, CLASSID = ?, SPINPRICE = ?, SPOUTPRICE = ?, SPFIELD1 = ?, SPFIELD2 = ?, SPHI = ?, "
            "SPLOW = ?, SPSTATE = ?, LASTDATE = ?, OPERMAN = ? WHERE SPCODE = ?"),
        {item.barcode.trimmed(), item.name.trimmed(), item.spec.trimmed(), item.brand.trimmed(), item.color.trimmed(),
         item.unit.trimmed(), item.note.trimmed(), item.imCode.trimmed(), item.classId, DbDecimal::toDb(item.inPrice),
         DbDecimal::toDb(item.outPrice), item.price2, item.price3, DbDecimal::toDb(item.high),
         DbDecimal::toDb(item.low), item.active, now(), globals().sUserName, code});
    // Checked before STOCKINFO is touched; the throw leaves the transaction uncommitted.
    if (changed != 1)
        throw SqlError(QStringLiteral("商品资料“%1”已不存在。").arg(code));
    // Stock rows carry copies of the texts; document lines keep the texts they were written with.
    m_dm.exec(QStringLiteral("UPDATE STOCKINFO SET SPNAME = ?, SPKG = ?, SPDW = ?, SPSN = ?, SPPINPAI = ?, SPCOLOR = ? "
                             "WHERE SPCODE = ?"),
              {item.name.trimmed(), item.spec.trimmed(), item.unit.trimmed(), item.barcode.trimmed(),
               item.brand.trimmed(), item.color.trimmed(), code});
    transaction.commit();
    m_dm.announceChange(QStringLiteral("ZLSPINFO"), {code});
}

void GoodsStore::recode(const QString &oldCode, const QString &newCode)
{
    const QString from = oldCode.trimmed(), to = newCode.trimmed();
    DbTransaction transaction(m_dm.database());
    // Checked inside the transaction and before any update, so a taken code changes nothing.
    if (codeExists(to))
        throw SqlError(QStringLiteral("系统已存在该编码，请输入另一个。"));
    // Copies first, the goods row last; a failure anywhere leaves every table as it was.
    const QList<KeyPlace> &places = MasterRecord::goods().keyHolders();
    // Runs from the last key holder to the first, so entry 0 is rewritten last. Only that entry's
    // update must change exactly one row; the other places may hold any number of rows with the
    // code, including none.
    for (qsizetype i = places.size() - 1; i >= 0; --i) {
        const KeyPlace &p = places.at(i);
        // The table and column names are spliced in from KeyPlace and only the two codes are
        // bound; %2 appears twice, so the same column is both set and matched.
        const int changed = m_dm.exec(
            QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(QLatin1String(p.table), QLatin1String(p.column)),
            {to, from});
        // A miss throws after the copies were rewritten; because commit is never reached, those
        // rewrites are not kept.
        if (i == 0 && changed != 1)
            throw SqlError(QStringLiteral("商品资料“%1”已不存在。").arg(from));
    }
    transaction.commit();
    m_dm.announceChange(QStringLiteral("ZLSPINFO"), {from, to});
}

bool GoodsStore::inUse(const QStringList &codes)
{
    const QStringList list = trimmedCodes(codes);
    bool used = false;
    forSlices(list, [&](const QString &marks, const QVariantList &values) {
        // forSlices cannot stop early, so once one slice finds a use, the remaining slices return
        // at once without querying.
        if (used)
            return;
        QStringList parts;
        QVariantList params;
        // Builds one SELECT FIRST 1 per use place, joined with UNION ALL, so each slice costs one
        // query. The slice's values are appended once per place to fill each repeated group of
        // placeholders; for 3 places and 5 codes that is 15 parameters.
        for (const KeyPlace &p : usePlaces()) {
            parts << QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %1 IN (%3)")
                         .arg(QLatin1String(p.column), QLatin1String(p.table), marks);
            params << values;
        }
        // Any returned row means at least one code of the slice is used somewhere.
        used = !m_dm.query(parts.join(QStringLiteral(" UNION ALL ")), params).isEmpty();
    });
    return used;
}

bool GoodsStore::remove(const QStringList &codes)
{
    const QStringList list = trimmedCodes(codes);
    // Checked inside the deleting transaction, so a line written meanwhile is seen.
    DbTransaction transaction(m_dm.database());
    // Returning here skips commit, and nothing has been deleted yet.
    if (inUse(list))
        return false;
    forSlices(list, [&](const QString &marks, const QVariantList &values) {
        m_dm.exec(QStringLiteral("DELETE FROM ZLSPINFO WHERE SPCODE IN (%1)").arg(marks), values);
    });
    transaction.commit();
    // Announces every requested code, including codes that had no row.
    m_dm.announceChange(QStringLiteral("ZLSPINFO"), list);
    return true;
}

int GoodsStore::updateColumn(const char *column, const QVariant &value, const QStringList &codes)
{
    const QStringList list = trimmedCodes(codes);
    int changed = 0;
    DbTransaction transaction(m_dm.database());
    // values arrives as a copy, so the new value can be prepended as the first bound parameter,
    // matching the SET placeholder that comes before the IN list.
    forSlices(list, [&](const QString &marks, QVariantList values) {
        values.prepend(value);
        // Sums the affected rows of each slice. A code listed twice within a slice matches its row
        // only once.
        changed += m_dm.exec(
            QStringLiteral("UPDATE ZLSPINFO SET %1 = ? WHERE SPCODE IN (%2)").arg(QLatin1String(column), marks),
            values);
    });
    transaction.commit();
    return changed;
}

int GoodsStore::setState(const QStringList &codes, bool active)
{
    // Each setter passes a fixed column name to updateColumn; that name is the only text spliced
    // into the statement.
    return updateColumn("SPSTATE", active, codes);
}

int GoodsStore::setHigh(const QStringList &codes, Decimal value)
{
    return updateColumn("SPHI", DbDecimal::toDb(value), codes);
}

int GoodsStore::setLow(const QStringList &codes, Decimal value)
{
    return updateColumn("SPLOW", DbDecimal::toDb(value), codes);
}

int GoodsStore::setClass(const QStringList &codes, int classId)
{
    return updateColumn("CLASSID", classId, codes);
}

int GoodsStore::setIMCodes(const QStringList &codes, const QStringList &names)
{
    int changed = 0;
    DbTransaction transaction(m_dm.database());
    // Pairs codes and names by index and stops at the shorter list; each name's pinyin code is
    // computed as its row is written.
    for (qsizetype i = 0; i < codes.size() && i < names.size(); ++i)
        changed += m_dm.exec(QStringLiteral("UPDATE ZLSPINFO SET IMCODE = ? WHERE SPCODE = ?"),
                             {imCodeOf(names.at(i)), codes.at(i).trimmed()});
    transaction.commit();
    return changed;
}

QString GoodsStore::imCodeOf(const QString &name)
{
    // Trimmed here, so setIMCodes binds the result without trimming it again.
    return GetIMCode(ToCodePage936(name), IMCodeFlags::MarkUnknown, 255).trimmed();
}

ListSource GoodsStore::listSource()
{
    // Unlike the employee list source, this one names SPSTATE as its state column.
    return ListSource{.selectFrom = QStringLiteral("SELECT * FROM ZLSPINFO"),
                      .orderBy = QStringLiteral("SPCODE ASC"),
                      .stateColumn = QStringLiteral("SPSTATE")};
}

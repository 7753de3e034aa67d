/*
 * Reads and writes partner rows and keeps the tables that copy a partner code in step with them.
 * Inserts, updates, recodes and deletions stamp rows with the current time and the logged-in
 * operator where needed, and run multi-step changes inside one DbTransaction. Each call that
 * commits a change announces the affected codes through Tdm::announceChange. The partner
 * MasterRecord supplies the key-holder list that drives both recode and isInUse. Price-source
 * items are built from the four goods price columns, using the field dictionary captions where
 * they exist.
 */
#include "engine/masterdata/PartnerStore.h"

#include "engine/core/Clock.h"
#include "engine/core/DbTransaction.h"
#include "engine/core/IMCode.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/Startup.h"
#include "engine/core/UnitDm.h"
#include "engine/masterdata/KeyHolders.h"
#include "engine/masterdata/MasterRecord.h"

namespace {

// Pairs a goods price column with the item text that is used when the field dictionary gives no
// caption. The number before ")" is the column's index in kPriceSources.
struct PriceSource {
    const char *column;
    const char *defaultItem;
};

constexpr PriceSource kPriceSources[] = {
    {"SPINPRICE", "0)预设入库价"},
    {"SPOUTPRICE", "1)预设出库价1"},
    {"SPFIELD1", "2)预设出库价2"},
    {"SPFIELD2", "3)预设出库价3"},
};

// The current time as text in the application's date-time format. Callers take it once and store
// the same text in every column it stamps.
QString now()
{
    return Clock::now().toString(QLatin1String(Startup::kDateTimeFormat));
}

// Reads a column from the first row only, trimmed. Every caller has already made sure the row
// exists.
QString text(const DataSet &rows, const char *column)
{
    return rows.value(0, QLatin1String(column)).toString().trimmed();
}

// Matches the place by its table name against the partner master table, which marks the place that
// is the partner row itself rather than a copy of its code.
bool isMaster(const KeyPlace &place)
{
    return MasterRecord::partner().table == QLatin1String(place.table);
}

} // namespace

PartnerStore::PartnerStore(Tdm &dm) : m_dm(dm) {}

QString PartnerStore::nextAutoCode()
{
    return MasterRecord::partner().nextAutoCode(m_dm);
}

bool PartnerStore::exists(const QString &code)
{
    return MasterRecord::partner().codeExists(m_dm, code);
}

std::optional<Partner> PartnerStore::find(const QString &code)
{
    // The code is trimmed before the look-up, and only the first returned row is read.
    const DataSet rows = m_dm.query(QStringLiteral("SELECT * FROM ZLCUSTOM WHERE CUSCODE = ?"), {code.trimmed()});
    if (rows.isEmpty())
        return std::nullopt;
    Partner p;
    p.code = text(rows, "CUSCODE");
    p.name = text(rows, "CUSNAME");
    p.man = text(rows, "CUSMAN");
    p.phone = text(rows, "CUSPHONE");
    p.addr = text(rows, "CUSADDR");
    p.fax = text(rows, "CUSFAX");
    p.email = text(rows, "CUSEMAIL");
    p.url = text(rows, "CUSURL");
    p.bank = text(rows, "CUSBANK");
    p.accNo = text(rows, "CUSACCNO");
    p.taxNo = text(rows, "CUSTAXNO");
    p.note = text(rows, "CUSNOTE");
    p.priceSource = text(rows, "CUSFIELD1");
    // CLASSID is read as an integer and CUSSTATE as a boolean; every other field is read as
    // trimmed text.
    p.classId = rows.value(0, QStringLiteral("CLASSID")).toInt();
    p.inUse = rows.value(0, QStringLiteral("CUSSTATE")).toBool();
    p.imCode = text(rows, "IMCODE");
    return p;
}

void PartnerStore::insert(const Partner &p)
{
    // A single stamp fills both INPUTDATE and LASTDATE, so a new row shows the same creation and
    // last-change time.
    const QString stamp = now();
    // The value list must follow this column list exactly. CUSFIELD1 comes before CLASSID and
    // CUSURL here, which is not the order of the struct's fields. The two balances are literal
    // zeros, so they have no parameters.
    m_dm.exec(QStringLiteral("INSERT INTO ZLCUSTOM (CUSCODE, CUSNAME, CUSMAN, CUSPHONE, CUSADDR, CUSFAX, CUSEMAIL, "
                             "CUSFIELD1, CLASSID, CUSURL, CUSBANK, CUSACCNO, CUSTAXNO, CUSNOTE, CUSSTATE, INPUTDATE, "
                             "LASTDATE, YSMONEY, YFMONEY, OPERMAN, IMCODE) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"),
              {p.code.trimmed(), p.name.trimmed(), p.man.trimmed(), p.phone.trimmed(), p.addr.trimmed(),
               p.fax.trimmed(), p.email.trimmed(), p.priceSource.trimmed(), p.classId, p.url.trimmed(),
               p.bank.trimmed(), p.accNo.trimmed(), p.taxNo.trimmed(), p.note.trimmed(), p.inUse, stamp, stamp,
               globals().sUserName, p.imCode.trimmed()});
    m_dm.announceChange(QStringLiteral("ZLCUSTOM"), {p.code.trimmed()});
}

void PartnerStore::update(const Partner &p)
{
    // The trimmed code is the last value because it fills the WHERE condition. INPUTDATE and both
    // balances are left out of the SET list on purpose.
    const int rows = m_dm.exec(
        QStringLiteral("UPDATE ZLCUSTOM SET CUSNAME = ?, CUSMAN = ?, CUSPHONE = ?, CUSADDR = ?, CUSFAX = ?, "
                       "CUSEMAIL = ?, CUSFIELD1 = ?, CLASSID = ?, CUSURL = ?, CUSBANK = ?, CUSACCNO = ?, "
                       "CUSTAXNO = ?, CUSNOTE = ?, CUSSTATE = ?, LASTDATE = ?, OPERMAN = ?, IMCODE = ? "
                       "WHERE CUSCODE = ?"),
        {p.name.trimmed(), p.man.trimmed(), p.phone.trimmed(), p.addr.trimmed(), p.fax.trimmed(), p.email.trimmed(),
         p.priceSource.trimmed(), p.classId, p.url.trimmed(), p.bank.trimmed(), p.accNo.trimmed(), p.taxNo.trimmed(),
         p.note.trimmed(), p.inUse, now(), globals().sUserName, p.imCode.trimmed(), p.code.trimmed()});
    // An affected-row count other than 1 means no row had this code, for example because another
    // client deleted it or gave it a new code.
    if (rows != 1)
        throw SqlError(QString::fromUtf8(kGoneMessage));
    m_dm.announceChange(QStringLiteral("ZLCUSTOM"), {p.code.trimmed()});
}

PartnerStore::RecodeResult PartnerStore::recode(const QString &oldCode, const QString &newCode)
{
    // Both codes are trimmed first, so " K1 " and "K1" count as the same code when they are
    // compared.
    const QString from = oldCode.trimmed(), to = newCode.trimmed();
    if (to.isEmpty())
        throw SqlError(QStringLiteral("编码不能为空。"));
    // The transaction opens before the exists check, so the check and the writes run in the same
    // transaction. An early return leaves without committing.
    DbTransaction transaction(m_dm.database());
    if (from == to || exists(to))
        return RecodeResult::CodeTaken;
    // Every place in the key-holder list gets the same UPDATE, with `to` filling the SET value and
    // `from` filling the WHERE condition.
    for (const KeyPlace &place : MasterRecord::partner().keyHolders()) {
        const int rows = m_dm.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                                       .arg(QLatin1String(place.table), QLatin1String(place.column)),
                                   {to, from});
        // Documents must not move to a code whose partner is gone.
        if (isMaster(place) && rows != 1)
            throw SqlError(QString::fromUtf8(kGoneMessage));
    }
    // Commits first and announces afterwards. The announcement names both the old and the new code
    // so that listeners can drop the one and load the other.
    transaction.commit();
    m_dm.announceChange(QStringLiteral("ZLCUSTOM"), {from, to});
    return RecodeResult::Recoded;
}

// Makes one single-row SELECT per copy table and joins them with UNION ALL. Any row returned means
// the code is still in use.
bool PartnerStore::isInUse(const QString &code)
{
    QStringList selects;
    QVariantList params;
    for (const KeyPlace &place : MasterRecord::partner().keyHolders()) {
        // The partner row itself does not count as a use. Customer prices are skipped as well,
        // because remove deletes them together with the partner.
        if (isMaster(place) || qstrcmp(place.table, "CUSTOMPRICE") == 0)
            continue;
        selects << QStringLiteral("SELECT FIRST 1 %2 FROM %1 WHERE %2 = ?")
                       .arg(QLatin1String(place.table), QLatin1String(place.column));
        params << code.trimmed();
    }
    return !m_dm.query(selects.join(QStringLiteral(" UNION ALL ")), params).isEmpty();
}

// A single transaction covers the usage check and both deletions, so a use that appears partway
// through cannot slip between the check and the delete.
PartnerStore::DeleteResult PartnerStore::remove(const QString &code)
{
    const QString c = code.trimmed();
    DbTransaction transaction(m_dm.database());
    if (isInUse(c))
        return DeleteResult::InUse;
    // Customer prices are deleted before the partner row. Having no price rows is normal and is
    // not checked.
    m_dm.exec(QStringLiteral("DELETE FROM CUSTOMPRICE WHERE CUSCODE = ?"), {c});
    // The master delete must remove exactly one row; anything else means the partner was already
    // gone, and the transaction is left uncommitted.
    if (m_dm.exec(QStringLiteral("DELETE FROM ZLCUSTOM WHERE CUSCODE = ?"), {c}) != 1)
        throw SqlError(QString::fromUtf8(kGoneMessage));
    transaction.commit();
    m_dm.announceChange(QStringLiteral("ZLCUSTOM"), {c});
    return DeleteResult::Deleted;
}

int PartnerStore::regenerateImCodes(const QList<QPair<QString, QString>> &codesAndNames)
{
    QSqlDatabase db = m_dm.database();
    DbTransaction transaction(db);
    // One prepared statement is reused for every pair, and the whole batch commits only once, at
    // the end.
    SqlStatement update(db, QStringLiteral("UPDATE ZLCUSTOM SET IMCODE = ? WHERE CUSCODE = ?"));
    int changed = 0;
    for (const auto &[code, name] : codesAndNames)
        changed += update.exec({imCodeOf(name), code.trimmed()}).affectedRows();
    transaction.commit();
    return changed;
}

QString PartnerStore::imCodeOf(const QString &name)
{
    // The name is converted to code page 936 before the pinyin code is built, with unknown
    // characters marked. The result is trimmed.
    return GetIMCode(ToCodePage936(name), IMCodeFlags::MarkUnknown, 255).trimmed();
}

// The item texts from kPriceSources as they stand, with no database look-up.
QStringList PartnerStore::defaultPriceSourceItems()
{
    QStringList items;
    for (const PriceSource &source : kPriceSources)
        items << QString::fromUtf8(source.defaultItem);
    return items;
}

QStringList PartnerStore::priceSourceItems()
{
    // Binds the four price column names in kPriceSources order, then the goods table name.
    // Together these fill the five placeholders in the query.
    QVariantList params;
    for (const PriceSource &source : kPriceSources)
        params << QLatin1String(source.column);
    params << QStringLiteral("ZLSPINFO");
    const DataSet rows = m_dm.query(QStringLiteral("SELECT FFIELDNAME, SHOWNAME FROM SYSFIELDINFO "
                                                   "WHERE FFIELDNAME IN (?, ?, ?, ?) AND FTABLENAME = ?"),
                                    params);
    QStringList items;
    // Yields exactly one item per price source, in kPriceSources order. Each item uses the first
    // dictionary row whose trimmed field name matches the column without regard to case, and falls
    // back to the default text when no row matches.
    for (int n = 0; n < int(std::size(kPriceSources)); ++n) {
        QString item = QString::fromUtf8(kPriceSources[n].defaultItem);
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (rows.value(r, 0).toString().trimmed().compare(QLatin1String(kPriceSources[n].column),
                                                              Qt::CaseInsensitive) == 0) {
                // Keeps the source's index as the number before ")" and takes the caption
                // untrimmed. For example, a row for SPFIELD1 with the caption "X" gives "2)X".
                item = QString::number(n) + QLatin1Char(')') + rows.value(r, 1).toString();
                break;
            }
        }
        items << item;
    }
    return items;
}

ListSource PartnerStore::listSource()
{
    // The result is built with designated initialisers; only the SELECT text and the ordering by
    // code are set.
    return ListSource{.selectFrom = QStringLiteral("SELECT * FROM ZLCUSTOM"), .orderBy = QStringLiteral("CUSCODE ASC")};
}

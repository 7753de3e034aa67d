/*
 * Reads and writes the single company record of ZLCOMPANY and copies it to and from the program's
 * settings. load returns the first row together with its record key as UUID text. save writes the
 * trimmed fields back to that row by its key, or inserts a row when the table has none, all inside
 * one transaction. An empty key from load is how save learns that the table was empty.
 */
#include "engine/core/CompanyStore.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

namespace {

// The driver reads the record key's raw octets as text and loses bytes of it, so the key travels
// as the text of a UUID made from its eight bytes, and back.
const QString kRowKey = QStringLiteral("UUID_TO_CHAR(RDB$DB_KEY || x'0000000000000000')");
// The eight zero bytes pad the eight-byte key to the sixteen bytes a UUID needs; on the way back,
// LEFT(..., 8) drops the padding again.
const QString kRowKeyIs = QStringLiteral("RDB$DB_KEY = LEFT(CHAR_TO_UUID(?), 8)");

const QString kSelect = QStringLiteral("SELECT FIRST 1 ") + kRowKey +
                        QStringLiteral(", COMPANYNAME, COMPANYADDR, COMPANYMAN, COMPANYPHONE, COMPANYFAX, "
                                       "COMPANYEMAIL, COMPANYYB, COMPANYURL, COMPANYNOTE FROM ZLCOMPANY");
const QString kFirstKey = QStringLiteral("SELECT FIRST 1 ") + kRowKey + QStringLiteral(" FROM ZLCOMPANY");
const QString kUpdate =
    QStringLiteral("UPDATE ZLCOMPANY SET COMPANYNAME = ?, COMPANYADDR = ?, COMPANYMAN = ?, COMPANYPHONE = ?, "
                   "COMPANYFAX = ?, COMPANYEMAIL = ?, COMPANYYB = ?, COMPANYURL = ?, COMPANYNOTE = ? WHERE ") +
    kRowKeyIs;
const QString kInsert = QStringLiteral(
    "INSERT INTO ZLCOMPANY (COMPANYNAME, COMPANYADDR, COMPANYMAN, COMPANYPHONE, COMPANYFAX, COMPANYEMAIL, "
    "COMPANYYB, COMPANYURL, COMPANYNOTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The order matches the column lists of kUpdate and kInsert and columns 1 to 9 of kSelect.
QVariantList values(const CompanyInfo &c)
{
    return {c.name, c.addr, c.man, c.phone, c.fax, c.email, c.yb, c.url, c.note};
}

} // namespace

CompanyInfo CompanyInfo::trimmed() const
{
    return {name.trimmed(),  addr.trimmed(), man.trimmed(), phone.trimmed(), fax.trimmed(),
            email.trimmed(), yb.trimmed(),   url.trimmed(), note.trimmed()};
}

CompanyInfo CompanyInfo::fromGlobals(const Settings &s)
{
    return {s.CompanyName,  s.CompanyAddr, s.CompanyMan, s.CompanyPhone, s.CompanyFax,
            s.CompanyEmail, s.CompanyYB,   s.CompanyURL, s.CompanyNote};
}

void CompanyInfo::toGlobals(Settings &s) const
{
    s.CompanyName = name;
    s.CompanyAddr = addr;
    s.CompanyMan = man;
    s.CompanyPhone = phone;
    s.CompanyFax = fax;
    s.CompanyEmail = email;
    s.CompanyYB = yb;
    s.CompanyURL = url;
    s.CompanyNote = note;
}

CompanyStore::Loaded CompanyStore::load()
{
    Loaded loaded;
    const DataSet rows = m_dm.query(kSelect);
    if (rows.isEmpty())
        return loaded;
    // Column 0 is the key; columns 1 to 9 follow the field order of CompanyInfo.
    loaded.rowKey = rows.value(0, 0).toString().trimmed();
    auto text = [&](int column) { return rows.value(0, column).toString().trimmed(); };
    loaded.info = {text(1), text(2), text(3), text(4), text(5), text(6), text(7), text(8), text(9)};
    return loaded;
}

void CompanyStore::save(const QString &rowKey, const CompanyInfo &info)
{
    const CompanyInfo company = info.trimmed();
    // Checked after trimming, so a name of only spaces is refused before any statement runs.
    if (company.name.isEmpty())
        throw SqlError(QStringLiteral("公司名称不能为空。"));
    const QSqlDatabase db = m_dm.database();
    DbTransaction transaction(db);
    QString key = rowKey;
    if (key.isEmpty()) {
        // The table was empty when the page was loaded. Another client may have added the row
        // since: then that row is the company's, and the table still holds one row.
        key = Sql::scalar(db, kFirstKey).toString().trimmed();
    }
    if (key.isEmpty()) {
        Sql::change(db, kInsert, values(company));
    } else {
        QVariantList params = values(company);
        params << key;
        // Zero changed rows mean the row with the loaded key no longer exists.
        if (Sql::change(db, kUpdate, params) != 1)
            throw SqlError(QStringLiteral("公司信息已被其他用户删除，请关闭窗口后重新打开。"));
    }
    // Reached only when every step above succeeded; a thrown SqlError skips the commit.
    transaction.commit();
}

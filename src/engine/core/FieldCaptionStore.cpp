/*
 * Keeps the column-caption dictionary SYSFIELDINFO. It maps list-window names to the FLAG family
 * they store captions under and names windows whose columns may not be renamed. SaveCaption first
 * updates or inserts the database rows inside one transaction. Only after the commit does it
 * change the data module's in-memory copy fdMemField in the same way. Because of that order, a
 * statement that throws leaves the copy as it was.
 */
#include "engine/core/FieldCaptionStore.h"

#include "engine/core/DbTransaction.h"
#include "engine/core/UnitDm.h"

namespace FieldCaptionStore {

QString FlagOfForm(const QString &formName)
{
    static const struct {
        const char *form;
        const char *flag;
    } flags[] = {
        {"frmsxch", "SXCH"}, {"frmsxth", "SXTH"},   {"frmckjh", "CKJH"},   {"frmckth", "CKTH"},
        {"frmsprk", "SPRK"}, {"frmspck", "SPCK"},   {"frmlrch", "LRCH"},   {"frmlrth", "LRTH"},
        {"frmscrk", "SCRK"}, {"frmckjhd", "CKJHD"}, {"frmsxchd", "SXCHD"}, {"frmzlbank", "ZLBANK"},
    };
    // Lower-cased so that any spelling of a window name matches. The table's names are all lower
    // case.
    const QString name = formName.toLower();
    for (const auto &f : flags)
        if (name == QLatin1String(f.form))
            return QLatin1String(f.flag);
    // Windows not in the table give an empty family, so SaveCaption matches their rows of every
    // family.
    return QString();
}

bool RenameWithdrawn(const QString &formName)
{
    static const char *const forms[] = {"frminitgetmoney", "frminitpaymoney", "frmysmoney", "frmyfmoney",
                                        "frmsxsk",         "frmjhfk",         "frmszmoney", "frmbankdetail"};
    const QString name = formName.toLower();
    for (const char *f : forms)
        if (name == QLatin1String(f))
            return true;
    return false;
}

void SaveCaption(Tdm &dm, const QString &table, const QString &field, const QString &flag, const QString &caption)
{
    // Normalised as stored: the table trimmed and upper-cased, the field trimmed but kept in the
    // caller's case.
    const QString t = table.trimmed().toUpper();
    const QString f = field.trimmed();
    const QString family = flag.trimmed();
    const QString shown = caption.trimmed();

    // Every matching row gets the caption: with rows added twice (two clients), the later one,
    // which the windows apply last, must not keep the old caption.
    QString where = QStringLiteral(" WHERE UPPER(FTABLENAME) = ? AND UPPER(FFIELDNAME) = ?");
    // The field is matched upper-cased against UPPER(FFIELDNAME), so its case never decides the
    // match.
    QVariantList params{t, f.toUpper()};
    // Without a family there is no FLAG condition, and rows of every family match.
    if (!family.isEmpty()) {
        where += QStringLiteral(" AND FLAG = ?");
        params << family;
    }
    {
        DbTransaction transaction(dm.database());
        // The key columns are rewritten too. Matched rows take the caller's field spelling and the
        // given FLAG, which is empty when no family was given.
        const int updated = dm.exec(
            QStringLiteral("UPDATE SYSFIELDINFO SET FTABLENAME = ?, SHOWNAME = ?, FFIELDNAME = ?, FLAG = ?") + where,
            QVariantList{t, shown, f, family} + params);
        // No row matched, so a single row is added.
        if (updated == 0)
            dm.exec(
                QStringLiteral("INSERT INTO SYSFIELDINFO (FTABLENAME, SHOWNAME, FFIELDNAME, FLAG) VALUES (?, ?, ?, ?)"),
                {t, shown, f, family});
        // The in-memory copy is changed only after this commit, so a throw above never reaches it.
        transaction.commit();
    }

    DataSet &memory = dm.fdMemField;
    // An empty copy that has no columns yet gets them here, so the first caption saved still lands
    // somewhere.
    if (memory.columnCount() == 0)
        memory.setColumns({QStringLiteral("FTABLENAME"), QStringLiteral("FFIELDNAME"), QStringLiteral("SHOWNAME"),
                           QStringLiteral("FLAG")});
    // A null cell never matches. Otherwise the comparison ignores case, like the UPPER comparisons
    // in the SQL.
    auto same = [](const QVariant &value, const QString &text) {
        return !value.isNull() && value.toString().compare(text, Qt::CaseInsensitive) == 0;
    };
    auto write = [&](int row) {
        memory.setValue(row, QStringLiteral("FTABLENAME"), t);
        memory.setValue(row, QStringLiteral("SHOWNAME"), shown);
        memory.setValue(row, QStringLiteral("FFIELDNAME"), f);
        memory.setValue(row, QStringLiteral("FLAG"), family);
    };
    bool found = false;
    // Every matching row is rewritten, as the UPDATE did, not just the first one.
    for (int row = 0; row < memory.rowCount(); ++row) {
        if (same(memory.value(row, QStringLiteral("FTABLENAME")), t) &&
            same(memory.value(row, QStringLiteral("FFIELDNAME")), f) &&
            (family.isEmpty() || same(memory.value(row, QStringLiteral("FLAG")), family))) {
            write(row);
            found = true;
        }
    }
    // Mirrors the INSERT when no row of the copy matched.
    if (!found)
        write(memory.appendRow());
}

} // namespace FieldCaptionStore

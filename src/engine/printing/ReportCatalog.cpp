/*
 * Implements the REPORTS template catalogue on top of Tdm's query and exec, and PrintData's fetch
 * of a document's header and lines for printing. Every statement binds its values as parameters,
 * and names are trimmed before use. Methods that change one template go through changeOne, which
 * turns any affected-row count other than one into a "not found" refusal. Refusals are
 * std::runtime_error carrying the text to show, while database errors pass through as SqlError,
 * except a unique-key clash on rename or import, which is reported with the taken-name text.
 */
#include "engine/printing/ReportCatalog.h"

#include "engine/core/SqlError.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"
#include "engine/printing/ReportTemplate.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// Builds the exception the header promises for refusals; toStdString carries the text over as
// UTF-8.
std::runtime_error refusal(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

QString missingText(const QString &name)
{
    return QStringLiteral("没有找到报表格式：") + name;
}

} // namespace

// An empty check falls back to the engine's templateProblem, so m_check can always be called.
ReportCatalog::ReportCatalog(Tdm &dm, TemplateCheck check)
    : m_dm(&dm), m_check(check ? std::move(check) : TemplateCheck(&templateProblem))
{
}

QString ReportCatalog::takenNameText()
{
    return QStringLiteral("已存在该格式名称，请重新输入另外一个名称。");
}

DataSet ReportCatalog::list(TBillType type, bool showHidden) const
{
    // The hidden-row filter is the only text spliced into the SQL, and it is one of two fixed
    // strings; the type is bound as its ordinal.
    const QString visible = showHidden ? QString() : QStringLiteral(" AND ISVISIBLE = TRUE");
    return m_dm->query(QStringLiteral("SELECT REPORTNAME, ORDERNO, ISVISIBLE, TYPE FROM REPORTS WHERE TYPE = ?%1 "
                                      "ORDER BY ORDERNO, REPORTNAME")
                           .arg(visible),
                       {int(type)});
}

bool ReportCatalog::hasName(const QString &name) const
{
    return m_dm->valueExists(QStringLiteral("REPORTS"), QStringLiteral("REPORTNAME"), name.trimmed());
}

std::optional<QByteArray> ReportCatalog::exportTemplate(const QString &name) const
{
    const DataSet rows =
        m_dm->query(QStringLiteral("SELECT REPORTOBJ FROM REPORTS WHERE REPORTNAME = ?"), {name.trimmed()});
    // No row means no template of that name; otherwise the first row's REPORTOBJ is returned, and
    // the name being the key means there is at most one.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.value(0, 0).toByteArray();
}

QByteArray ReportCatalog::templateBytes(const QString &name) const
{
    const std::optional<QByteArray> bytes = exportTemplate(name);
    if (!bytes)
        throw refusal(missingText(name.trimmed()));
    return *bytes;
}

QString ReportCatalog::exportFileName(const QString &chosen)
{
    const QString file = chosen.trimmed();
    // The suffix is compared without regard to case, so "a.FR3" is kept as it is, while "a"
    // becomes "a.fr3" and "a.txt" becomes "a.txt.fr3".
    if (QFileInfo(file).suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) == 0)
        return file;
    return file + QStringLiteral(".fr3");
}

void ReportCatalog::changeOne(const QString &name, const QString &sql, const QVariantList &values)
{
    // The row count from exec decides: zero means the name no longer exists. The same check serves
    // rename, order, visibility and designer saves.
    if (m_dm->exec(sql, values) != 1)
        throw refusal(missingText(name));
}

void ReportCatalog::rename(const QString &oldName, const QString &newName)
{
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    if (to.isEmpty())
        throw refusal(QStringLiteral("报表格式名称不能为空。"));
    // Renaming to the same trimmed name does nothing and skips the taken-name check, which would
    // otherwise find the template itself.
    if (to == from)
        return;
    // Names are the key: a template is run, exported and redesigned by its name alone.
    if (hasName(to))
        throw refusal(takenNameText());
    try {
        // changeOne throws the not-found refusal when oldName is gone, so a rename of a deleted
        // template is reported and does not pass unnoticed.
        changeOne(from, QStringLiteral("UPDATE REPORTS SET REPORTNAME = ? WHERE REPORTNAME = ?"), {to, from});
    } catch (const SqlError &e) {
        // Another client took the name after the check.
        if (e.kind() == SqlError::Kind::UniqueKey)
            throw refusal(takenNameText());
        // Every other database error reaches the caller unchanged.
        throw;
    }
}

void ReportCatalog::setOrder(const QString &name, int orderNo)
{
    changeOne(name.trimmed(), QStringLiteral("UPDATE REPORTS SET ORDERNO = ? WHERE REPORTNAME = ?"),
              {orderNo, name.trimmed()});
}

void ReportCatalog::setVisible(const QString &name, bool visible)
{
    changeOne(name.trimmed(), QStringLiteral("UPDATE REPORTS SET ISVISIBLE = ? WHERE REPORTNAME = ?"),
              {visible, name.trimmed()});
}

void ReportCatalog::remove(const QString &name, TBillType type)
{
    // Not routed through changeOne: a missing name, or a name stored under another type, deletes
    // nothing and raises nothing.
    m_dm->exec(QStringLiteral("DELETE FROM REPORTS WHERE REPORTNAME = ? AND TYPE = ?"), {name.trimmed(), int(type)});
}

void ReportCatalog::importTemplate(const QString &name, TBillType type, const QByteArray &bytes)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw refusal(QStringLiteral("请输入报表格式名称。"));
    // The name is checked before the bytes, so a taken name is reported even when the template
    // would also be refused.
    if (hasName(trimmed))
        throw refusal(takenNameText());
    const QString problem = m_check(bytes);
    if (!problem.isEmpty())
        throw refusal(problem);
    try {
        // New templates start visible with order number 1; the list's second sort key, the name,
        // orders those that share it.
        m_dm->exec(QStringLiteral("INSERT INTO REPORTS (ORDERNO, ISVISIBLE, TYPE, REPORTNAME, REPORTOBJ) "
                                  "VALUES (1, TRUE, ?, ?, ?)"),
                   {int(type), trimmed, bytes});
    } catch (const SqlError &e) {
        // A client that stores the same name between hasName and this insert makes it fail on the
        // unique key, which gets the same message as the check above.
        if (e.kind() == SqlError::Kind::UniqueKey)
            throw refusal(takenNameText());
        throw;
    }
}

void ReportCatalog::updateDesigned(const QString &name, const QByteArray &bytes)
{
    // REPORTOBJ changes only when exactly one row matched; otherwise the not-found refusal is
    // thrown.
    changeOne(name.trimmed(), QStringLiteral("UPDATE REPORTS SET REPORTOBJ = ? WHERE REPORTNAME = ?"),
              {bytes, name.trimmed()});
}

// ---- document data ------------------------------------------------------------------------

namespace PrintData {

namespace {

const QString kBillCode = QStringLiteral("BILLCODE");

// " AND BILLTYPE = ?" and its value where the header table is shared by several kinds.
QString typeCondition(const PrintBinding &b, QVariantList &values)
{
    // A table of one kind needs no filter; for a shared table the kind's code is appended after
    // the bill code, matching the second placeholder.
    if (!b.billType)
        return QString();
    values << QString::fromLatin1(b.billType);
    return QStringLiteral(" AND BILLTYPE = ?");
}

// The rows with one more column holding calc's value of each row.
DataSet withCalculated(const DataSet &rows, const QString &field, QVariant (*calc)(const DataSet &, int))
{
    // A column of that name already in the rows is kept as it is, and calc is not run.
    if (rows.hasColumn(field))
        return rows;
    QStringList columns = rows.columns();
    columns << field;
    DataSet result(columns);
    // Each row is copied with calc's value appended, in the same order as the new column list;
    // calc is given the original rows and the row index.
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVariantList values = rows.row(row);
        values << calc(rows, row);
        result.appendRow(values);
    }
    return result;
}

} // namespace

ReportData documentData(Tdm &dm, TBillType type, const QString &billCode)
{
    const PrintBinding &b = PrintTypes::binding(type);
    if (!b.headerTable)
        throw std::runtime_error("该打印类型没有单据数据。");
    const QString code = billCode.trimmed();
    // The table names come from the constant bindings and pass through Sql::identifier before they
    // are spliced in; the bill code and the BILLTYPE stay bound.
    const QString header = Sql::identifier(QString::fromLatin1(b.headerTable));

    QVariantList values{code};
    const QString condition = typeCondition(b, values);
    DataSet master = dm.query(QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = ?%2").arg(header, condition), values);
    // No header row for that number (and kind) is a refusal, with the trimmed number in the text.
    if (master.isEmpty())
        throw std::runtime_error((QStringLiteral("没有找到单据：") + code).toStdString());
    // Templates print the calculated columns the document's list shows.
    if (header == QLatin1String("BUSBILL"))
        master = withCalculated(master, QStringLiteral("NOGET"), &Tdm::CalcFields);
    else if (header == QLatin1String("DBILL"))
        master = withCalculated(master, QStringLiteral("DHSTATE"), &Tdm::fdSXCHDCalcFields);

    ReportData data;
    data.master = master;
    // The header query can return several rows; the first one is the one printed.
    data.masterRow = 0;
    // Lines come in SH order; a type without a lines table reuses the header DataSet as its
    // detail, so a 从表 band prints the header row.
    if (b.linesTable)
        data.detail = dm.query(QStringLiteral("SELECT * FROM %1 WHERE BILLCODE = ? ORDER BY SH")
                                   .arg(Sql::identifier(QString::fromLatin1(b.linesTable))),
                               {code});
    else
        data.detail = master;
    return data;
}

void markPrinted(Tdm &dm, TBillType type, const QString &billCode)
{
    const PrintBinding &b = PrintTypes::binding(type);
    // Reports, labels, types that do not mark printing and an empty number all return at once, so
    // no UPDATE runs without a document.
    if (!b.marksPrinted || !b.headerTable || billCode.trimmed().isEmpty())
        return;
    // Any failure of the update is swallowed because the print has already happened; the ISPRINT
    // flag then stays unset.
    try {
        QVariantList values{billCode.trimmed()};
        const QString condition = typeCondition(b, values);
        dm.exec(QStringLiteral("UPDATE %1 SET ISPRINT = TRUE WHERE BILLCODE = ?%2")
                    .arg(Sql::identifier(QString::fromLatin1(b.headerTable)), condition),
                values);
    } catch (const std::exception &) {
        // The document went to the printer all the same.
    }
}

} // namespace PrintData

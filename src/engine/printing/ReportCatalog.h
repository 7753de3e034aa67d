#pragma once

#include "engine/core/DataSet.h"
#include "engine/printing/PrintTypes.h"
#include "engine/printing/ReportJob.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class Tdm;

// Why bytes are no usable template (empty when they are); the engine's templateProblem unless a
// test gives another.
using TemplateCheck = std::function<QString(const QByteArray &templateBytes)>;

// The report templates of the account set (table REPORTS). A template is found by its name,
// which is the table's key over every print type. Names are trimmed; values are always bound.
// Every method throws on failure: SqlError for the database, std::runtime_error with the text
// to show for a refusal.
class ReportCatalog {
public:
    explicit ReportCatalog(Tdm &dm, TemplateCheck check = {});

    // REPORTNAME, ORDERNO, ISVISIBLE, TYPE of a type's templates by ORDERNO (then name); hidden
    // ones only with showHidden.
    DataSet list(TBillType type, bool showHidden) const;
    // Whether any template of any type has the name.
    bool hasName(const QString &name) const;

    // The template to run; throws when there is no template of that name.
    QByteArray templateBytes(const QString &name) const;
    // The template to export; nullopt when there is no template of that name.
    std::optional<QByteArray> exportTemplate(const QString &name) const;
    // The file an export under the chosen name writes: ".fr3" appended unless the name (trimmed)
    // already ends in it, in any case.
    static QString exportFileName(const QString &chosen);

    // The template must still exist under oldName; a name another template has is refused.
    void rename(const QString &oldName, const QString &newName);
    void setOrder(const QString &name, int orderNo);
    void setVisible(const QString &name, bool visible);
    // Deletes the template of that name and type (nothing when the two do not match).
    void remove(const QString &name, TBillType type);
    // A new visible template of the type with order number 1. Refuses a name any template has,
    // then bytes the template check names a problem of (the problem is the message).
    void importTemplate(const QString &name, TBillType type, const QByteArray &bytes);
    // Stores what the designer saved; throws unless exactly that template changed (the stored
    // template then stays as it was).
    void updateDesigned(const QString &name, const QByteArray &bytes);

    static QString takenNameText();

private:
    // Exactly the one template of the name must change.
    void changeOne(const QString &name, const QString &sql, const QVariantList &values);

    Tdm *m_dm;
    TemplateCheck m_check;
};

// What printing a document by its number binds, and its printed flag.
namespace PrintData {

// "主表": the header row of the number from the type's header table (of its BILLTYPE where the
// table is shared), with the calculated fields its list shows (NOGET of BUSBILL, DHSTATE of
// DBILL); "从表": its lines in SH order, or the header row again for types without lines.
// Throws when the type prints no document or no such document exists.
ReportData documentData(Tdm &dm, TBillType type, const QString &billCode);

// Sets ISPRINT of the document when its type marks printing; a failure is ignored (the print
// has happened).
void markPrinted(Tdm &dm, TBillType type, const QString &billCode);

} // namespace PrintData

#pragma once

#include "engine/core/DataSet.h"
#include "engine/masterdata/MasterImport.h"

#include <QHash>
#include <QString>

#include <optional>
#include <stdexcept>

class Tdm;

// What the operator chose in step two: each box's text by the box's name (missing or empty when
// the box is empty). A column box holds a sheet column's name, a class box "id)name".
using ImportChoices = QHash<QString, QString>;

// An import that wrote nothing, with the message box that says why.
class ImportRefusal : public std::runtime_error {
public:
    enum class Box { Info, Warning, Error };
    ImportRefusal(Box box, QString title, QString message);

    Box box() const { return m_box; }
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }

private:
    Box m_box;
    QString m_title;
    QString m_message;
};

// Brings the rows of a loaded sheet into one master table, all or nothing: every row is checked
// first (code, name, numbers, dates, text lengths, codes repeated in the sheet or already stored),
// then one prepared insert runs per row inside one transaction.
class MasterImporter {
public:
    MasterImporter(Tdm &dm, const MasterImport &kind);

    struct MissingBox {
        QString box;
        QString warning;
    };
    // The first required box left empty, in the order the warnings are given.
    std::optional<MissingBox> missingBox(const ImportChoices &choices) const;

    // Writes one record per data row of the sheet and returns how many. Throws ImportRefusal
    // when anything is wrong; nothing is written then.
    int run(const DataSet &sheet, const ImportChoices &choices);

private:
    Tdm &m_dm;
    const MasterImport &m_kind;
};

#pragma once

#include "engine/core/DataSetModel.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

// A column a grid takes from a catalogue: its name and, where this grid shows it otherwise, its
// own caption, width (0: the catalogue's) and footer.
struct ColumnPick {
    const char *name;
    QString caption = {};
    int width = 0;
    std::optional<FooterValueType> footer = std::nullopt;
};

// The columns of the document tables as the document lists show them, each described once: its
// caption, its width and whether the footer sums it. A list names the columns it shows in its
// order and says only what it shows otherwise (a supplier where the catalogue has a customer).
namespace BillColumns {
// The header columns (and the product of a document that names one).
const QList<GridColumn> &headerCatalogue();
// The line columns.
const QList<GridColumn> &lineCatalogue();
// The columns picked from the catalogue, in the order given. Throws std::logic_error for a name
// it does not describe.
QList<GridColumn> header(std::initializer_list<ColumnPick> picks);
QList<GridColumn> line(std::initializer_list<ColumnPick> picks);
} // namespace BillColumns

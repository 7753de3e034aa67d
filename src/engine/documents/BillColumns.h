#pragma once

#include "engine/core/DataSetModel.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

// How a column's numbers show: as held, or with the setting "CountSet", "PriceSet" or "MoneySet".
enum class ColumnFormat { Plain, Count, Price, Money };

// A column of a document table as the catalogue describes it: its caption, its width in a list,
// whether a list's footer sums it, and how its numbers show.
struct BillColumn {
    QString name;
    QString caption;
    int width = 0;
    FooterValueType footer = FooterValueType::None;
    ColumnFormat format = ColumnFormat::Plain;
};

// Columns that grids, reports and pickers show side by side, named once.
enum class ColumnRun {
    Partner,            // CUSCODE, CUSNAME, CUSADDR, CUSPHONE, CUSMAN
    Stamps,             // ISSH, ISPRINT, OPERMAN, INPUTDATE, LASTDATE
    TradeTerms,         // MONEYTYPE, SHTYPE, WLMONEY
    Goods,              // SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR: as the entry grid has them
    GoodsBarcodeLast,   // SPCODE, SPNAME, SPKG, SPDW, SPPINPAI, SPCOLOR, SPSN
    GoodsBrandLast,     // SPCODE, SPNAME, SPKG, SPDW, SPSN, SPCOLOR, SPPINPAI
    Priced,             // SPQTY, SPPRICE, SPMONEY
    PricedWithDiscount, // SPQTY, SPPRICE, JK, JKPRICE, SPMONEY
};

// A column a grid, report or picker takes from the catalogue: its name and, where it shows the
// column otherwise, its own caption, width (0: the catalogue's), footer and format. Or a run of
// columns, with what it shows otherwise for the columns of the run it names.
class ColumnPick {
public:
    ColumnPick(const char *name, QString caption = {}, int width = 0,
               std::optional<FooterValueType> footer = std::nullopt);
    ColumnPick(ColumnRun run, std::initializer_list<ColumnPick> overrides = {});

    // The same pick shown in another format, or with another footer.
    ColumnPick as(ColumnFormat format) const;
    ColumnPick summed(bool sum) const;

    const char *name() const { return m_name; }
    const std::optional<ColumnRun> &run() const { return m_run; }
    const std::vector<ColumnPick> &overrides() const { return m_overrides; }
    // The catalogue's column as this pick shows it; without a footer of the pick's own, the
    // footer is the catalogue's or none.
    BillColumn applied(BillColumn column, bool catalogueFooter) const;

private:
    const char *m_name = nullptr;
    QString m_caption;
    int m_width = 0;
    std::optional<FooterValueType> m_footer;
    std::optional<ColumnFormat> m_format;
    std::optional<ColumnRun> m_run;
    std::vector<ColumnPick> m_overrides;
};

// The columns of the document tables, each described once: its caption, its width, whether a
// list's footer sums it and its number format. The lists, the line reports, the pickers and the
// kinds' line grids name the columns they show in their order (a run for the columns it names)
// and say only what they show otherwise (a supplier where the catalogue has a customer).
namespace BillColumns {
// The header columns (and the product of a document that names one).
const QList<BillColumn> &headerCatalogue();
// The line columns.
const QList<BillColumn> &lineCatalogue();
// Whether the columns picked keep the footers of the catalogue, or sum only where a pick says so
// (a report repeats a document's header on each of its lines, so summing it would count the
// document once per line).
enum class Footers { Catalogue, Picked };
// The columns picked from the catalogue, in the order given. Throws std::logic_error for a name
// it does not describe, and for a run's override naming a column outside the run.
QList<BillColumn> header(const QList<ColumnPick> &picks, Footers footers = Footers::Catalogue);
QList<BillColumn> line(const QList<ColumnPick> &picks, Footers footers = Footers::Catalogue);
// The columns as a grid shows them.
QList<GridColumn> grid(const QList<BillColumn> &columns);
} // namespace BillColumns

#pragma once

#include "engine/core/DataSet.h"

#include <QList>
#include <QString>

class Tdm;

// The master table a picker lists.
enum class PickerTable { Goods, Partners, Employees };

// What a picker's list is narrowed to, besides its active records. Texts are trimmed here.
struct PickerFilter {
    enum class Kind {
        All,
        Classes,    // the records of the listed classes
        Keyword,    // the picker's own search box
        LineSearch, // goods only: a search text typed into a document line
        Barcode,    // goods only: the exact barcode
    };
    Kind kind = Kind::All;
    QList<int> classIds;
    QString text;

    static PickerFilter all() { return {}; }
    static PickerFilter classes(QList<int> ids);
    static PickerFilter keyword(const QString &text);
    static PickerFilter lineSearch(const QString &text);
    static PickerFilter barcode(const QString &barcode);
};

// The list statement of the goods, partner and employee pickers: only active records, always in
// code order so that paging never repeats or drops a row. Goods rows carry every column of
// ZLSPINFO followed by SPQTY, SPPRICE and CKNAME from the stock row of one warehouse (0, 0 and
// empty without one); partner and employee rows every column of their table. Search texts
// travel as bound parameters only.
class PickerQuery {
public:
    // The warehouse matters only for goods; an empty one joins no stock.
    PickerQuery(Tdm &dm, PickerTable table, QString warehouse = QString());

    PickerTable table() const { return m_table; }
    const QString &warehouse() const { return m_warehouse; }
    void setWarehouse(const QString &warehouse) { m_warehouse = warehouse; }

    // One page (skip pageIndex × pageSize rows, take pageSize). Throws SqlError; throws
    // std::invalid_argument for a goods-only filter on another table.
    DataSet page(const PickerFilter &filter, int pageIndex, int pageSize) const;

private:
    Tdm &m_dm;
    PickerTable m_table;
    QString m_warehouse;
};

#pragma once

#include "engine/core/Decimal.h"
#include "engine/documents/Bill.h"
#include "engine/documents/LineColumn.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>

#include <stdexcept>

class DataSet;
struct BillKind;

// A line that cannot be saved: the message names the grid row and the cell.
class LineError : public std::runtime_error {
public:
    explicit LineError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The lines of the document being entered, as the entry form's grid shows them: a fixed number
// of line slots (200, one fewer after each deleted line), each holding the values of one line
// as a BillRow, shown in the columns of the kind's description. Rows count from 1 as the grid
// counts them; row 0 is the title row. A slot whose column 1 (the goods code) is blank holds no
// line.
//
// Numbers are held as Decimals, never as display text. What is typed into a pricing column of a
// kind with line prices prices that line at once at the settings' precisions: a quantity, price
// or discount gives the discounted price and the amount; a typed amount gives the prices. Lines
// loaded from the store are shown as stored until somebody edits them.
class BillLines : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSlots = 200;
    static constexpr int kCodeColumn = 1;

    // kind == nullptr: nothing is priced.
    explicit BillLines(QList<LineColumn> columns, const BillKind *kind = nullptr, QObject *parent = nullptr);

    // Replaces the columns (and the pricing kind); the slots keep their values.
    void setColumns(QList<LineColumn> columns, const BillKind *kind);
    const QList<LineColumn> &columns() const { return m_columns; }
    const BillKind *kind() const { return m_kind; }
    int columnOf(const QString &name) const; // -1 when the grid has no such column
    // The line column of grid column 1, which makes a slot a line when it is not blank (the
    // goods code SPCODE; the settled document's number on receipts).
    QString codeName() const;

    int slotCount() const { return int(m_slots.size()); }
    // The values of a slot; an empty row outside the slots.
    const BillRow &line(int row) const;
    bool isLine(int row) const;
    int lineCount() const;
    // The first slot from the top that holds no line; 0 when every slot does.
    int firstFree() const;
    // The slot holding the goods (codes compared trimmed); 0 when none does.
    int rowOfGoods(const QString &spCode) const;

    // The cell as shown; row 0 is the column title.
    QString text(int col, int row) const;
    // The cell as messages name it: "表格第3行的数量" (the column's title, else its caption).
    QString cellName(int col, int row) const;
    // The cell as the editor takes it: what was typed into it, else as shown.
    QString editText(int col, int row) const;
    // Takes text typed into a cell (row 0 sets the title). Blank text empties the cell. Returns
    // false, keeping the cell, for text that is no value of the column, a negative price, or a
    // number the line cannot be priced with (out of range); *refusal then says why. Text being
    // typed is taken as it goes, so a refusal here is not said: whoever takes the finished text
    // says it.
    bool setText(int col, int row, const QString &text, QString *refusal = nullptr);
    // Replaces the values of a slot (not its line number) with a filled line and prices it.
    void setLine(int row, const BillRow &values);
    // Sets one number of a line and prices it, as if typed.
    void setNumber(int row, const QString &column, Decimal value);

    // Types the same text into one column of every line (the one-key discount); a number that a
    // line refuses is said through lineRefused.
    void setEveryLine(const QString &column, const QString &text);

    // Empties a slot, its line number too.
    void clearRow(int row);
    // Empties every slot and numbers them from 1.
    void clear();
    // Shows stored lines ordered by SH: the n-th line in slot n, the slots after the last one
    // numbered on from its SH. Nothing is priced: every stored value stands.
    void load(const DataSet &lines);
    // Removes a slot; the slots below move up with their values.
    void removeLine(int row);

    // Every line has its required columns filled, and there is at least one line.
    bool complete() const;
    // The first goods code (trimmed) that stands on two lines; empty when none does.
    QString repeatedGoods() const;
    // The lines to store, in grid order: texts trimmed, SH from the line number, the numbers of
    // the stored columns and, on kinds with a line cost, its amount. Throws LineError naming
    // the row and cell of a blank or unusable number.
    QList<BillRow> linesToStore() const;
    // The lines counted in the footer's totals: those whose quantity, price and amount are filled
    // (a settling line: its document's kind and figures).
    QList<BillRow> pricedLines() const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;

signals:
    // A cell changed its value (typed, filled, priced, loaded or cleared).
    void linesChanged();
    // A value given to a line could not be used (a filled line or a number that cannot be
    // priced); the message names the row.
    void lineRefused(const QString &message);

private:
    struct Slot {
        BillRow values;
        QHash<int, QString> typed; // column -> text as typed, until something else sets it
    };

    bool validRow(int row) const { return row >= 1 && row <= slotCount(); }
    // The line priced after `column` changed; false (line untouched) when a number overflows,
    // with the reason in *refusal.
    bool price(BillRow &line, const QString &column, int row, QString *refusal);
    bool priceable(const BillRow &line) const;
    void rowChanged(int row);

    QList<LineColumn> m_columns;
    const BillKind *m_kind = nullptr;
    QList<Slot> m_slots;
    QHash<int, QString> m_titles;
};

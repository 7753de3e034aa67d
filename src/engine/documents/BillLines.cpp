/*
 * Holds the entry form's line grid as a Qt table model over a list of slots, each a BillRow of
 * values keyed by column name plus the text last typed into a number cell. Methods take 1-based
 * rows while the model is 0-based, and row 0 of text and setText stands for the column titles.
 * Every value change goes through price, which lets BillCalculator rebuild the line's figures for
 * the kind (or, in a grid with a counted column, the stock-take difference), and then through
 * rowChanged, which emits dataChanged and linesChanged. load and clear number the slots; complete,
 * repeatedGoods, pricedLines and linesToStore read the lines back for checks and the save.
 */
#include "engine/documents/BillLines.h"

#include "engine/core/DataSet.h"
#include "engine/core/DbDecimal.h"
#include "engine/core/Settings.h"
#include "engine/documents/BillCalculator.h"
#include "engine/documents/BillKind.h"

#include <QSet>

namespace {

const QString kLineNumber = QStringLiteral("SH");
const QString kCode = QStringLiteral("SPCODE");
const QString kQty = QStringLiteral("SPQTY");
const QString kPrice = QStringLiteral("SPPRICE");
const QString kDiscount = QStringLiteral("JK");
const QString kDiscounted = QStringLiteral("JKPRICE");
const QString kAmount = QStringLiteral("SPMONEY");

// Prefix naming the 1-based grid row in each message this model builds.
QString rowText(int row)
{
    return QStringLiteral("表格第%1行").arg(row);
}

// A required column counts as filled when the line has its value; a text must also be non-blank,
// while any present number, 0 included, counts.
bool filled(const BillRow &line, const LineColumn &column)
{
    if (!line.has(column.name))
        return false;
    return column.isNumber() || !line.text(column.name).trimmed().isEmpty();
}

// Quantities, prices and money go through formatAtLeast with the CountSet, PriceSet and MoneySet
// patterns, a RoundedMoney cell through format with MoneySet, and a Plain number as its bare
// decimal string; a value the line lacks shows blank.
QString shown(const BillRow &line, const LineColumn &column)
{
    if (!line.has(column.name))
        return QString();
    const Settings &g = globals();
    switch (column.value) {
    case LineValue::LineNumber:
        return QString::number(line.value(column.name).toInt());
    case LineValue::Text:
        return line.text(column.name);
    case LineValue::Quantity:
        return line.decimal(column.name).formatAtLeast(g.CountSet);
    case LineValue::Price:
        return line.decimal(column.name).formatAtLeast(g.PriceSet);
    case LineValue::Money:
        return line.decimal(column.name).formatAtLeast(g.MoneySet);
    case LineValue::RoundedMoney:
        return line.decimal(column.name).format(g.MoneySet);
    case LineValue::Plain:
        return line.decimal(column.name).toString();
    }
    return QString();
}

} // namespace

// Starts with kSlots empty slots, unnumbered until clear or load runs.
BillLines::BillLines(QList<LineColumn> columns, const BillKind *kind, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)), m_kind(kind), m_slots(kSlots)
{
}

// The reset keeps the slots' values and the titles; values of columns the new grid lacks stay in
// the rows.
void BillLines::setColumns(QList<LineColumn> columns, const BillKind *kind)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_kind = kind;
    endResetModel();
}

// Case-insensitive; the first matching column wins, -1 when none does.
int BillLines::columnOf(const QString &name) const
{
    for (int col = 0; col < m_columns.size(); ++col)
        if (m_columns[col].name.compare(name, Qt::CaseInsensitive) == 0)
            return col;
    return -1;
}

// An invalid row yields a shared empty row, so callers can read any row without a range check.
const BillRow &BillLines::line(int row) const
{
    static const BillRow kNone;
    return validRow(row) ? m_slots[row - 1].values : kNone;
}

// The code column is the one at kCodeColumn when the grid has that many columns, else SPCODE;
// isLine, rowOfGoods and repeatedGoods all read it.
QString BillLines::codeName() const
{
    return m_columns.size() > kCodeColumn ? m_columns[kCodeColumn].name : kCode;
}

// A slot is a line only while its code is non-blank: a slot holding a number, quantity or note but
// no code counts as free.
bool BillLines::isLine(int row) const
{
    return !line(row).text(codeName()).trimmed().isEmpty();
}

int BillLines::lineCount() const
{
    int lines = 0;
    for (int row = 1; row <= slotCount(); ++row)
        lines += isLine(row) ? 1 : 0;
    return lines;
}

// 0 means every slot holds a line; callers take it as a full grid.
int BillLines::firstFree() const
{
    for (int row = 1; row <= slotCount(); ++row)
        if (!isLine(row))
            return row;
    return 0;
}

int BillLines::rowOfGoods(const QString &spCode) const
{
    const QString code = spCode.trimmed();
    for (int row = 1; row <= slotCount(); ++row)
        if (isLine(row) && line(row).text(codeName()).trimmed() == code)
            return row;
    return 0;
}

QString BillLines::text(int col, int row) const
{
    if (col < 0 || col >= m_columns.size())
        return QString();
    if (row == 0)
        return m_titles.value(col);
    return validRow(row) ? shown(m_slots[row - 1].values, m_columns[col]) : QString();
}

// The text last typed into this number cell, while kept, is offered for editing as typed rather
// than reformatted.
QString BillLines::editText(int col, int row) const
{
    if (validRow(row)) {
        const auto typed = m_slots[row - 1].typed.constFind(col);
        if (typed != m_slots[row - 1].typed.constEnd())
            return *typed;
        // An amount shown rounded is edited with every decimal it holds.
        const BillRow &values = m_slots[row - 1].values;
        if (col >= 0 && col < m_columns.size() && m_columns[col].value == LineValue::RoundedMoney &&
            values.has(m_columns[col].name))
            return values.decimal(m_columns[col].name).formatAtLeast(globals().MoneySet);
    }
    return text(col, row);
}

// Names a cell in messages by its header title, falling back to the column's caption when no title
// was set.
QString BillLines::cellName(int col, int row) const
{
    QString title = m_titles.value(col).trimmed();
    if (title.isEmpty() && col >= 0 && col < m_columns.size())
        title = m_columns[col].caption;
    return QStringLiteral("%1的%2").arg(rowText(row), title);
}

// Row 0 sets a column title. Otherwise the new value is built on a copy of the line: text is
// stored trimmed, a blank number cell removes its value, a line-number cell must parse as an int
// and any other as a Decimal. A bad number, a negative price or a line that cannot be priced
// leaves the slot as it was and returns false, with the reason in refusal when it is given.
bool BillLines::setText(int col, int row, const QString &text, QString *refusal)
{
    const auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = why;
        return false;
    };
    if (col < 0 || col >= m_columns.size())
        return false;
    if (row == 0) {
        m_titles.insert(col, text);
        emit headerDataChanged(Qt::Horizontal, col, col);
        return true;
    }
    if (!validRow(row))
        return false;
    const LineColumn &column = m_columns[col];
    const QString trimmed = text.trimmed();
    BillRow values = m_slots[row - 1].values;
    if (column.value == LineValue::Text) {
        values.setText(column.name, trimmed);
    } else if (trimmed.isEmpty()) {
        values.remove(column.name);
    } else if (column.value == LineValue::LineNumber) {
        bool isInt = false;
        const int number = trimmed.toInt(&isInt);
        if (!isInt)
            return refuse(QStringLiteral("%1“%2”不是有效的数字。").arg(cellName(col, row), trimmed));
        values.set(column.name, number);
    } else {
        const std::optional<Decimal> number = Decimal::parse(trimmed);
        if (!number)
            return refuse(QStringLiteral("%1“%2”不是有效的数字。").arg(cellName(col, row), trimmed));
        values.setDecimal(column.name, *number);
    }
    // Text that gives the cell the value it holds (an editor closed without a change) prices
    // nothing: a stored line keeps its stored prices until one of its values changes.
    const BillRow &held = m_slots[row - 1].values;
    // Presence must match too, so clearing a value always counts as a change; numbers are compared
    // as Decimal values, other cells as stored values.
    const bool unchanged = held.has(column.name) == values.has(column.name) &&
                           (column.isNumber() ? held.decimal(column.name) == values.decimal(column.name)
                                              : held.value(column.name) == values.value(column.name));
    // Only a changed price is checked for its sign; retyping a negative price the line already
    // holds is accepted.
    if (!unchanged && column.value == LineValue::Price && values.has(column.name) &&
        values.decimal(column.name).isNegative())
        return refuse(QStringLiteral("%1不能为负数。").arg(cellName(col, row)));
    if (!unchanged && !price(values, column.name, row, refusal))
        return false;
    // Only the edited number cell keeps its typed text: every other cell of the row shows
    // formatted again after this change.
    Slot &slot = m_slots[row - 1];
    slot.values = values;
    slot.typed.clear();
    if (column.isNumber())
        slot.typed.insert(col, text);
    rowChanged(row);
    return true;
}

// The incoming row's line number gives way to the slot's own, so a fill never renumbers the grid;
// a slot without one stays without. Pricing runs as if SPQTY changed, and when it fails the line
// is still stored as given and lineRefused reports why.
void BillLines::setLine(int row, const BillRow &values)
{
    if (!validRow(row))
        return;
    BillRow line = values;
    const BillRow &old = m_slots[row - 1].values;
    if (old.has(kLineNumber))
        line.set(kLineNumber, old.value(kLineNumber));
    else
        line.remove(kLineNumber);
    QString refusal;
    const bool priced = price(line, kQty, row, &refusal); // a line that cannot be priced shows unpriced
    m_slots[row - 1] = Slot{line, {}};
    rowChanged(row);
    if (!priced)
        emit lineRefused(refusal);
}

// Unlike setLine, a value that cannot be priced is not stored: the slot keeps its old values and
// only lineRefused is emitted.
void BillLines::setNumber(int row, const QString &column, Decimal value)
{
    if (!validRow(row))
        return;
    BillRow line = m_slots[row - 1].values;
    line.setDecimal(column, value);
    QString refusal;
    if (!price(line, column, row, &refusal)) {
        emit lineRefused(refusal);
        return;
    }
    m_slots[row - 1] = Slot{line, {}};
    rowChanged(row);
}

void BillLines::setEveryLine(const QString &column, const QString &text)
{
    // col is -1 when the grid lacks the column; setText then refuses each line without a reason
    // and nothing is emitted.
    const int col = columnOf(column);
    // Text that is no number yet may still be being typed; a number a line refuses is said,
    // once the lines that take it have taken it.
    QString refused;
    for (int row = 1; row <= slotCount(); ++row) {
        QString refusal;
        if (isLine(row) && !setText(col, row, text, &refusal) && refused.isEmpty())
            refused = refusal;
    }
    if (!refused.isEmpty() && Decimal::parse(text))
        emit lineRefused(refused);
}

// Empties the slot entirely, its line number included; only clear and load give slots numbers
// again.
void BillLines::clearRow(int row)
{
    if (!validRow(row))
        return;
    m_slots[row - 1] = Slot{};
    rowChanged(row);
}

void BillLines::clear()
{
    // Slots are numbered 1, 2, 3 and so on by position, and one dataChanged then covers the whole
    // grid.
    for (int row = 1; row <= slotCount(); ++row) {
        Slot slot;
        slot.values.set(kLineNumber, row);
        m_slots[row - 1] = slot;
    }
    if (slotCount() > 0)
        emit dataChanged(index(0, 0), index(slotCount() - 1, columnCount() - 1));
    emit linesChanged();
}

// Fills the first slots from stored lines, dropping any beyond the slot count; no pricing runs, so
// stored figures show as stored. Grid columns convert by kind (line numbers to int, numbers
// through DbDecimal, texts trimmed), while columns the grid lacks keep their raw values. Free
// slots continue the numbering from the last loaded line: three lines numbered 1, 2 and 5 leave
// slots 4 and 5 numbered 6 and 7.
void BillLines::load(const DataSet &lines)
{
    const int filled = qMin(lines.rowCount(), slotCount());
    int lastNumber = 0;
    for (int i = 0; i < filled; ++i) {
        BillRow values;
        for (const QString &name : lines.columns()) {
            const QVariant stored = lines.value(i, name);
            const int col = columnOf(name);
            if (col < 0)
                values.set(name, stored);
            else if (m_columns[col].value == LineValue::LineNumber)
                values.set(name, stored.toInt());
            else if (m_columns[col].isNumber() && stored.isNull() && !m_columns[col].stored)
                continue; // a figure that is not there stays empty (the line is then incomplete)
            else if (m_columns[col].isNumber())
                values.setDecimal(name, DbDecimal::fromDb(stored));
            else
                values.setText(name, stored.toString().trimmed());
        }
        lastNumber = values.value(kLineNumber).toInt();
        m_slots[i] = Slot{values, {}};
    }
    for (int row = filled + 1; row <= slotCount(); ++row) {
        Slot slot;
        slot.values.set(kLineNumber, lastNumber + row - filled);
        m_slots[row - 1] = slot;
    }
    if (slotCount() > 0)
        emit dataChanged(index(0, 0), index(slotCount() - 1, columnCount() - 1));
    emit linesChanged();
}

// Removes the slot itself rather than emptying it, so later lines move up one row.
void BillLines::removeLine(int row)
{
    if (!validRow(row))
        return;
    beginRemoveRows(QModelIndex(), row - 1, row - 1);
    m_slots.removeAt(row - 1);
    endRemoveRows();
    emit linesChanged();
}

// True only when at least one line exists and each line has every required column filled; an empty
// grid is incomplete.
bool BillLines::complete() const
{
    bool anyLine = false;
    for (int row = 1; row <= slotCount(); ++row) {
        if (!isLine(row))
            continue;
        anyLine = true;
        for (const LineColumn &column : m_columns)
            if (column.required && !filled(line(row), column))
                return false;
    }
    return anyLine;
}

// Returns the first code met a second time in row order, or empty when each goods item stands on
// one line.
QString BillLines::repeatedGoods() const
{
    QSet<QString> seen;
    for (int row = 1; row <= slotCount(); ++row) {
        if (!isLine(row))
            continue;
        const QString code = line(row).text(codeName()).trimmed();
        if (seen.contains(code))
            return code;
        seen.insert(code);
    }
    return QString();
}

// For each line, only the stored columns are written, texts trimmed and numbers as Decimal; a
// stored number the line lacks stops the save with a LineError naming the row and caption. With a
// kind, BillCalculator's costAmount then runs on the row, and its overflow also becomes a
// LineError.
QList<BillRow> BillLines::linesToStore() const
{
    QList<BillRow> lines;
    for (int row = 1; row <= slotCount(); ++row) {
        if (!isLine(row))
            continue;
        const BillRow &values = line(row);
        BillRow out;
        for (const LineColumn &column : m_columns) {
            if (!column.stored)
                continue;
            if (column.value == LineValue::Text) {
                out.setText(column.name, values.text(column.name).trimmed());
                continue;
            }
            if (!values.has(column.name))
                throw LineError(QStringLiteral("%1的%2为空，无法保存。").arg(rowText(row), column.caption));
            if (column.value == LineValue::LineNumber)
                out.set(column.name, values.value(column.name).toInt());
            else
                out.setDecimal(column.name, values.decimal(column.name));
        }
        if (m_kind) {
            try {
                BillCalculator(*m_kind).costAmount(out);
            } catch (const DecimalOverflow &) {
                throw LineError(QStringLiteral("%1的成本金额超出范围，无法保存。").arg(rowText(row)));
            }
        }
        lines.append(out);
    }
    return lines;
}

QList<BillRow> BillLines::pricedLines() const
{
    QList<BillRow> lines;
    // Settlement kinds count a line naming a BILLTYPE and carrying all four amounts; other kinds
    // count a line with quantity and amount, plus a price when the grid has a price column.
    if (m_kind && m_kind->settlement) {
        // A settling line counts once it names its document's kind and carries its figures.
        for (int row = 1; row <= slotCount(); ++row) {
            const BillRow &values = line(row);
            bool counted = isLine(row) && !values.text(QStringLiteral("BILLTYPE")).trimmed().isEmpty();
            for (const char *column : {"YSMONEY", "SETTLEDMONEY", "NOMONEY", "GETEDMONEY"})
                counted = counted && values.has(QLatin1String(column));
            if (counted)
                lines.append(values);
        }
        return lines;
    }
    const bool hasPrice = columnOf(kPrice) >= 0;
    for (int row = 1; row <= slotCount(); ++row) {
        const BillRow &values = line(row);
        if (isLine(row) && values.has(kQty) && values.has(kAmount) && (!hasPrice || values.has(kPrice)))
            lines.append(values);
    }
    return lines;
}

// Reads SPCODE itself rather than codeName, and needs JK only for kinds with a line discount;
// callers must have checked m_kind first.
bool BillLines::priceable(const BillRow &line) const
{
    return !line.text(kCode).trimmed().isEmpty() && line.has(kQty) && line.has(kPrice) &&
           (!m_kind->lineDiscount || line.has(kDiscount));
}

// A grid with an SPPDQTY column is a stock-take: SPQTY becomes counted minus book quantity, so 8
// counted against 10 gives -2, and nothing else is priced. Otherwise a grid with no kind or an
// incomplete line passes unpriced. The calculation works on a copy and copies back only on
// success, so a failure leaves line untouched. A changed amount prices back from SPMONEY, a
// cleared amount changes nothing, and a change to quantity, price, discount, discounted price or
// code reprices forwards; other columns change nothing.
bool BillLines::price(BillRow &line, const QString &column, int row, QString *refusal)
{
    if (columnOf(QStringLiteral("SPPDQTY")) >= 0) {
        // A stock-take: the difference follows the counted and the book quantity.
        if (!line.text(kCode).trimmed().isEmpty() && line.has(QStringLiteral("SPSYSQTY")) &&
            line.has(QStringLiteral("SPPDQTY")))
            line.setDecimal(kQty, line.decimal(QStringLiteral("SPPDQTY")) - line.decimal(QStringLiteral("SPSYSQTY")));
        return true;
    }
    if (!m_kind || !priceable(line))
        return true;
    const auto is = [&](const QString &name) { return column.compare(name, Qt::CaseInsensitive) == 0; };
    const BillCalculator calculator(*m_kind);
    BillRow priced = line;
    try {
        if (is(kAmount)) {
            if (priced.has(kAmount))
                calculator.priceFromAmount(priced);
        } else if (is(kQty) || is(kPrice) || is(kDiscount) || is(kDiscounted) || is(kCode)) {
            calculator.priceLine(priced);
        }
    } catch (const std::exception &) {
        // A number out of range, or a quotient that does not fit.
        if (refusal)
            *refusal = QStringLiteral("%1的数值超出范围。").arg(rowText(row));
        return false;
    }
    line = priced;
    return true;
}

void BillLines::rowChanged(int row)
{
    emit dataChanged(index(row - 1, 0), index(row - 1, columnCount() - 1));
    emit linesChanged();
}

int BillLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : slotCount();
}

int BillLines::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// View row r is line r+1, because row 0 of text means the header titles, never a data row.
QVariant BillLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return text(index.column(), index.row() + 1);
    if (role == Qt::EditRole)
        return editText(index.column(), index.row() + 1);
    return QVariant();
}

bool BillLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    return setText(index.column(), index.row() + 1, value.toString());
}

Qt::ItemFlags BillLines::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Column 0 can be selected but never edited in the view.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() > 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant BillLines::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole))
        return m_titles.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool BillLines::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole)
        return false;
    // Titles go through setText's row 0, which stores them in m_titles and emits
    // headerDataChanged.
    return setText(section, 0, value.toString());
}

/*
 * Grid arithmetic of the trade documents, between the line grid and BillCalculator. recalculate
 * stages every cell it reads and writes in a PendingGrid and copies the writes to the grid only
 * after all rows and the totals succeeded. Each complete row is priced forward from quantity,
 * price and discount, or, for the row whose amount is being typed, backward from that amount.
 * loadLines tags each loaded row with a signature of its pricing cells, and recalculate skips rows
 * whose signature still matches, so stored values are not rounded again. toLines validates and
 * collects rows for saving, and checkLines is the completeness test the form shows
 * kIncompleteLinesMessage for.
 */
#include "documents/TradeBillLines.h"

#include "core/DataSet.h"
#include "core/DbDecimal.h"
#include "documents/BillCalculator.h"
#include "documents/BillGrid.h"

#include <QHash>

#include <optional>

namespace TradeBillLines {

namespace {

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// Blank or unreadable text reads as zero, so a half-typed cell does not stop the totals.
Decimal readOrZero(const QString &text)
{
    return Decimal::parse(text).value_or(Decimal());
}

// The trade grid's columns are those of a delivery: a line discount and a hidden unit cost.
BillCalculator calculator(const Formats &formats)
{
    // Built anew on each call, its precision taken from the given display patterns.
    return BillCalculator(BillKind::salesDelivery(),
                          BillPrecision::fromPatterns(formats.price, formats.count, formats.money));
}

// Cell reads and writes of one recalculation, held back until all of it has succeeded so that
// a failure leaves the grid as it was.
class PendingGrid {
public:
    explicit PendingGrid(BillGrid &grid) : m_grid(grid) {}

    // Pending writes are read first, so the totals pass sees the amounts this recalculation just
    // computed, not the grid's old ones.
    QString cell(int col, int row) const
    {
        const auto it = m_writes.constFind(key(col, row));
        return it != m_writes.constEnd() ? *it : m_grid.Cells(col, row);
    }
    // A later write to the same cell replaces the earlier one.
    void set(int col, int row, const QString &text) { m_writes.insert(key(col, row), text); }
    void apply()
    {
        for (auto it = m_writes.constBegin(); it != m_writes.constEnd(); ++it)
            m_grid.SetCells(int(it.key() >> 32), int(it.key() & 0xffffffff), it.value());
    }

private:
    // The column goes in the high 32 bits and the row in the low ones: column 12, row 3 gives (12
    // << 32) | 3, and apply splits it back the same way.
    static quint64 key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
    BillGrid &m_grid;
    QHash<quint64, QString> m_writes;
};

// The cells a recalculation reads and writes in a row. A stored line keeps it as its tag while
// nobody edits it, so that its stored prices and amount stand as they are: only what the user
// types again is computed and rounded afresh.
QString pricingSignature(const PendingGrid &g, int row)
{
    using namespace TradeCol;
    QStringList cells;
    // Changing any of these cells, whether code, quantity, price, discount, discounted price or
    // amount, breaks the match with the row's tag.
    for (int col : {SPCODE, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY})
        cells << g.cell(col, row);
    // The separator keeps cell texts apart, so "1","23" and "12","3" give different signatures.
    return cells.join(QLatin1Char('\x1f'));
}

bool isUntouchedStoredLine(const BillGrid &grid, const PendingGrid &g, int row)
{
    // A row never loaded has an empty tag and is always repriced.
    const QString tag = grid.rowTag(row);
    return !tag.isEmpty() && tag == pricingSignature(g, row);
}

bool isCompleteForPricing(const PendingGrid &g, int row)
{
    using namespace TradeCol;
    // The discounted price and amount need not be filled, since they are what the pricing writes.
    return !blank(g.cell(SPCODE, row)) && !blank(g.cell(SPQTY, row)) && !blank(g.cell(SPPRICE, row))
        && !blank(g.cell(JK, row));
}

QString rowText(int row)
{
    return QStringLiteral("表格第%1行").arg(row);
}

// The typed amount of the row fixes its discounted and unit prices.
void driveByAmount(PendingGrid &g, int row, const Formats &formats)
{
    using namespace TradeCol;
    // Quantity and amount must be numbers here, but a blank or unreadable discount counts as zero.
    const std::optional<Decimal> qty = Decimal::parse(g.cell(SPQTY, row));
    if (!qty)
        throw LineError(QStringLiteral("%1的数量“%2”不是有效的数字。").arg(rowText(row), g.cell(SPQTY, row)));
    const std::optional<Decimal> amount = Decimal::parse(g.cell(SPMONEY, row));
    if (!amount)
        throw LineError(QStringLiteral("%1的金额“%2”不是有效的数字。").arg(rowText(row), g.cell(SPMONEY, row)));
    const Decimal discount = readOrZero(g.cell(JK, row));

    BillRow line;
    line.setDecimal(QStringLiteral("SPQTY"), *qty);
    line.setDecimal(QStringLiteral("SPMONEY"), *amount);
    line.setDecimal(QStringLiteral("JK"), discount);
    calculator(formats).priceFromAmount(line);
    // Quantity and discount cells are rewritten only when they read zero, taking what
    // priceFromAmount left in the line; nonzero typed text stays untouched.
    if (qty->isZero())
        g.set(SPQTY, row, line.decimal(QStringLiteral("SPQTY")).format(formats.count));
    if (discount.isZero())
        g.set(JK, row, line.decimal(QStringLiteral("JK")).toString());
    g.set(JKPRICE, row, line.decimal(QStringLiteral("JKPRICE")).format(formats.price));
    g.set(SPPRICE, row, line.decimal(QStringLiteral("SPPRICE")).format(formats.price));
}

void priceRow(PendingGrid &g, int row, const Formats &formats)
{
    using namespace TradeCol;
    BillRow line;
    // Cells were only checked for being non-blank, so unreadable text still prices as zero.
    line.setDecimal(QStringLiteral("SPQTY"), readOrZero(g.cell(SPQTY, row)));
    line.setDecimal(QStringLiteral("SPPRICE"), readOrZero(g.cell(SPPRICE, row)));
    line.setDecimal(QStringLiteral("JK"), readOrZero(g.cell(JK, row)));
    calculator(formats).priceLine(line);
    g.set(JKPRICE, row, line.decimal(QStringLiteral("JKPRICE")).format(formats.price));
    g.set(SPMONEY, row, line.decimal(QStringLiteral("SPMONEY")).format(formats.money));
}

// A number of a line to be stored: blank or unreadable text refuses the save.
Decimal requiredNumber(const BillGrid &grid, int col, int row, const QString &name)
{
    // Reads the grid itself, not pending writes, since saving runs outside a recalculation.
    const QString text = grid.Cells(col, row);
    if (blank(text))
        throw LineError(QStringLiteral("%1的%2为空，无法保存。").arg(rowText(row), name));
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value)
        throw LineError(QStringLiteral("%1的%2“%3”不是有效的数字，无法保存。").arg(rowText(row), name, text.trimmed()));
    return *value;
}

} // namespace

Recalculation recalculate(BillGrid &grid, int currentCol, int currentRow, const Formats &formats)
{
    using namespace TradeCol;
    PendingGrid g(grid);
    Recalculation result;
    const int last = grid.lastRow();
    try {
        // Only a filled amount cell in a row between 1 and the last row drives its row; any other
        // current cell leads to the full pass.
        const bool amountTyped = currentCol == SPMONEY && currentRow >= 1 && currentRow <= last
            && !blank(g.cell(SPMONEY, currentRow));
        // Turns a decimal overflow inside one row's pricing into a LineError naming that row.
        const auto inRow = [](int row, auto &&work) {
            try {
                work();
            } catch (const DecimalOverflow &) {
                throw LineError(QStringLiteral("%1的数值超出范围。").arg(rowText(row)));
            }
        };
        if (amountTyped) {
            // Only the row whose amount is being typed changes; the rest keep their values.
            if (isCompleteForPricing(g, currentRow))
                inRow(currentRow, [&] { driveByAmount(g, currentRow, formats); });
        } else {
            // Untouched loaded rows are skipped, so their stored discounted price and amount
            // stand.
            for (int row = 1; row <= last; ++row)
                if (isCompleteForPricing(g, row) && !isUntouchedStoredLine(grid, g, row))
                    inRow(row, [&] { priceRow(g, row, formats); });
        }
        // The totals also count rows left unpriced, such as untouched stored lines: rows with
        // quantity 2, amount 10 and quantity 3, amount 4.5 give totals 5 and 14.5.
        for (int row = 1; row <= last; ++row) {
            if (blank(g.cell(SPCODE, row)) || blank(g.cell(SPQTY, row)) || blank(g.cell(SPPRICE, row))
                || blank(g.cell(SPMONEY, row)))
                continue;
            result.qty += readOrZero(g.cell(SPQTY, row));
            result.money += readOrZero(g.cell(SPMONEY, row));
        }
    } catch (const LineError &e) {
        // Returning before apply leaves the grid unchanged and the totals at their default.
        return Recalculation{e.message(), {}, {}};
    } catch (const std::exception &e) {
        return Recalculation{QString::fromUtf8(e.what()), {}, {}};
    }
    // Reached only when no row failed, so the grid changes all at once or not at all.
    g.apply();
    return result;
}

void oneKeyDiscount(BillGrid &grid, const QString &text)
{
    const QString discount = text.trimmed();
    // The discount text goes in unparsed; a later recalculate reads it as a number or zero.
    for (int row = 1; row <= grid.lastRow(); ++row)
        if (grid.isLineRow(row))
            grid.SetCells(TradeCol::JK, row, discount);
}

bool checkLines(const BillGrid &grid)
{
    using namespace TradeCol;
    // The code is not among the required cells; isLineRow decides which rows are lines.
    static constexpr int kRequired[] = {SPNAME, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY};
    bool anyLine = false;
    for (int row = 1; row <= grid.lastRow(); ++row) {
        if (!grid.isLineRow(row))
            continue;
        anyLine = true;
        for (int col : kRequired)
            if (blank(grid.Cells(col, row)))
                return false;
    }
    // A grid without any line row fails the check.
    return anyLine;
}

QList<BillRow> toLines(const BillGrid &grid)
{
    using namespace TradeCol;
    static const struct {
        int col;
        const char *column;
    } kTexts[] = {{SPCODE, "SPCODE"}, {SPNAME, "SPNAME"}, {SPKG, "SPKG"}, {SPDW, "SPDW"},
                  {SPSN, "SPSN"}, {SPPINPAI, "SPPINPAI"}, {SPCOLOR, "SPCOLOR"}};
    QList<BillRow> lines;
    for (int row = 1; row <= grid.lastRow(); ++row) {
        // Rows without code or amount are skipped silently, while a kept row with any blank or
        // unreadable number throws.
        if (blank(grid.Cells(SPCODE, row)) || blank(grid.Cells(SPMONEY, row)))
            continue;
        BillRow line;
        for (const auto &t : kTexts)
            line.setText(QString::fromLatin1(t.column), grid.Cells(t.col, row).trimmed());
        line.setDecimal(QStringLiteral("SPPRICE"), requiredNumber(grid, SPPRICE, row, QStringLiteral("单价")));
        const Decimal qty = requiredNumber(grid, SPQTY, row, QStringLiteral("数量"));
        line.setDecimal(QStringLiteral("SPQTY"), qty);
        line.setDecimal(QStringLiteral("JK"), requiredNumber(grid, JK, row, QStringLiteral("折扣")));
        line.setDecimal(QStringLiteral("JKPRICE"), requiredNumber(grid, JKPRICE, row, QStringLiteral("折后价")));
        line.setDecimal(QStringLiteral("SPMONEY"), requiredNumber(grid, SPMONEY, row, QStringLiteral("金额")));
        line.setText(QStringLiteral("SPNOTE"), grid.Cells(SPNOTE, row).trimmed());
        line.setDecimal(QStringLiteral("SPINPRICE"), requiredNumber(grid, SPINPRICE, row, QStringLiteral("成本价")));
        try {
            // The hidden unit cost feeds the cost amount; an overflow there refuses the save with
            // this row's number.
            calculator(Formats{}).costAmount(line);
        } catch (const DecimalOverflow &) {
            throw LineError(QStringLiteral("%1的成本金额超出范围，无法保存。").arg(rowText(row)));
        }
        bool isInt = false;
        // The row number must be an integer, since it is stored as SH.
        const int sh = grid.Cells(SH, row).trimmed().toInt(&isInt);
        if (!isInt)
            throw LineError(QStringLiteral("%1的序号“%2”不是整数，无法保存。").arg(rowText(row), grid.Cells(SH, row)));
        line.set(QStringLiteral("SH"), sh);
        lines.append(line);
    }
    return lines;
}

void clearGrid(BillGrid &grid)
{
    // Numbering restarts from 1 whatever the rows held before.
    for (int row = 1; row <= grid.lastRow(); ++row) {
        grid.clearRow(row);
        grid.SetCells(TradeCol::SH, row, QString::number(row));
    }
}

void loadLines(BillGrid &grid, const DataSet &lines, const Formats &formats)
{
    using namespace TradeCol;
    static const struct {
        int col;
        const char *column;
    } kTexts[] = {{SPCODE, "SPCODE"}, {SPNAME, "SPNAME"}, {SPKG, "SPKG"}, {SPDW, "SPDW"},
                  {SPSN, "SPSN"}, {SPPINPAI, "SPPINPAI"}, {SPCOLOR, "SPCOLOR"}, {SPNOTE, "SPNOTE"}};
    const auto number = [&](int line, const char *column) {
        return DbDecimal::fromDb(lines.value(line, QString::fromLatin1(column)));
    };

    // Every row is cleared first so that lines of a previous bill cannot remain below the new
    // ones.
    for (int row = 1; row <= grid.lastRow(); ++row)
        grid.clearRow(row);
    // Lines beyond the grid's last row are not loaded: 30 stored lines in a 20-row grid fill only
    // 20 rows.
    const int filled = qMin(lines.rowCount(), grid.lastRow());
    int lastSh = 0;
    for (int i = 0; i < filled; ++i) {
        const int row = i + 1;
        // The row takes its stored SH, not its position.
        lastSh = lines.value(i, QStringLiteral("SH")).toInt();
        grid.SetCells(SH, row, QString::number(lastSh));
        for (const auto &t : kTexts)
            grid.SetCells(t.col, row, lines.value(i, QString::fromLatin1(t.column)).toString().trimmed());
        // Every stored decimal stays: the formats only add decimals for the display.
        grid.SetCells(SPQTY, row, number(i, "SPQTY").formatAtLeast(formats.count));
        grid.SetCells(SPPRICE, row, number(i, "SPPRICE").formatAtLeast(formats.price));
        // The discount is shown as stored, with no pattern applied.
        grid.SetCells(JK, row, number(i, "JK").toString());
        grid.SetCells(JKPRICE, row, number(i, "JKPRICE").formatAtLeast(formats.price));
        grid.SetCells(SPMONEY, row, number(i, "SPMONEY").formatAtLeast(formats.money));
        grid.SetCells(SPINPRICE, row, number(i, "SPINPRICE").toString()); // hidden: exact, never rounded
        // Computed after every cell of the row is set, from a PendingGrid with no writes, so the
        // tag matches exactly what recalculate will read until someone edits the row.
        grid.setRowTag(row, pricingSignature(PendingGrid(grid), row));
    }
    // Three lines whose last SH is 7 number the next row 8; with no lines, numbering starts at 1.
    for (int row = filled + 1; row <= grid.lastRow(); ++row)
        grid.SetCells(SH, row, QString::number(lastSh + row - filled));
}

} // namespace TradeBillLines

#include "documents/TradeBillLines.h"

#include "core/DataSet.h"
#include "core/DbDecimal.h"
#include "documents/BillGrid.h"

#include <QHash>

#include <limits>
#include <optional>

namespace TradeBillLines {

namespace {

using Wide = __int128;

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

Decimal readOrZero(const QString &text)
{
    return Decimal::parse(text).value_or(Decimal());
}

// a x b rounded once, half away from zero, to `decimals`: rounding the four-decimal product
// first and then again to fewer decimals could move a half step (0.00495 -> 0.0050 -> 0.01).
Decimal productRounded(Decimal a, Decimal b, int decimals)
{
    static constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};
    decimals = qBound(0, decimals, Decimal::kScale);
    const Wide exact = Wide(a.units()) * b.units(); // ten-thousandths squared
    const Wide divisor = Wide(Decimal::kUnit) * kPow10[Decimal::kScale - decimals];
    Wide q = exact / divisor;
    Wide r = exact % divisor;
    if (r < 0)
        r = -r;
    if (2 * r >= divisor)
        q += exact < 0 ? -1 : 1;
    const Wide units = q * kPow10[Decimal::kScale - decimals];
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw DecimalOverflow("数值超出范围");
    return Decimal::fromUnits(static_cast<std::int64_t>(units));
}

// Cell reads and writes of one recalculation, held back until all of it has succeeded so that
// a failure leaves the grid as it was.
class PendingGrid {
public:
    explicit PendingGrid(BillGrid &grid) : m_grid(grid) {}

    QString cell(int col, int row) const
    {
        const auto it = m_writes.constFind(key(col, row));
        return it != m_writes.constEnd() ? *it : m_grid.Cells(col, row);
    }
    void set(int col, int row, const QString &text) { m_writes.insert(key(col, row), text); }
    void apply()
    {
        for (auto it = m_writes.constBegin(); it != m_writes.constEnd(); ++it)
            m_grid.SetCells(int(it.key() >> 32), int(it.key() & 0xffffffff), it.value());
    }

private:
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
    for (int col : {SPCODE, SPQTY, SPPRICE, JK, JKPRICE, SPMONEY})
        cells << g.cell(col, row);
    return cells.join(QLatin1Char('\x1f'));
}

bool isUntouchedStoredLine(const BillGrid &grid, const PendingGrid &g, int row)
{
    const QString tag = grid.rowTag(row);
    return !tag.isEmpty() && tag == pricingSignature(g, row);
}

bool isCompleteForPricing(const PendingGrid &g, int row)
{
    using namespace TradeCol;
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
    const int priceDecimals = Decimal::decimalsOfPattern(formats.price);
    std::optional<Decimal> qty = Decimal::parse(g.cell(SPQTY, row));
    if (!qty)
        throw LineError(QStringLiteral("%1的数量“%2”不是有效的数字。").arg(rowText(row), g.cell(SPQTY, row)));
    const std::optional<Decimal> amount = Decimal::parse(g.cell(SPMONEY, row));
    if (!amount)
        throw LineError(QStringLiteral("%1的金额“%2”不是有效的数字。").arg(rowText(row), g.cell(SPMONEY, row)));

    if (qty->isZero()) {
        qty = Decimal::fromInt(1);
        g.set(SPQTY, row, qty->format(formats.count));
    }
    const Decimal discounted = amount->dividedBy(*qty, priceDecimals);
    g.set(JKPRICE, row, discounted.format(formats.price));
    Decimal discount = readOrZero(g.cell(JK, row));
    if (discount.isZero()) {
        discount = Decimal::fromInt(1);
        g.set(JK, row, discount.toString());
    }
    g.set(SPPRICE, row, discounted.dividedBy(discount, priceDecimals).format(formats.price));
}

void priceRow(PendingGrid &g, int row, const Formats &formats)
{
    using namespace TradeCol;
    const Decimal discounted = productRounded(readOrZero(g.cell(SPPRICE, row)), readOrZero(g.cell(JK, row)),
                                              Decimal::decimalsOfPattern(formats.price));
    g.set(JKPRICE, row, discounted.format(formats.price));
    const Decimal amount = productRounded(readOrZero(g.cell(SPQTY, row)), discounted,
                                          Decimal::decimalsOfPattern(formats.money));
    g.set(SPMONEY, row, amount.format(formats.money));
}

// A number of a line to be stored: blank or unreadable text refuses the save.
Decimal requiredNumber(const BillGrid &grid, int col, int row, const QString &name)
{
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
        const bool amountTyped = currentCol == SPMONEY && currentRow >= 1 && currentRow <= last
            && !blank(g.cell(SPMONEY, currentRow));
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
            for (int row = 1; row <= last; ++row)
                if (isCompleteForPricing(g, row) && !isUntouchedStoredLine(grid, g, row))
                    inRow(row, [&] { priceRow(g, row, formats); });
        }
        for (int row = 1; row <= last; ++row) {
            if (blank(g.cell(SPCODE, row)) || blank(g.cell(SPQTY, row)) || blank(g.cell(SPPRICE, row))
                || blank(g.cell(SPMONEY, row)))
                continue;
            result.qty += readOrZero(g.cell(SPQTY, row));
            result.money += readOrZero(g.cell(SPMONEY, row));
        }
    } catch (const LineError &e) {
        return Recalculation{e.message(), {}, {}};
    } catch (const std::exception &e) {
        return Recalculation{QString::fromUtf8(e.what()), {}, {}};
    }
    g.apply();
    return result;
}

Decimal amountDue(const QString &totalText, const QString &billDiscountText)
{
    return readOrZero(totalText) - readOrZero(billDiscountText);
}

void oneKeyDiscount(BillGrid &grid, const QString &text)
{
    const QString discount = text.trimmed();
    for (int row = 1; row <= grid.lastRow(); ++row)
        if (grid.isLineRow(row))
            grid.SetCells(TradeCol::JK, row, discount);
}

bool checkLines(const BillGrid &grid)
{
    using namespace TradeCol;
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
        const Decimal cost = requiredNumber(grid, SPINPRICE, row, QStringLiteral("成本价"));
        line.setDecimal(QStringLiteral("SPINPRICE"), cost);
        try {
            line.setDecimal(QStringLiteral("SPINMONEY"), qty * cost);
        } catch (const DecimalOverflow &) {
            throw LineError(QStringLiteral("%1的成本金额超出范围，无法保存。").arg(rowText(row)));
        }
        bool isInt = false;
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

    for (int row = 1; row <= grid.lastRow(); ++row)
        grid.clearRow(row);
    const int filled = qMin(lines.rowCount(), grid.lastRow());
    int lastSh = 0;
    for (int i = 0; i < filled; ++i) {
        const int row = i + 1;
        lastSh = lines.value(i, QStringLiteral("SH")).toInt();
        grid.SetCells(SH, row, QString::number(lastSh));
        for (const auto &t : kTexts)
            grid.SetCells(t.col, row, lines.value(i, QString::fromLatin1(t.column)).toString().trimmed());
        // Every stored decimal stays: the formats only add decimals for the display.
        grid.SetCells(SPQTY, row, number(i, "SPQTY").formatAtLeast(formats.count));
        grid.SetCells(SPPRICE, row, number(i, "SPPRICE").formatAtLeast(formats.price));
        grid.SetCells(JK, row, number(i, "JK").toString());
        grid.SetCells(JKPRICE, row, number(i, "JKPRICE").formatAtLeast(formats.price));
        grid.SetCells(SPMONEY, row, number(i, "SPMONEY").formatAtLeast(formats.money));
        grid.SetCells(SPINPRICE, row, number(i, "SPINPRICE").toString()); // hidden: exact, never rounded
        grid.setRowTag(row, pricingSignature(PendingGrid(grid), row));
    }
    for (int row = filled + 1; row <= grid.lastRow(); ++row)
        grid.SetCells(SH, row, QString::number(lastSh + row - filled));
}

} // namespace TradeBillLines

#pragma once

#include "core/Decimal.h"
#include "core/Settings.h"
#include "documents/Bill.h"

#include <QList>
#include <QString>

#include <stdexcept>

class BillGrid;
class DataSet;

// Columns of the line grid shared by the trade documents (deliveries, returns, receipts).
namespace TradeCol {
inline constexpr int SH = 0;
inline constexpr int SPCODE = 1;
inline constexpr int SPNAME = 2;
inline constexpr int SPKG = 3;
inline constexpr int SPDW = 4;
inline constexpr int SPSN = 5;
inline constexpr int SPPINPAI = 6;
inline constexpr int SPCOLOR = 7;
inline constexpr int SPQTY = 8;
inline constexpr int SPPRICE = 9;
inline constexpr int JK = 10;
inline constexpr int JKPRICE = 11;
inline constexpr int SPMONEY = 12;
inline constexpr int SPNOTE = 13;
inline constexpr int SPINPRICE = 14; // unit cost, hidden
inline constexpr int Count = 15;
} // namespace TradeCol

// The line arithmetic of the trade-document grid: recalculating prices, amounts and totals,
// checking and collecting the lines for saving and loading saved lines. Pure grid work: no
// database, no message boxes; the form shows what these report.
namespace TradeBillLines {

// Display patterns ("0." .. "0.0000") of prices, quantities and amounts; the settings by default.
struct Formats {
    QString price = globals().PriceSet;
    QString count = globals().CountSet;
    QString money = globals().MoneySet;
};

// A line that cannot be saved: the message names the grid row and the cell.
class LineError : public std::runtime_error {
public:
    explicit LineError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Outcome of a recalculation. On an error the grid is left exactly as it was and the totals are
// not computed; the form shows the error and keeps its total fields.
struct Recalculation {
    QString error;
    Decimal qty;   // sum of the line quantities; the form shows it with the count pattern
    Decimal money; // sum of the line amounts; the form shows it with the money pattern
    bool ok() const { return error.isEmpty(); }
};

// Recomputes discounted prices and amounts of every complete line (code, quantity, price and
// discount filled) and the totals. While the current cell is a filled amount, that typed amount
// drives its own row instead (discounted price = amount / quantity, unit price = discounted price /
// discount) and no other row is touched. A quantity or amount of that row that is no number is
// an error.
Recalculation recalculate(BillGrid &grid, int currentCol, int currentRow, const Formats &formats = {});

// Writes the trimmed discount text (even an empty one) into every line row; recalculate next.
void oneKeyDiscount(BillGrid &grid, const QString &text);

inline constexpr const char *kIncompleteLinesMessage = "表格中的商品资料填写不完整。如：数量、单价等商品信息";

// True when the grid holds at least one line row and every line row has its name, quantity,
// price, discount, discounted price and amount filled.
bool checkLines(const BillGrid &grid);

// The rows to store, in grid order: every row whose code and amount are filled. Texts trimmed
// (not the numbers), SH from column 0, SPINMONEY = quantity x cost to four decimals. Throws
// LineError when a number of a saved line is blank or unreadable.
QList<BillRow> toLines(const BillGrid &grid);

// Empties every line row and numbers column 0 from 1.
void clearGrid(BillGrid &grid);

// Fills the grid from stored lines ordered by SH: the n-th line into row n; the rows after the
// last line are numbered on from its SH. Every number keeps all its stored decimals (the formats
// add decimals, never take them away), and a loaded line that nobody edits is not repriced by
// recalculate: its stored discounted price and amount stand.
void loadLines(BillGrid &grid, const DataSet &lines, const Formats &formats = {});

} // namespace TradeBillLines

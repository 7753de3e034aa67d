#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One worksheet of text and number cells written as an Excel 97-2003 workbook: BIFF8 records
// in the "Workbook" stream of an OLE2 compound file. Texts are stored as UTF-16 in the shared
// string table, so any script survives.
class XlsWriter {
public:
    // The limits of the format itself.
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 32767;
    // The most decimals a number cell's format shows; kGeneral leaves the format to the reader.
    static constexpr int kMaxDecimals = 15;
    static constexpr int kGeneral = -1;

    // The sheet name is made valid with XlsSheetName.
    explicit XlsWriter(const QString &sheetName = QString());

    QString sheetName() const { return m_sheetName; }

    // Row and column count from 0 and must lie within the limits (std::out_of_range otherwise).
    // Setting a cell again replaces it. An empty text leaves the cell blank; a text longer than a
    // cell holds is cut at kMaxTextLength.
    void setText(int row, int column, const QString &text);
    // With decimals from 0 to kMaxDecimals the cell shows that many ("0", "0.00", ...); a value
    // outside that range and kGeneral throws std::invalid_argument.
    void setNumber(int row, int column, double value, int decimals = kGeneral);

    // The whole file.
    QByteArray toBytes() const;
    // Writes the file in one step (the target is replaced only when everything was written).
    // Throws std::runtime_error with a readable message when that fails.
    void save(const QString &fileName) const;

private:
    struct Cell {
        int row;
        int column;
        bool isText;
        int sequence; // later settings of the same cell win
        double number;
        QString text;
        int decimals = kGeneral;
    };

    void add(Cell cell);

    QString m_sheetName;
    std::vector<Cell> m_cells;
};

// Why a table of that many rows and columns does not fit one worksheet, e.g. "表格有 70000 行，
// 超出 .xls 工作表的上限 65535 行"; empty when it fits. what names the table ("表格", "报表"),
// maxRows is the rows left for it. Exports refuse such a table rather than cut it short: a
// file missing rows or columns would pass for complete.
QString XlsSizeProblem(const QString &what, qint64 rows, int maxRows, qint64 columns);

// A worksheet name a spreadsheet accepts: blanks trimmed, each of : \ / ? * [ ] replaced by
// "_", no apostrophe at either end, at most 31 characters; "Sheet1" when nothing is left.
QString XlsSheetName(const QString &name);

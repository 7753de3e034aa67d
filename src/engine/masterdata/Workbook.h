#pragma once

#include "engine/core/DataSet.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>

class WorkbookReader;

// How a sheet's cells come out of readSheet.
enum class SheetValues {
    Typed, // numbers as double, booleans as bool, dates as QDate/QDateTime/QTime, texts as QString
    Text,  // every value as its sheetCellText; a sheet of one column or fewer loads nothing
};

// A workbook that cannot be read, or a sheet that cannot be loaded. The message is complete and
// meant for the user.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A spreadsheet file read into sheet tables: .xls (Excel 97-2003 and the older BIFF files) and
// .xlsx. The file's content decides the format, never its name.
//
// A sheet becomes a DataSet: row 1 names the columns, each later row up to the last one holding
// a value is a record. The used columns run from the first to the last column holding any
// cell in any row; when that range would make the table larger than kMaxCells, only the
// columns holding a value are kept. A blank header names its column "F" and its number
// ("F3"); a header that repeats another without regard to case refuses the sheet.
//
// Typed values: text -> QString, number -> double, boolean -> bool, error cell -> its text
// ("#N/A"), empty -> null. A date cell is a QDate when it has no time of day, a QDateTime when
// it has one, and a QTime when it holds only a time (a serial below 1). Date-times are local.
class Workbook {
public:
    // Limits of what is loaded; past them the file or sheet is refused with a WorkbookError.
    static constexpr qint64 kMaxFileSize = 64LL * 1024 * 1024;
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // The cells of one sheet's table: a row holding values costs one cell per column, a row
    // without values one cell. Read, a cell costs about 100 bytes at the peak when each holds a
    // text of its own (measured: 360,000 rows x 10 distinct shared strings, 382 MB of which
    // 25 MB the process), so a sheet at the limit stays near 420 MB. A few stray cells far out
    // must not fill the memory, so a table of more than kSparseFrom cells must also hold a
    // value in one cell of kMaxSpread at least.
    static constexpr qint64 kMaxCells = 4LL * 1024 * 1024;
    static constexpr qint64 kSparseFrom = 512LL * 1024;
    static constexpr qint64 kMaxSpread = 32;
    // The characters of one cell (as many as a spreadsheet program holds in a cell), and of all
    // the texts of one sheet's table.
    static constexpr int kMaxCellText = 32767;
    static constexpr qint64 kMaxSheetText = 64LL * 1024 * 1024;

    // Throws WorkbookError when the file is missing, too large, encrypted, damaged or not a
    // workbook.
    static Workbook open(const QString &path);

    Workbook(Workbook &&other) noexcept;
    Workbook &operator=(Workbook &&other) noexcept;
    ~Workbook();

    // In workbook order.
    QStringList sheetNames() const;
    // The sheet at index (from 0) as a table. Throws WorkbookError.
    DataSet readSheet(int index, SheetValues values) const;

private:
    explicit Workbook(std::unique_ptr<WorkbookReader> reader);

    std::unique_ptr<WorkbookReader> m_reader;
};

// A cell value as text: texts as they are; whole numbers below 10^15 without a fraction or
// exponent (a 13-digit barcode keeps its digits); other numbers with at most 15 significant
// digits ("0.3" for 0.1 + 0.2); QDate "yyyy-MM-dd"; QDateTime "yyyy-MM-dd hh:mm:ss"; QTime
// "hh:mm:ss"; bool "TRUE"/"FALSE"; null "".
QString sheetCellText(const QVariant &value);

#pragma once

#include "engine/core/Decimal.h"

#include <QList>
#include <QString>

#include <stdexcept>

// Reader of the text files that handheld stock-take scanners export: one scan per line, the
// barcode and then the quantity. It touches no widget and no database; the import dialog shows
// what it returns.

struct ScannedCount {
    QString barcode; // as in the file, without enclosing quotes
    Decimal qty;
};

// The separators the import dialog offers ("逗号" and "TAB制表符"). Blanks and other control
// characters separate fields whichever is chosen.
enum class ScannerSeparator { Comma, Tab };

struct ScannerFileResult {
    QList<ScannedCount> rows; // in file order, at most maxRows
    bool truncated = false;   // further scans were left unread because maxRows were taken
    int lastLine = 0;         // file line (1-based) of the last row taken, 0 when none
};

// The file could not be taken; message() is the whole text to show.
class ScannerFileError : public std::runtime_error {
public:
    explicit ScannerFileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Reads the scans of a file, stopping once maxRows are taken. The bytes are read as UTF-8 (a
// leading BOM skipped) when they are valid UTF-8, else as GB18030. Lines of blanks only are
// skipped. A file with a bad line is refused whole: throws ScannerFileError naming the file and,
// for a bad line, its number and what is wrong with it.
ScannerFileResult readScannerFile(const QString &path, ScannerSeparator separator, int maxRows);

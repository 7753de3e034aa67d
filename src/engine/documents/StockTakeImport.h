#pragma once

#include "engine/core/Notice.h"
#include "engine/documents/Bill.h"
#include "engine/documents/ScannerFile.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// What the scans of a stock-take file become in the counted warehouse.
struct StockTakeImportResult {
    // One line per goods, in the order of its first scan, its counts summed: the goods' texts,
    // the book quantity (0 without a stock row), the counted quantity and their difference.
    QList<BillRow> lines;
    QStringList unknownBarcodes; // no goods carries them
    QStringList sharedBarcodes;  // several goods carry them

    // What to ask before the rest is taken when barcodes were left out; empty when none was.
    QString question() const;
};

// What the import tells the operator before and after it reads the file.
namespace StockTakeImport {
Notice needsWarehouse(); // the counted warehouse is not chosen
Notice replacesLines();  // said before the file is chosen
Notice linesCut();       // more goods were counted than the document has lines
} // namespace StockTakeImport

// Looks the scanned barcodes up among all goods (whatever their state) and the warehouse's stock.
// Throws SqlError when the database cannot be read.
StockTakeImportResult stockTakeLines(Tdm &dm, const QString &warehouse, const QList<ScannedCount> &counts);

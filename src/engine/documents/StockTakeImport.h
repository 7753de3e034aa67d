#pragma once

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
};

// Looks the scanned barcodes up among all goods (whatever their state) and the warehouse's stock.
// Throws SqlError when the database cannot be read.
StockTakeImportResult stockTakeLines(Tdm &dm, const QString &warehouse, const QList<ScannedCount> &counts);

/*
 * Turns stock-take scans into document lines for one warehouse. The scans are merged per trimmed
 * barcode, the barcodes are looked up in ZLSPINFO by SPSN in slices, and barcodes matching no
 * goods or several goods are set aside for question(). The goods taken then have their book
 * quantity read from STOCKINFO, and each line records book, counted and difference.
 */
#include "engine/documents/StockTakeImport.h"

#include "engine/core/DbDecimal.h"
#include "engine/core/SqlStatement.h"
#include "engine/core/UnitDm.h"

#include <QHash>

namespace {

// Values bound per statement: well below Firebird's limit on parameters.
constexpr qsizetype kValuesPerRead = 500;

} // namespace

StockTakeImportResult stockTakeLines(Tdm &dm, const QString &warehouse, const QList<ScannedCount> &counts)
{
    // One count per barcode, in the order first scanned.
    QStringList barcodes;
    QHash<QString, Decimal> counted;
    for (const ScannedCount &scan : counts) {
        // Blank barcodes are dropped here without a report; repeated scans of one barcode add up,
        // in the order first scanned.
        const QString barcode = scan.barcode.trimmed();
        if (barcode.isEmpty())
            continue;
        if (!counted.contains(barcode))
            barcodes << barcode;
        counted[barcode] += scan.qty;
    }

    QHash<QString, QList<int>> goodsOfBarcode; // barcode -> rows of `goods`
    DataSet goods;
    for (qsizetype from = 0; from < barcodes.size(); from += kValuesPerRead) {
        const QStringList slice = barcodes.mid(from, kValuesPerRead);
        QVariantList values;
        for (const QString &b : slice)
            values << b;
        const DataSet rows =
            dm.query(QStringLiteral("SELECT SPCODE, SPNAME, SPKG, SPDW, SPSN, SPPINPAI, SPCOLOR, SPNOTE "
                                    "FROM ZLSPINFO WHERE SPSN IN (%1) ORDER BY SPCODE")
                         .arg(Sql::marks(int(slice.size()))),
                     values);
        // goods takes its columns from the first read, so rows appended from later slices share
        // one layout and goodsOfBarcode can index them.
        if (goods.columnCount() == 0)
            goods = DataSet(rows.columns());
        for (int r = 0; r < rows.rowCount(); ++r) {
            const int row = goods.appendRow(rows.row(r));
            // Keyed by the trimmed SPSN so that it matches the trimmed barcodes the loop below
            // looks up.
            goodsOfBarcode[rows.value(r, QStringLiteral("SPSN")).toString().trimmed()] << row;
        }
    }

    StockTakeImportResult result;
    QStringList codes;
    QList<std::pair<QString, int>> taken; // barcode, goods row
    // A barcode lands in exactly one of unknownBarcodes, sharedBarcodes or taken.
    for (const QString &barcode : barcodes) {
        const QList<int> rows = goodsOfBarcode.value(barcode);
        if (rows.isEmpty())
            result.unknownBarcodes << barcode;
        else if (rows.size() > 1)
            result.sharedBarcodes << barcode;
        else {
            taken << std::pair{barcode, rows.first()};
            codes << goods.value(rows.first(), QStringLiteral("SPCODE")).toString();
        }
    }

    QHash<QString, Decimal> book;
    for (qsizetype from = 0; from < codes.size(); from += kValuesPerRead) {
        const QStringList slice = codes.mid(from, kValuesPerRead);
        // The warehouse is trimmed here as well; goods without a row there are absent from book.
        QVariantList values{warehouse.trimmed()};
        for (const QString &c : slice)
            values << c;
        const DataSet rows =
            dm.query(QStringLiteral("SELECT SPCODE, SPQTY FROM STOCKINFO WHERE CKNAME = ? AND SPCODE IN (%1)")
                         .arg(Sql::marks(int(slice.size()))),
                     values);
        for (int r = 0; r < rows.rowCount(); ++r)
            book.insert(rows.value(r, 0).toString(), DbDecimal::fromDb(rows.value(r, 1)));
    }

    for (const auto &[barcode, row] : taken) {
        BillRow line;
        for (const char *column : {"SPCODE", "SPNAME", "SPKG", "SPDW", "SPSN", "SPPINPAI", "SPCOLOR", "SPNOTE"})
            line.setText(QLatin1String(column), goods.value(row, QLatin1String(column)).toString().trimmed());
        const Decimal system = book.value(line.text(QStringLiteral("SPCODE")));
        const Decimal count = counted.value(barcode);
        line.setDecimal(QStringLiteral("SPSYSQTY"), system);
        line.setDecimal(QStringLiteral("SPPDQTY"), count);
        // The difference is counted minus book: 7 counted against 10 on the books gives -3.
        line.setDecimal(QStringLiteral("SPQTY"), count - system);
        result.lines << line;
    }
    return result;
}

QString StockTakeImportResult::question() const
{
    // An empty string tells the caller that there is nothing to ask.
    if (unknownBarcodes.isEmpty() && sharedBarcodes.isEmpty())
        return QString();
    QString text;
    if (!unknownBarcodes.isEmpty())
        text += QStringLiteral("没有商品使用这些条码：") + unknownBarcodes.join(QStringLiteral("、")) +
                QStringLiteral("\r\n");
    if (!sharedBarcodes.isEmpty())
        text += QStringLiteral("多个商品使用这些条码：") + sharedBarcodes.join(QStringLiteral("、")) +
                QStringLiteral("\r\n");
    return text + QStringLiteral("\r\n是否导入其余的商品？");
}

namespace StockTakeImport {

Notice needsWarehouse()
{
    return Notice::info(QStringLiteral("请选择盘点仓库。"));
}

Notice replacesLines()
{
    return Notice::info(QStringLiteral("提示：导入盘点机数据将会覆盖当前表格数据。"));
}

Notice linesCut()
{
    return Notice::info(QStringLiteral("当前表格不足填充您所选择的商品，部份选择的商品行被载断，请在下一张单中录入。"));
}

} // namespace StockTakeImport

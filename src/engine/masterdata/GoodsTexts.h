#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class DataSet;

// The texts that name a goods item, as the goods table holds them and as every document line,
// stock row and picked goods item copies them.
struct GoodsTexts {
    QString code;    // SPCODE
    QString name;    // SPNAME
    QString size;    // SPKG
    QString unit;    // SPDW
    QString barcode; // SPSN
    QString brand;   // SPPINPAI
    QString colour;  // SPCOLOR

    // The columns, in the order of the members: SPCODE, then the six texts a code names.
    static const QStringList &columns();
    // The six texts without the code, in that order.
    static const QStringList &textColumns();

    // The texts of a row, read by column name (std::out_of_range for a missing column); a NULL
    // reads as an empty text.
    static GoodsTexts fromRow(const DataSet &rows, int row);
    // The seven texts in the order of columns().
    QStringList values() const;
    // The six texts without the code, in the order of textColumns(), as values to bind.
    QVariantList textValues() const;

    bool operator==(const GoodsTexts &) const = default;
};

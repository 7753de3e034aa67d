#pragma once

#include "widgets/FilterPair.h"

#include <QStringList>

class Tdm;

// The filter pairs the document reports share, each described once: its names, caption, where
// the dictionary keeps the caption, the column it tests and the picker behind its combo.
namespace ReportPairs {

// Partner (TfrmSelectCustom): the name as typed, blanks included.
FilterPairSpec partner(const QString &caption, const CaptionFilter &captionFrom, const QString &column);
// Handler (TfrmSelectEmp).
FilterPairSpec handler(const CaptionFilter &captionFrom, const QString &column);
// A lookup list (TfrmGroup with the list's number): settlement method 7, delivery method 8,
// specification 3, brand 2, colour 1.
FilterPairSpec lookup(const char *checkName, const char *comboName, const QString &caption,
                      const CaptionFilter &captionFrom, const QString &column, int listType);
// A column of the goods picker (TfrmSelectSp without a warehouse): "SPCODE", "SPNAME", "SPSN".
FilterPairSpec goods(const char *checkName, const char *comboName, const QString &caption,
                     const CaptionFilter &captionFrom, const QString &column, const QString &pickedField);
// The goods class (TfrmClassSelect on ZlSpClass): the class and every class below it; picks only.
FilterPairSpec goodsClass(const QString &column);
// The warehouse: every warehouse name, stopped ones too; picks only.
FilterPairSpec warehouse(const QString &column);

// Every warehouse name, in order.
QStringList warehouseNames(Tdm &dm);

} // namespace ReportPairs

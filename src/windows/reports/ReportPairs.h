#pragma once

#include "windows/widgets/FilterPair.h"

#include <QStringList>

#include <optional>

class Tdm;

// The filter pairs the document reports share, each described once: its names, caption, where
// the dictionary keeps the caption (none: the caption stays), the column it tests and the picker
// behind its combo.
namespace ReportPairs {

using Caption = std::optional<CaptionFilter>;

// Partner (TfrmSelectCustom): the name as typed, blanks included; pickOnly discards typing.
FilterPairSpec partner(const QString &caption, const Caption &captionFrom, const QString &column,
                       bool pickOnly = false);
// An employee (TfrmSelectEmp): the handler "btnMan"/"cbbMan", or another person of the document.
FilterPairSpec employee(const char *checkName, const char *comboName, const QString &caption,
                        const Caption &captionFrom, const QString &column);
FilterPairSpec handler(const Caption &captionFrom, const QString &column);
// The trade terms of a trade document or order, in their order: partner, handler, settlement
// method, delivery method; captions from the table's dictionary entries for the kind's flag.
QList<FilterPairSpec> tradeTerms(const QString &table, const QString &flag, const QString &partnerCaption,
                                 bool partnerPickOnly);
// A lookup list (TfrmGroup with the list's number): settlement method 7, delivery method 8,
// size and model 3, brand 2, colour 1, other-receipt types 10, other-issue types 11.
FilterPairSpec lookup(const char *checkName, const char *comboName, const QString &caption, const Caption &captionFrom,
                      const QString &column, int listType);
// A column of the goods picker (TfrmSelectSp without a warehouse): "SPCODE", "SPNAME", "SPSN".
FilterPairSpec goods(const char *checkName, const char *comboName, const QString &caption, const Caption &captionFrom,
                     const QString &column, const QString &pickedField);
// The goods class (TfrmClassSelect on ZlSpClass): the class and every class below it; picks only.
FilterPairSpec goodsClass(const QString &column);
// The department (TfrmClassSelect on ZlEmployeeClass): that department's id alone; picks only.
FilterPairSpec department(const QString &column, const char *checkName = "btnDept", const char *comboName = "cbbDept");
// A warehouse ("btnCK"/"cbbCK" unless named): every warehouse name, stopped ones too; picks only.
FilterPairSpec warehouse(const QString &column, const char *checkName = "btnCK", const char *comboName = "cbbCK",
                         const QString &caption = QStringLiteral("仓库名称"),
                         const Caption &captionFrom = std::nullopt);

// The approval state "btnSh"/"cbbSh" "审核状态": "未审核" or "已审核" from its list only.
FilterPairSpec approval(const QString &column);

// The goods pairs of the document reports, in their order: code, name, size and model, brand,
// colour, barcode, then the class of the line's goods. goodsAlias holds the goods tested ("b"
// for the lines, "a" for a product header); the captions are the six given, or those of the goods
// table in the field dictionary when fromDictionary.
QList<FilterPairSpec> goodsPairs(const QString &goodsAlias, const QStringList &captions, bool fromDictionary);
// The goods pairs of the stock and sales reports: code, name, size and model, brand, colour,
// barcode, every value from the goods picker, each on the goods column of that name (after the
// alias, "b."); captions from the goods table's dictionary.
QList<FilterPairSpec> pickedGoodsPairs(const QString &alias = QString());
// The captions the goods pairs have without a dictionary entry.
QStringList defaultGoodsCaptions();

} // namespace ReportPairs

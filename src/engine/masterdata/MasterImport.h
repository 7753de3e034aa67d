#pragma once

#include "engine/masterdata/MasterRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a sheet cell becomes in its column.
enum class ImportValue {
    Text,  // trimmed text; empty when unmapped or blank
    Price, // a number at the "PriceSet" decimals; 0 when unmapped or blank
    Count, // a number at the "CountSet" decimals; 0 when unmapped or blank
    Date,  // a date; today when unmapped or blank
};

// A box of step two that names the sheet column feeding a table column. A required box carries
// the warning shown while it is empty.
struct ImportColumnBox {
    QString box;
    QString label;
    QString column;
    ImportValue value = ImportValue::Text;
    QString missing;
};

// A box whose one choice holds for every row: a flag (true exactly for the first item), a text
// item, or a class chosen in the class picker ("id)name").
struct ImportChoiceBox {
    enum class Kind { Flag, Text, Class };
    Kind kind;
    QString box;
    QString label;
    QString column;
    QStringList items;  // Flag and Text: the items, the first one chosen at first
    QString classTable; // Class: "ZlSpClass", ...
    QString missing;
};

// A column every imported row gets without a box.
struct ImportFill {
    enum class Kind {
        Stamp,         // the moment of the import, "yyyy-mm-dd hh:mm:ss"
        Operator,      // the operator's name
        Pinyin,        // the pinyin initials of the name
        ZeroAmount,    // 0
        ZeroPriceText, // 0 written as the goods dialog writes an empty price box ("PriceSet")
    };
    QString column;
    Kind kind;
};

// One kind of master record as the spreadsheet import sees it: its record (table and code), the
// window, the boxes of step two, the filled columns and the kind's own texts.
struct MasterImport {
    const MasterRecord &record;
    QString objectName;
    QString caption;
    QString templateFile; // in the "Excel" folder beside the program
    QString nameColumn;
    QList<ImportColumnBox> columns; // the code's box first, the name's second
    QList<ImportChoiceBox> choices; // in the order their warnings are given
    QList<ImportFill> fills;
    QString emptyName;        // a data row without a name
    QString duplicateHeading; // "导入资料失败, 商品编码有重复值："
    QString duplicateSheet;   // reason 1: the code repeats in the sheet
    QString duplicateStored;  // reason 2: the code is in the account set already

    const ImportColumnBox &codeBox() const { return columns.at(0); }
    const ImportColumnBox &nameBox() const { return columns.at(1); }

    static const MasterImport &goods();
    static const MasterImport &partner();
    static const MasterImport &employee();

    // The same for all three.
    static constexpr const char *kEmptyCode =
        "表格中检测到编码列有空值，不能导入。请打开EXCEL文件检查对应编码的列是否有空值，或转换为文本类型后再尝试导入。";
    static constexpr const char *kFailed = "导入资料失败：";
    static constexpr const char *kDone = "本次导入操作已完成。共计已导入 %1 条记录";
};

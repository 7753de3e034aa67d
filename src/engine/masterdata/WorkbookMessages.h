/*
 * Builds the texts the workbook readers throw as a WorkbookError, each from an inline function
 * that returns a fresh QString. Messages about one sheet take its name, and the cell and text
 * limits are filled in from Workbook's constants.
 */
#pragma once

#include "engine/masterdata/Workbook.h"

#include <QString>

// The user-facing texts of the workbook readers, in one place so that both formats say the
// same thing for the same fault.
namespace WorkbookMessages {

inline QString missing()
{
    return QStringLiteral("文件不存在或无法读取。");
}
inline QString notWorkbook()
{
    return QStringLiteral("文件不是Excel工作簿。");
}
inline QString damaged()
{
    return QStringLiteral("文件不完整或已损坏。");
}
inline QString encrypted()
{
    return QStringLiteral("工作簿已加密，请先在Excel中取消密码。");
}
// The 64MB here and the 256MB below are written into the text itself, so unlike the cell limits
// they do not follow a change of Workbook's constants.
inline QString fileTooLarge()
{
    return QStringLiteral("文件超过64MB，不能载入。");
}
inline QString unpackedTooLarge()
{
    return QStringLiteral("文件解压后超过256MB，不能载入。");
}
inline QString suspiciousPacking()
{
    return QStringLiteral("文件的压缩内容异常，可能是恶意文件，不能载入。");
}
inline QString tooDeep()
{
    return QStringLiteral("文件结构嵌套过深，可能已损坏。");
}
inline QString circularStructure()
{
    return QStringLiteral("文件的内部结构循环或重复引用，可能是恶意文件，不能载入。");
}
inline QString binaryWorkbook()
{
    return QStringLiteral("不支持二进制工作簿(.xlsb)，请在Excel中另存为.xlsx。");
}
inline QString excel4Workbook()
{
    return QStringLiteral("不支持Excel 4.0工作簿，请在Excel中另存为.xls或.xlsx。");
}
inline QString unknownCharset()
{
    return QStringLiteral("文件的文字编码无法识别。");
}
inline QString outOfMemory()
{
    return QStringLiteral("内存不足，不能载入文件。");
}
inline QString noSuchSheet(int index)
{
    // The index counts from 0 and the text from 1, so index 0 reads as the first sheet.
    return QStringLiteral("没有第%1个工作表。").arg(index + 1);
}
inline QString sheetMissing(const QString &sheet)
{
    return QStringLiteral("工作表“%1”的数据缺失，文件不完整或已损坏。").arg(sheet);
}
inline QString sheetTooLarge(const QString &sheet)
{
    return QStringLiteral("工作表“%1”超过1048576行或16384列，不能载入。").arg(sheet);
}
inline QString cellWithoutRow(const QString &sheet)
{
    return QStringLiteral("工作表“%1”有单元格的位置缺少行号，文件不完整或已损坏。").arg(sheet);
}
inline QString tooManyCells(const QString &sheet)
{
    // The chained arg calls fill %1, %2 and %3 in order: the sheet name, then kMaxCells and
    // kMaxSpread.
    return QStringLiteral("工作表“%1”的单元格太多（超过%2个，或空白单元格多于有内容单元格的%3倍），不能载入。"
                          "请删除多余的空行和空列后再试。")
        .arg(sheet)
        .arg(Workbook::kMaxCells)
        .arg(Workbook::kMaxSpread);
}
inline QString tooMuchText(const QString &sheet)
{
    return QStringLiteral("工作表“%1”的文字太多（超过%2个字符），不能载入。").arg(sheet).arg(Workbook::kMaxSheetText);
}
// Names no sheet because it is raised while a part is parsed, as PartXml does for a joined text
// past kMaxCellText or an item over its byte limit.
inline QString itemTooLong()
{
    return QStringLiteral("文件中有一项内容过长（一个单元格最多%1个字符），文件可能已损坏，不能载入。")
        .arg(Workbook::kMaxCellText);
}
inline QString mostlyMarkup()
{
    return QStringLiteral("文件中的大部分内容不是表格数据，文件可能已损坏或是恶意文件，不能载入。");
}
inline QString tooManyParts()
{
    return QStringLiteral("工作簿的工作表、样式或关联项太多，文件可能已损坏，不能载入。");
}
// The two-argument arg replaces %1 and %2 in one pass, so a % marker inside the sheet or column
// name is left as it is.
inline QString repeatedColumn(const QString &sheet, const QString &column)
{
    return QStringLiteral("工作表“%1”有重复的列名“%2”。").arg(sheet, column);
}

} // namespace WorkbookMessages

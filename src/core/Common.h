#pragma once

#include <exception>

#include "core/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QTableView;
class QWidget;

// Helpers shared by every window.

// Message boxes. Callers pass the titles "友情提示", "系统警告", "错误提示" and "系统询问".
void ShowInfo(const QString &message, const QString &title);
void ShowWarning(const QString &message, const QString &title);
void ShowError(const QString &message, const QString &title);
// An operation that failed: "提示：" and the failure's text in a "系统警告" box.
void ShowFailureWarning(const std::exception &e);
// True when the user answers "是".
bool ShowQuestion(const QString &message, const QString &title);
// Both buttons, the answer is not used.
void ShowPrompt(const QString &message, const QString &title);

// The trimmed text is a date "yyyy-mm-dd" (month and day may have one digit).
bool IsValidDate(const QString &text);
QDate LastDayOfMonth(const QDate &date);

// The statement before its first "WHERE", upper-cased; a statement without one unchanged.
QString SqlBeforeWhere(const QString &sql);

// Empties the window's line edits and memos and sets its date pickers to today. Combo boxes,
// spin boxes and buttoned edits (line edits carrying actions) keep their contents.
void ClearInputs(QWidget &form);
// Disables every control and label of the window except the ones named "btnClose" and
// "btnPrint" (any case), which stay usable.
void SetViewOnly(QWidget &form);

// Text before / after the first separator; empty when the separator is absent.
QString GetLeftStr(const QString &text, const QString &separator);
QString GetRightStr(const QString &text, const QString &separator);

// Fits every visible column to its content plus 20 pixels.
void AutoFitGridColumns(QTableView &grid);

// The amount rounded to fen in capital numerals, every digit with its unit:
// 100 gives "壹佰零拾零元零角零分".
QString MoneyToChinese(Decimal amount);

// Version of the program's own executable (other files carry no version here): the full
// version text, and major and minor joined by "."; empty for any other file.
QString GetFileVersionStr(const QString &fileName);
QString GetMajorMinorVersion(const QString &fileName);

// A numeric field value as an exact four-decimal amount.
Decimal BcdToCurrency(const QVariant &value);

// A one-line input box (through the modal seam); the default text when it is cancelled.
QString InputBox(QWidget *parent, const QString &title, const QString &prompt, const QString &defaultText = QString());
// The same box starting from value; false when it is cancelled, value then unchanged (so a
// cancel can be told from an empty answer).
bool InputQuery(QWidget *parent, const QString &title, const QString &prompt, QString &value);

// Base64 (RFC 4648, "=" padding) of the text's UTF-8 bytes, on one line so it fits an INI
// value; decoding ignores line breaks.
QString Base64Encode(const QString &text);
QString Base64Decode(const QString &text);

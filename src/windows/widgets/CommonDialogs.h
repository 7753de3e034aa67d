#pragma once

#include <exception>

#include "engine/core/Notice.h"

#include <QString>

#include <functional>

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
// A notice in the box of its kind, titled "友情提示", "系统警告" or "错误提示".
void Tell(const Notice &notice);
// A "系统询问" box; true when the user answers "是".
bool Ask(const QString &question);
// Both buttons, the answer is not used.
void ShowPrompt(const QString &message, const QString &title);

// Empties the window's line edits and memos and sets its date pickers to today. Combo boxes,
// spin boxes and buttoned edits (line edits carrying actions) keep their contents.
void ClearInputs(QWidget &form);
// Disables every control and label of the window except the ones named "btnClose" and
// "btnPrint" (any case), which stay usable.
void SetViewOnly(QWidget &form);

// Fits every visible column to its content plus 20 pixels.
void AutoFitGridColumns(QTableView &grid);

// The next automatic code that draw() gives; when none can be drawn (draw throws) the reason
// is shown in a "友情提示" box and the code is empty.
QString AutoCodeOrNotice(const std::function<QString()> &draw);

// A one-line input box (through the modal seam); the default text when it is cancelled.
QString InputBox(QWidget *parent, const QString &title, const QString &prompt, const QString &defaultText = QString());
// The same box starting from value; false when it is cancelled, value then unchanged (so a
// cancel can be told from an empty answer).
bool InputQuery(QWidget *parent, const QString &title, const QString &prompt, QString &value);

/*
 * Every message box of the program goes through one TfrmMsgDialog, with the kinds differing only
 * in the MsgKind passed to prepare; Tell and Ask add the fixed titles. ClearInputs and SetViewOnly
 * walk all descendants of a window with findChildren. The input boxes run a QInputDialog through
 * ModalSeam::exec. AutoCodeOrNotice turns an exception from the draw function into an info box and
 * an empty code.
 */
#include "windows/widgets/CommonDialogs.h"

#include "engine/core/SqlError.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_MsgDialog.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>

#include "engine/core/Clock.h"

namespace {

// The kind is set with prepare before ShowMessage runs the box. The answer is returned for every
// kind, but only ShowQuestion passes it on.
bool showBox(MsgKind kind, const QString &message, const QString &title)
{
    TfrmMsgDialog dialog;
    dialog.prepare(kind);
    return dialog.ShowMessage(title, message);
}

// Part of a composite widget (the editor inside a combo box or spin box), not an input of its own.
bool isInnerEditor(const QWidget *widget)
{
    // Only the direct parent is checked: a line edit whose parent is a combo box or spin box is
    // that widget's own editor, so clearing it would blank the shown value.
    const QWidget *parent = widget->parentWidget();
    return qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent);
}

bool isViewOnlyExempt(const QWidget *widget)
{
    // Compared in upper case, so "btnClose", "BtnClose" and "BTNCLOSE" all match. Only these two
    // names are exempt.
    const QString name = widget->objectName().toUpper();
    return name == QLatin1String("BTNCLOSE") || name == QLatin1String("BTNPRINT");
}

} // namespace

void ShowInfo(const QString &message, const QString &title)
{
    showBox(MsgKind::Info, message, title);
}

void ShowWarning(const QString &message, const QString &title)
{
    showBox(MsgKind::Warning, message, title);
}

void ShowError(const QString &message, const QString &title)
{
    showBox(MsgKind::Error, message, title);
}

void ShowFailureWarning(const std::exception &e)
{
    ShowWarning(QStringLiteral("提示：") + errorText(e), QStringLiteral("系统警告"));
}

bool ShowQuestion(const QString &message, const QString &title)
{
    return showBox(MsgKind::Question, message, title);
}

void Tell(const Notice &notice)
{
    switch (notice.kind) {
    case Notice::Kind::Info:
        ShowInfo(notice.text, QStringLiteral("友情提示"));
        return;
    case Notice::Kind::Warning:
        ShowWarning(notice.text, QStringLiteral("系统警告"));
        return;
    case Notice::Kind::Error:
        ShowError(notice.text, QStringLiteral("错误提示"));
        return;
    }
}

bool Ask(const QString &question)
{
    return ShowQuestion(question, QStringLiteral("系统询问"));
}

void ShowPrompt(const QString &message, const QString &title)
{
    showBox(MsgKind::Prompt, message, title);
}

void ClearInputs(QWidget &form)
{
    // findChildren searches recursively, so inputs inside group boxes and tab pages are reached
    // too.
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A line edit carrying actions is a buttoned edit and keeps its text.
            if (!isInnerEditor(edit) && edit->actions().isEmpty())
                edit->clear();
        } else if (auto *memo = qobject_cast<QTextEdit *>(widget)) {
            memo->clear();
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            memo->clear();
        } else if (auto *picker = qobject_cast<QDateTimeEdit *>(widget)) {
            // QTimeEdit derives from QDateTimeEdit, so it is excluded here. Any other date picker
            // gets today's date, and setDate leaves its time part as it was.
            if (!qobject_cast<QTimeEdit *>(picker))
                picker->setDate(Clock::today());
        }
    }
}

void SetViewOnly(QWidget &form)
{
    const QList<QWidget *> widgets = form.findChildren<QWidget *>();
    // A disabled container disables everything inside it, so the containers of the exempt
    // buttons stay enabled and their other controls are disabled one by one.
    QSet<QWidget *> keep;
    for (QWidget *widget : widgets) {
        if (!isViewOnlyExempt(widget))
            continue;
        // Walks up from each exempt widget to the form, without including the form itself. A close
        // button in a panel on a tab page keeps the button, the panel and the page enabled.
        for (QWidget *w = widget; w && w != &form; w = w->parentWidget())
            keep.insert(w);
    }
    // Every widget not kept is disabled one by one, labels included. A kept container's other
    // children are in this list as well, so they are disabled individually.
    for (QWidget *widget : widgets)
        widget->setEnabled(keep.contains(widget));
}

void AutoFitGridColumns(QTableView &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    // The header count includes hidden columns; they are skipped so their width stays as it is.
    for (int column = 0; column < header->count(); ++column) {
        if (grid.isColumnHidden(column))
            continue;
        grid.resizeColumnToContents(column);
        // Each pass starts from the fitted content width, so repeated calls give the same result.
        // For example, contents of 85 px give a width of 105.
        grid.setColumnWidth(column, grid.columnWidth(column) + 20);
    }
}

QString AutoCodeOrNotice(const std::function<QString()> &draw)
{
    // Only std::exception is caught; any other exception thrown by draw passes through.
    try {
        return draw();
    } catch (const std::exception &e) {
        ShowInfo(errorText(e), QStringLiteral("友情提示"));
        return QString();
    }
}

QString InputBox(QWidget *parent, const QString &title, const QString &prompt, const QString &defaultText)
{
    QString value = defaultText;
    // The result is ignored: on a cancel, value still holds defaultText.
    InputQuery(parent, title, prompt, value);
    return value;
}

bool InputQuery(QWidget *parent, const QString &title, const QString &prompt, QString &value)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(value);
    // Anything but Accepted counts as a cancel, including closing the box, and value is left as
    // passed.
    if (ModalSeam::exec(box) != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

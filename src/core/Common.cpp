/*
 * Holds the helpers the windows share: message boxes on TfrmMsgDialog, date checks, small string
 * and SQL text helpers, form-wide clearing and view-only locking, and column fitting. It also
 * covers amounts in capital numerals, version lookups for the running executable, Base64 for
 * settings values, and text input boxes shown through ModalSeam. The functions stand alone, except
 * that every Show* box goes through showBox and InputBox goes through InputQuery.
 */
#include "core/Common.h"

#include "core/ModalSeam.h"

#include "core/Clock.h"
#include "core/DbDecimal.h"
#include "core/SqlError.h"
#include "core/Unit_MsgDialog.h"

#include <QInputDialog>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>

namespace {

// Each call builds a fresh dialog and prepares it for the kind before it is shown. The flag
// returned is the dialog's answer, and only ShowQuestion passes it on.
bool showBox(MsgKind kind, const QString &message, const QString &title)
{
    TfrmMsgDialog dialog;
    dialog.prepare(kind);
    return dialog.ShowMessage(title, message);
}

// Part of a composite widget (the editor inside a combo box or spin box), not an input of its own.
bool isInnerEditor(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent);
}

bool isViewOnlyExempt(const QWidget *widget)
{
    const QString name = widget->objectName().toUpper();
    return name == QLatin1String("BTNCLOSE") || name == QLatin1String("BTNPRINT");
}

bool isOwnExecutable(const QString &fileName)
{
    // canonicalFilePath resolves links and gives an empty string for a file that does not exist.
    // The emptiness check keeps an unresolvable own path from matching another missing file.
    const QString own = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const QString asked = QFileInfo(fileName).canonicalFilePath();
    return !own.isEmpty() && own == asked;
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

void ShowPrompt(const QString &message, const QString &title)
{
    showBox(MsgKind::Prompt, message, title);
}

bool IsValidDate(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return false;
    // Example: the pattern accepts month 2 with day 30, but QDate rejects that day, so the result
    // is false.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()).isValid();
}

QDate LastDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return {};
    // Example: a December date gives January 1 of the next year, and stepping back one day gives
    // December 31.
    const int year = date.month() == 12 ? date.year() + 1 : date.year();
    const int month = date.month() == 12 ? 1 : date.month() + 1;
    return QDate(year, month, 1).addDays(-1);
}

QString SqlBeforeWhere(const QString &sql)
{
    const QString upper = sql.toUpper();
    const qsizetype at = upper.indexOf(QLatin1String("WHERE"));
    // The search runs on the upper-cased copy, so "where" in any case is found. The part returned
    // is cut from that copy.
    return at < 0 ? sql : upper.left(at);
}

void ClearInputs(QWidget &form)
{
    for (QWidget *widget : form.findChildren<QWidget *>()) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // These line edits keep their text: inner editors, which belong to a combo or spin
            // box, and line edits carrying actions, which are buttoned edits.
            if (!isInnerEditor(edit) && edit->actions().isEmpty())
                edit->clear();
        } else if (auto *memo = qobject_cast<QTextEdit *>(widget)) {
            memo->clear();
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(widget)) {
            memo->clear();
        } else if (auto *picker = qobject_cast<QDateTimeEdit *>(widget)) {
            // QTimeEdit derives from QDateTimeEdit, so it is left out here. Only date and
            // date-time pickers are set to Clock::today().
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
        // Walks up from each exempt widget to the form but stops before it. The form is not among
        // its own children, so it is never disabled.
        for (QWidget *w = widget; w && w != &form; w = w->parentWidget())
            keep.insert(w);
    }
    for (QWidget *widget : widgets)
        widget->setEnabled(keep.contains(widget));
}

QString GetLeftStr(const QString &text, const QString &separator)
{
    // Example: "a|b|c" with "|" gives "a" here and "b|c" from GetRightStr. An empty separator
    // counts as absent.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString GetRightStr(const QString &text, const QString &separator)
{
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + separator.size());
}

void AutoFitGridColumns(QTableView &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        // Hidden columns are skipped and keep their width.
        if (grid.isColumnHidden(column))
            continue;
        grid.resizeColumnToContents(column);
        grid.setColumnWidth(column, grid.columnWidth(column) + 20);
    }
}

QString MoneyToChinese(Decimal amount)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // Units by position, -2 (fen) first. Beyond the hundred-billions the ten-thousand cycle
    // goes on: Decimal holds at most fifteen integer digits.
    static const QString units = QStringLiteral("分角元拾佰仟万拾佰仟亿拾佰仟万拾佰仟");

    // After rounding, the "0.00" format always yields two decimals. The sign is dropped here and
    // added back as a prefix at the end.
    const Decimal rounded = amount.rounded(2);
    const QString text = rounded.abs().format(u"0.00");
    QString result;
    int position = -2;
    // Walks the text from its last digit. Each digit takes the unit at position + 2, so the last
    // digit gets fen at index 0. Example: 100 gives "100.00", read as 分, 角, then 元, 拾, 佰.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.'))
            continue;
        result.prepend(units.at(position + 2));
        result.prepend(digits.at(c.digitValue()));
        ++position;
    }
    if (rounded.isNegative())
        result.prepend(QStringLiteral("负"));
    return result;
}

QString GetFileVersionStr(const QString &fileName)
{
    return isOwnExecutable(fileName) ? QStringLiteral(VELMO_VERSION) : QString();
}

QString GetMajorMinorVersion(const QString &fileName)
{
    // Joins the major and minor version numbers as "major.minor".
    return isOwnExecutable(fileName) ? QStringLiteral("%1.%2").arg(VELMO_VERSION_MAJOR).arg(VELMO_VERSION_MINOR)
                                     : QString();
}

Decimal BcdToCurrency(const QVariant &value)
{
    return DbDecimal::fromDb(value);
}

QString Base64Encode(const QString &text)
{
    // toBase64 with default options emits no line breaks, so the result stays on one line.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString Base64Decode(const QString &text)
{
    // The decoder skips line breaks, like any character outside the alphabet.
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QString InputBox(QWidget *parent, const QString &title, const QString &prompt, const QString &defaultText)
{
    QString value = defaultText;
    // InputQuery leaves value untouched on cancel, so the default text comes back.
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
    // Only an accepted box copies the typed text back into value.
    if (ModalSeam::exec(box) != QDialog::Accepted)
        return false;
    value = box.textValue();
    return true;
}

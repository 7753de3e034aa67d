/*
 * Checks a master record's required fields against the dialog's controls and stops at the first
 * one left empty.
 */
#include "windows/masterdata/MasterRecordChecks.h"

#include "windows/widgets/CommonDialogs.h"

#include <QComboBox>
#include <QLineEdit>

bool CheckRequiredFields(const MasterRecord &record, const QHash<QString, QWidget *> &controls)
{
    for (const RequiredField &field : record.required) {
        // A column with no control in the hash gives null, which neither cast matches, so that
        // field is skipped.
        QWidget *control = controls.value(field.column);
        QString text;
        if (const auto *combo = qobject_cast<QComboBox *>(control))
            text = combo->currentText();
        else if (const auto *edit = qobject_cast<QLineEdit *>(control))
            text = edit->text();
        else
            continue; // a field this dialog does not show
        if (!text.trimmed().isEmpty())
            continue;
        ShowWarning(field.message, QStringLiteral("系统警告"));
        // Only a combo box reopens its list; the code field, when it is a line edit, gets no
        // focus.
        if (auto *combo = qobject_cast<QComboBox *>(control))
            combo->showPopup();
        else if (field.column != record.codeColumn)
            control->setFocus();
        return false;
    }
    return true;
}

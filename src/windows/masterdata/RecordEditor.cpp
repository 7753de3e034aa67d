/*
 * Carries out the steps every master-record edit dialog shares and calls the subclass hooks
 * between them. AddRecord and EditRecord run the base step first, then startNew or startStored and
 * readStored, and open the dialog modally only at the end. The saves wrap insertRecord and
 * updateRecord, report any exception themselves, and run afterSave only after a store that
 * succeeded. Automatic codes link a check box to a global setting, to SysSet.ini and to the code
 * box. The recode button renames the stored key through a callback and then closes the dialog with
 * a chosen result.
 */
#include "windows/masterdata/RecordEditor.h"

#include "engine/core/Common.h"
#include "engine/core/IniFile.h"
#include "engine/core/SqlError.h"
#include "engine/masterdata/MasterRecord.h"
#include "windows/masterdata/MasterRecordChecks.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/DataGrid.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/TypingRefuser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
const QString kErrorTitle = QStringLiteral("错误提示");
const QString kInfoTitle = QStringLiteral("友情提示");

} // namespace

RecordEditor::RecordEditor(QWidget *parent) : TfrmBaseBaseInfoInput(parent) {}

void RecordEditor::AddRecord()
{
    // The base step runs first so that startNew sets the dialog's defaults on top of it. The
    // recode button is hidden because a new record has no stored key to rename.
    TfrmBaseBaseInfoInput::AddRecord();
    if (btnEditCode)
        btnEditCode->hide();
    startNew();
    ModalSeam::exec(*this);
}

void RecordEditor::EditRecord(const QString &ACode)
{
    TfrmBaseBaseInfoInput::EditRecord(ACode);
    // Ticking the box on a stored record would replace its code with a newly drawn one
    // (autoCodeToggled), so the box is disabled.
    if (m_autoCode)
        m_autoCode->setEnabled(false);
    // A code that changes only through the recode button is not typed.
    if (btnEditCode) {
        edtCode->setEnabled(false);
        btnEditCode->show();
    }
    startStored();
    // When readStored fails, EditRecord returns without showing the dialog. The caller still gets
    // control back as if the dialog had closed.
    if (!readStored(ACode))
        return;
    ModalSeam::exec(*this);
}

bool RecordEditor::readOrTell(const std::function<void()> &read)
{
    // Only std::exception is caught. The message comes from errorText and appears in the error box
    // under kErrorTitle.
    try {
        read();
        return true;
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
        return false;
    }
}

bool RecordEditor::SaveNewRecord()
{
    try {
        // A false result from insertRecord means it has already dealt with the user (per its
        // contract), so no message is added here and afterSave is skipped.
        if (!insertRecord())
            return false;
    } catch (const std::exception &e) {
        ShowFailureWarning(e);
        return false;
    }
    afterSave();
    return true;
}

bool RecordEditor::SaveEditRecord()
{
    try {
        updateRecord();
    } catch (const std::exception &e) {
        // With no key-taken text set, every failure gets the generic warning, including key
        // clashes.
        if (m_keyTakenOnEdit.isEmpty()) {
            ShowFailureWarning(e);
            return false;
        }
        const QString message = errorText(e);
        // The check is lowercased, so the database phrase matches in any letter case. Any other
        // failure text is shown after the "错误信息：" prefix.
        if (message.toLower().contains(QStringLiteral("violation of primary or unique key")))
            ShowWarning(m_keyTakenOnEdit, kWarningTitle);
        else
            ShowWarning(QStringLiteral("错误信息：") + message, kWarningTitle);
        return false;
    }
    afterSave();
    return true;
}

bool RecordEditor::requiredFilledAndCodeFree(const MasterRecord &record, const QHash<QString, QWidget *> &controls,
                                             const std::function<bool(const QString &)> &exists)
{
    // The && short-circuits: NewCodeIsFree, and so `exists`, runs only after all required fields
    // pass.
    return CheckRequiredFields(record, controls) && NewCodeIsFree(edtCode, exists, record.codeTaken);
}

QComboBox *RecordEditor::choiceBox(const char *name, const QStringList &items)
{
    auto *box = new QComboBox(body());
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    refuseTyping(box);
    return box;
}

void RecordEditor::refuseTyping(QWidget *control)
{
    // One refuser is created lazily with the dialog as its parent. Every control passed here
    // shares that single event filter.
    if (!m_refuser)
        m_refuser = new TypingRefuser(this);
    control->installEventFilter(m_refuser);
}

QAction *RecordEditor::pickerButton(QLineEdit *edit, const QString &name, const QString &toolTip)
{
    // The action sits at the trailing end of the edit, inside the edit box, and uses the style's
    // standard file-dialog icon.
    QAction *button =
        edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    return button;
}

void RecordEditor::followListCaptions(std::function<const DataGrid *()> list,
                                      QList<QPair<const char *, QLabel *>> captions)
{
    m_captionList = std::move(list);
    m_captions = std::move(captions);
}

void RecordEditor::showEvent(QShowEvent *event)
{
    TfrmBaseBaseInfoInput::showEvent(event);
    // Titles renamed in the list carry over while the list is open.
    const DataGrid *list = m_captionList ? m_captionList() : nullptr;
    // Without a getter, or while the list is closed, the labels keep their designed texts.
    if (!list || !list->isOpen())
        return;
    for (const auto &[field, caption] : std::as_const(m_captions)) {
        // A negative column means the list does not show that field, and the label is left
        // untouched.
        const int column = list->model()->columnOfField(QLatin1String(field));
        if (column >= 0)
            caption->setText(list->columnTitle(column));
    }
}

void RecordEditor::useAutoCodes(QCheckBox *box, const char *settingKey, int Settings::*setting,
                                std::function<QString()> draw)
{
    m_autoCode = box;
    m_autoCodeKey = QLatin1String(settingKey);
    m_autoCodeSetting = setting;
    m_drawCode = std::move(draw);
    connect(box, &QCheckBox::toggled, this, &RecordEditor::autoCodeToggled);
}

void RecordEditor::autoCodeToggled(bool checked)
{
    // The setting is reached through a pointer to a Settings member. If writing the ini file
    // fails, only an error is shown; the in-memory setting and the code box still change.
    globals().*m_autoCodeSetting = checked ? 1 : 0;
    try {
        IniFile(SettingsFile::path(globals().sAppPath))
            .writeInteger(QLatin1String(SettingsFile::kSysSet), m_autoCodeKey, globals().*m_autoCodeSetting);
    } catch (const std::exception &e) {
        ShowError(errorText(e), kErrorTitle);
    }
    edtCode->setEnabled(!checked);
    if (checked)
        edtCode->setText(AutoCodeOrNotice(m_drawCode));
    else
        edtCode->clear();
}

void RecordEditor::startAutoCode()
{
    if (!m_autoCode || globals().*m_autoCodeSetting != 1)
        return;
    // setChecked(true) on a box that is already ticked emits no toggled signal, so the handler is
    // called directly to draw the code.
    if (m_autoCode->isChecked())
        autoCodeToggled(true);
    else
        m_autoCode->setChecked(true); // draws the code through the box's own behaviour
    // AutoCodeOrNotice leaves the box empty when no code could be drawn. Unticking then emits
    // toggled(false), which clears the box and stores 0 in the setting.
    if (edtCode->text().trimmed().isEmpty()) {
        // No code could be drawn: automatic codes go off (the tick's handler writes the setting).
        edtCode->setEnabled(true);
        m_autoCode->setChecked(false);
    }
}

QString RecordEditor::codeToStore()
{
    // The code is drawn again instead of reusing the text on screen. It is empty when none can be
    // drawn.
    if (m_autoCode && m_autoCode->isChecked())
        return AutoCodeOrNotice(m_drawCode);
    return edtCode->text().trimmed();
}

QString RecordEditor::NewAutoCode()
{
    if (!m_autoCode || globals().*m_autoCodeSetting != 1)
        return QString();
    return AutoCodeOrNotice(m_drawCode);
}

RecordEditor::Recode
RecordEditor::Recode::ofCode(QString done, std::function<bool(const QString &, const QString &)> rename, int closeWith)
{
    // The designated initializers leave renamed empty. The message texts are fixed for a code
    // change, while the caller supplies the done text.
    return Recode{.title = QStringLiteral("编码修改"),
                  .prompt = QStringLiteral("请输入一个新的编码"),
                  .taken = QStringLiteral("系统已存在该编码，请输入另一个。"),
                  .done = std::move(done),
                  .rename = std::move(rename),
                  .closeWith = closeWith};
}

QPushButton *RecordEditor::recodeButton(const QString &caption, Recode recode)
{
    m_recode = std::move(recode);
    btnEditCode = new QPushButton(caption, body());
    btnEditCode->setObjectName(QStringLiteral("btnEditCode"));
    // With autoDefault off, the button never becomes the dialog's default, so pressing Enter
    // cannot start a rename.
    btnEditCode->setAutoDefault(false);
    btnEditCode->hide();
    connect(btnEditCode, &QPushButton::clicked, this, &RecordEditor::btnEditCodeClick);
    return btnEditCode;
}

void RecordEditor::btnEditCodeClick()
{
    // Renaming needs a stored record being edited and a rename callback. Otherwise a click does
    // nothing.
    if (FOpt != otEdit || !m_recode.rename)
        return;
    // Input that is empty after trimming cancels the rename.
    const QString to = InputBox(this, m_recode.title, m_recode.prompt).trimmed();
    if (to.isEmpty())
        return;
    // The old key is read before the rename. The code box switches to the new key only after
    // rename returns true.
    const QString from = edtCode->text();
    try {
        if (!m_recode.rename(from, to)) {
            ShowWarning(m_recode.taken, kWarningTitle);
            return;
        }
    } catch (const std::exception &e) {
        // A thrown failure appears in an info box with the "错误：" prefix, and the dialog stays
        // open.
        ShowInfo(QStringLiteral("错误：") + errorText(e), kInfoTitle);
        return;
    }
    edtCode->setText(to);
    if (m_recode.renamed)
        m_recode.renamed(from, to);
    ShowInfo(m_recode.done, kInfoTitle);
    // The dialog closes with the result that Recode chose, after the done message.
    done(m_recode.closeWith);
}

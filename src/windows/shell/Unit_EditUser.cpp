/*
 * Builds and runs the dialog that adds or edits one operator. AddUser and EditUser set Opt, reset
 * or load the fields and run the dialog modally through ModalSeam. The employee picker fills the
 * shown name and, for an add, FCode. Saving runs CheckInput, which checks the fields and asks
 * OperatorStore about duplicate codes and names, then packs the fields into an OperatorInput, adds
 * or edits through OperatorStore, and accepts only when the store call succeeds. The password
 * boxes are guarded twice: a validator limits what they hold, and the event filter warns about
 * each refused keystroke.
 */
#include "windows/shell/Unit_EditUser.h"

#include "engine/core/OperatorLogin.h"
#include "engine/core/Settings.h"
#include "engine/core/UnitDm.h"
#include "engine/shell/OperatorStore.h"
#include "windows/masterdata/Unit_SelectEmp.h"
#include "windows/shell/UnitMain.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_ModWenTi.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

const QString kWarningTitle = QStringLiteral("系统警告");
// The state captions are also the saved value: index 0 is 使用, which EditUser picks for USESTATE 1,
// and btnSaveClick sets inUse by comparing the caption with this text.
const QString kStateInUse = QStringLiteral("使用");
const QString kStateStopped = QStringLiteral("停用");

// The characters a password may hold: the login box accepts no others.
bool isPasswordChar(QChar c)
{
    // The test is made on the UTF-16 code unit, so only ASCII letters and digits pass; an accented
    // or Chinese letter falls outside every range and is refused.
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '!' || u == '.' ||
           u == '_' || u == '~';
}

} // namespace

// Without a parent the dialog is parented to the main window.
TfrmEditUser::TfrmEditUser(QWidget *parent) : QDialog(parent ? parent : frmMain())
{
    setObjectName(QStringLiteral("frmEditUser"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    edtEmp = new QLineEdit(this);
    edtEmp->setObjectName(QStringLiteral("edtEmp"));
    edtEmp->setReadOnly(true);
    // The box is read-only, so the trailing picker button is the only way to put an employee's
    // name into it.
    QAction *pick =
        edtEmp->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("edtEmpRightButton"));
    connect(pick, &QAction::triggered, this, &TfrmEditUser::edtEmpRightButtonClick);

    // Nothing but the accepted characters gets in, also by pasting.
    auto *passwordChars = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!.0-9A-Za-z_~]*")), this);
    // The boxes share the validator above, which also filters pasted text that the key filter
    // never sees.
    edtPwd1 = new QLineEdit(this);
    edtPwd1->setObjectName(QStringLiteral("edtPwd1"));
    edtPwd2 = new QLineEdit(this);
    edtPwd2->setObjectName(QStringLiteral("edtPwd2"));
    for (QLineEdit *box : {edtPwd1, edtPwd2}) {
        box->setEchoMode(QLineEdit::Password);
        // The length limit is the login's own limit, so a password saved here always fits the
        // login box.
        box->setMaxLength(OperatorLogin::kPasswordMaxLength);
        box->setValidator(passwordChars);
        // Keystrokes pass through this dialog's eventFilter before the box sees them, so a refused
        // character can be reported instead of silently dropped.
        box->installEventFilter(this);
    }

    cbbState = new QComboBox(this);
    cbbState->setObjectName(QStringLiteral("cbbState"));
    // The order matters: EditUser and the save compare against index 0 being 使用.
    cbbState->addItems({kStateInUse, kStateStopped});
    cbbWen = new QComboBox(this);
    cbbWen->setObjectName(QStringLiteral("cbbWen"));
    cbbWen->setEditable(true);
    // The box is editable so that a question of one's own can be typed; NoInsert keeps typed
    // questions out of the list.
    cbbWen->setInsertPolicy(QComboBox::NoInsert);
    cbbWen->addItems(TfrmModWenTi::hintQuestions());
    // Index -1 starts with no question chosen, so CheckInput can tell that none was given.
    cbbWen->setCurrentIndex(-1);
    edtTi = new QLineEdit(this);
    edtTi->setObjectName(QStringLiteral("edtTi"));
    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setFixedHeight(80);
    // Caps the note at kNoteMaxLength characters: pasting 300 keeps the first 255. setPlainText
    // fires textChanged once more, but the text is then short enough to stop, and it resets the
    // cursor, which moveCursor puts back at the end.
    connect(mmNote, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mmNote->toPlainText();
        if (text.size() > kNoteMaxLength) {
            mmNote->setPlainText(text.left(kNoteMaxLength));
            mmNote->moveCursor(QTextCursor::End);
        }
    });

    lblNote = new QLabel(QStringLiteral("提示：提示问题、问题答案用于找回密码"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setStyleSheet(QStringLiteral("color: red"));

    btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("选择操作员"), edtEmp);
    fields->addRow(QStringLiteral("输入密码 "), edtPwd1);
    fields->addRow(QStringLiteral("再次输入密码"), edtPwd2);
    fields->addRow(QStringLiteral("使用状态 "), cbbState);
    fields->addRow(QStringLiteral("提示问题 "), cbbWen);
    fields->addRow(QStringLiteral("问题答案"), edtTi);
    fields->addRow(QStringLiteral("用户描述 "), mmNote);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnSave, btnExit}) {
        // Without auto-default, Enter in a field does not press Save.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(lblNote);
    layout->addLayout(buttons);
    setFixedWidth(380);

    connect(btnSave, &QPushButton::clicked, this, &TfrmEditUser::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmEditUser::btnExitClick);
}

// Everything is reset because the same dialog can be shown again; clearing FCode stops a code from
// an earlier use from being saved under a new employee.
void TfrmEditUser::AddUser()
{
    Opt = otAdd;
    setWindowTitle(QStringLiteral("新增操作员"));
    FCode.clear();
    for (QLineEdit *box : {edtEmp, edtPwd1, edtPwd2, edtTi})
        box->clear();
    // An editable combo keeps its typed text after the index is reset, so the text is cleared
    // separately.
    cbbWen->setCurrentIndex(-1);
    cbbWen->setEditText(QString());
    mmNote->clear();
    cbbState->setCurrentIndex(0);
    edtEmp->setFocus();
    // Blocks until the dialog closes; the caller then reads its result.
    ModalSeam::exec(*this);
}

void TfrmEditUser::EditUser(const QString &AUserCode)
{
    Opt = otEdit;
    setWindowTitle(QStringLiteral("修改操作员"));
    // When the code is unknown, a warning is shown and the dialog is never opened.
    const DataSet row = OperatorStore(*dm()).row(AUserCode);
    if (row.isEmpty()) {
        ShowWarning(QStringLiteral("该操作员已不存在。"), kWarningTitle);
        return;
    }
    FCode = row.value(0, QStringLiteral("USERCODE")).toString().trimmed();
    edtEmp->setText(row.value(0, QStringLiteral("USERNAME")).toString().trimmed());
    // The stored password is a hash and is never shown; empty boxes keep it.
    edtPwd1->clear();
    edtPwd2->clear();
    mmNote->setPlainText(row.value(0, QStringLiteral("USERNOTE")).toString().trimmed());
    // A USESTATE of 1 selects 使用; any other value, 0 included, selects 停用.
    cbbState->setCurrentIndex(row.value(0, QStringLiteral("USESTATE")).toInt() == 1 ? 0 : 1);
    // The hint question and answer start empty on edit; CheckInput requires them only for an add.
    cbbWen->setCurrentIndex(-1);
    cbbWen->setEditText(QString());
    edtTi->clear();
    edtEmp->setFocus();
    ModalSeam::exec(*this);
}

void TfrmEditUser::edtEmpRightButtonClick()
{
    // A cancelled picker or one with no row selected leaves the fields as they were.
    TfrmSelectEmp picker(this);
    picker.ShowModal();
    if (!picker.chose() || picker.selectedRows().isEmpty())
        return;
    const QString code = picker.selectedRows().value(0, QStringLiteral("EMPCODE")).toString().trimmed();
    const QString name = picker.selectedRows().value(0, QStringLiteral("EMPNAME")).toString().trimmed();
    // When editing operator E01, picking employee E02 is refused and the shown name stays
    // unchanged, since FCode cannot change on edit.
    if (Opt == otEdit && code != FCode) {
        // The operator's code is his employee's code; another employee's name would not match it.
        ShowWarning(QStringLiteral("只能选择工号与该操作员编码相同的职员。"), kWarningTitle);
        return;
    }
    // Only an add takes its code from the picked employee.
    if (Opt == otAdd)
        FCode = code;
    edtEmp->setText(name);
}

// Returns true to swallow the key. Keys that type no text, such as arrows or Shift, arrive with
// empty text and pass through.
bool TfrmEditUser::edtPwd1KeyPress(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Backspace, Tab, Enter and the other control keys type nothing.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || isPasswordChar(c))
        return false;
    // Only the first character of the event's text is checked; the key is dropped after the
    // warning.
    ShowWarning(QStringLiteral("非法的密码字符。"), kWarningTitle);
    return true;
}

bool TfrmEditUser::eventFilter(QObject *watched, QEvent *event)
{
    // Both password boxes share one key handler, so edtPwd2 gets the same check.
    if (event->type() == QEvent::KeyPress && (watched == edtPwd1 || watched == edtPwd2))
        return edtPwd1KeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// Runs the checks in order and stops at the first failure, showing its warning and sometimes
// moving the focus. The checks at the end query the database through OperatorStore; any exception
// from them reaches btnSaveClick.
bool TfrmEditUser::CheckInput()
{
    // FCode is still empty on an add when no employee has been picked.
    if (FCode.trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("操作员编码不能为空。"), kWarningTitle);
        return false;
    }
    const QString name = edtEmp->text().trimmed();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请选择操作员。"), kWarningTitle);
        edtEmp->setFocus();
        return false;
    }
    // The hint question and answer are needed to recover a password, so a new operator must give
    // both.
    if (Opt == otAdd) {
        if (cbbWen->currentText().trimmed().isEmpty()) {
            ShowWarning(QStringLiteral("请输入密码提示问题，用于找回密码。"), kWarningTitle);
            cbbWen->showPopup();
            return false;
        }
        if (edtTi->text().trimmed().isEmpty()) {
            ShowWarning(QStringLiteral("请输入密码提示问题的回答，用于找回密码。"), kWarningTitle);
            edtTi->setFocus();
            return false;
        }
    }
    // The boxes are compared after trimming. On edit both are usually empty, which counts as a
    // match.
    if (edtPwd1->text().trimmed() != edtPwd2->text().trimmed()) {
        ShowWarning(QStringLiteral("两次输入的用户密码不一致，请重新输入。"), kWarningTitle);
        edtPwd2->setFocus();
        return false;
    }
    if (cbbState->currentText().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请选择该用户的状态。"), kWarningTitle);
        cbbState->showPopup();
        return false;
    }
    // The built-in admin cannot be stopped. This test is case-sensitive on FCode, while the add
    // test below lowers its case first.
    if (cbbState->currentText() == kStateStopped && FCode == QLatin1String("admin")) {
        ShowWarning(QStringLiteral("系统内置帐号，不能停用。"), kWarningTitle);
        return false;
    }
    OperatorStore store(*dm());
    // The code check applies only to an add, since an edit cannot change the code.
    if (Opt == otAdd && store.codeExists(FCode)) {
        ShowWarning(QStringLiteral("该操作员的编号已经存在，请选择其它职员作为操作员。"), kWarningTitle);
        return false;
    }
    // An add is refused for the code admin in any letter case, or for the name 管理员.
    if (Opt == otAdd && (FCode.trimmed().toLower() == QLatin1String("admin") || name == QStringLiteral("管理员"))) {
        ShowWarning(QStringLiteral("该名称为内置管理员账号，不能添加，请重新选择。"), kWarningTitle);
        return false;
    }
    // The login finds operators by name, so no two operators share one.
    if (store.nameTaken(name, Opt == otEdit ? FCode : QString())) {
        // On edit the operator's own code is passed to nameTaken, so keeping his current name is
        // not reported as a clash.
        ShowWarning(QStringLiteral("该职员姓名已被其它操作员使用，请选择其它职员作为操作员。"), kWarningTitle);
        return false;
    }
    return true;
}

void TfrmEditUser::btnSaveClick()
{
    // An exception from CheckInput is shown as an error, and the dialog stays open.
    try {
        if (!CheckInput())
            return;
    } catch (const std::exception &e) {
        ShowError(QString::fromStdString(e.what()), QStringLiteral("错误提示"));
        return;
    }
    // The fields are passed as typed, untrimmed, apart from FCode.
    OperatorInput input;
    input.code = FCode;
    input.name = edtEmp->text();
    input.password = edtPwd1->text();
    input.question = cbbWen->currentText();
    input.answer = edtTi->text();
    input.note = mmNote->toPlainText();
    // inUse follows the shown caption, so any state other than 使用 saves the operator as stopped.
    input.inUse = cbbState->currentText() == kStateInUse;
    OperatorStore store(*dm());
    if (Opt == otAdd) {
        // When the add fails, the store's message is shown first and the generic error second; the
        // dialog stays open.
        try {
            store.add(input);
        } catch (const std::exception &e) {
            ShowInfo(QStringLiteral("错误信息:") + QString::fromStdString(e.what()), QStringLiteral("友情提示"));
            ShowError(QStringLiteral("添加用户失败，请关闭该窗口重试。"), QStringLiteral("错误提示"));
            return;
        }
        ShowPrompt(QStringLiteral("添加操作员成功，请返回操作员管理界面分配权限。"), QStringLiteral("友情提示"));
    } else {
        try {
            // The edit hands the store the logged-in operator's code from globals together with
            // the input; its message is not shown on failure.
            store.edit(globals().sUserCode, input);
        } catch (const std::exception &) {
            ShowError(QStringLiteral("修改用户失败，请关闭该窗口重试"), QStringLiteral("错误提示"));
            return;
        }
        ShowPrompt(QStringLiteral("修改用户成功，请您记住该用户的新信息。"), QStringLiteral("友情提示"));
    }
    // The dialog is accepted only after a successful store call, so the caller sees Accepted only
    // when something was saved.
    accept();
}

void TfrmEditUser::btnExitClick()
{
    // Closes without saving anything.
    reject();
}

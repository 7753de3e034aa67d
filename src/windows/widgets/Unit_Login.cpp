/*
 * Runs operator login. The name box starts with only the remembered last operator and is refilled
 * from the database whenever its list opens. The login button checks the name and password behind
 * a wait window. A successful check fills the session globals, sets FCanLogin, saves the name to
 * the settings file and accepts the window; every other ending leaves FCanLogin false. Database
 * errors are shown as messages, except that after leaveOnDamage() an error of the damaged kind
 * closes the window silently and sets FDamaged.
 */
#include "windows/widgets/Unit_Login.h"

#include "windows/widgets/DropDownComboBox.h"

#include "engine/core/IniFile.h"
#include "engine/core/OperatorLogin.h"
#include "engine/core/Settings.h"
#include "engine/core/SqlError.h"
#include "engine/core/UnitDm.h"
#include "windows/widgets/CommonDialogs.h"
#include "windows/widgets/ModalSeam.h"
#include "windows/widgets/Unit_GetPassWord.h"
#include "windows/widgets/Unit_Process.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kInfoTitle = QStringLiteral("友情提示");
const QString kErrorTitle = QStringLiteral("错误提示");

// The operator list: nothing can be typed into it, any key opens the list, and the list is
// read afresh each time it opens.
class OperatorBox : public DropDownComboBox {
public:
    using DropDownComboBox::DropDownComboBox;

protected:
    // Tab and Backtab get the combo box's own handling, so focus still moves between fields. A
    // modifier pressed alone is swallowed, so the Shift of Shift+Tab does not open the list first.
    // Every other key is consumed and opens the list instead of selecting by letter.
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            QComboBox::keyPressEvent(event);
            return;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            event->accept();
            return;
        default:
            event->accept();
            showPopup();
        }
    }
};

} // namespace

TfrmLogin::TfrmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    auto *box = new OperatorBox(this);
    box->setEditable(false);
    // Each opening of the list runs fillOperatorList, so changes to the active operators since the
    // window appeared are seen.
    box->onDropDown = [this] { fillOperatorList(); };
    cbbName = box;
    cbbName->setObjectName(QStringLiteral("cbbName"));

    edtPassWord = new QLineEdit(this);
    edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    edtPassWord->setEchoMode(QLineEdit::Password);
    edtPassWord->setMaxLength(OperatorLogin::kPasswordMaxLength);

    auto *lblName = new QLabel(QStringLiteral("操作员"), this);
    lblName->setBuddy(cbbName);
    auto *lblPassWord = new QLabel(QStringLiteral("密    码"), this);
    lblPassWord->setBuddy(edtPassWord);

    btnLogin = new QPushButton(QStringLiteral("登 陆(&L)"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Default button, so Enter in the password box logs in. The exit and recovery buttons never
    // become default when focused, so Enter does not trigger them.
    btnLogin->setDefault(true);
    btnExit = new QPushButton(QStringLiteral("退 出(&C)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);

    lblGetPassWord = new QPushButton(QStringLiteral("找回密码"), this);
    lblGetPassWord->setObjectName(QStringLiteral("lblGetPassWord"));
    lblGetPassWord->setFlat(true);
    lblGetPassWord->setAutoDefault(false);
    lblGetPassWord->setCursor(Qt::PointingHandCursor);
    lblGetPassWord->setStyleSheet(
        QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; }"));

    lblHint = new QLabel(QStringLiteral("初次使用密码为空，请直接点击登陆！"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    auto *fields = new QGridLayout;
    fields->addWidget(lblName, 0, 0);
    fields->addWidget(cbbName, 0, 1);
    fields->addWidget(lblPassWord, 1, 0);
    fields->addWidget(edtPassWord, 1, 1);
    fields->addWidget(lblGetPassWord, 1, 2);
    fields->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnExit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(lblHint);
    layout->addLayout(buttons);

    setTabOrder(cbbName, edtPassWord);
    setTabOrder(edtPassWord, btnLogin);
    setTabOrder(btnLogin, btnExit);

    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(btnExit, &QPushButton::clicked, this, &TfrmLogin::btnExitClick);
    connect(lblGetPassWord, &QPushButton::clicked, this, &TfrmLogin::lblGetPassWordClick);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring from minimised, keep what was typed; only an explicit
    // show resets the window.
    if (event->spontaneous())
        return;
    // Reset on each showing so a window shown again does not report an earlier login; the list
    // holds only the remembered name until it is opened.
    FCanLogin = false;
    const QString last = globals().LastLoginUser.trimmed();
    cbbName->clear();
    if (!last.isEmpty())
        cbbName->addItem(last);
    edtPassWord->setFocus();
}

void TfrmLogin::fillOperatorList()
{
    // The selection is restored by text after the refill. If the previous name is no longer
    // listed, findText gives -1, the box ends with no selection, and the login click then refuses
    // the empty name.
    const QString current = cbbName->currentText();
    QStringList names;
    try {
        names = OperatorLogin::activeOperatorNames(*dm());
    } catch (const SqlError &e) {
        // On failure the list keeps its old entries; a damaged-kind error after leaveOnDamage has
        // already closed the window instead.
        if (!leftOnDamage(e))
            ShowError(e.message(), kErrorTitle);
        return;
    }
    cbbName->clear();
    cbbName->addItems(names);
    cbbName->setCurrentIndex(cbbName->findText(current));
}

void TfrmLogin::btnLoginClick()
{
    if (cbbName->currentText().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("操作员名称不能为空。"), kInfoTitle);
        cbbName->showPopup();
        return;
    }
    bool ok = false;
    try {
        ok = CheckLogin(cbbName->currentText(), edtPassWord->text());
    } catch (const SqlError &e) {
        if (!leftOnDamage(e))
            ShowError(e.message(), kErrorTitle);
        return;
    }
    if (!ok) {
        ShowInfo(QStringLiteral("操作员或密码不正确。"), kInfoTitle);
        edtPassWord->selectAll();
        edtPassWord->setFocus();
        return;
    }
    // The name is written before accept(), so any settings-file warning appears while the login
    // window is still up.
    rememberOperator(cbbName->currentText().trimmed());
    accept();
}

bool TfrmLogin::CheckLogin(const QString &name, const QString &password)
{
    TfrmProcess wait(this);
    wait.beginWait(QStringLiteral("正在登入系统..."));
    const std::optional<OperatorLogin::LoginResult> result = OperatorLogin::checkLogin(*dm(), name, password);
    wait.EndWait();
    // A failed check returns false with the globals untouched; only a found operator overwrites
    // the session name, code and password hash and sets FCanLogin.
    if (!result)
        return false;
    Settings &g = globals();
    g.sUserName = name.trimmed();
    g.sUserCode = result->userCode;
    // Only a hash of the password stays in memory, for the lock window and the password change.
    g.sUserPwd = result->passwordHash;
    FCanLogin = true;
    return true;
}

void TfrmLogin::rememberOperator(const QString &name)
{
    Settings &g = globals();
    try {
        IniFile ini(SettingsFile::path(g.sAppPath));
        ini.writeString(QLatin1String(SettingsFile::kSysSet), QStringLiteral("LastLoginUser"), name);
    } catch (const IniRefused &e) {
        // The login stands; the name the file keeps stays the one offered.
        ShowWarning(QStringLiteral("操作员名称") + e.problem() + QStringLiteral("，下次登录不能记住它。"),
                    QStringLiteral("系统警告"));
        // Returning here leaves LastLoginUser in memory matching the file. After a write error the
        // code below still updates it, so later showings in this run offer the new name though the
        // file keeps the old one.
        return;
    } catch (const IniWriteError &e) {
        // The login stands; only the name for the next start is lost.
        ShowError(QString::fromStdString(e.what()), kErrorTitle);
    }
    g.LastLoginUser = name;
}

bool TfrmLogin::leftOnDamage(const SqlError &error)
{
    // Returns true only when start-up opted in and the error is of the damaged kind; callers then
    // skip their own message. Otherwise nothing changes.
    if (!FLeaveOnDamage || error.kind() != SqlError::Kind::Damaged)
        return false;
    FDamaged = true;
    FCanLogin = false;
    reject();
    return true;
}

void TfrmLogin::btnExitClick()
{
    FCanLogin = false;
    reject();
}

void TfrmLogin::lblGetPassWordClick()
{
    TfrmGetPassWord dialog(this);
    // The recovery dialog runs modally on the stack through the modal seam; its result is ignored
    // and the login window stays open.
    ModalSeam::exec(dialog);
}
